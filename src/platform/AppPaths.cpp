/*
 * Resolves where files are kept and creates each folder when it is asked for. A non-empty
 * GS_DATA_DIR moves the data, documents, cache and credential files under one folder, and changes
 * the credential scope. The default config file never moves.
 */
#include "AppPaths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QStandardPaths>

namespace {
QString overrideDir() {
    return qEnvironmentVariable("GS_DATA_DIR");
}
} // namespace

QString AppPaths::ensured(const QString& path) {
    QDir().mkpath(path);
    return path;
}

QString AppPaths::dataDir() {
    const QString dir = overrideDir();
    // An empty GS_DATA_DIR counts as unset.
    return ensured(dir.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
                                 : dir);
}

QString AppPaths::documentsDir() {
    if (!overrideDir().isEmpty())
        return ensured(dataDir() + QStringLiteral("/documents"));
    return ensured(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                   QStringLiteral("/documents"));
}

QString AppPaths::cacheDir() {
    if (!overrideDir().isEmpty())
        return ensured(dataDir() + QStringLiteral("/cache"));
    return ensured(QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
}

QString AppPaths::settingsStoreFile() {
    // Only the containing folder is created; the file itself is not.
    return dataDir() + QStringLiteral("/settings.ini");
}

QString AppPaths::credentialFile() {
    return dataDir() + QStringLiteral("/credentials.json");
}

QString AppPaths::crashRecordFile() {
    return dataDir() + QStringLiteral("/crash-record.txt");
}

QString AppPaths::defaultConfigFile() {
    // This path ignores GS_DATA_DIR, and its folder is not created here.
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
           QStringLiteral("/guest-screen.json");
}

QString AppPaths::credentialScope() {
    const QString dir = overrideDir();
    if (dir.isEmpty())
        return QStringLiteral("guest-screen");
    // The hash uses the absolute path, so a relative and an absolute spelling of the same folder
    // give the same scope: "guest-screen-" plus the first 12 hex digits of its SHA-256.
    const QByteArray digest =
        QCryptographicHash::hash(QDir(dir).absolutePath().toUtf8(), QCryptographicHash::Sha256)
            .toHex()
            .left(12);
    return QStringLiteral("guest-screen-") + QString::fromLatin1(digest);
}
