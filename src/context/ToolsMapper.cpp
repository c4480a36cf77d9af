/*
 * Turns doubles into price-style text by recovering their shortest decimal form and then cutting,
 * padding and grouping its digits, and reads colours and numbers from loosely typed values. The
 * pad, group and drop-zero steps work on plain digit text and are shared with ToolsMapperDecimal.
 */
#include "ToolsMapper.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace {
const QChar groupSeparator(0x00A0);
}

QString ToolsMapper::padTwoAfterDot(const QString& plain) {
    const auto dot = plain.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return plain + QStringLiteral(".00");
    // Exactly one fraction digit gets a zero; two or more stay, so "0.125" is kept whole.
    if (plain.size() - dot - 1 == 1)
        return plain + QLatin1Char('0');
    return plain;
}

QString ToolsMapper::groupThousands(const QString& padded) {
    const auto dot = padded.indexOf(QLatin1Char('.'));
    const QString integer = dot < 0 ? padded : padded.left(dot);
    const qsizetype signLength = integer.startsWith(QLatin1Char('-')) ? 1 : 0;
    QString grouped;
    grouped.reserve(padded.size() + integer.size() / 3);
    // Digits are prepended right to left with a separator before each third. Example
    // "-1234567.50": integer "-1234567", sign length 1, giving "1 234 567", then "-1 234 567.50".
    for (qsizetype i = integer.size() - 1, counted = 0; i >= signLength; --i, ++counted) {
        if (counted > 0 && counted % 3 == 0)
            grouped.prepend(groupSeparator);
        grouped.prepend(integer[i]);
    }
    grouped.prepend(integer.left(signLength));
    return dot < 0 ? grouped : grouped + padded.mid(dot);
}

QString ToolsMapper::dropZeroFraction(const QString& grouped) {
    const auto dot = grouped.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return grouped;
    const QStringView fraction = QStringView(grouped).mid(dot + 1);
    return fraction == u"0" || fraction == u"00" ? grouped.left(dot) : grouped;
}

Decimal ToolsMapper::exact(double x) {
    if (!std::isfinite(x))
        return Decimal();
    char text[64];
    // Without a precision, to_chars writes the shortest text that reads back as the same double;
    // 64 characters hold any such form.
    const auto end = std::to_chars(text, text + sizeof text, x).ptr;
    return Decimal::parse(std::string_view(text, std::size_t(end - text)));
}

Decimal ToolsMapper::cutToCents(double x) {
    static const Decimal hundred(100);
    static const Decimal cent = Decimal::parse("0.01");
    // Example 2.675: exact gives 2.675, times 100 is 267.5, truncated to 267, times 0.01 is 2.67.
    return (exact(x) * hundred).truncate() * cent;
}

QString ToolsMapper::twoAfterDot(double x) {
    return padTwoAfterDot(cutToCents(x).toQString());
}

QString ToolsMapper::roundPrice_twoAfterDot(double x) {
    return groupThousands(twoAfterDot(x));
}

QString ToolsMapper::roundPrice_optionalDot(double x) {
    return dropZeroFraction(roundPrice_twoAfterDot(x));
}

QColor ToolsMapper::asColor(const QString& text) {
    // The ff alpha is added only for the six-digit forms, with or without '#': "#336699" becomes
    // "ff336699".
    QString hex = (text.size() == 6 || text.size() == 7) ? QStringLiteral("ff") : QString();
    QString rest = text;
    if (const auto hash = rest.indexOf(QLatin1Char('#')); hash >= 0)
        rest.remove(hash, 1);
    hex += rest;
    bool ok = false;
    const quint64 value = hex.toULongLong(&ok, 16);
    // A sign or a blank is refused as well as a failed parse.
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
    // Only ordinary spaces are removed, so " 1 500 " reads as 1500; booleans and objects dump to
    // text that does not parse and give null.
    text.remove(QLatin1Char(' '));
    bool ok = false;
    const double number = text.toDouble(&ok);
    return ok ? std::optional(number) : std::nullopt;
}
