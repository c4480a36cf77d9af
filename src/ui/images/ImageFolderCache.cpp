/*
 * Keeps a disk cache folder that several caches share under one size bound. Only answers that
 * declare an image type are written. After each write the whole folder is counted, and the oldest
 * stored pictures are removed until it is down to nine tenths of the bound. Eviction runs under
 * one process-wide mutex, so caches on different threads never sweep the folder at the same time.
 */
#include "ImageFolderCache.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <map>

QIODevice* ImageFolderCache::prepare(const QNetworkCacheMetaData& metaData) {
    // The first Content-Type header decides. An answer with none gets no device, and a null device
    // from prepare means the answer is not cached at all.
    for (const auto& [name, value] : metaData.rawHeaders())
        if (name.compare("Content-Type", Qt::CaseInsensitive) == 0)
            return value.trimmed().toLower().startsWith("image/") ? QNetworkDiskCache::prepare(metaData)
                                                                  : nullptr;
    return nullptr;
}

void ImageFolderCache::insert(QIODevice* device) {
    QNetworkDiskCache::insert(device);
    // Runs after the base insert, so the bound also holds for the picture just written.
    expire();
}

qint64 ImageFolderCache::expire() {
    // The caches of the folder evict one at a time.
    static QMutex evicting;
    const QMutexLocker lock(&evicting);
    std::multimap<QDateTime, QFileInfo> pictures;
    qint64 total = 0;
    // The stored pictures, oldest first; files still being written count but stay.
    QDirIterator it(cacheDirectory(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo file(it.next());
        total += file.size();
        // Only finished data files (suffix "d") can be evicted; files still being written add to
        // the total and are never removed.
        if (file.suffix() == QLatin1String("d"))
            pictures.emplace(file.lastModified(), file);
    }
    if (total <= maximumCacheSize())
        return total;
    // For example, a bound of 1000 bytes and a folder of 1050 gives a goal of 900: the oldest
    // pictures go until at most 900 remain.
    const qint64 goal = maximumCacheSize() / 10 * 9;
    for (auto picture = pictures.begin(); picture != pictures.end() && total > goal; ++picture)
        if (QFile::remove(picture->second.filePath()))
            total -= picture->second.size();
    return total;
}
