/*
 * Turns pos-sim's command-line arguments and POS_SIM_* environment variables into a PosSimOptions
 * value, and produces the matching help text. The specs table drives both the value-taking options
 * the parser accepts and their lines of help, so an option added there appears in both. The three
 * flags without values are added by hand in each place. parse does not throw: it returns the
 * options with `error` set when something is wrong, and the caller has to check it.
 */
#include "PosSimOptions.h"

#include <QCommandLineParser>

namespace {
// One value-taking option: its name without dashes, the placeholder shown in help and the help
// description.
struct Spec {
    const char* name;
    const char* valueName;
    const char* description;
};

const Spec specs[] = {
    {"port", "PORT", "HTTP port on 127.0.0.1 (default: a free one)"},
    {"info-file", "FILE", "write the addresses, pairing code and launch payload there (JSON) once listening"},
    {"amqp-host", "HOST", "message broker host (default 127.0.0.1)"},
    {"amqp-port", "PORT", "message broker port (default 5672)"},
    {"screen-amqp-port", "PORT",
     "the broker port handed to screens at registration, for a path of its own to the broker "
     "(default: --amqp-port)"},
    {"public-host", "HOST",
     "the host handed to screens for the broker and the pictures, when they reach this machine by "
     "another address, as a virtual machine does through forwarded ports (default: 127.0.0.1 and "
     "--amqp-host)"},
    {"amqp-vhost", "VHOST", "message broker virtual host (default /)"},
    {"pairing-code", "CODE", "the pairing code to accept (default: six random digits)"},
    {"pos-terminal", "ID", "the simulated POS terminal id (default: a new UUID)"},
    {"plugin-component", "NAME", "the plug-in's component name (default iiko-front-plugin)"},
    {"scenario", "FILE|NAME",
     "contexts to publish once a screen subscribes: a file, or lunch-shift, "
     "anonymous-order, burst"},
    {"export-contexts", "DIR",
     "write each context of the scenario (default lunch-shift) into DIR as {NN}-{stage}.json, with "
     "its pictures in DIR/pictures (for guest-screen --render-context FILE --pictures DIR/pictures), "
     "and exit"},
    {"speed", "FACTOR", "play the scenario that many times faster (default 1)"},
    {"plugin-delay", "MS", "how long the plug-in takes to answer a subscription (default 200)"},
};

// Every spec string is plain ASCII, so reading it as Latin-1 is exact.
QString text(const char* value) {
    return QString::fromLatin1(value);
}
} // namespace

PosSimOptions PosSimOptions::parse(const QStringList& arguments) {
    PosSimOptions options;
    QCommandLineParser parser;
    for (const Spec& spec : specs)
        parser.addOption(QCommandLineOption(text(spec.name), text(spec.description), text(spec.valueName)));
    parser.addOption(
        QCommandLineOption(QStringLiteral("loop"), QStringLiteral("play the scenario again and again")));
    parser.addOption(
        QCommandLineOption(QStringLiteral("step"), QStringLiteral("publish each step on \"next\"")));
    parser.addOption(
        QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("this text")));
    // QCommandLineParser treats the first entry as the program name, so one is put in front of
    // `arguments`; an unknown option or a missing value fails here.
    if (!parser.parse(QStringList{QStringLiteral("pos-sim")} + arguments)) {
        options.error = parser.errorText();
        return options;
    }
    // No option takes positional arguments, so the first stray one is reported.
    if (!parser.positionalArguments().isEmpty()) {
        options.error = QStringLiteral("unexpected argument: ") + parser.positionalArguments().constFirst();
        return options;
    }
    options.help = parser.isSet(QStringLiteral("help"));
    options.loop = parser.isSet(QStringLiteral("loop"));
    options.step = parser.isSet(QStringLiteral("step"));
    // Reads a numeric option as a double and range-checks it before converting to the target's own
    // type, so a quint16 or int target truncates: "--port 8080.7" stores 8080. A bad value sets
    // `error` and leaves the default in place; when several are bad, the last one checked is the
    // one reported.
    const auto number = [&](const char* name, auto& target, double low, double high) {
        if (!parser.isSet(text(name)))
            return;
        bool ok = false;
        const double value = parser.value(text(name)).toDouble(&ok);
        if (!ok || value < low || value > high)
            options.error =
                QStringLiteral("--%1 takes a number from %2 to %3").arg(text(name)).arg(low).arg(high);
        else
            target = static_cast<std::remove_reference_t<decltype(target)>>(value);
    };
    number("port", options.httpPort, 0, 65535);
    // The broker ports start at 1, so the 0 that makes screenAmqpPort mean "same as amqpPort" is
    // reached only by leaving the option out.
    number("amqp-port", options.amqpPort, 1, 65535);
    number("screen-amqp-port", options.screenAmqpPort, 1, 65535);
    // The lower bound keeps speed above zero, since ScenarioPlayer divides every delay by it.
    number("speed", options.speed, 0.01, 1000);
    number("plugin-delay", options.pluginDelayMs, 0, 120000);
    // A text option overwrites its default only when given, though an explicitly empty value still
    // overwrites it.
    const auto textOption = [&](const char* name, QString& target) {
        if (parser.isSet(text(name)))
            target = parser.value(text(name));
    };
    textOption("info-file", options.infoFile);
    textOption("amqp-host", options.amqpHost);
    textOption("amqp-vhost", options.amqpVhost);
    textOption("public-host", options.publicHost);
    textOption("pairing-code", options.pairingCode);
    textOption("pos-terminal", options.posTerminalId);
    textOption("plugin-component", options.pluginComponent);
    textOption("scenario", options.scenario);
    textOption("export-contexts", options.exportDir);
    // Set only when nothing else went wrong, so an earlier message is not replaced.
    if (options.step && options.loop && options.error.isEmpty())
        options.error = QStringLiteral("--step and --loop exclude each other");

    // Secrets come from the environment, never from the command line (other users see it).
    options.authPassword = qEnvironmentVariable("POS_SIM_AUTH_PASSWORD");
    options.settingsPin = qEnvironmentVariable("POS_SIM_SETTINGS_PIN");
    // The broker account falls back to guest/guest when unset, while the settings PIN stays empty
    // when unset.
    options.amqpUser = qEnvironmentVariable("POS_SIM_AMQP_USER", QStringLiteral("guest"));
    options.amqpPassword = qEnvironmentVariable("POS_SIM_AMQP_PASSWORD", QStringLiteral("guest"));
    // The password is demanded only when pos-sim will actually serve: not for --help, not for
    // --export-contexts, and not when another error is already reported.
    if (!options.help && options.exportDir.isEmpty() && options.error.isEmpty() &&
        options.authPassword.isEmpty())
        options.error = QStringLiteral("POS_SIM_AUTH_PASSWORD is not set: it is the component account's "
                                       "password, the guest screen's GS_AUTH_PASSWORD");
    return options;
}

// Help is built from the header text, then one entry per spec in table order, then the
// hand-written flags and the environment variables.
QString PosSimOptions::helpText() {
    QString help = QStringLiteral(
        "Usage: pos-sim [options]\n"
        "\n"
        "Plays the back end and the POS plug-in for a guest screen, over the real protocols: the token\n"
        "service, the terminals and payloads services and pictures over HTTP on 127.0.0.1, and the\n"
        "plug-in's messages over the message broker. At start it prints the pairing code and the\n"
        "launch payload; point the screen at the printed address (GS_AUTH_BASE_URL,\n"
        "GS_TERMINALS_BASE_URL, GS_PAYLOADS_BASE_URL).\n"
        "\n"
        "Options:\n");
    for (const Spec& spec : specs)
        help += QStringLiteral("  --%1 %2\n      %3\n")
                    .arg(text(spec.name), text(spec.valueName), text(spec.description));
    help += QStringLiteral(
        "  --loop\n      play the scenario again and again\n"
        "  --step\n      publish each scenario step on the console command \"next\"\n"
        "  --help\n      this text\n"
        "\n"
        "Environment:\n"
        "  POS_SIM_AUTH_PASSWORD   the component account's password (required)\n"
        "  POS_SIM_AMQP_USER       broker account for pos-sim and the screen (default guest)\n"
        "  POS_SIM_AMQP_PASSWORD   its password (default guest)\n"
        "  POS_SIM_SETTINGS_PIN    the staff settings PIN sent at registration (default: four\n"
        "                          random digits, never shown)\n"
        "\n"
        "Console (standard input), one command a line: type \"help\".\n");
    return help;
}
