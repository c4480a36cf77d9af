/*
 * Exercises the logging path from a call to its outputs. SupportPrinter turns a LogEvent into the
 * printed line, and callerName reduces function signatures to Class.method tags. The Logger
 * registered through LoggerSetup hands each event to its outputs, including the
 * LimitedConsoleOutput ring that logLines reads. Further tests cover trimming the ring, isolating
 * a throwing output, switching the file output on and off, and cutting huge text with
 * Logger::bounded. Tests that call registerLogger replace the logger the fixture set up.
 */
#include "Logger.h"

#include "CallerName.h"
#include "LimitedConsoleOutput.h"
#include "Log.h"
#include "LoggerSetup.h"
#include "Registry.h"
#include "SupportPrinter.h"
#include "TestEnvironment.h"

#include <QDateTime>

using namespace std::chrono;

namespace {
// QDateTime supplies whole seconds here and the microseconds are added on top, so 120457 becomes
// 120 ms plus 457 µs.
system_clock::time_point localTime(int y, int mo, int d, int h, int mi, int s, int micros) {
    const QDateTime dt(QDate(y, mo, d), QTime(h, mi, s));
    return system_clock::time_point(milliseconds(dt.toMSecsSinceEpoch()) + microseconds(micros));
}

// An output that keeps each event's joined lines, letting a test see exactly what an additional
// output was handed.
class Recorder : public LogOutput {
public:
    void output(const OutputEvent& event) override { lines.push_back(event.joinedLines()); }
    QStringList lines;
};

// Logs from a member function and from a lambda inside one, so the tag derived from each signature
// can be checked.
struct Probe {
    void method() { logI(QStringLiteral("from a method")); }
    void closure() {
        [] { logD(QStringLiteral("from a closure")); }();
    }
};
} // namespace

TEST(SupportPrinter, PrintsTheLineFormat) {
    LogEvent event{LogLevel::info, QStringLiteral("[A.b] hello"), std::nullopt,
                   localTime(2026, 3, 5, 9, 7, 3, 120457)};
    // All six digits of 120457 microseconds are printed.
    EXPECT_EQ(SupportPrinter::print(event), "2026-03-05 09:07:03.120457 [I] [A.b] hello");
    event.time = localTime(2026, 3, 5, 9, 7, 3, 120000);
    event.level = LogLevel::error;
    event.error = QStringLiteral("boom");
    // A time of whole milliseconds prints only three fraction digits, and an error is appended
    // after two spaces as ERROR:.
    EXPECT_EQ(SupportPrinter::print(event), "2026-03-05 09:07:03.120 [E] [A.b] hello  ERROR: boom");
    event.time = localTime(2026, 3, 5, 9, 7, 4, 5); // the next second, of a line after those
    // Five microseconds are not a whole millisecond, so all six digits come back as .000005.
    EXPECT_EQ(SupportPrinter::print(event), "2026-03-05 09:07:04.000005 [E] [A.b] hello  ERROR: boom");
    const std::vector<std::pair<LogLevel, const char*>> labels{{LogLevel::trace, "[T]"},
                                                               {LogLevel::debug, "[D]"},
                                                               {LogLevel::warning, "[W]"},
                                                               {LogLevel::fatal, "[FATAL]"}};
    // Trace, debug and warning get one-letter labels, while fatal is spelled out.
    for (const auto& [level, label] : labels)
        EXPECT_EQ(SupportPrinter::label(level), label);
}

TEST(CallerName, ReadsClassAndMethodFromSignatures) {
    const std::vector<std::pair<const char*, const char*>> cases{
        {"QCoro::Task<void> ServiceTerminals::sendSubscribe(QString)", "ServiceTerminals.sendSubscribe"},
        {"void gs::link::ServiceRabbit::onMessage(const QByteArray&)", "ServiceRabbit.onMessage"},
        {"int main(int, char**)", "main"},
        {"App::start(Config&, QStringList)::<lambda()>", "App.start.<anonymous closure>"},
        {"std::optional<PayloadData> App::tryParsePayloadData(const QStringList&)",
         "App.tryParsePayloadData"},
        {"void {anonymous}::helper()", "{anonymous}.helper"},
        {"void (anonymous namespace)::helper()", "helper"},
        {"garbage", ""},
    };
    // Return types, parameter lists and leading namespaces are dropped, and a lambda becomes
    // <anonymous closure>. A {anonymous} scope is kept but an (anonymous namespace) one vanishes,
    // and text that parses as no signature gives an empty string.
    for (const auto& [signature, expected] : cases)
        EXPECT_EQ(callerName(signature), expected) << signature;
}

class LoggerTest : public ServiceTest {};

TEST_F(LoggerTest, CallsCarryTheCallerAndTaggedLinesTheirTag) {
    Probe().method();
    Probe().closure();
    TaggedLogger::info(QStringLiteral("ToolsStorage"), QStringLiteral("getString[k][v]"));
    logE(QStringLiteral("failed"), QStringLiteral("timeout"));
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 4);
    // The signature may name the anonymous namespace or omit it, so both tag forms are accepted.
    EXPECT_TRUE(lines[0].endsWith("[I] [{anonymous}::Probe.method] from a method") ||
                lines[0].endsWith("[I] [Probe.method] from a method"))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains("[D] [") &&
                lines[1].contains("closure.<anonymous closure>] from a closure"))
        << lines[1].toStdString();
    // A tagged line prints its tag bare, without brackets, before the text.
    EXPECT_TRUE(lines[2].endsWith("[I] ToolsStorage getString[k][v]"));
    EXPECT_TRUE(lines[3].endsWith("failed  ERROR: timeout")) << lines[3].toStdString();
}

TEST_F(LoggerTest, TheRingGrowsTo1001ThenKeepsTheNewest900) {
    for (int i = 0; i < 1000; ++i)
        logMessage(LogLevel::info, QString::number(i));
    // Up to 1000 events the ring keeps every one.
    EXPECT_EQ(di.get<LimitedConsoleOutput>().size(), 1000u);
    // The 1001st event triggers the trim to the newest 900, so messages 101 through 1000 survive
    // (1001 − 900 = 101).
    logMessage(LogLevel::info, QStringLiteral("1000"));
    const auto items = di.get<LimitedConsoleOutput>().getCash();
    ASSERT_EQ(items.size(), 900u);
    EXPECT_EQ(items.front().origin.message, "101");
    EXPECT_EQ(items.back().origin.message, "1000");
}

TEST_F(LoggerTest, AFailingOutputDoesNotStopTheOthers) {
    struct Throwing : LogOutput {
        void output(const OutputEvent&) override { throw std::runtime_error("disk full"); }
    };
    auto recorder = std::make_shared<Recorder>();
    LoggerSetup::Options options;
    options.console = false;
    // The throwing output comes first, so the recorder after it still getting both lines shows the
    // logger moves on to the next output after a throw.
    options.additional = {std::make_shared<Throwing>(), recorder};
    LoggerSetup::registerLogger(options);
    logI(QStringLiteral("one"));
    logI(QStringLiteral("two"));
    EXPECT_EQ(recorder->lines.size(), 2);
    // The ring still receives both lines even though console output is off.
    EXPECT_EQ(logLines().size(), 2);
}

TEST_F(LoggerTest, SwitchingTheFileKeepsHistoryAndStartUpOutputs) {
    auto shipping = std::make_shared<Recorder>();
    LoggerSetup::Options options;
    options.console = false;
    options.additional = {shipping};
    LoggerSetup::registerLogger(options);
    logI(QStringLiteral("before"));

    await(LoggerSetup::updateLogger(false, 0ms)); // the current state: nothing happens
    EXPECT_EQ(logLines().size(), 1);

    // Three switches in a row, each awaited, so one finishes before the next begins.
    await(LoggerSetup::updateLogger(true, 0ms));
    await(LoggerSetup::updateLogger(false, 0ms));
    await(LoggerSetup::updateLogger(true, 0ms));
    EXPECT_TRUE(LoggerSetup::isFileOn());
    EXPECT_EQ(logLines().size(), 1); // one ring, holding the replayed history once
    // The caller tag of a TEST_F body is the generated test class name followed by TestBody.
    EXPECT_TRUE(
        logLines().front().endsWith("[I] [LoggerTest_SwitchingTheFileKeepsHistoryAndStartUpOutputs_Test."
                                    "TestBody] before"))
        << logLines().front().toStdString();

    logI(QStringLiteral("after"));
    // The shipping output saw each line once: the history is not shipped again.
    ASSERT_EQ(shipping->lines.size(), 2);
    EXPECT_TRUE(shipping->lines[1].endsWith("after"));
    await(LoggerSetup::updateLogger(false, 0ms));
    // The switch back off is reported by isFileOn as soon as the await returns.
    EXPECT_FALSE(LoggerSetup::isFileOn());
}

TEST_F(LoggerTest, AHugeMessageOrErrorIsCutInEveryOutputWithAMarker) {
    auto recorder = std::make_shared<Recorder>();
    LoggerSetup::Options options;
    options.console = false;
    options.additional = {recorder};
    LoggerSetup::registerLogger(options);
    // Three million characters are passed as both message and error, and each is cut to
    // maxLineLength with its own marker counting the characters dropped.
    const QString huge(3 * 1000 * 1000, QLatin1Char('x'));
    logMessage(LogLevel::error, huge, huge);
    const QString marker =
        QStringLiteral("… [%1 more characters cut]").arg(huge.size() - Logger::maxLineLength);
    // The recorder's copy and the ring's copy are both checked, so every output sees the cut line.
    for (const QString& line : {recorder->lines.at(0), logLines().at(0)}) {
        // Two cut parts plus their markers and the prefix stay under twice the limit plus 200.
        EXPECT_LT(line.size(), 2 * Logger::maxLineLength + 200);
        EXPECT_EQ(line.count(marker), 2);
    }
    // Text within the limit comes back unchanged.
    EXPECT_EQ(Logger::bounded(QStringLiteral("short")), QStringLiteral("short"));
}

// A message body is decoded only as far as the line keeps it, and the line is the one the whole
// text would have made: cut at the same place (never inside a character) with the same marker.
TEST(LoggerBounded, AUtf8TailMakesTheSameLineAsTheWholeText) {
    const QString head = QStringLiteral("[ServiceRabbit.onMessage] Received ");
    // room is what the line has left after the head, and the tails are sized against it to land
    // right at the cut.
    const qsizetype room = Logger::maxLineLength - head.size();
    const auto repeat = [](const char* piece, qsizetype times) {
        QByteArray text;
        for (qsizetype i = 0; i < times; ++i)
            text += piece;
        return text;
    };
    // The tails are: empty, short, an exact fit and one over. Then long two-byte text, a four-byte
    // character whose two UTF-16 units straddle the cut, two-byte characters ending exactly at the
    // limit, and three-byte characters.
    const std::vector<QByteArray> tails{
        QByteArray(),
        "{\"a\":1}",
        QByteArray(room, 'x'),                      // exactly fills the line
        QByteArray(room + 1, 'x'),                  // one character over
        repeat("Цезарь ", 7000),                    // two-byte characters, 49 KB
        QByteArray(room - 1, 'x') + repeat("🍕", 3), // a pair of units straddles the cut
        QByteArray(room - 2, 'x') + repeat("ж", 2), // fits to the last character
        repeat("€", room),                          // three-byte characters
    };
    for (const QByteArray& tail : tails) {
        const QString expected = Logger::bounded(head + QString::fromUtf8(tail));
        EXPECT_EQ(Logger::bounded(head, tail), expected)
            << tail.left(40).toStdString() << " … " << tail.size();
    }
    // A head already over the limit is cut on its own, and the tail must not change the result.
    const QString longHead(Logger::maxLineLength + 5, QLatin1Char('h'));
    EXPECT_EQ(Logger::bounded(longHead, "tail"), Logger::bounded(longHead + QStringLiteral("tail")));
}
