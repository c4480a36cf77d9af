#pragma once

#include <QNetworkDiskCache>

// A disk cache that shares its folder with the caches of the other picture managers (one per engine
// thread): its bound holds for the whole folder. Once a picture is stored the folder is counted
// again, and beyond the bound the oldest pictures are removed down to nine tenths of it.
class ImageFolderCache : public QNetworkDiskCache {
    Q_OBJECT

public:
    using QNetworkDiskCache::QNetworkDiskCache;

    // The base class makes room before it writes the picture; the bound is kept after.
    void insert(QIODevice* device) override;

protected:
    qint64 expire() override;
};
