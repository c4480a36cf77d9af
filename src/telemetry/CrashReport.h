#pragma once

#include <QString>

// The crash record a crashed run left (CrashRecord), dealt with at the next start: logged at error
// level, sent as an error report of level fatal, then deleted.
class CrashReport {
public:
    // False when there was no record at `path`.
    static bool reportPrevious(const QString& path);
};
