#pragma once

#include <QString>

// Where the program keeps what it persists. GS_DATA_DIR, when set, holds all of it, so that several
// instances (and tests) can run side by side; otherwise the platform's per-user folders are used.
class AppPaths {
public:
    static QString dataDir();
    static QString documentsDir();
    static QString cacheDir();
    static QString settingsStoreFile();
    // The credentials where no protected store can be reached (mode 0600).
    static QString credentialFile();
    // What a native crash leaves for the next start.
    static QString crashRecordFile();
    // The deployment settings file used when neither --config nor GUEST_SCREEN_CONFIG names one.
    static QString defaultConfigFile();
    // A name that keeps credentials of separate data folders apart in the protected store.
    static QString credentialScope();

private:
    static QString ensured(const QString& path);
};
