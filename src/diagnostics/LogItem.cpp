/*
 * Turns printed log lines back into viewer entries. mapLog matches each line against a pattern of
 * timestamp, optional level letter and message, and keeps the time of day, level and message.
 * Request lines that mention data go on to parseRequest, which cuts the message into url, code,
 * headers and data groups and decodes the body and headers with decodeLoose. recognizeString
 * rebuilds the groups of an error line in a fixed order, so that parseRequest's checks, made one
 * after another, find them.
 */
#include "LogItem.h"

#include "JsonReader.h"
#include "Log.h"

#include <QRegularExpression>
#include <map>

namespace {
// Built once on first use. DotMatchesEverythingOption lets the last group take a message with
// embedded line breaks.
const QRegularExpression& linePattern() {
    // Timestamp (microseconds optional), a one-letter level label, the message. A message may run
    // over several lines.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}(?:\.\d+)?)(?: \[([A-Z])\])?\s*(.*)$)"),
        QRegularExpression::DotMatchesEverythingOption);
    return pattern;
}

// The text inside the brackets that open `text` at `open`, honouring nested brackets; -1 when unclosed.
qsizetype closingBracket(const QString& text, qsizetype open) {
    // Counts depth so inner brackets are skipped: for "[a[b]c]" opened at 0 the depth goes 1, 2,
    // 1, 0 and index 6 is returned.
    int depth = 0;
    for (qsizetype i = open; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('['))
            ++depth;
        else if (text[i] == QLatin1Char(']') && --depth == 0)
            return i;
    }
    return -1;
}

// Drops a leading "name[…]" group and the blanks after it.
QString afterGroup(const QString& text, qsizetype close) {
    // With "code[200] headers[x]" and close at 8 this gives "headers[x]".
    return text.mid(close + 1).trimmed();
}
} // namespace

QColor LogItem::color() const {
    // Any other level, including an empty one, is white.
    if (logLevel == u"E" || logLevel == u"F")
        return QColor(Qt::red);
    if (logLevel == u"W")
        return QColor(Qt::yellow);
    return QColor(Qt::white);
}

bool LogItem::isFailed() const {
    bool ok = false;
    // A code that is not a number fails toInt, so such a line never counts as failed; neither does
    // any line that is not a request.
    const int status = code.toInt(&ok);
    return kind == Kind::request && ok && status >= 400 && status <= 599;
}

LogItem LogItem::title(const QString& text) {
    LogItem item;
    item.kind = Kind::title;
    item.displayText = text;
    return item;
}

LogItem LogItem::mapLog(const QString& line, bool isOldSession) {
    LogItem item;
    item.rawText = line;
    item.isOldSession = isOldSession;
    const auto match = linePattern().match(line);
    if (!match.hasMatch()) {
        item.displayText = line;
        return item;
    }
    // Characters 11 to 18 of the timestamp are the hh:mm:ss after the date and its space;
    // fractional seconds are dropped.
    item.dateText = match.captured(1).mid(11, 8);
    item.displayText = match.captured(3);
    item.logLevel = match.captured(2);
    // A line without a level label whose message starts with "[FATAL]" still counts as fatal.
    if (item.logLevel.isEmpty() && item.displayText.startsWith(QStringLiteral("[FATAL]")))
        item.logLevel = QStringLiteral("F");
    const bool httpLine = item.displayText.startsWith(QStringLiteral("Request <=")) ||
                          item.displayText.startsWith(QStringLiteral("Request =>"));
    // "data" is looked for in the whole raw line, not only in the message.
    if (httpLine && line.contains(QStringLiteral("data"))) {
        item.kind = Kind::request;
        item.parseRequest();
    }
    return item;
}

std::vector<LogItem> LogItem::mapLogs(const QStringList& lines, bool isOldSession) {
    std::vector<LogItem> items;
    items.reserve(std::size_t(lines.size()));
    for (const QString& line : lines)
        items.push_back(mapLog(line, isOldSession));
    return items;
}

void LogItem::parseRequest() {
    try {
        const QString& text = displayText;
        // The first '[' and the first ']' of the message frame the request; at least three
        // characters must come before the '['.
        const qsizetype open = text.indexOf(QLatin1Char('['));
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        if (open < 3 || close < open)
            throw std::runtime_error("no request in brackets");
        const QString request = text.mid(open, close - open + 1); // "[GET http://…]"
        url = text.mid(open - 3, close - open + 3).remove(QLatin1Char('['));

        QString rest = text.mid(close + 1).trimmed();
        // If no bracket comes before the word "headers", the groups are rebuilt from there;
        // otherwise the text is cut to the first bracket.
        if (rest.startsWith(QStringLiteral("ERROR "))) {
            const qsizetype headersAt = rest.indexOf(QStringLiteral("headers"));
            const qsizetype bracketAt = rest.indexOf(QLatin1Char('['));
            if (headersAt >= 0 && headersAt < bracketAt)
                rest = recognizeString(rest.mid(headersAt));
            else if (bracketAt >= 0)
                rest = rest.mid(bracketAt);
        }
        // An error line repeats its request; recognizeString names that group "url".
        for (const QString& repeated : {request, QStringLiteral("url") + request}) {
            // Removes the repeated request either bare, as "[GET …]", or named, as "url[GET …]".
            if (rest.startsWith(repeated))
                rest = rest.mid(repeated.size()).trimmed();
        }
        if (rest.startsWith(QStringLiteral("code["))) {
            const qsizetype end = rest.indexOf(QLatin1Char(']'));
            // The code runs to the first ']': "code[404] …" has end at 8 and gives "404".
            code = rest.mid(5, end - 5);
            rest = afterGroup(rest, end);
        }
        if (rest.startsWith(QStringLiteral("headers["))) {
            const qsizetype end = rest.indexOf(QLatin1Char(']'));
            // The headers also end at the first ']' after them.
            headers = rest.mid(8, end - 8);
            rest = afterGroup(rest, end);
        }
        if (rest.startsWith(QStringLiteral("data["))) {
            // The body runs to the last ']' of the rest, so brackets inside it are kept.
            data = rest.mid(5, rest.lastIndexOf(QLatin1Char(']')) - 5).trimmed();
        }
        // An empty body or empty headers decode to nothing.
        dataJson = decodeLoose(data);
        headersJson = decodeLoose(headers);
    } catch (const std::exception& error) {
        // On failure the item stays a request and keeps whatever fields were set before the throw.
        logE(QStringLiteral("ScreenLogs"), error);
    }
}

QString LogItem::recognizeString(const QString& text) {
    // Sorted by name; only the first group with a given name is kept.
    std::map<QString, QString> groups;
    qsizetype position = 0;
    while (position < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('['), position);
        if (open < 0)
            break;
        const qsizetype close = closingBracket(text, open);
        if (close < 0)
            break;
        // The name is the text between the previous group's end and this '[', trimmed.
        QString name = text.mid(position, open - position).trimmed();
        const QString value = text.mid(open + 1, close - open - 1);
        // An unnamed group holding "http" is taken as the address.
        if (name.isEmpty() && value.contains(QStringLiteral("http")))
            name = QStringLiteral("url");
        if (!name.isEmpty() && !groups.count(name))
            groups[name] = value;
        position = close + 1;
    }
    QString joined;
    // Groups come out in this order, and groups with any other name are dropped.
    for (const char* name : {"url", "code", "headers", "data"}) {
        const auto found = groups.find(QString::fromLatin1(name));
        if (found != groups.end())
            joined += found->first + QLatin1Char('[') + found->second + QLatin1Char(']');
    }
    return joined;
}

std::optional<Json> LogItem::decodeLoose(const QString& text) {
    if (text.isEmpty())
        return std::nullopt;
    try {
        return JsonReader::parse(text);
    } catch (const std::exception&) {
    }
    // Second try with keys and values quoted: "{a: 1, b: x}" becomes {"a": "1", "b": "x"}, so
    // every value ends up a string.
    QString quoted = text;
    quoted.replace(QStringLiteral("{"), QStringLiteral("{\""))
        .replace(QStringLiteral("}"), QStringLiteral("\"}"))
        .replace(QStringLiteral(": "), QStringLiteral("\": \""))
        .replace(QStringLiteral(", "), QStringLiteral("\", \""));
    try {
        return JsonReader::parse(quoted);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}
