/*
 * Checks how DebugPayload turns put values into a tree of DebugValue nodes and into text. Object
 * entries spread their keys straight under the item, while lists and nested objects become counted
 * nodes with children named key_1, key_2 and so on. Plain values become simple nodes, putting a
 * key again replaces its value in place, and a filter text selects nodes and shapes the export.
 * The helpers downcast a node to a list and collect node names.
 */
#include "DebugPayload.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {
const DebugValueList& asList(const DebugValuePtr& value) {
    // Throws, naming the node, instead of returning null, so a test that wrongly expects a list
    // fails with a message rather than crashing.
    const auto* list = dynamic_cast<const DebugValueList*>(value.get());
    if (!list)
        throw std::runtime_error("not a list: " + value->name().toStdString());
    return *list;
}

QStringList names(const std::vector<DebugValuePtr>& values) {
    QStringList result;
    for (const auto& value : values)
        result.push_back(value->name());
    return result;
}
} // namespace

TEST(DebugPayloadTest, AnObjectEntryShowsItsKeysWithoutAnExtraNode) {
    DebugPayload payload(QStringLiteral("ScreenHomeState"));
    payload.put(QStringLiteral("order"), Json{{"number", 12}, {"sum", "150.50"}, {"opened", true}});
    ASSERT_EQ(payload.getItems().size(), 1u);
    const auto& values = payload.getItems()[0].values;
    // Keys keep the order they were given in, and the values come out as text: 12 as "12", true as
    // "true".
    EXPECT_EQ(names(values), (QStringList{"number", "sum", "opened"}));
    EXPECT_EQ(static_cast<const DebugValueSimple&>(*values[0]).value(), "12");
    EXPECT_EQ(static_cast<const DebugValueSimple&>(*values[1]).value(), "150.50");
    EXPECT_EQ(static_cast<const DebugValueSimple&>(*values[2]).value(), "true");
}

TEST(DebugPayloadTest, AListOfObjectsIsOneCountedNodeWithNumberedChildren) {
    DebugPayload payload;
    payload.put(QStringLiteral("context"),
                Json{{"items", Json::array({Json{{"name", "Борщ"}, {"amount", 1}}, Json{{"name", "Чай"}}})}});
    const auto& values = payload.getItems()[0].values;
    ASSERT_EQ(values.size(), 1u);
    const auto& items = asList(values[0]);
    // An array shows its element count in square brackets after two spaces; an object shows its
    // key count in braces.
    EXPECT_EQ(items.name(), "items  [ 2 ]");
    EXPECT_EQ(names(items.children()), (QStringList{"items_1  { 2 }", "items_2  { 1 }"}));
    EXPECT_EQ(names(asList(items.children()[0]).children()), (QStringList{"name", "amount"}));
}

TEST(DebugPayloadTest, PlainValuesAndNothing) {
    DebugPayload payload;
    payload.put(QStringLiteral("terminalId"), QStringLiteral("t-42"));
    payload.put(QStringLiteral("config"), std::optional<Json>());
    payload.put(QStringLiteral("tags"), Json::array({"a", 2}));
    // Each entry starts on a new line with a "key:" heading; an empty optional prints "null", and
    // array elements become numbered lines.
    EXPECT_EQ(payload.toFilteredText(QString()),
              "\nterminalId:\nterminalId: t-42\nconfig:\nconfig: null\ntags:\ntags_1: a\ntags_2: 2");
}

TEST(DebugPayloadTest, PuttingAKeyAgainKeepsItsPlaceAndTakesTheNewValue) {
    DebugPayload payload;
    payload.put(QStringLiteral("a"), QStringLiteral("1"));
    payload.put(QStringLiteral("b"), QStringLiteral("2"));
    payload.put(QStringLiteral("a"), QStringLiteral("3"));
    // Putting "a" again keeps it ahead of "b".
    EXPECT_EQ(payload.toFilteredText(QString()), "\na:\na: 3\nb:\nb: 2");
}

TEST(DebugPayloadTest, ANestedMatchMarksTheEnclosingListsAndFiltersTheExport) {
    DebugPayload payload;
    payload.put(QStringLiteral("context"),
                Json{{"terminalId", "t-1"},
                     {"order", {{"items", Json::array({Json{{"name", "Борщ"}}, Json{{"name", "Чай"}}})}}}});
    payload.put(QStringLiteral("terminalId"), QStringLiteral("t-1"));
    const DebugItem& context = payload.getItems()[0];

    // Matching ignores case ("чай" finds "Чай"), and only the branch holding the match is kept, so
    // the context's terminalId drops out.
    const auto matching = context.getFilteredValues(QStringLiteral("чай"));
    ASSERT_EQ(names(matching), QStringList{"order  { 1 }"});
    EXPECT_TRUE(matching[0]->containsText(QStringLiteral("чай")));
    // A key that holds the filter keeps all its values.
    EXPECT_EQ(context.getFilteredValues(QStringLiteral("CONT")).size(), 2u);
    // Lists print their whole frame; only matching plain values print their text.
    EXPECT_EQ(payload.toFilteredText(QStringLiteral("чай")),
              "\ncontext:\norder  { 1 }:\nitems  [ 2 ]:\nitems_1  { 1 }:\n\nitems_2  { 1 }:\nname: Чай");
    // With no match anywhere, the export is empty, headings included.
    EXPECT_EQ(payload.toFilteredText(QStringLiteral("nothing")), "");
}
