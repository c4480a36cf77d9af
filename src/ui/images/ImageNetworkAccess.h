#pragma once

#include <QHash>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QUrl>
#include <chrono>

// A network access manager for pictures: a stored picture is shown from the disk cache without
// asking the server again (picture addresses name one picture for good), and a picture already on
// its way is not requested a second time: later requests for the same address wait for the first
// and are then served from the cache, or fail with its error.
class ImageNetworkAccess : public QNetworkAccessManager {
    Q_OBJECT

public:
    struct Bounds {
        // Stored pictures only; any other fails as not found, without a request.
        bool cacheOnly = false;
        // A download is aborted, with one log line, when not done in `timeout` or larger than
        // `maxBytes`.
        std::chrono::milliseconds timeout;
        qint64 maxBytes;
    };
    explicit ImageNetworkAccess(Bounds bounds, QObject* parent = nullptr);

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request,
                                 QIODevice* outgoingData) override;

private:
    void bound(QNetworkReply* download) const;

    Bounds m_bounds;
    QHash<QUrl, QPointer<QNetworkReply>> m_inFlight;
};
