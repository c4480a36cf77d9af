#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QPointer>

// The answer to a picture request that waited for an earlier request of the same address. When
// that one has succeeded it fetches again through `manager` (the picture now comes from the disk
// cache) and hands the result on as its own; when it failed it fails with the same error, without
// asking the server again; when it was cancelled it fetches by itself.
class SharedImageReply : public QNetworkReply {
    Q_OBJECT

public:
    SharedImageReply(QNetworkReply* first, const QNetworkRequest& request, QNetworkAccessManager* manager);

    void abort() override;
    qint64 bytesAvailable() const override;
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;

private:
    void onFirstFinished(QNetworkReply* first);
    void fetch();
    void takeOver(QNetworkReply* source, const QByteArray& body);
    void finishWithError(QNetworkReply::NetworkError code, const QString& text);

    QPointer<QNetworkAccessManager> m_manager;
    QPointer<QNetworkReply> m_fetch;
    QByteArray m_body;
    qint64 m_read = 0;
    bool m_done = false;
};
