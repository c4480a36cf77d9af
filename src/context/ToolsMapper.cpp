#include "ToolsMapper.h"

#include <stdexcept>

QColor ToolsMapper::asColor(const QString& text) {
    QString hex = (text.size() == 6 || text.size() == 7) ? QStringLiteral("ff") : QString();
    QString rest = text;
    if (const auto hash = rest.indexOf(QLatin1Char('#')); hash >= 0)
        rest.remove(hash, 1);
    hex += rest;
    bool ok = false;
    const quint64 value = hex.toULongLong(&ok, 16);
    if (!ok || hex.startsWith(QLatin1Char('+')) || hex.startsWith(QLatin1Char('-')) ||
        hex.contains(QLatin1Char(' ')))
        throw std::invalid_argument("not a hexadecimal colour: " + text.toStdString());
    const auto argb = quint32(value);
    return QColor::fromRgb(qRed(argb), qGreen(argb), qBlue(argb), qAlpha(argb));
}

std::optional<double> ToolsMapper::asDoubleNullable(const Json& value) {
    if (value.is_number())
        return value.get<double>();
    if (value.is_null())
        return std::nullopt;
    QString text = value.is_string() ? QString::fromStdString(value.get<std::string>())
                                     : QString::fromStdString(value.dump());
    text.remove(QLatin1Char(' '));
    bool ok = false;
    const double number = text.toDouble(&ok);
    return ok ? std::optional(number) : std::nullopt;
}
