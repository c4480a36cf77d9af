/*
 * Turns plain text into rich text for the debug screens: HTML is escaped, line breaks become <br>,
 * and either the search hits or the whole text are set on a red background.
 */
#include "TextMarks.h"

namespace {
QString escaped(const QString& text) {
    return text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}
} // namespace

QString TextMarks::marked(const QString& text, const QString& search, Style style) {
    const QString open = style == Style::bold ? QStringLiteral("<span style=\"background-color:#F44336\"><b>")
                                              : QStringLiteral("<span style=\"background-color:#F44336\">");
    const QString close = style == Style::bold ? QStringLiteral("</b></span>") : QStringLiteral("</span>");
    // An empty search would match at every position without moving on.
    if (search.isEmpty())
        return escaped(text);
    QString result;
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(search, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(search, from, Qt::CaseInsensitive)) {
        // Each piece is escaped separately so the inserted tags stay markup, and each hit keeps
        // the text's own case: "xAbyab" searched for "ab" marks "Ab" and "ab".
        result += escaped(text.mid(from, at - from)) + open + escaped(text.mid(at, search.size())) + close;
        from = at + search.size();
    }
    return result + escaped(text.mid(from));
}

QString TextMarks::faint(const QString& text) {
    return QStringLiteral("<span style=\"background-color:#4DF44336\">") + escaped(text) +
           QStringLiteral("</span>");
}
