/*
 * Tests LogItem::mapLog, which reads a line of the program's log into its time, level label,
 * display text, colour and kind. For request lines that carry a data group, it goes on to split
 * out the address, status code, headers and data, and parses the last two as JSON where it can.
 * Also tests recognizeString, which pulls the bracketed groups of a request message into one fixed
 * order.
 */
#include "LogItem.h"

#include "TestEnvironment.h"

class LogItemTest : public ServiceTest {};

TEST_F(LogItemTest, LinesOfTheProgramsOwnLog) {
    struct Case {
        QString line;
        LogItem::Kind kind;
        QString date;
        QString level;
        QString display;
        QColor color;
    };
    // Only the clock time is kept as date text. A one-letter label becomes the level and is
    // dropped from the display, while a longer one such as FATAL yields "F" and stays in the text.
    // Errors and fatals are red, warnings yellow, and everything else white, including lines
    // without a time stamp.
    const std::vector<Case> cases{
        {"2026-03-05 09:07:03.120457 [E] [ScreenHomeState.checkConfig] Failed connect to terminals  ERROR: "
         "refused",
         LogItem::Kind::text, "09:07:03", "E",
         "[ScreenHomeState.checkConfig] Failed connect to terminals  ERROR: refused", Qt::red},
        // Without microseconds the label is still read from the label, not from a fixed column.
        {"2026-03-05 09:07:03.120 [I] [ServiceTerminals.init] terminalId[t-1]", LogItem::Kind::text,
         "09:07:03", "I", "[ServiceTerminals.init] terminalId[t-1]", Qt::white},
        {"2026-03-05 09:07:03.000001 [W] short", LogItem::Kind::text, "09:07:03", "W", "short", Qt::yellow},
        {"2026-03-05 23:59:59.999999 [FATAL] [main] crashed", LogItem::Kind::text, "23:59:59", "F",
         "[FATAL] [main] crashed", Qt::red},
        {"continuation of a message", LogItem::Kind::text, "", "", "continuation of a message", Qt::white},
        {"", LogItem::Kind::text, "", "", "", Qt::white},
        {"2026-03-05 09:07:03.120457 [I] Request => [GET http://h/x] headers[{}] data[]",
         LogItem::Kind::request, "09:07:03", "I", "Request => [GET http://h/x] headers[{}] data[]",
         Qt::white},
        // A request line that has no "data" is a plain line.
        {"2026-03-05 09:07:03.120457 [E] Request <= [GET http://h/x] headers[{}] Exception [timeout] [late]",
         LogItem::Kind::text, "09:07:03", "E",
         "Request <= [GET http://h/x] headers[{}] Exception [timeout] [late]", Qt::red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        // The second argument is carried into isOldSession.
        const LogItem item = LogItem::mapLog(c.line, true);
        EXPECT_EQ(item.kind, c.kind);
        EXPECT_EQ(item.rawText, c.line);
        EXPECT_EQ(item.dateText, c.date);
        EXPECT_EQ(item.logLevel, c.level);
        EXPECT_EQ(item.displayText, c.display);
        EXPECT_EQ(item.color(), c.color);
        EXPECT_TRUE(item.isOldSession);
    }
}

TEST_F(LogItemTest, RequestLinesAreTakenApart) {
    struct Case {
        QString message;
        QString url;
        QString code;
        QString headers;
        QString data;
        Json dataJson;    // null: none
        Json headersJson; // null: none
        bool failed;
    };
    // The address keeps its direction arrow and method, and an outgoing request has no code.
    // Headers in the "{Key: value, …}" form parse into an object, "{}" into an empty object and
    // "[]" into none. HTML data stays as text with no JSON. The 404 and 502 answers both count as
    // failed.
    const std::vector<Case> cases{
        {R"(Request => [PUT http://h/api/v1/tasks/t-1] headers[{Content-Type: application/json, Authorization: ***}] data[{"status":1,"result":"ok"}])",
         "=> PUT http://h/api/v1/tasks/t-1", "", "{Content-Type: application/json, Authorization: ***}",
         R"({"status":1,"result":"ok"})", Json{{"status", 1}, {"result", "ok"}},
         Json{{"Content-Type", "application/json"}, {"Authorization", "***"}}, false},
        {R"(Request <= [GET http://h/api/v1/tasks/t-1] code[200] headers[{Content-Type: application/json}] data[{"items":[1,2]}])",
         "<= GET http://h/api/v1/tasks/t-1", "200", "{Content-Type: application/json}", R"({"items":[1,2]})",
         Json{{"items", {1, 2}}}, Json{{"Content-Type", "application/json"}}, false},
        {R"(Request <= [GET http://h/api/v1/payload/123] ERROR 404 headers[{}] [GET http://h/api/v1/payload/123] code[404] data[{"detail":"Код не найден"}])",
         "<= GET http://h/api/v1/payload/123", "404", "{}", R"({"detail":"Код не найден"})",
         Json{{"detail", "Код не найден"}}, Json::object(), true},
        {R"(Request <= [POST http://h/token] code[502] headers[{}] data[<html>Bad gateway</html>])",
         "<= POST http://h/token", "502", "{}", "<html>Bad gateway</html>", Json(), Json::object(), true},
        {R"(Request => [GET http://h/x] headers[] data[])", "=> GET http://h/x", "", "", "", Json(), Json(),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // Uses a fixed time stamp and label, so only the message differs between cases.
        const LogItem item =
            LogItem::mapLog(QStringLiteral("2026-03-05 09:07:03.120457 [I] ") + c.message, false);
        ASSERT_EQ(item.kind, LogItem::Kind::request);
        EXPECT_EQ(item.url, c.url);
        EXPECT_EQ(item.code, c.code);
        EXPECT_EQ(item.headers, c.headers);
        EXPECT_EQ(item.data, c.data);
        EXPECT_EQ(item.dataJson.value_or(Json()), c.dataJson);
        EXPECT_EQ(item.headersJson.value_or(Json()), c.headersJson);
        EXPECT_EQ(item.isFailed(), c.failed);
    }
}

TEST_F(LogItemTest, AMalformedRequestLineKeepsWhatWasFound) {
    // A one-digit fraction of a second still parses. A request message without brackets keeps the
    // request kind, with empty fields, and the error is logged.
    const LogItem item = LogItem::mapLog(QStringLiteral("2026-03-05 09:07:03.1 [I] Request => data"), false);
    EXPECT_EQ(item.kind, LogItem::Kind::request);
    EXPECT_TRUE(item.url.isEmpty());
    EXPECT_TRUE(item.data.isEmpty());
    EXPECT_TRUE(logContains(QStringLiteral("ScreenLogs  ERROR: no request in brackets")));
}

TEST_F(LogItemTest, RecognizeStringReordersNamedGroups) {
    EXPECT_EQ(LogItem::recognizeString(
                  QStringLiteral(R"(headers[{a: b}] [GET http://h/x] code[404] data[{"l":[1]}])")),
              QStringLiteral(R"(url[GET http://h/x]code[404]headers[{a: b}]data[{"l":[1]}])"));
    // Without any group the result is an empty string, not the input.
    EXPECT_EQ(LogItem::recognizeString(QStringLiteral("no groups")), QString());
}
