#include "CrashReport.h"
#include "ErrorReportingClient.h"
#include "JsonReader.h"
#include "LoopbackReceiver.h"
#include "Registry.h"
#include "SentryDsn.h"
#include "SentryReporter.h"
#include "TestEnvironment.h"
#include "UnhandledErrors.h"

#include <QElapsedTimer>
#include <QFile>

using namespace std::chrono_literals;

namespace {
const QString publicKey = QStringLiteral("0123456789abcdef0123456789abcdef");

// The three lines of an envelope with one event item.
struct Envelope {
    Json header;
    Json item;
    QByteArray payload;
    Json event;

    explicit Envelope(const QByteArray& body) {
        const QList<QByteArray> lines = body.split('\n');
        EXPECT_EQ(lines.size(), 4) << body.toStdString(); // every line ends with "\n"
        EXPECT_TRUE(lines.value(3).isEmpty());
        header = JsonReader::parse(lines.value(0).toStdString());
        item = JsonReader::parse(lines.value(1).toStdString());
        payload = lines.value(2);
        event = JsonReader::parse(payload.toStdString());
    }
};

Json json(const char* text) {
    return JsonReader::parse(std::string(text));
}
} // namespace

TEST(SentryDsn, NamesTheEnvelopeEndpointAndTheKey) {
    struct Case {
        const char* dsn;
        const char* endpoint; // nullptr: not a usable address
    };
    const std::vector<Case> cases{
        {"https://0123abcd@o1.ingest.example.com/42", "https://o1.ingest.example.com/api/42/envelope/"},
        {"http://0123abcd@127.0.0.1:9000/prefix/7", "http://127.0.0.1:9000/prefix/api/7/envelope/"},
        {"https://0123abcd:old-secret@example.com/42/", "https://example.com/api/42/envelope/"},
        {"", nullptr},
        {"not an address", nullptr},
        {"https://example.com/42", nullptr},        // no key
        {"https://0123abcd@example.com/", nullptr}, // no project
        {"ftp://0123abcd@example.com/42", nullptr},
    };
    for (const auto& c : cases) {
        const auto dsn = SentryDsn::parse(QString::fromLatin1(c.dsn));
        ASSERT_EQ(dsn.has_value(), c.endpoint != nullptr) << c.dsn;
        if (!dsn)
            continue;
        EXPECT_EQ(dsn->envelopeUrl().toString(), QString::fromLatin1(c.endpoint)) << c.dsn;
        EXPECT_EQ(dsn->publicKey(), "0123abcd") << c.dsn;
        EXPECT_EQ(dsn->authHeader(QStringLiteral("c/1")),
                  "Sentry sentry_version=7, sentry_client=c/1, sentry_key=0123abcd");
    }
}

TEST(SentryEvent, StackFramesListTheOutermostCallFirst) {
    EXPECT_EQ(SentryEvent::stackFrames(QStringLiteral("#0 inner (src/a.cpp:12)\n"
                                                      "#1 outer (package:app/main.dart:30:4)\n"
                                                      "\n"
                                                      "src/app/App.cpp:77\n"
                                                      "main\n")),
              json(R"([{"function":"main"},{"filename":"src/app/App.cpp","lineno":77},)"
                   R"({"function":"#1 outer","filename":"package:app/main.dart","lineno":30},)"
                   R"({"function":"#0 inner","filename":"src/a.cpp","lineno":12}])"));
    EXPECT_TRUE(SentryEvent::stackFrames(QString()).empty());
}

class ErrorReportingTest : public ServiceTest {
protected:
    SentryOptions options() const {
        SentryOptions options;
        options.dsn =
            QStringLiteral("http://%1@127.0.0.1:%2/42").arg(publicKey).arg(QUrl(receiver.baseUrl()).port());
        options.release = QStringLiteral("guest-screen@0.1.0");
        options.firstRetryDelay = 10ms;
        options.maxRetryDelay = 40ms;
        options.sendTimeLimit = 5s;
        return options;
    }

    std::shared_ptr<SentryReporter> makeReporter(SentryOptions options) const {
        return std::make_shared<SentryReporter>(*SentryDsn::parse(options.dsn), std::move(options));
    }

    static ErrorReport plainReport(const QString& text) {
        ErrorReport report;
        report.errorType = QStringLiteral("ApiUnknownError");
        report.errorText = text;
        return report;
    }

    LoopbackReceiver receiver;
};

TEST_F(ErrorReportingTest, AnEnvelopeCarriesTheEventWithItsContextsAsTheServiceExpects) {
    auto reporter = makeReporter(options());
    reporter->addBreadcrumb(
        {QStringLiteral("http"), QStringLiteral("GET http://api/x"), {{"status_code", "200"}}});
    ErrorReport report;
    report.errorType = QStringLiteral("HttpClientError");
    report.errorText = QStringLiteral("Failed GET http://api/v1/tasks/9?full=1,  status code: 404");
    report.stackTrace = QStringLiteral("#0 inner (src/a.cpp:12)\n#1 outer (src/b.cpp:30)");
    report.mechanismType = QStringLiteral("HttpClientIntegration");
    report.mechanismDescription = QStringLiteral("null");
    report.request = ErrorReportRequest{QStringLiteral("http://api/v1/tasks/9"),
                                        QStringLiteral("full=1"),
                                        QStringLiteral("GET"),
                                        {{"Accept", "application/json"}},
                                        QStringLiteral("{\"a\":1}")};
    report.response = ErrorReportResponse{404, QStringLiteral("{\"detail\":\"нет\",\"code\":\"E1\"}"), 31};
    report.transaction = QStringLiteral("/v1/tasks/9");
    report.tags = {{"error_message", "нет"}, {"error_code", "E1"}, {"status_code", "404"}};
    reporter->capture(report);
    ASSERT_TRUE(waitUntil([&] { return receiver.requests().size() == 1 && reporter->queuedEvents() == 0; }));

    const auto& request = receiver.requests().front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/api/42/envelope/");
    EXPECT_EQ(request.headers.value("content-type"), "application/x-sentry-envelope");
    EXPECT_EQ(request.headers.value("x-sentry-auth"),
              "Sentry sentry_version=7, sentry_client=guest-screen.native/" GS_VERSION ", sentry_key=" +
                  publicKey.toLatin1());
    const Envelope envelope(request.body);
    const Json& event = envelope.event;
    EXPECT_EQ(envelope.header["event_id"], event["event_id"]);
    EXPECT_EQ(event["event_id"].get<std::string>().size(), 32u);
    EXPECT_TRUE(envelope.header.contains("sent_at"));
    EXPECT_FALSE(envelope.header.contains("dsn")); // the key travels only in the header
    EXPECT_EQ(
        envelope.item,
        Json({{"type", "event"}, {"length", envelope.payload.size()}, {"content_type", "application/json"}}));
    EXPECT_EQ(event["exception"],
              json(R"({"values":[{"type":"HttpClientError",)"
                   R"("value":"Failed GET http://api/v1/tasks/9?full=1,  status code: 404",)"
                   R"("mechanism":{"type":"HttpClientIntegration","description":"null"},)"
                   R"("stacktrace":{"frames":[)"
                   R"({"function":"#1 outer","filename":"src/b.cpp","lineno":30},)"
                   R"({"function":"#0 inner","filename":"src/a.cpp","lineno":12}]}}]})"));
    EXPECT_EQ(event["request"],
              json(R"({"url":"http://api/v1/tasks/9","method":"GET","query_string":"full=1",)"
                   R"("headers":{"Accept":"application/json"},"data":"{\"a\":1}"})"));
    EXPECT_EQ(event["contexts"], json(R"({"response":{"type":"response","status_code":404,)"
                                      R"("data":"{\"detail\":\"нет\",\"code\":\"E1\"}","body_size":31}})"));
    EXPECT_EQ(event["tags"], json(R"({"error_message":"нет","error_code":"E1","status_code":"404"})"));
    EXPECT_EQ(event["transaction"], "/v1/tasks/9");
    EXPECT_EQ(event["release"], "guest-screen@0.1.0");
    EXPECT_EQ(event["environment"], "production");
    EXPECT_EQ(event["level"], "error");
    EXPECT_EQ(event["platform"], "native");
    const Json& crumb = event["breadcrumbs"]["values"][0];
    EXPECT_EQ(crumb["type"], "http");
    EXPECT_EQ(crumb["message"], "GET http://api/x");
    EXPECT_EQ(crumb["data"], json(R"({"status_code":"200"})"));
}

TEST_F(ErrorReportingTest, AFailedDeliveryIsRetriedWithAGrowingPause) {
    QElapsedTimer clock;
    clock.start();
    QList<qint64> arrivals;
    receiver.setResponder([&](const auto&) {
        arrivals.push_back(clock.elapsed());
        return LoopbackReceiver::Answer{arrivals.size() <= 2 ? 503 : 200, {}};
    });
    auto reporter = makeReporter(options());
    reporter->capture(plainReport(QStringLiteral("once")));
    ASSERT_TRUE(waitUntil([&] { return reporter->queuedEvents() == 0; }));
    ASSERT_EQ(arrivals.size(), 3);
    EXPECT_GE(arrivals[1] - arrivals[0], 9);  // 10 ms
    EXPECT_GE(arrivals[2] - arrivals[1], 19); // then 20 ms
    // The same event each time.
    EXPECT_EQ(receiver.requests()[0].body, receiver.requests()[2].body);
}

TEST_F(ErrorReportingTest, ARejectedEventIsDroppedAndTheNextOneSent) {
    receiver.setResponder([&](const auto&) {
        return LoopbackReceiver::Answer{receiver.requests().size() == 1 ? 400 : 200, "bad event"};
    });
    auto reporter = makeReporter(options());
    reporter->capture(plainReport(QStringLiteral("first")));
    reporter->capture(plainReport(QStringLiteral("second")));
    ASSERT_TRUE(waitUntil([&] { return receiver.requests().size() == 2 && reporter->queuedEvents() == 0; }));
    EXPECT_EQ(Envelope(receiver.requests()[1].body).event["exception"]["values"][0]["value"], "second");
    EXPECT_TRUE(logContains(QStringLiteral("Отчёт об ошибке отклонён код(400) [bad event]")));
}

TEST_F(ErrorReportingTest, AnUnreachableServiceKeepsABoundedQueue) {
    auto dead = options();
    dead.dsn = QStringLiteral("http://%1@127.0.0.1:1/42").arg(publicKey);
    dead.maxQueuedEvents = 5;
    auto reporter = makeReporter(dead);
    for (int i = 0; i < 50; ++i)
        reporter->capture(plainReport(QStringLiteral("e%1").arg(i)));
    EXPECT_LE(reporter->queuedEvents(), 6); // the one being sent stays until its answer
    EXPECT_GE(reporter->droppedEvents(), 44);
    ASSERT_TRUE(waitUntil(
        [&] { return logContains(QStringLiteral("Отчёт об ошибке не доставлен, повтор через 10 мс")); }));
    EXPECT_TRUE(waitUntil([&] { return logContains(QStringLiteral("повтор через 40 мс")); })); // capped
}

TEST_F(ErrorReportingTest, AServiceThatNeverAnswersIsGivenUpAtTheTimeLimitAndRetried) {
    receiver.setResponder([](const auto&) { return std::nullopt; });
    auto slow = options();
    slow.sendTimeLimit = 100ms;
    auto reporter = makeReporter(slow);
    reporter->capture(plainReport(QStringLiteral("stuck")));
    ASSERT_TRUE(waitUntil([&] { return receiver.requests().size() >= 2; }));
    EXPECT_TRUE(logContains(QStringLiteral("[no answer within 100 ms]")));
    EXPECT_EQ(reporter->queuedEvents(), 1);
}

TEST_F(ErrorReportingTest, TheSampleRateDecidesWhatIsSent) {
    auto none = options();
    none.sampleRate = 0.0;
    auto reporter = makeReporter(none);
    reporter->capture(plainReport(QStringLiteral("skipped")));
    EXPECT_EQ(reporter->queuedEvents(), 0);
    waitUntil([] { return false; }, 50ms);
    EXPECT_EQ(receiver.connections(), 0);
}

TEST_F(ErrorReportingTest, TheApplicationStartsUnderTheReportersGuard) {
    bool started = false;
    await(ErrorReportingClient::init(options(), [&] {
        started = true;
        throw std::runtime_error("ui boom");
    }));
    EXPECT_TRUE(started);
    ASSERT_TRUE(di.isRegistered<ErrorReporter>());
    EXPECT_TRUE(logContains(QStringLiteral("Unhandled error: ui boom")));
    UnhandledErrors::handle(QStringLiteral("later"), QStringLiteral("#0 f (a.cpp:1)"));
    ASSERT_TRUE(waitUntil([&] { return receiver.requests().size() == 2; }));
    const Json first = Envelope(receiver.requests()[0].body).event["exception"]["values"][0];
    EXPECT_EQ(first["type"], "UnhandledError");
    EXPECT_EQ(first["value"], "ui boom");
    const Json second = Envelope(receiver.requests()[1].body).event["exception"]["values"][0];
    EXPECT_EQ(second["value"], "later");
    EXPECT_EQ(second["stacktrace"]["frames"], json(R"([{"function":"#0 f","filename":"a.cpp","lineno":1}])"));
}

TEST_F(ErrorReportingTest, WithoutAUsableAddressReportsAreOffAndTheAddressIsNotPrinted) {
    for (const char* dsn : {"", "https://example.com/no-key"}) {
        di.unregister<ErrorReporter>();
        auto off = options();
        off.dsn = QString::fromLatin1(dsn);
        bool started = false;
        await(ErrorReportingClient::init(off, [&] { started = true; }));
        EXPECT_TRUE(started);
        EXPECT_FALSE(di.isRegistered<ErrorReporter>());
        UnhandledErrors::handle(QStringLiteral("nowhere to go"));
    }
    EXPECT_TRUE(logContains(QStringLiteral("Отчёты об ошибках выключены: адрес не задан")));
    EXPECT_TRUE(logContains(QStringLiteral("Отчёты об ошибках выключены: адрес неверен")));
    EXPECT_FALSE(logContains(QStringLiteral("no-key")));
}

// What a crashed run left is logged, sent as a fatal event with its backtrace, then deleted.
TEST_F(ErrorReportingTest, ACrashRecordIsReportedAsFatalAtTheNextStartThenDeleted) {
    auto reporter = makeReporter(options());
    di.registerSingleton<ErrorReporter>(reporter);
    const QString path = dataDir() + QStringLiteral("/crash-record.txt");
    EXPECT_FALSE(CrashReport::reportPrevious(path));
    {
        QFile record(path);
        ASSERT_TRUE(record.open(QIODevice::WriteOnly));
        record.write("signal 11 SIGSEGV\ntime 1781683200\nbacktrace\n"
                     "/opt/guest-screen/bin/guest-screen(+0x1f2a3)[0x55d1c2a1f2a3]\n"
                     "/lib/x86_64-linux-gnu/libc.so.6(+0x3bfd0)[0x7f0e4c23bfd0]\n");
    }
    EXPECT_TRUE(CrashReport::reportPrevious(path));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(logContains(QStringLiteral("[E] [CrashReport.reportPrevious] The last run crashed  ERROR: signal 11 "
                                           "SIGSEGV")));
    ASSERT_TRUE(waitUntil([&] { return receiver.requests().size() == 1 && reporter->queuedEvents() == 0; }));
    const Json event = Envelope(receiver.requests().front().body).event;
    EXPECT_EQ(event["level"], "fatal");
    EXPECT_EQ(event["exception"]["values"][0]["type"], "NativeCrash");
    EXPECT_EQ(event["exception"]["values"][0]["value"], "signal 11 SIGSEGV");
    EXPECT_EQ(event["exception"]["values"][0]["stacktrace"]["frames"].size(), 2u);
    EXPECT_EQ(event["tags"], json(R"({"crashed_at":"2026-06-17T08:00:00Z"})"));
}
