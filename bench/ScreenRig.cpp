/*
 * Starts pos-sim and the guest-screen as child programs and turns the screen's log into the timing
 * records that the benchmarks read. The constructor installs one listener on the screen. It parses
 * each line into applied times, order numbers, frame reports, period counts and the renderer, then
 * passes the line on to any listener set later. start must run first: it launches pos-sim, reads
 * the base URL and launch payload from the info file pos-sim writes, launches the screen pointed
 * at them, and waits until the screen has subscribed. That subscription fixes the queue and
 * terminal that contextMessage and screenQueue use. runUntil drives the event loop so these
 * records keep filling while a caller waits.
 */
#include "ScreenRig.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QUuid>

using namespace std::chrono_literals;

const QString ScreenRig::posTerminal = QStringLiteral("3f2a9c4e-1b7d-4e8a-9c3f-2a1b7d4e8a9c");

ScreenRig::ScreenRig(int brokerPort)
    : m_brokerPort(brokerPort) {
    // Both context lines push onto m_setOrders in log order, so index plus 1 is the frame report's
    // context number. For example, an applied line with order 7 followed by a set line with order
    // 8 makes context 2 mean order 8. Only the applied kind also records an arrival time and an
    // entry in m_appliedOrders.
    m_screen.setListener([this](const QByteArray& line, std::chrono::steady_clock::time_point arrived) {
        static const QRegularExpression report(
            QStringLiteral(R"(Frame presented context\[(\d+)\] appliedNs\[(\d+)\] presentedNs\[(\d+)\])"));
        static const QRegularExpression orderNumber(QStringLiteral(R"(orderNumber\[(\d+)\])"));
        // The screen sets a context where it logs one of these two lines; the frame report numbers
        // them in that order.
        if (line.contains("Применяем app context")) {
            m_applied.push_back(
                std::chrono::duration_cast<std::chrono::nanoseconds>(arrived.time_since_epoch()).count());
            // With no match, captured(1) is empty and toLongLong gives 0, as it does for
            // non-numeric text, so such a context still takes its slot with order 0.
            m_appliedOrders.push_back(orderNumber.match(QString::fromUtf8(line)).captured(1).toLongLong());
            m_setOrders.push_back(m_appliedOrders.back());
        } else if (line.contains("контекст применен")) {
            m_setOrders.push_back(orderNumber.match(QString::fromUtf8(line)).captured(1).toLongLong());
        } else if (line.contains("Frame presented")) {
            // A line containing the phrase but not matching the whole pattern adds no frame.
            if (const auto match = report.match(QString::fromLatin1(line)); match.hasMatch())
                m_frames.push_back({match.captured(1).toLongLong(), match.captured(2).toLongLong(),
                                    match.captured(3).toLongLong()});
        }
        // These two checks run on every line, whichever branch above was taken; m_renderer keeps
        // the text of the last matching line.
        static const QRegularExpression period(QStringLiteral(R"(Frames presented count\[(\d+)\])"));
        static const QRegularExpression renderer(QStringLiteral(R"(Renderer (.*)$)"));
        if (const auto match = period.match(QString::fromLatin1(line)); match.hasMatch())
            m_periodFrames.push_back(match.captured(1).toInt());
        if (const auto match = renderer.match(QString::fromUtf8(line)); match.hasMatch())
            m_renderer = match.captured(1);
        // The rig's own records are updated before the outside listener sees the line, so that
        // listener can already read them.
        if (m_screenListener)
            m_screenListener(line, arrived);
    });
}

// Context n reads m_setOrders[n-1]. Context 0, or a number beyond the set lines read so far, gives
// 0: context 3 with only two set lines read answers 0.
qint64 ScreenRig::orderShown(const Frame& frame) const {
    return frame.context >= 1 && frame.context <= qint64(m_setOrders.size())
               ? m_setOrders[std::size_t(frame.context - 1)]
               : 0;
}

bool ScreenRig::runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    QEventLoop loop;
    QTimer tick;
    // The loop, timers and lambdas live on this stack frame and are captured by reference; exec
    // has returned before any of them goes away.
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    tick.start(50ms);
    // Whichever fires first, this single shot or a successful tick, quits the loop and ends exec.
    QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
    // Checking first skips the loop when the condition already holds. The last call to done()
    // re-evaluates, so a condition that became true at timeout still answers true.
    if (!done())
        loop.exec();
    return done();
}

QString ScreenRig::programPath(const QString& name) {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/") + name;
}

bool ScreenRig::start(const Options& options) {
    // Every failure prints the latest output of both programs to standard error and returns false.
    const auto fail = [this](const char* what) {
        std::fprintf(stderr, "%s\n%s\n\n%s\n", what, qPrintable(m_posSim.tail()),
                     qPrintable(m_screen.tail()));
        return false;
    };
    // The component account's password: made for this run, known to both sides.
    const QString password = QUuid::createUuid().toString(QUuid::Id128).left(18);
    QProcessEnvironment posSimEnvironment = QProcessEnvironment::systemEnvironment();
    posSimEnvironment.insert(QStringLiteral("POS_SIM_AUTH_PASSWORD"), password);
    const QString infoFile = m_work.filePath(QStringLiteral("pos-sim.json"));
    m_posSim.start(programPath(QStringLiteral("pos-sim")),
                   QStringList{QStringLiteral("--amqp-port"), QString::number(m_brokerPort),
                               QStringLiteral("--pos-terminal"), posTerminal, QStringLiteral("--info-file"),
                               infoFile, QStringLiteral("--plugin-delay"), QStringLiteral("100")} +
                       options.posSimArguments,
                   posSimEnvironment);
    // The info file is read only after pos-sim's prompt has appeared; if it can't be opened, start
    // fails.
    if (!m_posSim.waitFor(QRegularExpression(QStringLiteral("^type \"help\"")), 0, 30s))
        return fail("pos-sim did not start");
    QFile file(infoFile);
    if (!file.open(QIODevice::ReadOnly))
        return fail("pos-sim wrote no address");
    const Json info = JsonReader::parse(file.readAll().toStdString());
    // This one base URL serves all three of the screen's service URLs below, and launch_payload is
    // passed to the screen as its last argument.
    const QString baseUrl = QString::fromStdString(info["base_url"].get<std::string>());

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("GS_DATA_DIR"), m_work.filePath(QStringLiteral("screen")));
    environment.insert(QStringLiteral("GUEST_SCREEN_CONFIG"),
                       m_work.filePath(QStringLiteral("no-settings.json")));
    for (const char* name : {"GS_AUTH_BASE_URL", "GS_TERMINALS_BASE_URL", "GS_PAYLOADS_BASE_URL"})
        environment.insert(QString::fromLatin1(name), baseUrl);
    environment.insert(QStringLiteral("GS_AUTH_PASSWORD"), password);
    environment.insert(QStringLiteral("GS_FRAME_REPORT"), QStringLiteral("1"));
    // Caller settings are inserted last, so they override any same-named variable set above.
    for (const auto& [name, value] : options.screenSettings)
        environment.insert(name, value);
    m_screen.start(programPath(QStringLiteral("guest-screen")),
                   {QStringLiteral("--windowed"), options.windowSize,
                    QString::fromStdString(JsonReader::dump(info["launch_payload"]))},
                   environment);

    // Capture 1 is the whole queue name and capture 2 the 36-character terminal id in front of it.
    const auto subscribed = m_posSim.waitFor(
        QRegularExpression(QStringLiteral(R"(subscribed screen\[(([0-9a-f-]{36})-guest-screen-app)\])")), 0,
        60s);
    if (!subscribed)
        return fail("the screen did not subscribe");
    m_screenQueue = subscribed->captured(1).toUtf8();
    m_screenTerminal = subscribed->captured(2);
    // Seeing the subscription in pos-sim is not enough: the screen must also log that the context
    // set by sendSubscribe was applied.
    if (!m_screen.waitFor(QRegularExpression(QStringLiteral(R"(sendSubscribe\[[^\]]*\] контекст применен)")),
                          0, 30s))
        return fail("the subscription's context did not become current");
    return true;
}

QByteArray ScreenRig::contextMessage(Json context) const {
    // The context arrives by value, so stamping terminalId leaves the caller's Json untouched;
    // each call gets a new task id and the current UTC time.
    context["terminalId"] = posTerminal.toStdString();
    const Json message{
        {"method", "create_task"},
        {"data",
         {{"id", QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString()},
          {"terminal_id", m_screenTerminal.toStdString()},
          {"component_key", "guest-screen-app"},
          {"relative_expiration", 60},
          {"method", "gs_update_context"},
          {"payload", std::move(context)},
          {"created_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString()}}}};
    return QByteArray::fromStdString(message.dump());
}
