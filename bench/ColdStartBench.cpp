// Cold start: from process start to the first frame presented, for the Release guest-screen
// without network (no back end configured, not paired: it opens on the pairing dialog, with a new
// data folder each time) beside a minimal Qt Quick program that shows one rectangle, both in a
// 1920x1080 window on the same display, started in turns. Both say "first frame" when their first frame is
// presented; the time runs from just before the process is started to the arrival of that line. Needs a
// display (./run bench provides Xvfb); GS_BENCH_COLD_STARTS sets the runs (default 15).
#include "ChildProgram.h"
#include "ScreenRig.h"
#include "Spread.h"

#include <QCoreApplication>
#include <QTemporaryDir>

using namespace std::chrono_literals;

namespace {
using Clock = std::chrono::steady_clock;

// Milliseconds to the first frame, or a negative number when none came in 30 seconds.
double firstFrameMs(const QString& program, const QStringList& arguments,
                    const QProcessEnvironment& environment) {
    ChildProgram child(program.section(QLatin1Char('/'), -1));
    std::optional<Clock::time_point> shown;
    child.setListener([&](const QByteArray& line, Clock::time_point arrived) {
        if (!shown && line.contains("first frame"))
            shown = arrived;
    });
    const auto started = Clock::now();
    child.start(program, arguments, environment);
    child.waitFor(QRegularExpression(QStringLiteral("first frame")), 0, 30s);
    child.stop();
    return shown ? std::chrono::duration<double, std::milli>(*shown - started).count() : -1;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "needs a display: run it through ./run bench\n");
        return 0;
    }
    const int runs = qEnvironmentVariableIsSet("GS_BENCH_COLD_STARTS")
                         ? qEnvironmentVariableIntValue("GS_BENCH_COLD_STARTS")
                         : 15;
    std::vector<double> screen;
    std::vector<double> minimal;
    for (int run = 0; run < runs; ++run) {
        const QTemporaryDir work;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("GS_DATA_DIR"), work.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("GUEST_SCREEN_CONFIG"),
                           work.filePath(QStringLiteral("no-settings.json")));
        const double rectangle = firstFrameMs(
            QCoreApplication::applicationDirPath() + QStringLiteral("/quick_rectangle"), {}, environment);
        const double product =
            firstFrameMs(ScreenRig::programPath(QStringLiteral("guest-screen")),
                         {QStringLiteral("--windowed"), QStringLiteral("1920x1080")}, environment);
        if (rectangle < 0 || product < 0) {
            std::fprintf(stderr, "no first frame (minimal %.0f ms, guest-screen %.0f ms)\n", rectangle,
                         product);
            return 1;
        }
        minimal.push_back(rectangle);
        screen.push_back(product);
    }
    const Spread product = Spread::of(screen);
    const Spread yardstick = Spread::of(minimal);
    std::printf("cold start to the first frame, %d runs each:\n", runs);
    product.print("guest-screen (unpaired, no network)");
    yardstick.print("minimal Qt Quick program (one rectangle)");
    const double ratio = product.median / yardstick.median;
    std::printf("  ratio of the medians: %.2f (target at most 1.5: %s)\n", ratio,
                ratio <= 1.5 ? "met" : "missed");
    return 0;
}
