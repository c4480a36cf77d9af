/*
 * Formats numbers and masks secret values for design log lines.
 */
#include "DesignFormat.h"

#include "JsonReader.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace DesignFormat {

QString number(double value) {
    // Whole numbers below 1e15 keep one decimal: 1080 gives "1080.0". Others get the shortest text
    // that reads back exactly, so 1.40625 stays "1.40625".
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(value, 'f', 1);
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString forLog(const Json& json) {
    return forLog(QString::fromStdString(JsonReader::dump(json)));
}

QString forLog(const QString& text) {
    // Carried keys of the brand's other applications hold API keys, secrets, tokens and passwords.
    static const QRegularExpression secret(
        QStringLiteral(R"re(("(?:[^"\\]|\\.)*(?:key|secret|token|password)(?:[^"\\]|\\.)*"\s*:\s*))re"
                       R"re(("(?:[^"\\]|\\.)*"|-?[0-9][0-9.eE+-]*))re"),
        QRegularExpression::CaseInsensitiveOption);
    QString masked = text;
    // \1 keeps the quoted key and its colon, and the value, a quoted text or a number, becomes
    // "***": "app_metrica_key":"abc" becomes "app_metrica_key":"***".
    masked.replace(secret, QStringLiteral(R"(\1"***")"));
    return masked;
}

} // namespace DesignFormat
