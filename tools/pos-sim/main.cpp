// pos-sim: the back end and the POS plug-in of a guest screen, simulated over the real protocols.
#include "Log.h"
#include "LoggerSetup.h"
#include "PictureLibrary.h"
#include "PosSimOptions.h"
#include "Registry.h"
#include "ScenarioPlayer.h"
#include "ScreenQueues.h"
#include "SimBackend.h"
#include "SimConsole.h"
#include "SimPlugin.h"
#include "TaskStore.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSaveFile>
#include <QTimer>
#include <QUuid>
#include <cstdio>

namespace {
// Addresses, pairing code and launch payload for scripts; no secret is written.
bool writeInfoFile(const QString& path, const SimBackend& backend, const SimPlugin& plugin) {
    const Json info = {
        {"base_url", backend.baseUrl().toStdString()},
        {"pictures_url", backend.picturesUrl().toStdString()},
        {"pos_terminal_id", plugin.posTerminalId().toStdString()},
        {"pairing_code", backend.pairingCode().toStdString()},
        {"launch_payload", backend.pairing().toJson()},
    };
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QByteArray::fromStdString(JsonReader::dump(info)));
    return file.commit();
}

// The scenario's contexts as files that `guest-screen --render-context` draws, their pictures beside
// them. The contexts name the pictures by web addresses, the only ones a screen shows, on a host that
// never answers: the render takes them from the folder by file name (`--pictures`). A picture under
// "broken/" stays missing, as on the server.
int exportContexts(const PosSimOptions& options, const PictureLibrary& pictures) {
    const QDir dir(options.exportDir);
    if (!dir.mkpath(QStringLiteral("pictures"))) {
        std::fprintf(stderr, "pos-sim: cannot create %s\n", options.exportDir.toUtf8().constData());
        return 1;
    }
    for (const QString& name : pictures.names()) {
        QSaveFile file(dir.filePath(QStringLiteral("pictures/") + name));
        if (!file.open(QIODevice::WriteOnly) || file.write(pictures.png(name)) < 0 || !file.commit()) {
            std::fprintf(stderr, "pos-sim: cannot write %s\n", file.fileName().toUtf8().constData());
            return 1;
        }
    }
    const Scenario scenario =
        Scenario::load(options.scenario.isEmpty() ? QStringLiteral("lunch-shift") : options.scenario,
                       QStringLiteral("http://pos-sim.invalid/pictures"));
    int number = 0;
    for (const ScenarioStep& step : scenario.steps) {
        if (step.kind != ScenarioStep::Kind::context)
            continue;
        const QString name =
            QStringLiteral("%1-%2.json").arg(++number, 2, 10, QLatin1Char('0')).arg(step.stage);
        QSaveFile file(dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(QByteArray::fromStdString(JsonReader::dump(step.body))) < 0 || !file.commit()) {
            std::fprintf(stderr, "pos-sim: cannot write %s\n", file.fileName().toUtf8().constData());
            return 1;
        }
    }
    std::printf("pos-sim: %d contexts of %s in %s\n", number, scenario.name.toUtf8().constData(),
                options.exportDir.toUtf8().constData());
    return 0;
}

void printBanner(const SimBackend& backend) {
    SimConsole::announce(
        QStringLiteral("pos-sim listening on %1\n"
                       "  screen settings: GS_AUTH_BASE_URL, GS_TERMINALS_BASE_URL and "
                       "GS_PAYLOADS_BASE_URL = %1\n"
                       "pairing code: %2\n"
                       "launch payload: %3\n"
                       "type \"help\" for the console commands")
            .arg(backend.baseUrl(), backend.pairingCode(), backend.pairing().toJsonString()));
}
} // namespace

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(QString::fromLocal8Bit(argv[i]));
    PosSimOptions options = PosSimOptions::parse(arguments);
    if (options.help) {
        std::fputs(PosSimOptions::helpText().toUtf8().constData(), stdout);
        return 0;
    }
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "pos-sim: %s\n(pos-sim --help tells more)\n",
                     options.error.toUtf8().constData());
        return 2;
    }
    // It shows no window: its pictures are drawn off screen, with or without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("pos-sim"));
    if (options.posTerminalId.isEmpty())
        options.posTerminalId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    LoggerSetup::registerLogger({});

    const PictureLibrary pictures;
    if (!options.exportDir.isEmpty()) {
        try {
            return exportContexts(options, pictures);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "pos-sim: %s\n", error.what());
            return 2;
        }
    }
    TaskStore tasks;
    ScreenQueues queues(
        {options.amqpHost, options.amqpPort, options.amqpVhost, options.amqpUser, options.amqpPassword});
    SimPlugin plugin(tasks, queues, options.posTerminalId, options.pluginDelayMs);
    SimBackend backend(options, tasks, queues, plugin, pictures);
    if (backend.listen(options.httpPort) == 0) {
        std::fprintf(stderr, "pos-sim: cannot listen on 127.0.0.1:%d\n", options.httpPort);
        return 1;
    }

    ScenarioPlayer player(plugin, {options.loop, options.step, options.speed});
    try {
        // The plug-in starts with the first context of the given scenario, or of the lunch shift.
        Scenario scenario =
            Scenario::load(options.scenario.isEmpty() ? QStringLiteral("lunch-shift") : options.scenario,
                           backend.picturesUrl());
        for (const ScenarioStep& step : scenario.steps)
            if (step.kind == ScenarioStep::Kind::context) {
                plugin.setInitialContext(step.body);
                break;
            }
        if (!options.scenario.isEmpty())
            player.load(std::move(scenario));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "pos-sim: %s\n", error.what());
        return 2;
    }
    QObject::connect(&plugin, &SimPlugin::subscribed, &player, &ScenarioPlayer::start);
    SimConsole console(backend, plugin, player);

    QTimer purge;
    QObject::connect(&purge, &QTimer::timeout, [&tasks] { tasks.purge(std::chrono::minutes(10)); });
    purge.start(std::chrono::minutes(1));

    // The file first: whoever sees the banner may read it at once.
    if (!options.infoFile.isEmpty() && !writeInfoFile(options.infoFile, backend, plugin)) {
        std::fprintf(stderr, "pos-sim: cannot write %s\n", options.infoFile.toUtf8().constData());
        return 1;
    }
    printBanner(backend);
    const int code = app.exec();
    di.reset();
    return code;
}
