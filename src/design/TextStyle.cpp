/*
 * Converts designed text styles between three forms: the configuration's JSON, the built-in preset
 * definitions and QFont. fromJson and toJson reverse each other on letter spacing (percent of size
 * against pixels) and on the two variable axes. toFont builds the renderer font, using
 * setPixelSize so that fractional pixel sizes survive.
 */
#include "TextStyle.h"

#include "DesignJson.h"
#include "JsonReader.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace {
// "fonts/Helsa Display.otf" names the family "Helsa Display".
QString familyName(QString value) {
    // Only the part after the last slash is kept, then cut at its first dot, so "a/b.c.otf" gives
    // "b".
    if (const auto slash = value.lastIndexOf(QLatin1Char('/')); slash >= 0)
        value = value.mid(slash + 1);
    if (const auto dot = value.indexOf(QLatin1Char('.')); dot >= 0)
        value = value.left(dot);
    return value;
}

Json numberOrNull(const std::optional<double>& value) {
    return value ? Json(*value) : Json(nullptr);
}
} // namespace

TextStyle TextStyle::of(const char* family, double size, std::optional<double> letterSpacing, double height,
                        double weight, double width) {
    TextStyle style;
    style.fontFamily = QString::fromUtf8(family);
    style.fontSize = size;
    style.letterSpacing = letterSpacing;
    style.height = height;
    // A zero or negative weight or width leaves the axis out, so toJson later writes no "weight"
    // or "width" for it.
    if (weight > 0)
        style.fontVariations.emplace_back(QStringLiteral("wght"), weight);
    if (width > 0)
        style.fontVariations.emplace_back(QStringLiteral("wdth"), width);
    return style;
}

TextStyle TextStyle::fromJson(const Json& json, const QString& path) {
    const JsonReader reader(json, path);
    TextStyle style;
    style.fontFamily = familyName(reader.string("font_family"));
    style.fontSize = DesignJson::number(reader, "size");
    style.height = DesignJson::number(reader, "height");
    const auto spacing = DesignJson::number(reader, "letter_spacing");
    // Percent of the size becomes pixels: size 20 and letter_spacing 5 give 1 pixel. Spacing
    // without a size is dropped, because no pixel value can be computed from it.
    if (style.fontSize && spacing)
        style.letterSpacing = *style.fontSize * *spacing / 100;
    if (const auto weight = DesignJson::number(reader, "weight"))
        style.fontVariations.emplace_back(QStringLiteral("wght"), *weight);
    if (const auto width = DesignJson::number(reader, "width"))
        style.fontVariations.emplace_back(QStringLiteral("wdth"), *width);
    return style;
}

Json TextStyle::toJson() const {
    Json json = Json::object();
    json["size"] = numberOrNull(fontSize);
    json["height"] = numberOrNull(height);
    json["font_family"] = fontFamily.toStdString();
    // Reverses the percent conversion: 1 pixel at size 20 is written as 5. Without both values the
    // key is null.
    json["letter_spacing"] =
        fontSize && letterSpacing ? Json(*letterSpacing / *fontSize * 100) : Json(nullptr);
    if (const auto weight = variation("wght"))
        json["weight"] = *weight;
    if (const auto width = variation("wdth"))
        json["width"] = *width;
    return json;
}

// Returns the first entry for the axis; later duplicates are ignored.
std::optional<double> TextStyle::variation(const char* axis) const {
    const auto it = std::find_if(fontVariations.begin(), fontVariations.end(),
                                 [axis](const auto& item) { return item.first == QLatin1String(axis); });
    return it == fontVariations.end() ? std::nullopt : std::optional(it->second);
}

TextStyle TextStyle::withFontSize(double size) const {
    TextStyle copy = *this;
    copy.fontSize = size;
    return copy;
}

// Qt keeps pixel sizes whole and point sizes fractional; its text engine turns points into pixels
// at the primary screen's rounded logical resolution (96 without a screen).
void TextStyle::setPixelSize(QFont& font, double pixels) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Example: 18 pixels at 96 dpi become 13.5 points, and at a rounded 120 dpi they become 10.8
    // points. Sizes under one pixel are raised to one.
    const double dpi = screen ? double(std::lround(screen->logicalDotsPerInchY())) : 96.0;
    font.setPointSizeF(std::max(pixels, 1.0) * 72.0 / dpi);
}

QFont TextStyle::toFont() const {
    QFont font;
    // The designed family comes first, then each fallback not already listed, so no family reaches
    // setFamilies twice.
    QStringList families{fontFamily};
    for (const QString& fallback : fontFamilyFallback) {
        if (!families.contains(fallback))
            families.push_back(fallback);
    }
    font.setFamilies(families);
    // A style without a size is drawn at 14 pixels.
    setPixelSize(font, fontSize.value_or(14));
    if (letterSpacing)
        font.setLetterSpacing(QFont::AbsoluteSpacing, *letterSpacing);
    if (const auto weight = variation("wght"))
        font.setWeight(QFont::Weight(std::clamp(int(std::lround(*weight)), 1, 1000)));
    if (const auto width = variation("wdth"))
        font.setStretch(std::clamp(int(std::lround(*width)), 1, 4000));
    return font;
}
