#pragma once

#include <QString>

// Rich text of a plain text with every occurrence of a search text marked (case-insensitive).
class TextMarks {
public:
    enum class Style {
        background, // on red
        bold,       // bold on red
    };
    static QString marked(const QString& text, const QString& search, Style style = Style::background);
    // The whole text on a faint red background.
    static QString faint(const QString& text);
};
