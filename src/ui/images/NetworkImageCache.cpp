/*
 * Builds the network access managers that the QML engine and the picture downloader use, all over
 * one cache folder, and fills that folder from local files. defaults() combines built-in values,
 * deployment settings and the screen size. create() gives each engine thread its own bounded
 * ImageNetworkAccess with its own ImageFolderCache; createForDownloads() gives a plain manager.
 * store() writes bytes through an ImageFolderCache as if a server had answered with 200, and
 * storePictures() finds the addresses in a JSON document and stores the local files that match
 * them.
 */
#include "NetworkImageCache.h"

#include "AppPaths.h"
#include "Config.h"
#include "ImageFolderCache.h"
#include "ImageNetworkAccess.h"
#include "Registry.h"
#include "ServiceDishImages.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeDatabase>
#include <QScreen>
#include <QSet>

namespace {
// Every http(s) address among the texts of `json` (the reader has bounded its depth).
void collectWebAddresses(const Json& json, QSet<QUrl>& addresses) {
    if (json.is_string()) {
        const QUrl url(QString::fromStdString(json.get<std::string>()));
        // Addresses without a last segment are skipped, because storePictures looks up files by
        // that segment.
        if (ServiceDishImages::isWebAddress(url) && !url.fileName().isEmpty())
            addresses.insert(url);
    } else if (json.is_structured()) {
        // Every element of an array or object is searched in turn.
        for (const Json& item : json)
            collectWebAddresses(item, addresses);
    }
}
} // namespace

NetworkImageCache::Options NetworkImageCache::defaults() {
    Options options;
    options.folder = AppPaths::cacheDir() + QStringLiteral("/images");
    // Room for a few hundred promo and dish pictures; the oldest go first beyond it.
    options.maximumBytes = 200LL * 1024 * 1024;
    if (di.isRegistered<Config>()) {
        const DeploymentSettings& settings = di.get<Config>().settings();
        // The current value is passed as the setting's fallback.
        options.maximumBytes =
            settings.number(DeploymentSettings::Key::pictureCacheBytes, options.maximumBytes);
        options.maxPictureBytes =
            settings.number(DeploymentSettings::Key::pictureMaxBytes, options.maxPictureBytes);
        options.timeout = settings.period(DeploymentSettings::Key::pictureTimeoutMs, options.timeout);
    }
    // The budget grows with the screen: full-screen pictures are as large as it is.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize size = screen->size() * screen->devicePixelRatio();
        // For example, a 3840 × 2160 screen gives an area of 4, so the 256 MB budget becomes 1024
        // MB. A screen of 1920 × 1080 or smaller keeps the default, since its area is at most 1.
        const double area = double(size.width()) * size.height() / (1920.0 * 1080.0);
        if (area > 1)
            options.decodedBudget = qint64(double(options.decodedBudget) * area);
    }
    // The scaled value is only the fallback here, so an explicit picture_memory_bytes setting
    // replaces the screen scaling.
    if (di.isRegistered<Config>())
        options.decodedBudget = di.get<Config>().settings().number(
            DeploymentSettings::Key::pictureMemoryBytes, options.decodedBudget);
    return options;
}

NetworkImageCache::NetworkImageCache(Options options)
    : m_options(std::move(options)) {}

QNetworkAccessManager* NetworkImageCache::create(QObject* parent) {
    auto* manager = new ImageNetworkAccess({.cacheOnly = m_options.cacheOnly,
                                            .timeout = m_options.timeout,
                                            .maxBytes = m_options.maxPictureBytes},
                                           parent);
    // The cache is parented to the manager and goes with it; every such cache points at the same
    // folder and bound.
    auto* cache = new ImageFolderCache(manager);
    cache->setCacheDirectory(m_options.folder);
    cache->setMaximumCacheSize(m_options.maximumBytes);
    manager->setCache(cache);
    return manager;
}

QNetworkAccessManager* NetworkImageCache::createForDownloads(QObject* parent) const {
    // This manager has no sharing of in-flight requests and no bounds; PictureDownloads applies
    // those itself.
    auto* manager = new QNetworkAccessManager(parent);
    auto* cache = new ImageFolderCache(manager);
    cache->setCacheDirectory(m_options.folder);
    cache->setMaximumCacheSize(m_options.maximumBytes);
    manager->setCache(cache);
    return manager;
}

bool NetworkImageCache::store(const QUrl& url, const QByteArray& bytes) const {
    // A short-lived cache object over the shared folder; its insert still runs the folder-wide
    // eviction.
    ImageFolderCache cache;
    cache.setCacheDirectory(m_options.folder);
    cache.setMaximumCacheSize(m_options.maximumBytes);
    QNetworkCacheMetaData metaData;
    metaData.setUrl(url);
    metaData.setSaveToDisk(true);
    metaData.setAttributes({{QNetworkRequest::HttpStatusCodeAttribute, 200},
                            {QNetworkRequest::HttpReasonPhraseAttribute, QByteArray("OK")}});
    // The type is sniffed from the bytes, so ImageFolderCache::prepare refuses data that is not an
    // image and store returns false.
    metaData.setRawHeaders({{"Content-Type", QMimeDatabase().mimeTypeForData(bytes).name().toUtf8()}});
    QIODevice* file = cache.prepare(metaData);
    if (!file)
        return false;
    // After a short write the unfinished entry is dropped instead of inserted.
    if (file->write(bytes) != bytes.size()) {
        cache.remove(url);
        return false;
    }
    cache.insert(file);
    // Success is judged by reading the entry back from the folder after the insert.
    return cache.metaData(url).isValid();
}

int NetworkImageCache::storePictures(const QString& pictures, const Json& document) const {
    QSet<QUrl> addresses;
    collectWebAddresses(document, addresses);
    int stored = 0;
    for (const QUrl& url : addresses) {
        // The file is found by the address' last segment only, so two addresses that end alike
        // read the same file.
        QFile picture(QDir(pictures).filePath(url.fileName()));
        // A missing file, or bytes that the cache refuses, are not counted.
        if (picture.open(QIODevice::ReadOnly) && store(url, picture.readAll()))
            ++stored;
    }
    return stored;
}
