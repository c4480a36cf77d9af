#include "WebPictureProvider.h"

#include "Registry.h"
#include "ServiceDishImages.h"
#include "UnhandledErrors.h"

#include <QCoreApplication>
#include <QPointer>

namespace {
class PictureResponse : public QQuickImageResponse {
    Q_OBJECT
public:
    QQuickTextureFactory* textureFactory() const override {
        return di.get<ServiceDishImages>().textureFactory(m_image);
    }
    QString errorString() const override { return m_error; }
    // From the engine's reader thread: the job on the UI thread hears of it on its next turn, and the
    // engine drops this response.
    void cancel() override { Q_EMIT cancelRequested(); }

    void complete(const QImage& image, const QString& error) {
        m_image = image;
        m_error = error;
        Q_EMIT finished();
    }

Q_SIGNALS:
    void cancelRequested();

private:
    QImage m_image;
    QString m_error;
};

// Carries one load to the UI thread, where the picture is fetched, and its outcome back, decoded on a
// worker. Every outcome, a failure too, comes back the same way: queued from the UI thread, never
// from inside requestImageResponse (the engine's picture reader does not survive a response that
// finishes there). The reader thread may drop the response meanwhile, which simply cuts the
// connection; when it cancels the response first, the job stops waiting and leaves the download, which
// ends once nobody waits for it.
class PictureJob : public QObject {
    Q_OBJECT
public:
    PictureJob(QUrl url, QSize requestedSize, bool readsCardColour)
        : m_url(std::move(url))
        , m_requestedSize(requestedSize)
        , m_readsCardColour(readsCardColour) {
        // Moves to the UI thread with the job.
        m_cancel.setParent(this);
    }

    QCoro::Task<void> run() {
        QImage image;
        QString error;
        try {
            image = co_await di.get<ServiceDishImages>().getImage(m_url, m_requestedSize, m_readsCardColour,
                                                                  &m_cancel);
        } catch (const std::exception& failure) {
            error = QString::fromUtf8(failure.what());
        }
        Q_EMIT done(image, error);
        deleteLater();
    }

    void cancel() { m_cancel.cancel(); }

Q_SIGNALS:
    void done(const QImage& image, const QString& error);

private:
    PictureCancel m_cancel;
    QUrl m_url;
    QSize m_requestedSize;
    bool m_readsCardColour;
};
} // namespace

QQuickImageResponse* WebPictureProvider::requestImageResponse(const QString& id, const QSize& requestedSize) {
    auto* response = new PictureResponse;
    auto* job = new PictureJob(QUrl(id), requestedSize, m_readsCardColour);
    QObject::connect(job, &PictureJob::done, response, &PictureResponse::complete);
    QObject::connect(response, &PictureResponse::cancelRequested, job, &PictureJob::cancel);
    job->moveToThread(QCoreApplication::instance()->thread());
    QMetaObject::invokeMethod(
        job, [job] { launchGuarded(job->run()); }, Qt::QueuedConnection);
    return response;
}

#include "WebPictureProvider.moc"
