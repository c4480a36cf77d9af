// The order view under a growing order: a new context that adds one line to a 200-line order, from
// setContext to the next frame a 1920x1080 window presents, beside a frame with no change at all;
// with the software renderer (off screen) and with OpenGL (on the display given), one after the other.
// Animations run on a clock of the benchmark's own, moved on between samples, so each sample starts from a
// settled screen.
#include "AppContext.h"
#include "AppPaths.h"
#include "BenchEnvironment.h"
#include "ContextFrameNow.h"
#include "NoVault.h"
#include "Registry.h"
#include "RendererChoice.h"
#include "ServiceAppContext.h"
#include "ServiceDisplayScale.h"
#include "ServiceHalvexBaseUrl.h"
#include "ServiceHalvexBuildConfig.h"
#include "ServiceHalvexDebug.h"
#include "ServiceHalvexDesign.h"
#include "ToolsEventBus.h"
#include "ToolsStorage.h"
#include "Translate.h"
#include "UiModule.h"

#include <QAnimationDriver>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>

Q_IMPORT_QML_PLUGIN(GuestScreenPlugin)

namespace {

// Animation time that moves only when told to.
class ManualAnimationDriver : public QAnimationDriver {
public:
    qint64 elapsed() const override { return m_now; }
    void skip(qint64 ms) {
        m_now += ms;
        advance();
    }

private:
    qint64 m_now = 0;
};

template <typename T>
void lazy() {
    di.registerLazySingleton<T>([] { return std::make_shared<T>(); });
}

Json readContext(const char* name) {
    QFile file(QStringLiteral(GS_SOURCE_DIR "/tests/data/contexts/") + QString::fromLatin1(name));
    file.open(QIODevice::ReadOnly);
    return Json::parse(file.readAll().toStdString());
}

// The order view alone in a 1920x1080 window, with the services it reads.
class OrderViewStage {
public:
    OrderViewStage() {
        di.registerLazySingleton<ToolsStorage>([] {
            return std::make_shared<ToolsStorage>(AppPaths::settingsStoreFile(), std::make_shared<NoVault>());
        });
        QCoro::waitFor(di.get<ToolsStorage>().init());
        lazy<ToolsEventBus>();
        lazy<ServiceDisplayScale>();
        lazy<ServiceHalvexDebug>();
        lazy<ServiceHalvexBaseUrl>();
        lazy<ServiceHalvexDesign>();
        lazy<Translate>();
        lazy<ServiceAppContext>();
        di.registerLazySingleton<ServiceHalvexBuildConfig>(
            [] { return std::make_shared<ServiceHalvexBuildConfig>(ServiceHalvexBuildConfig::Options{}); });
        m_driver.install();

        m_base = readContext("order_200_lines.json");
        m_grown = m_base;
        m_grown["order"]["orderItems"].push_back({{"itemType", 1},
                                                  {"primary",
                                                   {{"name", "Лимонад «Тархун»"},
                                                    {"quantity", 1},
                                                    {"price", 250},
                                                    {"cost", 250},
                                                    {"modifiers", Json::array()}}},
                                                  {"modifiers", Json::array()}});
        m_baseContext = AppContext::parse(m_base.dump());
        m_grownContext = AppContext::parse(m_grown.dump());
        setContext(m_base);

        UiModule::setUpEngine(m_engine);
        QQmlComponent component(&m_engine);
        component.setData("import QtQuick\nimport GuestScreen\n"
                          "Window { width: 1920; height: 1080; WidgetOrder { anchors.fill: parent } }",
                          QUrl(QStringLiteral("qrc:/bench/OrderView.qml")));
        m_window.reset(qobject_cast<QQuickWindow*>(component.create()));
        if (!m_window) {
            m_error = component.errorString().toStdString();
            return;
        }
        di.get<ServiceDisplayScale>().init(m_window.get());
        new ContextFrameNow(m_window.get());
        m_window->show();
        settle();
    }
    ~OrderViewStage() {
        m_window.reset();
        m_driver.uninstall();
    }

    const std::string& error() const { return m_error; }
    QQuickWindow* window() const { return m_window.get(); }
    void setContext(const Json& context) {
        di.get<ServiceAppContext>().setContext(AppContext::parse(context.dump()));
    }
    // Decoded ahead, as the link's worker decodes them: only applying them is measured.
    void showBase() { di.get<ServiceAppContext>().setContext(m_baseContext); }
    void showGrown() { di.get<ServiceAppContext>().setContext(m_grownContext); }

    // Milliseconds from `change` to the end of the next presented frame; -1 when none comes.
    double frameAfter(const std::function<void()>& change) {
        QEventLoop loop;
        QElapsedTimer clock;
        double ms = -1;
        const auto swapped = QObject::connect(m_window.get(), &QQuickWindow::frameSwapped, &loop, [&] {
            ms = double(clock.nsecsElapsed()) / 1e6;
            loop.quit();
        });
        QTimer::singleShot(2000, &loop, &QEventLoop::quit);
        clock.start();
        change();
        loop.exec();
        QObject::disconnect(swapped);
        return ms;
    }
    // Every animation run to its end and drawn.
    void settle() {
        m_driver.skip(5000);
        frameAfter([this] { m_window->update(); });
    }

private:
    BenchEnvironment m_environment;
    ManualAnimationDriver m_driver;
    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    Json m_base;
    Json m_grown;
    AppContext m_baseContext;
    AppContext m_grownContext;
    std::string m_error;
};

void report(benchmark::State& state, std::vector<double> samples) {
    if (samples.empty())
        return;
    std::sort(samples.begin(), samples.end());
    const auto at = [&](double share) {
        return samples[std::min(samples.size() - 1, std::size_t(share * double(samples.size())))];
    };
    state.counters["median_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
}

// A new context with one line more than the 200 shown, to the frame that shows it.
void BM_OrderAddOneLineTo200(benchmark::State& state) {
    OrderViewStage stage;
    if (!stage.error().empty()) {
        state.SkipWithError(stage.error().c_str());
        return;
    }
    std::vector<double> samples;
    for (auto _ : state) {
        const double ms = stage.frameAfter([&] { stage.showGrown(); });
        if (ms < 0) {
            state.SkipWithError("no frame after the new context");
            return;
        }
        state.SetIterationTime(ms / 1000);
        samples.push_back(ms);
        stage.settle();
        stage.showBase();
        stage.settle();
    }
    report(state, samples);
}
BENCHMARK(BM_OrderAddOneLineTo200)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

// The same screen asked to draw again, nothing changed and no context: a frame at Qt's own pace,
// which waits for the platform's request to draw (a new context's frame does not).
void BM_OrderFrameWithoutChange(benchmark::State& state) {
    OrderViewStage stage;
    if (!stage.error().empty()) {
        state.SkipWithError(stage.error().c_str());
        return;
    }
    std::vector<double> samples;
    for (auto _ : state) {
        const double ms = stage.frameAfter([&] { stage.window()->update(); });
        state.SetIterationTime(ms / 1000);
        samples.push_back(ms);
    }
    report(state, samples);
}
BENCHMARK(BM_OrderFrameWithoutChange)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);
} // namespace

int main(int argc, char** argv) {
    // Each renderer in a process of its own (Qt Quick's renderer is chosen once per process): the
    // software renderer off screen, OpenGL in a window on the display given.
    const QByteArray renderer = qgetenv("GS_BENCH_RENDERER");
    if (renderer.isEmpty()) {
        QCoreApplication app(argc, argv);
        int status = 0;
        for (const char* each : {"software", "opengl"}) {
            std::printf("== renderer %s\n", each);
            std::fflush(stdout);
            QProcess child;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("GS_BENCH_RENDERER"), QString::fromLatin1(each));
            child.setProcessEnvironment(environment);
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            child.start(QCoreApplication::applicationFilePath(), app.arguments().mid(1));
            child.waitForFinished(-1);
            status |= child.exitCode();
        }
        return status;
    }
    qputenv("QT_QPA_PLATFORM", renderer == "opengl" ? "xcb" : "offscreen");
    QGuiApplication app(argc, argv);
    RendererChoice::apply(QString::fromLatin1(renderer));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
