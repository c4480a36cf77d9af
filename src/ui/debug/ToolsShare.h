#pragma once

#include <QString>

// Hands a text on from the diagnostics screens. A desktop guest screen has no share sheet: the text
// is written to the documents folder and the toast names the file, which support staff collect.
class ToolsShare {
public:
    // Writes (replacing) `fileName` in the documents folder; the path, or empty on failure.
    static QString writeDocument(const QString& fileName, const QString& text);
    static void shareText(const QString& fileName, const QString& text);
};
