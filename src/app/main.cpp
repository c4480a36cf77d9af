#include "App.h"
#include "AppRoot.h"
#include "ConfigProduct.h"
#include "GuestApplication.h"
#include "LaunchOptions.h"
#include "Log.h"
#include "Registry.h"
#include "UnhandledErrors.h"

#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(GuestScreenPlugin)

namespace {
QCoro::Task<void> run(std::shared_ptr<Config> config, LaunchOptions options) {
    try {
        co_await App::start(std::move(config), options.payloadArgs,
                            [options] { AppRoot::instanceApp(options.windowWidth, options.windowHeight); });
    } catch (const std::exception& error) {
        logE(QStringLiteral("Start failed, the screen cannot run"), error);
        QCoreApplication::exit(1);
    }
}
} // namespace

int main(int argc, char** argv) {
    GuestApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("guest-screen"));
    app.setApplicationVersion(QStringLiteral(GS_VERSION));

    const LaunchOptions options = LaunchOptions::parse(app.arguments().mid(1));
    if (options.help || !options.error.isEmpty()) {
        if (!options.error.isEmpty())
            std::fprintf(stderr, "%s\n\n", options.error.toUtf8().constData());
        std::fprintf(options.help ? stdout : stderr, "%s", LaunchOptions::helpText().toUtf8().constData());
        return options.help ? 0 : 2;
    }
    auto settings = DeploymentSettings::load(DeploymentSettings::resolvePath(options.configPath));
    launchGuarded(run(std::make_shared<ConfigProduct>(std::move(settings)), options));
    const int code = app.exec();
    AppRoot::close();
    di.reset();
    return code;
}
