/*
 * Turns the command-line arguments into LaunchOptions and produces the help text. parse() walks
 * the arguments once. Known flags set fields, value options go through takeValue and sizes through
 * parseSize. Everything else, plus all arguments after the first "--", goes to payloadArgs. After
 * the walk, cross-checks run only while no error is recorded: --render-context needs --out, and
 * --preset, --theme and --open must be among their allowed names. isOffscreenMode() is a separate
 * raw scan of argv, usable before any Qt application exists.
 */
#include "LaunchOptions.h"

#include "DeploymentSettings.h"

#include <QRegularExpression>

namespace {
// "--name value" or "--name=value"; answers whether `argument` is the option and takes its value.
bool takeValue(const QStringList& arguments, qsizetype& index, const QString& name, QString& value,
               QString& error) {
    const QString& argument = arguments[index];
    // Name "--config" matches "--config=a.json" with value "a.json". Because the check includes
    // "=", "--configx" does not match.
    if (argument.startsWith(name + QLatin1Char('='))) {
        value = argument.mid(name.size() + 1);
        return true;
    }
    // It returns true on a missing value too, so the caller stops trying other options and the
    // error stays recorded.
    if (argument != name)
        return false;
    if (index + 1 >= arguments.size()) {
        error = name + QStringLiteral(" needs a value");
        return true;
    }
    // The pre-increment moves the caller's index past the value, so the loop does not read the
    // value again as an argument.
    value = arguments[++index];
    return true;
}
// "WxH" into two numbers; false when it is not a size.
bool parseSize(const QString& text, int& width, int& height) {
    // Each side needs 2 to 5 digits. "1024x768" gives 1024 and 768, while "800X600" and "1x1" do
    // not match and leave width and height untouched.
    static const QRegularExpression size(QStringLiteral("^(\\d{2,5})x(\\d{2,5})$"));
    const auto match = size.match(text);
    if (!match.hasMatch())
        return false;
    width = match.captured(1).toInt();
    height = match.captured(2).toInt();
    return true;
}
} // namespace

bool LaunchOptions::isOffscreenMode(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        // A literal "--" ends the scan, so "--self-test" after it counts as payload, as in
        // parse().
        if (argument == "--")
            return false;
        // startsWith also catches "--render-context=FILE".
        if (argument == "--self-test" || argument.startsWith("--render-context"))
            return true;
    }
    return false;
}

LaunchOptions LaunchOptions::parse(const QStringList& arguments) {
    LaunchOptions options;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // Fresh holders for each argument, so a value from an earlier --windowed or --size never
        // carries into this one.
        QString windowed;
        QString size;
        if (optionsEnded) {
            options.payloadArgs.push_back(argument);
        } else if (argument == QStringLiteral("--")) {
            // Only the first "--" is consumed; any later "--" becomes a payload argument.
            optionsEnded = true;
        } else if (argument == QStringLiteral("--help") || argument == QStringLiteral("-h")) {
            options.help = true;
        } else if (argument == QStringLiteral("--version")) {
            options.version = true;
        } else if (takeValue(arguments, i, QStringLiteral("--config"), options.configPath, options.error)) {
        } else if (takeValue(arguments, i, QStringLiteral("--windowed"), windowed, options.error)) {
            // When takeValue has already set "needs a value", that message is kept instead of the
            // size message.
            if (!parseSize(windowed, options.windowWidth, options.windowHeight) && options.error.isEmpty())
                options.error = QStringLiteral("--windowed takes a size such as 1024x768");
        } else if (argument == QStringLiteral("--self-test")) {
            options.selfTest = true;
        } else if (takeValue(arguments, i, QStringLiteral("--render-context"), options.renderContext,
                             options.error) ||
                   takeValue(arguments, i, QStringLiteral("--preset"), options.renderPreset, options.error) ||
                   takeValue(arguments, i, QStringLiteral("--theme"), options.renderTheme, options.error) ||
                   takeValue(arguments, i, QStringLiteral("--out"), options.renderOut, options.error) ||
                   takeValue(arguments, i, QStringLiteral("--texts"), options.renderTexts, options.error) ||
                   takeValue(arguments, i, QStringLiteral("--open"), options.renderOpen, options.error) ||
                   takeValue(arguments, i, QStringLiteral("--pictures"), options.renderPictures,
                             options.error)) {
        } else if (takeValue(arguments, i, QStringLiteral("--size"), size, options.error)) {
            // Sets renderWidth and renderHeight, which otherwise stay 1024 by 768.
            if (!parseSize(size, options.renderWidth, options.renderHeight) && options.error.isEmpty())
                options.error = QStringLiteral("--size takes a size such as 1920x1080");
        } else {
            // Unknown options such as "--foo" are not errors; they become payload arguments.
            options.payloadArgs.push_back(argument);
        }
    }
    // Each of these checks runs only while the error is still empty, so at most one of them sets
    // it.
    if (options.error.isEmpty() && !options.renderContext.isEmpty() && options.renderOut.isEmpty())
        options.error = QStringLiteral("--render-context needs --out FILE.png");
    static const QStringList presets{QStringLiteral("basic"), QStringLiteral("classic"),
                                     QStringLiteral("modern")};
    // An empty preset means none was given, and it passes.
    if (options.error.isEmpty() && !options.renderPreset.isEmpty() && !presets.contains(options.renderPreset))
        options.error = QStringLiteral("--preset is basic, classic or modern");
    static const QStringList themes{QStringLiteral("light"), QStringLiteral("dark")};
    if (options.error.isEmpty() && !options.renderTheme.isEmpty() && !themes.contains(options.renderTheme))
        options.error = QStringLiteral("--theme is light or dark");
    static const QStringList opens{QStringLiteral("pairing"), QStringLiteral("pin"), QStringLiteral("status"),
                                   QStringLiteral("debug")};
    if (options.error.isEmpty() && !options.renderOpen.isEmpty() && !opens.contains(options.renderOpen))
        options.error = QStringLiteral("--open is pairing, pin, status or debug");
    return options;
}

QString LaunchOptions::helpText() {
    QString text = QStringLiteral(
        "Usage: guest-screen [options] [pairing payload JSON]\n"
        "\n"
        "Shows the guest the order of the paired POS terminal on a second display.\n"
        "\n"
        "Options:\n"
        "  --config PATH     deployment settings file (JSON); default: $GUEST_SCREEN_CONFIG,\n"
        "                    else guest-screen.json in the per-user configuration folder\n"
        "  --windowed WxH    a plain window of that size instead of borderless full screen\n"
        "  --self-test       compile every view, exit non-zero when one fails\n"
        "  --render-context FILE --out FILE.png [--preset NAME] [--theme NAME] [--size WxH]\n"
        "                 [--texts FILE.json] [--open NAME] [--pictures DIR]\n"
        "                    draw the screen for the context in FILE (preset basic, classic or\n"
        "                    modern; theme light or dark; size 1024x768 unless given) and exit;\n"
        "                    --texts also writes every visible text with its place, colour and\n"
        "                    font, in reading order; --open draws a staff view over it: pairing,\n"
        "                    pin, status (the dialogs) or debug (the diagnostics screen);\n"
        "                    --pictures draws the pictures of DIR instead of the stored ones,\n"
        "                    each http(s) address in FILE by its file name\n"
        "  --version         the program's version\n"
        "  --help            this text\n"
        "  --                the arguments after it are all part of the pairing payload\n"
        "\n"
        "Arguments that are not options are joined by blanks and read as a pairing payload:\n"
        "  {\"connection\":{...},\"terminal_info\":{...}}\n"
        "\n"
        "Settings file keys and the environment variables that override them:\n");
    // The width -24 left-aligns each file key in a 24-character column before its environment
    // variable name.
    for (const auto& key : DeploymentSettings::keys())
        text += QStringLiteral("  %1 %2\n")
                    .arg(QString::fromUtf8(key.fileKey), -24)
                    .arg(QString::fromUtf8(key.environment));
    text += QStringLiteral("\nGS_DATA_DIR, when set, holds everything the program stores.\n");
    return text;
}
