#include "WebPictureProvider.h"

#include "Registry.h"
#include "ServiceDishImages.h"
#include "UnhandledErrors.h"

#include <QCoreApplication>
#include <QPointer>

namespace {
class PictureResponse : public QQuickImageResponse {
public:
    QQuickTextureFactory* textureFactory() const override {
        return QQuickTextureFactory::textureFactoryForImage(m_image);
    }
    QString errorString() const override { return m_error; }

    void complete(const QImage& image, const QString& error) {
        m_image = image;
        m_error = error;
        Q_EMIT finished();
    }

private:
    QImage m_image;
    QString m_error;
};

// Carries one load to the UI thread, where the picture is fetched, and its outcome back, decoded on a
// worker. Every outcome, a failure too, comes back the same way: queued from the UI thread, never
// from inside requestImageResponse (the engine's picture reader does not survive a response that
// finishes there). The reader thread may drop the response meanwhile, which simply cuts the
// connection.
class PictureJob : public QObject {
    Q_OBJECT
public:
    PictureJob(QUrl url, QSize requestedSize, bool readsCardColour)
        : m_url(std::move(url))
        , m_requestedSize(requestedSize)
        , m_readsCardColour(readsCardColour) {}

    QCoro::Task<void> run() {
        QImage image;
        QString error;
        try {
            image = co_await di.get<ServiceDishImages>().getImage(m_url, m_requestedSize, m_readsCardColour);
        } catch (const std::exception& failure) {
            error = QString::fromUtf8(failure.what());
        }
        Q_EMIT done(image, error);
        deleteLater();
    }

Q_SIGNALS:
    void done(const QImage& image, const QString& error);

private:
    QUrl m_url;
    QSize m_requestedSize;
    bool m_readsCardColour;
};
} // namespace

QQuickImageResponse* WebPictureProvider::requestImageResponse(const QString& id, const QSize& requestedSize) {
    auto* response = new PictureResponse;
    auto* job = new PictureJob(QUrl(id), requestedSize, m_readsCardColour);
    QObject::connect(job, &PictureJob::done, response, &PictureResponse::complete);
    job->moveToThread(QCoreApplication::instance()->thread());
    QMetaObject::invokeMethod(
        job, [job] { launchGuarded(job->run()); }, Qt::QueuedConnection);
    return response;
}

#include "WebPictureProvider.moc"
