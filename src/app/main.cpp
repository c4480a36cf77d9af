#include "App.h"
#include "AppPaths.h"
#include "AppRoot.h"
#include "Config.h"
#include "ConfigProduct.h"
#include "CrashRecord.h"
#include "GuestApplication.h"
#include "LaunchOptions.h"
#include "Log.h"
#include "OrderlyStop.h"
#include "Registry.h"
#include "RendererChoice.h"
#include "ScreenHomeLink.h"
#include "ScreenRender.h"
#include "TerminationSignals.h"
#include "UnhandledErrors.h"

#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>
#include <optional>

Q_IMPORT_QML_PLUGIN(GuestScreenPlugin)

namespace {
// What runs once start-up is done: the screen, or one of the two off-screen modes, which exit.
void runUi(const LaunchOptions& options) {
    const auto& startPayload = App::startPayloadData();
    di.registerSingleton<ScreenHomeLink>(std::make_shared<ScreenHomeLink>(ScreenHomeLink::fromServices(
        startPayload ? std::optional<Json>(startPayload->toJson()) : std::nullopt)));
    const bool live = !options.selfTest && options.renderContext.isEmpty();
    // Before the first window: the off-screen drawings use the software renderer unless told otherwise.
    RendererChoice::apply(di.get<Config>().settings().value(DeploymentSettings::Key::renderer), live);
    if (live) {
        AppRoot::instanceApp(options.windowWidth, options.windowHeight);
        return;
    }
    // Inside the event loop, so that exit() ends it.
    QTimer::singleShot(0, [options] {
        if (options.selfTest) {
            QCoreApplication::exit(AppRoot::selfTest() == 0 ? 0 : 1);
            return;
        }
        const ScreenRender::Request request{.contextFile = options.renderContext,
                                            .preset = options.renderPreset,
                                            .theme = options.renderTheme,
                                            .size = QSize(options.renderWidth, options.renderHeight),
                                            .out = options.renderOut,
                                            .texts = options.renderTexts,
                                            .open = options.renderOpen,
                                            .pictures = options.renderPictures};
        QCoreApplication::exit(ScreenRender::render(request) ? 0 : 1);
    });
}

QCoro::Task<void> run(std::shared_ptr<Config> config, LaunchOptions options) {
    try {
        // Named here: a temporary built inside the co_await operand may be destroyed twice.
        App::UiRunner runner = [options] { runUi(options); };
        co_await App::start(std::move(config), options.payloadArgs, std::move(runner));
    } catch (const std::exception& error) {
        logE(QStringLiteral("Start failed, the screen cannot run"), error);
        QCoreApplication::exit(1);
    }
}

// The answers that are text only (help, version, a wrong option) are printed before the application
// object exists: a technician types them first over SSH, where there is no display to connect to.
std::optional<int> answerInText(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(QString::fromLocal8Bit(argv[i]));
    const LaunchOptions options = LaunchOptions::parse(arguments);
    if (options.version) {
        std::printf("guest-screen %s\n", GS_VERSION);
        return 0;
    }
    if (!options.help && options.error.isEmpty())
        return std::nullopt;
    if (!options.error.isEmpty())
        std::fprintf(stderr, "%s\n\n", options.error.toUtf8().constData());
    std::fprintf(options.help ? stdout : stderr, "%s", LaunchOptions::helpText().toUtf8().constData());
    return options.help ? 0 : 2;
}
} // namespace

int main(int argc, char** argv) {
    if (const auto code = answerInText(argc, argv))
        return *code;
    // The off-screen modes need no display, unless a platform is named (the OpenGL renderer draws
    // on a display: QT_QPA_PLATFORM=xcb).
    if (LaunchOptions::isOffscreenMode(argc, argv) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    GuestApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("guest-screen"));
    app.setApplicationVersion(QStringLiteral(GS_VERSION));
    CrashRecord::install(AppPaths::crashRecordFile());
    const TerminationSignals termination([](const QString& name) { launchGuarded(OrderlyStop::run(name)); });

    const LaunchOptions options = LaunchOptions::parse(app.arguments().mid(1));
    auto settings = DeploymentSettings::load(DeploymentSettings::resolvePath(options.configPath));
    launchGuarded(run(std::make_shared<ConfigProduct>(std::move(settings)), options));
    const int code = app.exec();
    AppRoot::close();
    di.reset();
    return code;
}
