/*
 * Parses the tab-separated translation asset. A header line sets the language columns, and each
 * later line gives a key (spaces removed) and one text per language. Lines that are not UTF-8 go
 * to errors instead of rows.
 */
#include "TranslatorService.h"

namespace {
QString unescapeLineFeeds(QString text) {
    return text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
}
} // namespace

TranslatorService::Result TranslatorService::readTranslate(const QByteArray& content) {
    Result result;
    for (const QByteArray& bytes : content.split('\n')) {
        const QString line = QString::fromUtf8(bytes);
        if (line.isEmpty())
            continue;
        // Text that is not UTF-8 cannot be shown: the line is reported, not guessed at.
        if (line.contains(QChar::ReplacementCharacter)) {
            result.errors += QStringLiteral("Неверный формат [%1]\n").arg(line);
            continue;
        }
        const QStringList cells = line.split(QLatin1Char('\t'));
        // A further header line resets the languages, and rows read before any header get no
        // texts.
        if (line.startsWith(QStringLiteral("Ключ"))) {
            result.languages.clear();
            for (qsizetype i = 1; i < cells.size(); ++i)
                result.languages.push_back(unescapeLineFeeds(cells[i].toLower().trimmed()));
            continue;
        }
        QString key = cells.first();
        key.remove(QLatin1Char(' '));
        key = key.trimmed();
        if (key.isEmpty())
            continue;
        Row row{key, {}};
        for (qsizetype i = 0; i < result.languages.size(); ++i) {
            // Missing cells become empty texts, and a written backslash-n becomes a line feed.
            QString text = i + 1 < cells.size() ? unescapeLineFeeds(cells[i + 1]) : QString();
            // Only the last cell can carry the carriage return of a CRLF line.
            if (text.endsWith(QLatin1Char('\r')))
                text.chop(1);
            row.texts.push_back(text);
        }
        result.rows.push_back(std::move(row));
    }
    return result;
}
