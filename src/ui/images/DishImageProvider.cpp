#include "DishImageProvider.h"

#include "Registry.h"
#include "ServiceDishImages.h"
#include "UnhandledErrors.h"

#include <QCoreApplication>
#include <QPointer>

namespace {
class DishImageResponse : public QQuickImageResponse {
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
class DishImageJob : public QObject {
    Q_OBJECT
public:
    DishImageJob(QUrl url, QSize requestedSize)
        : m_url(std::move(url))
        , m_requestedSize(requestedSize) {}

    QCoro::Task<void> run() {
        QImage image;
        QString error;
        try {
            image = co_await di.get<ServiceDishImages>().getImage(m_url, m_requestedSize);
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
};
} // namespace

QQuickImageResponse* DishImageProvider::requestImageResponse(const QString& id, const QSize& requestedSize) {
    auto* response = new DishImageResponse;
    auto* job = new DishImageJob(QUrl(id), requestedSize);
    QObject::connect(job, &DishImageJob::done, response, &DishImageResponse::complete);
    job->moveToThread(QCoreApplication::instance()->thread());
    QMetaObject::invokeMethod(
        job, [job] { launchGuarded(job->run()); }, Qt::QueuedConnection);
    return response;
}

#include "DishImageProvider.moc"
