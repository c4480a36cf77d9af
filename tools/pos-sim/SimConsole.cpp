/*
 * Reads commands from standard input without blocking the event loop. A socket notifier on
 * descriptor 0 triggers readLine, which buffers bytes, cuts out complete lines and passes each to
 * execute. execute dispatches on the first word to the scenario player, the plug-in or the back
 * end, and reports outcomes with announce on standard output. Any exception a command throws ends
 * up as an error line.
 */
#include "SimConsole.h"

#include "JsonReader.h"
#include "ScenarioPlayer.h"
#include "SimBackend.h"
#include "SimPlugin.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <unistd.h>

SimConsole::SimConsole(SimBackend& backend, SimPlugin& plugin, ScenarioPlayer& player)
    : m_backend(backend)
    , m_plugin(plugin)
    , m_player(player)
    , m_input(STDIN_FILENO, QSocketNotifier::Read) {
    connect(&m_input, &QSocketNotifier::activated, this, &SimConsole::readLine);
}

void SimConsole::announce(const QString& line) {
    // Flushed after each line so that a script reading through a pipe, where stdout is fully
    // buffered, sees each announcement at once.
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

void SimConsole::readLine() {
    char chunk[4096];
    // Reads what is available, at most 4096 bytes, which may end in the middle of a line.
    const ssize_t count = ::read(STDIN_FILENO, chunk, sizeof chunk);
    // Zero means end of input and a negative count an error. In both cases the notifier is
    // disabled so it stops firing on a dead descriptor.
    if (count <= 0) {
        m_input.setEnabled(false); // no console any more
        return;
    }
    m_buffer.append(chunk, count);
    // Only complete lines are executed; a partial line waits in m_buffer for the next read. For
    // example, reading "nex" and then "t\n" runs next once.
    for (qsizetype end = m_buffer.indexOf('\n'); end >= 0; end = m_buffer.indexOf('\n')) {
        // trimmed also drops the CR of CRLF input; blank lines are ignored.
        const QString line = QString::fromUtf8(m_buffer.left(end)).trimmed();
        m_buffer.remove(0, end + 1);
        if (!line.isEmpty())
            execute(line);
    }
}

void SimConsole::help() const {
    announce(QStringLiteral(
                 "commands:\n"
                 "  next                 publish the next step of the scenario\n"
                 "  play NAME|FILE       play a shipped scenario or a scenario file (from its first step)\n"
                 "  stop                 stop playing\n"
                 "  context FILE         publish the app context in FILE\n"
                 "  pin PIN              send a configuration update with this settings PIN\n"
                 "  fault KIND           publish a message the screen must refuse: %1\n"
                 "  code                 make a new pairing code\n"
                 "  status               the subscribed screen and the pairing code\n"
                 "  quit                 end pos-sim")
                 .arg(SimPlugin::faultKinds().join(QStringLiteral(", "))));
}

void SimConsole::execute(const QString& line) {
    // The command is the first space-separated word and the argument is the rest, trimmed. "play
    // demo " gives play and demo, and a bare command gets an empty argument.
    const QString command = line.section(QLatin1Char(' '), 0, 0);
    const QString argument = line.section(QLatin1Char(' '), 1).trimmed();
    const auto report = [](bool delivered) {
        announce(delivered ? QStringLiteral("sent")
                           : QStringLiteral("not sent: no screen subscribed or no broker"));
    };
    try {
        if (command == QLatin1String("help")) {
            help();
        } else if (command == QLatin1String("next")) {
            m_player.next();
        } else if (command == QLatin1String("play")) {
            // The scenario's picture addresses use the back end's pictures URL, and the loaded
            // scenario starts from its first step.
            m_player.load(Scenario::load(argument, m_backend.picturesUrl()));
            m_player.start();
        } else if (command == QLatin1String("stop")) {
            m_player.stop();
            announce(QStringLiteral("stopped"));
        } else if (command == QLatin1String("context")) {
            QFile file(argument);
            if (!file.open(QIODevice::ReadOnly))
                throw JsonDecodeError(QStringLiteral("cannot read ") + argument);
            report(m_plugin.publishContext(JsonReader::parse(file.readAll().toStdString())));
        } else if (command == QLatin1String("pin")) {
            // The config carries the same 15-minute session timeout that connect hands out,
            // together with the new PIN.
            report(m_plugin.publishConfig(
                Json{{"session_timeout_minutes", 15}, {"settings_pin", argument.toStdString()}}));
        } else if (command == QLatin1String("fault")) {
            // The kind is checked here so that an unknown one is answered with the list of valid
            // kinds instead of a plain "not sent".
            if (!SimPlugin::faultKinds().contains(argument))
                throw JsonDecodeError(QStringLiteral("a fault is one of ") +
                                      SimPlugin::faultKinds().join(QStringLiteral(", ")));
            report(m_plugin.publishFault(argument));
        } else if (command == QLatin1String("code")) {
            m_backend.renewPairingCode();
            announce(QStringLiteral("pairing code: ") + m_backend.pairingCode());
        } else if (command == QLatin1String("status")) {
            const auto& screen = m_plugin.subscriber();
            announce(QStringLiteral("subscribed screen: %1\npairing code: %2")
                         .arg(screen ? screen->terminalId + QLatin1Char('-') + screen->componentKey
                                     : QStringLiteral("none"),
                              m_backend.pairingCode()));
        } else if (command == QLatin1String("quit")) {
            QCoreApplication::quit();
        } else {
            announce(QStringLiteral("unknown command \"%1\"; type \"help\"").arg(command));
        }
    } catch (const std::exception& error) {
        announce(QStringLiteral("error: ") + QString::fromUtf8(error.what()));
    }
}
