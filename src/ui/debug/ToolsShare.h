#pragma once

#include <QString>

// Hands a text on from the diagnostics screens. A desktop guest screen has no share sheet: the text
// is written into the "exports" folder of the documents folder, where support staff collect it,
// under a name the program chooses ("{kind}-{milliseconds since the epoch}.txt"). An export never
// replaces a file and never lands outside that folder; the newest `keptExports` stay.
class ToolsShare {
public:
    static constexpr int keptExports = 20;

    static QString exportsDir();
    // The path of the first name for `kind` from `ms` on that no file takes yet.
    static QString freeExportPath(const QString& kind, qint64 ms);
    // Writes `text` as a new export of `kind` named after `ms` (or the next free milliseconds) and
    // drops the oldest exports beyond `keptExports`. The path, or empty on failure (logged).
    static QString writeExport(const QString& kind, const QString& text, qint64 ms);
    // writeExport for now; the toast names the file.
    static void shareText(const QString& kind, const QString& text);

private:
    static void dropOldExports();
};
