#include "LaunchOptions.h"

#include "DeploymentSettings.h"

#include <QRegularExpression>

namespace {
// "--name value" or "--name=value"; answers whether `argument` is the option and takes its value.
bool takeValue(const QStringList& arguments, qsizetype& index, const QString& name, QString& value,
               QString& error) {
    const QString& argument = arguments[index];
    if (argument.startsWith(name + QLatin1Char('='))) {
        value = argument.mid(name.size() + 1);
        return true;
    }
    if (argument != name)
        return false;
    if (index + 1 >= arguments.size()) {
        error = name + QStringLiteral(" needs a value");
        return true;
    }
    value = arguments[++index];
    return true;
}
} // namespace

LaunchOptions LaunchOptions::parse(const QStringList& arguments) {
    LaunchOptions options;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        QString windowed;
        if (optionsEnded) {
            options.payloadArgs.push_back(argument);
        } else if (argument == QStringLiteral("--")) {
            optionsEnded = true;
        } else if (argument == QStringLiteral("--help") || argument == QStringLiteral("-h")) {
            options.help = true;
        } else if (takeValue(arguments, i, QStringLiteral("--config"), options.configPath, options.error)) {
        } else if (takeValue(arguments, i, QStringLiteral("--windowed"), windowed, options.error)) {
            static const QRegularExpression size(QStringLiteral("^(\\d{2,5})x(\\d{2,5})$"));
            const auto match = size.match(windowed);
            if (match.hasMatch()) {
                options.windowWidth = match.captured(1).toInt();
                options.windowHeight = match.captured(2).toInt();
            } else if (options.error.isEmpty()) {
                options.error = QStringLiteral("--windowed takes a size such as 1024x768");
            }
        } else {
            options.payloadArgs.push_back(argument);
        }
    }
    return options;
}

QString LaunchOptions::helpText() {
    QString text =
        QStringLiteral("Usage: guest-screen [options] [pairing payload JSON]\n"
                       "\n"
                       "Shows the guest the order of the paired POS terminal on a second display.\n"
                       "\n"
                       "Options:\n"
                       "  --config PATH     deployment settings file (JSON); default: $GUEST_SCREEN_CONFIG,\n"
                       "                    else guest-screen.json in the per-user configuration folder\n"
                       "  --windowed WxH    a plain window of that size instead of borderless full screen\n"
                       "  --help            this text\n"
                       "  --                the arguments after it are all part of the pairing payload\n"
                       "\n"
                       "Arguments that are not options are joined by blanks and read as a pairing payload:\n"
                       "  {\"connection\":{...},\"terminal_info\":{...}}\n"
                       "\n"
                       "Settings file keys and the environment variables that override them:\n");
    for (const auto& key : DeploymentSettings::keys())
        text += QStringLiteral("  %1 %2\n")
                    .arg(QString::fromUtf8(key.fileKey), -24)
                    .arg(QString::fromUtf8(key.environment));
    text += QStringLiteral("\nGS_DATA_DIR, when set, holds everything the program stores.\n");
    return text;
}
