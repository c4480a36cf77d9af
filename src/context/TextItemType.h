#pragma once

#include <QString>
#include <array>

// The style of a run of rich text.
enum class TextItemType {
    text,
    accent,
    promocode,
    url,
    email,
    // Colour types: the run gets a box of that colour behind it.
    plain_1,
    plain_2,
    basic_1,
    basic_2,
    basic_3,
    dark_1,
    dark_2,
    superdark,
    light,
    general,
    generalV2,
    secondary,
    secondaryV2,
    tertiary,
    green,
    error,
    success,
    hint,
};

namespace TextItemTypes {
// The colour types, in markup order.
extern const std::array<TextItemType, 18> colors;
bool isColor(TextItemType type);
// "TextItemType." and the member's name.
QString toString(TextItemType type);
// The markup tag around runs of this type ("!code!", "@PLAIN_1@", ...); empty for types without one.
QString tag(TextItemType type);
} // namespace TextItemTypes
