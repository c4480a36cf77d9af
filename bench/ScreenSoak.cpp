// Soak: the Release guest-screen under Xvfb for 100 000 applied contexts
// (./run soak [count] [restaurant hours]). pos-sim plays the lunch shift (idle pictures, an order
// growing line by line, promotions, a client, payment) and then its burst scenario (1 000 contexts
// at 1 000 a second, and every fault kind and a configuration update) in a loop. The timers run
// 160 times faster than in a restaurant (ping 375 ms, health summary 11.25 s, log push 1.875 s to
// a Loki stand-in here), and the soak goes on until both the count and the equivalent of 24 hours
// (or the hours given) are reached. Every 5 s the screen's resident memory and open file
// descriptors are sampled; the slope after warm-up is reported per 10 000 contexts. At the end the
// scenario stops and one more context must be shown.
#include "ProcessUsage.h"
#include "RawAmqp.h"
#include "ScreenRig.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QTimer>
#include <QUuid>

using namespace std::chrono_literals;

namespace {
constexpr int speedUp = 160;
constexpr qint64 warmUpContexts = 10000;

Json readJson(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return Json::parse(file.readAll().toStdString());
}

// The lunch shift, then the burst scenario with its burst at 1 000 a second, as one file.
QString writeScenario(const QString& folder) {
    const QString scenarios = QStringLiteral(GS_SOURCE_DIR "/tools/pos-sim/scenarios/");
    Json steps = readJson(scenarios + QStringLiteral("lunch-shift.json"));
    for (Json step : readJson(scenarios + QStringLiteral("burst.json"))) {
        if (step.contains("repeat")) {
            step["repeat"] = 1000;
            step["interval_ms"] = 10; // 1 ms at the speed played
        }
        steps.push_back(std::move(step));
    }
    const QString path = folder + QStringLiteral("/soak.json");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray::fromStdString(steps.dump()));
    return path;
}

struct Sample {
    double seconds;
    qint64 contexts;
    double residentKiB;
    double descriptors;
};

Sample sample(qint64 pid, double seconds, qint64 contexts) {
    Sample result{seconds, contexts, ProcessUsage::memory(pid).residentKiB, 0};
    result.descriptors = double(
        QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryList(QDir::NoDotAndDotDot | QDir::System).size());
    return result;
}

// Least-squares slope of `value` over the contexts, per 10 000 contexts.
double slopePer10k(const std::vector<Sample>& samples, double Sample::*value) {
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const Sample& s : samples) {
        const double x = double(s.contexts), y = double(s.*value);
        n += 1, sx += x, sy += y, sxx += x * x, sxy += x * y;
    }
    const double denominator = n * sxx - sx * sx;
    return denominator > 0 ? (n * sxy - sx * sy) / denominator * 10000 : 0;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int port = qEnvironmentVariableIntValue("GS_BENCH_BROKER_PORT");
    if (port <= 0 || qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "needs GS_BENCH_BROKER_PORT and a display: run it through ./run soak\n");
        return 0;
    }
    const qint64 target = argc > 1 ? QByteArray(argv[1]).toLongLong() : 100000;
    const double restaurantHours = argc > 2 ? QByteArray(argv[2]).toDouble() : 24;

    int pushes = 0;
    QHttpServer loki;
    loki.route(QStringLiteral("/loki/api/v1/push/mobile"), [&pushes] {
        ++pushes;
        return QHttpServerResponse(QHttpServerResponder::StatusCode::NoContent);
    });
    const int lokiPort = loki.listen(QHostAddress::LocalHost);

    QTemporaryDir work;
    ScreenRig rig(port);
    qint64 summaries = 0, pings = 0, decodeErrors = 0;
    const auto applied = [&rig] { return qint64(rig.applied().size()); };
    rig.setScreenListener([&](const QByteArray& line, auto) {
        if (line.contains("Сводка состояния подключения"))
            ++summaries;
        else if (line.contains("PingTaskHandler: задача завершена"))
            ++pings;
        else if (line.contains("Failed decode payload"))
            ++decodeErrors;
    });
    const auto period = [](std::chrono::milliseconds real) {
        return QString::number(real.count() / speedUp);
    };
    ScreenRig::Options options;
    options.posSimArguments = {QStringLiteral("--scenario"), writeScenario(work.path()),
                               QStringLiteral("--loop"), QStringLiteral("--speed"), QStringLiteral("10")};
    options.screenSettings = {
        {QStringLiteral("GS_PING_PERIOD_MS"), period(60s)},
        {QStringLiteral("GS_HEALTH_SUMMARY_PERIOD_MS"), period(30min)},
        {QStringLiteral("GS_LOG_SHIPPING_PERIOD_MS"), period(5min)},
        {QStringLiteral("GS_LOG_SERVICE_URL"), QStringLiteral("http://127.0.0.1:%1").arg(lokiPort)},
        {QStringLiteral("GS_LOG_SERVICE_USER"), QStringLiteral("soak")},
        {QStringLiteral("GS_LOG_SERVICE_PASSWORD"), QUuid::createUuid().toString(QUuid::Id128)},
    };
    QElapsedTimer clock;
    clock.start();
    if (!rig.start(options))
        return 1;
    const qint64 pid = rig.screen().pid();
    std::vector<Sample> samples;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        samples.push_back(sample(pid, double(clock.elapsed()) / 1000, applied()));
        const Sample& now = samples.back();
        std::printf("  %7.0f s  contexts %7lld  resident %8.0f KiB  descriptors %.0f\n", now.seconds,
                    static_cast<long long>(now.contexts), now.residentKiB, now.descriptors);
        std::fflush(stdout);
    });
    sampler.start(5s);
    const auto restaurantTime = [&] { return double(clock.elapsed()) * speedUp / 3.6e6; };
    rig.runUntil(
        [&] {
            return (applied() >= target && restaurantTime() >= restaurantHours) || !rig.screen().isRunning();
        },
        std::chrono::hours(6));
    sampler.stop();
    rig.posSim().write(QStringLiteral("stop"));
    rig.runUntil([] { return false; }, 2s);

    // The screen still answers: one more context, a different order, reaches a frame.
    const qint64 before = rig.lastPresented();
    const QByteArray last = rig.contextMessage(
        readJson(QStringLiteral(GS_SOURCE_DIR "/tests/data/contexts/order_loyalty_client.json")));
    amqp_connection_state_t publisher = RawAmqp::open(port);
    const bool sent = publisher && RawAmqp::publish(publisher, rig.screenQueue(), last);
    const bool shown = sent && rig.runUntil([&] { return rig.lastPresented() > before; }, 10s);
    if (publisher)
        amqp_destroy_connection(publisher);

    const auto after = [&](qint64 contexts) {
        std::vector<Sample> kept;
        std::copy_if(samples.begin(), samples.end(), std::back_inserter(kept),
                     [contexts](const Sample& s) { return s.contexts >= contexts; });
        return kept;
    };
    const std::vector<Sample> settled = after(warmUpContexts);
    const std::vector<Sample> lastHalf = after(applied() / 2);
    const auto peak = [&](double Sample::*value) {
        double top = 0;
        for (const Sample& s : samples)
            top = std::max(top, double(s.*value));
        return top;
    };
    std::printf(
        "soak: %lld contexts applied in %.0f s (%.0f per second), %lld refused as undecodable; "
        "timers ran %.1f restaurant hours: %lld pings answered, %lld health summaries, %d log pushes\n",
        static_cast<long long>(applied()), double(clock.elapsed()) / 1000,
        double(applied()) * 1000 / double(std::max<qint64>(clock.elapsed(), 1)),
        static_cast<long long>(decodeErrors), restaurantTime(), static_cast<long long>(pings),
        static_cast<long long>(summaries), pushes);
    std::printf("  resident memory: peak %.0f KiB sampled, %.0f KiB at any moment (VmHWM); slope after %lld "
                "contexts %+.1f KiB per 10 000\n",
                peak(&Sample::residentKiB), ProcessUsage::memory(pid).peakKiB,
                static_cast<long long>(warmUpContexts), slopePer10k(settled, &Sample::residentKiB));
    std::printf("  resident memory over the last half (from %lld contexts): slope %+.1f KiB per 10 000\n",
                static_cast<long long>(applied() / 2), slopePer10k(lastHalf, &Sample::residentKiB));
    std::printf("  resident memory, mean KiB per 10 000 contexts:");
    for (qint64 from = 0; from < applied(); from += 10000) {
        double sum = 0;
        int count = 0;
        for (const Sample& s : samples)
            if (s.contexts >= from && s.contexts < from + 10000)
                sum += s.residentKiB, ++count;
        if (count > 0)
            std::printf(" %.0f", sum / count);
    }
    std::printf("\n");
    std::printf("  open descriptors: peak %.0f, slope after %lld contexts %+.2f per 10 000\n",
                peak(&Sample::descriptors), static_cast<long long>(warmUpContexts),
                slopePer10k(settled, &Sample::descriptors));
    std::printf("  at the end: the screen %s and %s the last context\n",
                rig.screen().isRunning() ? "runs" : "HAS ENDED", shown ? "shows" : "does NOT show");
    return rig.screen().isRunning() && shown ? 0 : 1;
}
