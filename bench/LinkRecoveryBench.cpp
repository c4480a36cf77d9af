// The link healing itself, measured on the running guest-screen with pos-sim as back end and till
// (./run bench link_recovery; needs the broker of ./run bench, GS_BENCH_BROKER_PORT, and a display).
// The screen reaches the broker through a TCP pass-through of this program (pos-sim hands its port
// out at registration), with the product's periods (heartbeat 5 s):
// - frozen path: every byte of the screen's connection held, nothing closed, new connections pass;
//   the till changes its context at the freeze. How long until the loss is logged, and until that
//   context is shown.
// - broker stopped for 30 s: the till changes its context meanwhile; how long after the broker
//   answers again until that context is shown.
// - a 100 MB body published to the screen's queue: how much the screen's peak resident memory grows,
//   and whether the context published after it is shown.
// - SIGTERM while the broker is stopped, and while a connection attempt's handshake stalls on a
//   frozen path: how long until the screen has ended, and its exit code.
#include "PassThrough.h"
#include "RawAmqp.h"
#include "ScreenRig.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <csignal>
#include <functional>
#include <iostream>

using namespace std::chrono_literals;

namespace {
// The peak and the current resident memory of a process, in KiB.
std::pair<qint64, qint64> residentKiB(qint64 pid) {
    qint64 peak = 0, now = 0;
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                peak = line.mid(6).trimmed().split(' ').first().toLongLong();
            if (line.startsWith("VmRSS:"))
                now = line.mid(6).trimmed().split(' ').first().toLongLong();
        }
    return {peak, now};
}

void brokerCtl(const QStringList& arguments) {
    QProcess ctl;
    ctl.start(QStringLiteral(GS_SOURCE_DIR "/scripts/rabbitmq.sh"),
              QStringList{QStringLiteral("ctl"), qEnvironmentVariable("GS_BENCH_BROKER_DIR")} + arguments);
    ctl.waitForFinished(120000);
}

QString contextFile(const QString& folder, const QString& screen) {
    const QString path = folder + QLatin1Char('/') + screen + QStringLiteral(".json");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(QStringLiteral(R"({"currentIikoScreen":"%1","orderOpened":false})").arg(screen).toUtf8());
    return path;
}

double seconds(qint64 ms) {
    return double(ms) / 1000.0;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int brokerPort = qEnvironmentVariableIntValue("GS_BENCH_BROKER_PORT");
    if (brokerPort == 0 || qEnvironmentVariableIsEmpty("GS_BENCH_BROKER_DIR")) {
        std::cerr << "GS_BENCH_BROKER_PORT and GS_BENCH_BROKER_DIR name the broker" << std::endl;
        return 2;
    }
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const auto wanted = [&](const char* name) { return only.isEmpty() || only == QLatin1String(name); };
    QTemporaryDir work;
    int failures = 0;
    const auto report = [&](const char* what, bool ok) {
        std::cout << what << (ok ? "" : "  FAILED") << std::endl;
        failures += ok ? 0 : 1;
    };
    // One measurement on a screen of its own that reaches the broker through a pass-through.
    const auto run = [&](const char* name, const std::function<void(ScreenRig&, PassThrough&)>& measure) {
        if (!wanted(name))
            return;
        PassThrough path(brokerPort);
        ScreenRig rig(brokerPort);
        ScreenRig::Options options;
        options.posSimArguments = {QStringLiteral("--screen-amqp-port"), QString::number(path.port())};
        if (rig.start(options))
            measure(rig, path);
        else
            report(name, false);
    };
    const auto shown = [](ScreenRig& rig, const QString& screen, qint64 from) {
        return rig.screen()
            .waitFor(QRegularExpression(
                         QStringLiteral("(Применяем app context|контекст применен).*currentIikoScreen\\[") +
                         screen + QStringLiteral("\\]")),
                     from, 0ms)
            .has_value();
    };

    run("frozen", [&](ScreenRig& rig, PassThrough& path) {
        const qint64 from = rig.screen().lineCount();
        QElapsedTimer sinceFreeze;
        path.holdExisting();
        sinceFreeze.start();
        rig.posSim().write(QStringLiteral("context ") +
                           contextFile(work.path(), QStringLiteral("AfterFreeze")));
        qint64 lost = -1, newest = -1;
        rig.runUntil(
            [&] {
                if (lost < 0 && rig.screen().waitFor(
                                    QRegularExpression(QStringLiteral("Rabbit: связь потеряна")), from, 0ms))
                    lost = sinceFreeze.elapsed();
                if (newest < 0 && shown(rig, QStringLiteral("AfterFreeze"), from))
                    newest = sinceFreeze.elapsed();
                return lost >= 0 && newest >= 0;
            },
            90s);
        std::printf(
            "frozen path: loss logged %.1f s after the freeze, the newest context shown after %.1f s\n",
            seconds(lost), seconds(newest));
        report("  loss within 15 s, newest within 20 s",
               lost >= 0 && lost <= 15000 && newest >= 0 && newest <= 20000);
    });

    run("broker", [&](ScreenRig& rig, PassThrough&) {
        const qint64 from = rig.screen().lineCount();
        brokerCtl({QStringLiteral("stop_app")});
        rig.runUntil([] { return false; }, 30s);
        QProcess starting;
        starting.start(QStringLiteral(GS_SOURCE_DIR "/scripts/rabbitmq.sh"),
                       {QStringLiteral("ctl"), qEnvironmentVariable("GS_BENCH_BROKER_DIR"),
                        QStringLiteral("start_app")});
        // The broker answers once a login goes through; then the till changes its context.
        rig.runUntil(
            [&] {
                amqp_connection_state_t probe = RawAmqp::open(brokerPort);
                if (probe) {
                    amqp_connection_close(probe, AMQP_REPLY_SUCCESS);
                    amqp_destroy_connection(probe);
                }
                return probe != nullptr;
            },
            120s);
        QElapsedTimer sinceBack;
        sinceBack.start();
        rig.posSim().write(QStringLiteral("context ") +
                           contextFile(work.path(), QStringLiteral("AfterOutage")));
        qint64 consuming = -1, newest = -1;
        const qint64 back = rig.screen().lineCount();
        rig.runUntil(
            [&] {
                if (consuming < 0 &&
                    rig.screen().waitFor(QRegularExpression(QStringLiteral("onConsumer Channel")), back, 0ms))
                    consuming = sinceBack.elapsed();
                if (newest < 0 && shown(rig, QStringLiteral("AfterOutage"), from))
                    newest = sinceBack.elapsed();
                return newest >= 0;
            },
            120s);
        starting.waitForFinished(120000);
        const auto probed =
            rig.screen().waitFor(QRegularExpression(QStringLiteral("брокер снова отвечает")), from, 0ms);
        std::printf("  the screen's probe saw the broker answer: %s\n",
                    probed ? qPrintable(probed->captured(0)) : "no (a retry of the back-off came first)");
        std::printf(
            "broker stopped 30 s: after it answered again, consuming after %.1f s, the till's new context "
            "shown after %.1f s\n",
            seconds(consuming), seconds(newest));
        report("  within 10 s", newest >= 0 && newest <= 10000);
    });

    run("huge", [&](ScreenRig& rig, PassThrough&) {
        rig.runUntil([] { return false; }, 3s);
        const auto [peakBefore, before] = residentKiB(rig.screen().pid());
        const qint64 from = rig.screen().lineCount();
        QByteArray huge = rig.contextMessage(Json{{"currentIikoScreen", "Huge"}});
        huge.insert(1, "\"padding\":\"" + QByteArray(100 * 1000 * 1000, 'x') + "\",");
        amqp_connection_state_t connection = RawAmqp::open(brokerPort);
        RawAmqp::publish(connection, rig.screenQueue(), huge);
        huge.clear();
        huge.squeeze();
        RawAmqp::publish(connection, rig.screenQueue(),
                         rig.contextMessage(Json{{"currentIikoScreen", "AfterHuge"}}));
        amqp_connection_close(connection, AMQP_REPLY_SUCCESS);
        amqp_destroy_connection(connection);
        const bool next = rig.runUntil([&] { return shown(rig, QStringLiteral("AfterHuge"), from); }, 120s);
        const auto [peakAfter, after] = residentKiB(rig.screen().pid());
        std::printf(
            "100 MB body: peak resident %lld -> %lld KiB (+%lld KiB), resident now %lld KiB (was %lld); "
            "next context shown: %s\n",
            peakBefore, peakAfter, peakAfter - peakBefore, after, before, next ? "yes" : "no");
        report("  peak grows by less than 10 MB and the next context is shown",
               next && peakAfter - peakBefore < 10 * 1024);
    });

    // The stop waits for nothing: the retries of a broker that is down, or a handshake that stalls.
    // SIGTERM goes 1.5 s after the screen has said `awaited`.
    const auto stopTimed = [&](ScreenRig& rig, const char* what, const QString& awaited, qint64 from) {
        rig.runUntil([&] { return rig.screen().waitFor(QRegularExpression(awaited), from, 0ms).has_value(); },
                     60s);
        rig.runUntil([] { return false; }, 1500ms);
        QElapsedTimer stopping;
        stopping.start();
        ::kill(pid_t(rig.screen().pid()), SIGTERM);
        const bool ended = rig.screen().waitForExit(20s);
        const qint64 took = stopping.elapsed();
        const bool logged =
            rig.screen()
                .waitFor(QRegularExpression(QStringLiteral("Stop: AMQP consumer closed")), 0, 0ms)
                .has_value();
        std::printf("SIGTERM %s: ended after %.1f s, exit code %d, stop logged: %s\n", what, seconds(took),
                    ended ? rig.screen().exitCode() : -1, logged ? "yes" : "no");
        report("  under 3 s", ended && took < 3000);
    };
    run("sigterm", [&](ScreenRig& rig, PassThrough&) {
        const qint64 from = rig.screen().lineCount();
        brokerCtl({QStringLiteral("stop_app")});
        stopTimed(rig, "while the broker is stopped", QStringLiteral("recoverConnection: повтор"), from);
        brokerCtl({QStringLiteral("start_app")});
        brokerCtl({QStringLiteral("await_startup")});
    });
    run("sigterm-stalled", [&](ScreenRig& rig, PassThrough& path) {
        // Every byte held, new connections too: the recovery's connection attempt stalls in its handshake.
        path.holdNew(true);
        path.holdExisting();
        stopTimed(rig, "during a stalled handshake", QStringLiteral("Rabbit startListen запрошен"),
                  rig.screen().lineCount());
    });
    return failures == 0 ? 0 : 1;
}
