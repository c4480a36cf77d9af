/*
 * Maps each rich-text style to its display name and markup tag through one table, and lists the
 * colour styles in the order their tags are split out.
 */
#include "TextItemType.h"

#include <algorithm>

namespace {
struct TypeInfo {
    TextItemType type;
    const char* name;
    const char* tag;
};
// Rows are found by the enum's numeric value, so their order must match the declaration of
// TextItemType exactly; a new member needs a row at the same position.
constexpr TypeInfo infos[] = {
    {TextItemType::text, "text", ""},
    {TextItemType::accent, "accent", ""},
    {TextItemType::promocode, "promocode", "!code!"},
    {TextItemType::url, "url", ""},
    {TextItemType::email, "email", ""},
    {TextItemType::plain_1, "plain_1", "@PLAIN_1@"},
    {TextItemType::plain_2, "plain_2", "@PLAIN_2@"},
    {TextItemType::basic_1, "basic_1", "@BASIC_1@"},
    {TextItemType::basic_2, "basic_2", "@BASIC_2@"},
    {TextItemType::basic_3, "basic_3", "@BASIC_3@"},
    {TextItemType::dark_1, "dark_1", "@DARK_1@"},
    {TextItemType::dark_2, "dark_2", "@DARK_2@"},
    {TextItemType::superdark, "superdark", "@SUPERDARK@"},
    {TextItemType::light, "light", "@LIGHT@"},
    {TextItemType::general, "general", "@GENERAL@"},
    {TextItemType::generalV2, "generalV2", "@GENERAL_V2@"},
    {TextItemType::secondary, "secondary", "@SECONDARY@"},
    {TextItemType::secondaryV2, "secondaryV2", "@SECONDARY_V2@"},
    {TextItemType::tertiary, "tertiary", "@TERTIARY@"},
    {TextItemType::green, "green", "@GREEN@"},
    {TextItemType::error, "error", "@ERROR@"},
    {TextItemType::success, "success", "@SUCCESS@"},
    {TextItemType::hint, "hint", "@HINT@"},
};

const TypeInfo& infoOf(TextItemType type) {
    // The value indexes the table directly, with no bounds check: promocode, value 2, gives the
    // row with tag "!code!".
    return infos[std::size_t(type)];
}
} // namespace

namespace TextItemTypes {
// splitByColors applies the tags in this order, and each pass splits only runs that are still of
// plain text type.
const std::array<TextItemType, 18> colors{
    TextItemType::plain_1,     TextItemType::plain_2,  TextItemType::basic_1,   TextItemType::basic_2,
    TextItemType::basic_3,     TextItemType::dark_1,   TextItemType::dark_2,    TextItemType::superdark,
    TextItemType::light,       TextItemType::general,  TextItemType::generalV2, TextItemType::secondary,
    TextItemType::secondaryV2, TextItemType::tertiary, TextItemType::green,     TextItemType::error,
    TextItemType::success,     TextItemType::hint,
};

bool isColor(TextItemType type) {
    // A linear search over the 18 colour types.
    return std::find(colors.begin(), colors.end(), type) != colors.end();
}

QString toString(TextItemType type) {
    return QStringLiteral("TextItemType.") + QString::fromLatin1(infoOf(type).name);
}

QString tag(TextItemType type) {
    // Types whose row has an empty tag (text, accent, url, email) give an empty string.
    return QString::fromLatin1(infoOf(type).tag);
}
} // namespace TextItemTypes
