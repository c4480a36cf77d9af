#pragma once

#include <QNetworkDiskCache>

// A disk cache that shares its folder with the caches of the other picture managers (one per engine
// thread): its bound holds for the whole folder. Once a picture is stored the folder is counted
// again, and beyond the bound the oldest pictures are removed down to nine tenths of it. Only
// answers that say they are pictures ("Content-Type: image/…") are kept: a portal's page or an error
// text served with 200 would stand for the picture across restarts.
class ImageFolderCache : public QNetworkDiskCache {
    Q_OBJECT

public:
    using QNetworkDiskCache::QNetworkDiskCache;

    QIODevice* prepare(const QNetworkCacheMetaData& metaData) override;

    // The base class makes room before it writes the picture; the bound is kept after.
    void insert(QIODevice* device) override;

protected:
    qint64 expire() override;
};
