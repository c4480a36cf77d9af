// Message to pixels on the running screen: the Release guest-screen under Xvfb, paired through
// pos-sim, gets contexts of a 200-line order that change one line each, published straight to its
// queue; per message, from the publish to the first frame presented that shows it (the screen's
// frame report). Beside it, on the same broker and at the same moments, the floor: a bare
// rabbitmq-c consumer's publish-to-delivery time for the same bodies.
// Side by side in one run: the screen with the renderer auto chooses (and an idle minute with the
// order shown, counted by the frame report), then with OpenGL and with the software renderer forced,
// each at 1920x1080 and 1024x768, each time with a new screen:
//   steady: 300 messages at 10 per second (GS_BENCH_STEADY_MESSAGES)
//   burst:  10 000 at 1 000 per second (GS_BENCH_BURST_MESSAGES)
// Each context carries its message's number as the order number, so that a frame tells which
// message it shows even when newer contexts replaced waiting ones.
// Beside the latencies, the screen's CPU time per second over the idle period and the steady phase,
// and its resident set (now and peak) after the steady phase and after the burst.
// Needs the broker of ./run bench (GS_BENCH_BROKER_PORT) and a display; GS_BENCH_IDLE_MINUTE=0 leaves
// the idle minute out, GS_BENCH_IDLE_ONLY=1 measures only it, GS_BENCH_IDLE_PERIOD_MS shortens it (the
// frame report's period), GS_BENCH_AUTO_ONLY=1 measures only the screen as auto chooses, at 1920x1080,
// a count of 0 leaves its phase out, and GS_BENCH_SCREEN_LINES=1 copies the screen's lines to standard
// error. About 7 minutes in all.
#include "ProcessUsage.h"
#include "RawAmqp.h"
#include "ScreenRig.h"
#include "Spread.h"

#include <QCoreApplication>
#include <QFile>
#include <QUuid>
#include <atomic>
#include <thread>

using namespace std::chrono_literals;

namespace {
using Clock = std::chrono::steady_clock;
constexpr double frameMs = 1000.0 / 60;
// The targets: message to pixels p99 over the floor's p99, and applied to presented median.
constexpr double overFloorTargetMs = 10;
constexpr double presentTargetMs = 6;

qint64 nanos(Clock::time_point time) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
}

// A JSON number, or a decimal written as text.
double number(const Json& value) {
    return value.is_string() ? QByteArray::fromStdString(value.get<std::string>()).toDouble()
                             : value.get<double>();
}

// Contexts of the 200-line order, each with one line more of one dish than the one before and the
// next order number; the body is spliced from the lines' texts, so that a burst of 1 000 a second
// costs the publisher little.
class OrderStream {
public:
    // Above any order number of the test data, which the subscription's context may show.
    static constexpr qint64 firstOrderNumber = 1'000'000;

    OrderStream(const ScreenRig& rig, const QString& file)
        : m_rig(rig) {
        QFile source(file);
        source.open(QIODevice::ReadOnly);
        m_context = Json::parse(source.readAll().toStdString());
        m_items = m_context["order"]["orderItems"];
        m_context["order"]["orderItems"] = "@items";
        for (const Json& item : m_items)
            m_texts.push_back(QByteArray::fromStdString(item.dump()));
    }

    qint64 nextOrderNumber() const { return firstOrderNumber + qint64(m_sent); }

    QByteArray next() {
        m_context["order"]["number"] = std::to_string(nextOrderNumber());
        const std::size_t line = m_sent++ % m_items.size();
        Json& primary = m_items[line]["primary"];
        const double quantity = number(primary["quantity"]) + 1;
        primary["quantity"] = quantity;
        primary["cost"] = QByteArray::number(quantity * number(primary["price"]), 'f', 2).toStdString();
        m_texts[line] = QByteArray::fromStdString(m_items[line].dump());
        QByteArray body = m_rig.contextMessage(m_context);
        return body.replace("\"@items\"", '[' + m_texts.join(',') + ']');
    }

private:
    const ScreenRig& m_rig;
    Json m_context;
    Json m_items;
    QByteArrayList m_texts;
    std::size_t m_sent = 0;
};

struct Phase {
    const char* name;
    int messages;
    std::chrono::microseconds interval;
};

// What one phase measured: publish times, the floor's deliveries, and the frames the screen reported.
struct Run {
    std::vector<qint64> publishedNs; // to the screen
    std::vector<double> floorMs;     // publish → delivery at the bare consumer
    qint64 firstOrder = 0;           // the order number of the phase's first message
    std::size_t appliedBefore = 0;   // context messages the screen had applied before the phase
    qint64 endNs = 0;                // when the wait for the last message ended
};

std::vector<double> bareConsumer(amqp_connection_state_t consumer, const QByteArray& queue,
                                 const std::vector<std::atomic<qint64>>& sentNs, int count) {
    amqp_basic_consume(consumer, 1, amqp_cstring_bytes(queue.constData()), amqp_empty_bytes, 0, 1, 0,
                       amqp_empty_table);
    amqp_get_rpc_reply(consumer);
    std::vector<double> samples;
    while (int(samples.size()) < count) {
        amqp_envelope_t envelope;
        timeval timeout{30, 0};
        if (amqp_consume_message(consumer, &envelope, &timeout, 0).reply_type != AMQP_RESPONSE_NORMAL)
            break;
        const qint64 now = nanos(Clock::now());
        samples.push_back(double(now - sentNs[samples.size()].load()) / 1e6);
        amqp_destroy_envelope(&envelope);
    }
    return samples;
}

Run publish(ScreenRig& rig, OrderStream& stream, const Phase& phase, int port) {
    Run run;
    run.firstOrder = stream.nextOrderNumber();
    run.appliedBefore = rig.applied().size();
    run.publishedNs.resize(std::size_t(phase.messages));
    std::vector<std::atomic<qint64>> floorSentNs(std::size_t(phase.messages));
    const QByteArray floorQueue = "bench-floor-" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    amqp_connection_state_t publisher = RawAmqp::open(port);
    amqp_connection_state_t consumer = RawAmqp::open(port);
    RawAmqp::declare(consumer, floorQueue);
    std::vector<double> floor;
    std::thread floorThread([&] { floor = bareConsumer(consumer, floorQueue, floorSentNs, phase.messages); });
    std::atomic<bool> done = false;
    std::thread sender([&] {
        const auto start = Clock::now();
        for (int i = 0; i < phase.messages; ++i) {
            std::this_thread::sleep_until(start + i * phase.interval);
            const QByteArray body = stream.next();
            run.publishedNs[std::size_t(i)] = nanos(Clock::now());
            RawAmqp::publish(publisher, rig.screenQueue(), body);
            floorSentNs[std::size_t(i)] = nanos(Clock::now());
            RawAmqp::publish(publisher, floorQueue, body);
        }
        done = true;
    });
    const qint64 last = run.firstOrder + phase.messages - 1;
    rig.runUntil([&] { return done && !rig.frames().empty() && rig.orderShown(rig.frames().back()) >= last; },
                 std::chrono::milliseconds(phase.messages * phase.interval.count() / 1000) + 30s);
    run.endNs = nanos(Clock::now());
    sender.join();
    floorThread.join();
    run.floorMs = std::move(floor);
    amqp_destroy_connection(publisher);
    amqp_destroy_connection(consumer);
    return run;
}

// Publish → the first frame whose context is that message's or a later one.
std::vector<double> toPixels(const Run& run, const ScreenRig& rig) {
    const std::vector<ScreenRig::Frame>& frames = rig.frames();
    std::vector<double> samples;
    auto frame = frames.begin();
    for (std::size_t i = 0; i < run.publishedNs.size(); ++i) {
        const qint64 order = run.firstOrder + qint64(i);
        while (frame != frames.end() && rig.orderShown(*frame) < order)
            ++frame;
        if (frame == frames.end())
            break;
        samples.push_back(double(frame->presentedNs - run.publishedNs[i]) / 1e6);
    }
    return samples;
}

// The index in the run of a message by its order number; -1 when it is not the run's.
qint64 messageIndex(const Run& run, qint64 order) {
    const qint64 index = order - run.firstOrder;
    return index >= 0 && index < qint64(run.publishedNs.size()) ? index : -1;
}

void report(const Phase& phase, const Run& run, const ScreenRig& rig) {
    const std::vector<ScreenRig::Frame>& frames = rig.frames();
    const std::vector<double> pixels = toPixels(run, rig);
    const double seconds = double(run.publishedNs.back() - run.publishedNs.front()) / 1e9;
    std::vector<double> toApplied;
    for (std::size_t j = run.appliedBefore; j < rig.applied().size(); ++j)
        if (const qint64 i = messageIndex(run, rig.appliedOrders()[j]); i >= 0)
            toApplied.push_back(double(rig.applied()[j] - run.publishedNs[std::size_t(i)]) / 1e6);
    std::printf("%s: %d messages in %.1f s (%.0f per second), %zu shown, %zu applied (the others replaced "
                "by newer ones while they waited), %zu delivered to the bare consumer\n",
                phase.name, phase.messages, seconds, (phase.messages - 1) / std::max(seconds, 1e-9),
                pixels.size(), toApplied.size(), run.floorMs.size());
    const Spread screen = Spread::of(pixels);
    const Spread floor = Spread::of(run.floorMs);
    screen.print("message to pixels");
    floor.print("floor: bare rabbitmq-c publish to delivery");
    std::vector<double> toFrame;
    for (const auto& frame : frames)
        if (messageIndex(run, rig.orderShown(frame)) >= 0)
            toFrame.push_back(double(frame.presentedNs - frame.appliedNs) / 1e6);
    Spread::of(toApplied).print("of it: publish to applied (log line read here)");
    const Spread presenting = Spread::of(toFrame);
    presenting.print("of it: applied to presented (each frame)");
    std::printf("  applied to presented, median: %.2f ms (target below %.0f ms: %s)\n", presenting.median,
                presentTargetMs, presenting.median < presentTargetMs ? "met" : "missed");
    const std::size_t unshown = std::size_t(phase.messages) - pixels.size();
    if (unshown > 0)
        std::printf("  p99 over the floor: not measured, %zu messages not shown when the wait ended (target "
                    "below %.0f ms: missed)\n",
                    unshown, overFloorTargetMs);
    else
        std::printf("  p99 over the floor: %.2f ms (target below %.0f ms: %s)\n", screen.p99 - floor.p99,
                    overFloorTargetMs, screen.p99 - floor.p99 < overFloorTargetMs ? "met" : "missed");
}

// The burst's own rules: the newest context presented within a second of the last publish and within
// one frame of its arrival, and the screen never more than a second behind the newest context published
// (how long ago the first context newer than the one on the screen was published).
constexpr double burstTargetMs = 1000;

void reportBurst(const Run& run, const ScreenRig& rig) {
    const std::vector<ScreenRig::Frame>& frames = rig.frames();
    const qint64 last = run.firstOrder + qint64(run.publishedNs.size()) - 1;
    const auto shown = std::find_if(frames.begin(), frames.end(), [&](const ScreenRig::Frame& frame) {
        return rig.orderShown(frame) >= last;
    });
    if (shown == frames.end()) {
        std::printf("  newest context: not shown when the wait ended (target within %.0f ms: missed)\n",
                    burstTargetMs);
        return;
    }
    const double afterEndMs = double(shown->presentedNs - run.publishedNs.back()) / 1e6;
    const double lastMs = double(shown->presentedNs - shown->appliedNs) / 1e6;
    std::printf("  newest context: presented %.1f ms after its publish (target within %.0f ms: %s); applied "
                "to presented %.2f ms (%s one frame)\n",
                afterEndMs, burstTargetMs, afterEndMs <= burstTargetMs ? "met" : "missed", lastMs,
                lastMs <= frameMs ? "within" : "NOT within");
    // Behind at a moment: since the publish of the first context newer than the one shown then.
    const auto behindAt = [&](qint64 atNs, qint64 shownOrder) {
        const qint64 newer = std::max<qint64>(shownOrder + 1 - run.firstOrder, 0);
        return newer < qint64(run.publishedNs.size()) && run.publishedNs[std::size_t(newer)] < atNs
                   ? double(atNs - run.publishedNs[std::size_t(newer)]) / 1e6
                   : 0.0;
    };
    double worstMs = 0;
    std::vector<double> perSecond;
    qint64 second = run.publishedNs.front() + 1'000'000'000LL;
    qint64 shownOrder = 0;
    for (auto frame = frames.begin(); frame != std::next(shown); ++frame) {
        if (frame->presentedNs < run.publishedNs.front()) {
            shownOrder = rig.orderShown(*frame);
            continue;
        }
        for (; second <= frame->presentedNs; second += 1'000'000'000LL)
            perSecond.push_back(behindAt(second, shownOrder));
        // The worst moment: just before a frame replaces the one shown.
        worstMs = std::max(worstMs, behindAt(frame->presentedNs, shownOrder));
        shownOrder = rig.orderShown(*frame);
    }
    std::printf("  during the burst: at most %.1f ms behind the newest context published (target %.0f ms: "
                "%s); at the end of each second:",
                worstMs, burstTargetMs, worstMs <= burstTargetMs ? "met" : "missed");
    for (const double ms : perSecond)
        std::printf(" %.0f", ms);
    std::printf(" ms\n");
}

// The screen's CPU time per second of the wall clock (all its threads; the X server's work to show
// its frames is not in it), and its resident set now and at its peak, with the machine's load.
constexpr double idleCpuTargetMs = 3;
constexpr double steadyCpuTargetMs = 45;

void printCpu(const char* what, const ProcessUsage::CpuMeter& meter, double targetMs) {
    const double msPerSecond = meter.msPerSecond();
    std::printf("  CPU of the screen %s: %.1f ms per second over %.1f s (target at most %.0f: %s); load "
                "average %.2f to %.2f\n",
                what, msPerSecond, meter.wallSeconds(), targetMs, msPerSecond <= targetMs ? "met" : "missed",
                meter.startLoad(), ProcessUsage::loadAverage());
}

void printMemory(qint64 pid) {
    const ProcessUsage::Memory memory = ProcessUsage::memory(pid);
    std::printf("  resident set of the screen: %.1f MiB, peak %.1f MiB\n", memory.residentKiB / 1024,
                memory.peakKiB / 1024);
}

// One screen, one renderer, one window size: the idle period (none when zero), then the steady phase
// and the burst (none when either has no messages).
bool measure(int port, const QString& renderer, const QString& size, int steadyMessages, int burstMessages,
             std::chrono::milliseconds idlePeriod) {
    std::printf("\n== renderer %s, window %s\n", qPrintable(renderer), qPrintable(size));
    ScreenRig rig(port);
    ScreenRig::Options options;
    options.screenSettings = {{QStringLiteral("GS_RENDERER"), renderer}};
    if (idlePeriod.count() > 0)
        options.screenSettings.emplace_back(QStringLiteral("GS_FRAME_REPORT_PERIOD_MS"),
                                            QString::number(idlePeriod.count()));
    options.windowSize = size;
    if (qEnvironmentVariableIntValue("GS_BENCH_SCREEN_LINES") != 0)
        rig.setScreenListener(
            [](const QByteArray& line, auto) { std::fprintf(stderr, "screen: %s\n", line.constData()); });
    if (!rig.start(options))
        return false;
    std::printf("  the screen's choice: %s; its process %lld\n", qPrintable(rig.renderer()),
                static_cast<long long>(rig.screen().pid()));
    std::fflush(stdout);
    OrderStream stream(rig, QStringLiteral(GS_SOURCE_DIR "/tests/data/contexts/order_200_lines.json"));
    const auto pause = [&] { rig.runUntil([] { return false; }, 3s); };
    // The order on the screen and every entry animation over before the first measured message.
    publish(rig, stream, {"warm-up", 1, 100ms}, port);
    pause();
    const qint64 pid = rig.screen().pid();
    if (idlePeriod.count() > 0) {
        // The second whole period of the frame report after the order is shown; the CPU over it.
        const std::size_t before = rig.periodFrames().size();
        rig.runUntil([&] { return rig.periodFrames().size() >= before + 1; }, 2 * idlePeriod + 30s);
        const ProcessUsage::CpuMeter idleCpu(pid);
        rig.runUntil([&] { return rig.periodFrames().size() >= before + 2; }, idlePeriod + 30s);
        if (rig.periodFrames().size() >= before + 2) {
            std::printf("  idle %lld ms, nothing moving: %d frames presented (target 0: %s)\n",
                        static_cast<long long>(idlePeriod.count()), rig.periodFrames().back(),
                        rig.periodFrames().back() == 0 ? "met" : "missed");
            printCpu("idle, the order shown", idleCpu, idleCpuTargetMs);
        } else {
            std::printf("  idle %lld ms: the frame report counted no whole period (target 0: missed)\n",
                        static_cast<long long>(idlePeriod.count()));
        }
    }
    if (steadyMessages > 0) {
        const Phase steady{"steady", steadyMessages, 100ms};
        const ProcessUsage::CpuMeter steadyCpu(pid);
        const Run steadyRun = publish(rig, stream, steady, port);
        report(steady, steadyRun, rig);
        printCpu("at a steady 10 contexts a second", steadyCpu, steadyCpuTargetMs);
        printMemory(pid);
        pause();
    }
    if (burstMessages > 0) {
        const Phase burst{"burst", burstMessages, 1ms};
        const Run burstRun = publish(rig, stream, burst, port);
        report(burst, burstRun, rig);
        reportBurst(burstRun, rig);
        printMemory(pid);
    }
    return true;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int port = qEnvironmentVariableIntValue("GS_BENCH_BROKER_PORT");
    if (port <= 0 || qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "needs GS_BENCH_BROKER_PORT and a display: run it through ./run bench\n");
        return 0;
    }
    const auto setting = [](const char* name, int fallback) {
        return qEnvironmentVariableIsSet(name) ? qEnvironmentVariableIntValue(name) : fallback;
    };
    const int steadyMessages = setting("GS_BENCH_STEADY_MESSAGES", 300);
    const int burstMessages = setting("GS_BENCH_BURST_MESSAGES", 10000);
    const bool idleOnly = setting("GS_BENCH_IDLE_ONLY", 0) != 0;
    const std::chrono::milliseconds idlePeriod(
        setting("GS_BENCH_IDLE_MINUTE", 1) != 0 ? setting("GS_BENCH_IDLE_PERIOD_MS", 60000) : 0);
    if (idleOnly) {
        std::printf("the idle period only\n");
        return measure(port, QStringLiteral("auto"), QStringLiteral("1920x1080"), 0, 0, idlePeriod) ? 0 : 1;
    }
    std::printf("steady: %d messages at 10 per second; burst: %d at 1 000 per second\n", steadyMessages,
                burstMessages);
    // The renderer auto chooses on this machine, then each renderer forced, at both sizes.
    bool ok = measure(port, QStringLiteral("auto"), QStringLiteral("1920x1080"), steadyMessages,
                      burstMessages, idlePeriod);
    if (setting("GS_BENCH_AUTO_ONLY", 0) != 0)
        return ok ? 0 : 1;
    for (const char* size : {"1920x1080", "1024x768"})
        for (const char* renderer : {"opengl", "software"})
            ok = measure(port, QString::fromLatin1(renderer), QString::fromLatin1(size), steadyMessages,
                         burstMessages, 0ms) &&
                 ok;
    return ok ? 0 : 1;
}
