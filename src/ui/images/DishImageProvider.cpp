#include "DishImageProvider.h"

#include "Registry.h"
#include "ServiceDishImages.h"
#include "UnhandledErrors.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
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

// Carries one load to the UI thread and its outcome back; the image reader thread may drop the
// response meanwhile, which simply cuts the connection.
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
            const QByteArray bytes = co_await di.get<ServiceDishImages>().getImageFile(m_url);
            image = decode(bytes, error);
        } catch (const std::exception& failure) {
            error = QString::fromStdString(failure.what());
        }
        Q_EMIT done(image, error);
        deleteLater();
    }

Q_SIGNALS:
    void done(const QImage& image, const QString& error);

private:
    QImage decode(const QByteArray& bytes, QString& error) const {
        QBuffer buffer;
        buffer.setData(bytes);
        QImageReader reader(&buffer);
        QSize size;
        try {
            size = ServiceDishImages::checkedSize(reader);
        } catch (const std::exception& failure) {
            error = QString::fromUtf8(failure.what());
            return {};
        }
        if (m_requestedSize.isValid())
            reader.setScaledSize(size.scaled(m_requestedSize, Qt::KeepAspectRatio));
        QImage image = reader.read();
        if (image.isNull())
            error = reader.errorString();
        return image;
    }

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
