#pragma once

#include <QHash>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QUrl>

// A network access manager for pictures: a stored picture is shown from the disk cache without
// asking the server again (picture addresses name one picture for good), and a picture already on
// its way is not requested a second time: later requests for the same address wait for the first
// and are then served from the cache, or fail with its error.
class ImageNetworkAccess : public QNetworkAccessManager {
    Q_OBJECT

public:
    // `cacheOnly`: stored pictures only; any other fails as not found, without a request.
    explicit ImageNetworkAccess(bool cacheOnly, QObject* parent = nullptr);

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request,
                                 QIODevice* outgoingData) override;

private:
    bool m_cacheOnly;
    QHash<QUrl, QPointer<QNetworkReply>> m_inFlight;
};
