#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

using Json = nlohmann::ordered_json;

// One entry of the log viewer: a log line parsed back into time, level and message; a heading the
// viewer made; or an HTTP line of the request log with its status, headers and body taken apart.
struct LogItem {
    enum class Kind { text, title, request };

    Kind kind = Kind::text;
    QString rawText;
    QString dateText;    // time of day as written in the line ("09:07:03"), or empty
    QString displayText; // the message part
    QString logLevel;    // "T", "D", "I", "W", "E", "F" (fatal), or empty for a line without a label
    bool isOldSession = false;
    bool isExpanded = false;

    // Request lines only.
    QString url; // arrow, method and address: "<= GET http://…"
    QString code;
    QString headers;
    QString data;
    std::optional<Json> dataJson;
    std::optional<Json> headersJson;

    QColor color() const;
    // A request line whose status is 400 to 599.
    bool isFailed() const;

    static LogItem title(const QString& text);
    // Parses one printed line; request lines become Kind::request.
    static LogItem mapLog(const QString& line, bool isOldSession);
    static std::vector<LogItem> mapLogs(const QStringList& lines, bool isOldSession);

    // Rebuilds "name[value]" groups in the order url, code, headers, data; an unnamed group that holds
    // an address is the url.
    static QString recognizeString(const QString& text);
    // JSON, or the loose "{key: value, …}" form of printed headers made into JSON; nothing otherwise.
    static std::optional<Json> decodeLoose(const QString& text);

private:
    void parseRequest();
};
