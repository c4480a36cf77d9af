#pragma once

#include "JsonSerializableModel.h"

#include <QQmlNetworkAccessManagerFactory>
#include <QString>
#include <QUrl>
#include <chrono>

// The one network cache of the screen's pictures: every network access manager the QML engine asks
// for keeps its pictures in one folder on disk, bounded in size, so that a restart shows stored
// pictures without fetching them again.
class NetworkImageCache : public QQmlNetworkAccessManagerFactory {
public:
    struct Options {
        QString folder;
        // The bound of the whole folder: beyond it the oldest pictures go.
        qint64 maximumBytes = 0;
        // Stored pictures only, nothing fetched (a screen drawn for support without contacting anyone).
        bool cacheOnly = false;
        // A download not done in this time, or larger than this, is aborted.
        std::chrono::milliseconds timeout{30000};
        qint64 maxPictureBytes = 16LL * 1024 * 1024;
        // The bound of all decoded pictures together.
        qint64 decodedBudget = 256LL * 1024 * 1024;
    };
    // "images" in the program's cache folder (under GS_DATA_DIR when set), at most 200 MB; downloads
    // of at most 16 MB within 30 s; 256 MB of decoded pictures for a screen of 1920 × 1080, more for
    // a larger one. The settings "picture_cache_bytes", "picture_max_bytes", "picture_timeout_ms" and
    // "picture_memory_bytes" change them.
    static Options defaults();

    explicit NetworkImageCache(Options options = defaults());
    // Called by the engine from any of its threads; each thread gets a manager of its own over the
    // same folder.
    QNetworkAccessManager* create(QObject* parent) override;
    // A plain manager over the same folder, for PictureDownloads, which bounds its transfers itself.
    QNetworkAccessManager* createForDownloads(QObject* parent) const;

    const Options& options() const { return m_options; }
    // Keeps `bytes` in the folder as the picture at `url`, as if its server had sent them; false when
    // they are not a picture or the folder cannot take them.
    bool store(const QUrl& url, const QByteArray& bytes) const;
    // Stores, for each http(s) address among the texts of `document`, the file of `pictures` named
    // as the address' last segment, if there is one; returns how many were stored.
    int storePictures(const QString& pictures, const Json& document) const;

private:
    Options m_options;
};
