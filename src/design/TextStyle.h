#pragma once

#include "JsonSerializableModel.h"

#include <QFont>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

// A designed text style: sizes in logical pixels, letter spacing in pixels, line height as a factor
// of the font size and the variable-font axes "wght" and "wdth".
class TextStyle {
public:
    std::optional<double> fontSize;
    std::optional<double> height;
    QString fontFamily;
    std::optional<double> letterSpacing;
    std::vector<std::pair<QString, double>> fontVariations;
    QStringList fontFamilyFallback{QStringLiteral("Pragmatica")};

    // A style of the built-in presets; a zero axis value means the axis is not set.
    static TextStyle of(const char* family, double size, std::optional<double> letterSpacing, double height,
                        double weight = 0, double width = 0);

    // The configuration form: "size", "height", "font_family", "letter_spacing" in percent of the size,
    // "weight" and "width". Throws JsonDecodeError (naming `path`) without a text "font_family".
    static TextStyle fromJson(const Json& json, const QString& path);
    Json toJson() const;

    std::optional<double> variation(const char* axis) const;
    TextStyle withFontSize(double size) const;
    // The font for the text renderer: "wght" becomes the weight and "wdth" the stretch, as the renderer
    // has no setter for variable axes.
    QFont toFont() const;
    // Sets a pixel size that may have a fraction (a scaled design size), which QFont::setPixelSize
    // would round.
    static void setPixelSize(QFont& font, double pixels);

    bool operator==(const TextStyle& other) const = default;
};
