/*
 * Tests two JSON readers: JsonReader over a parsed Json tree, and JsonText, which reads text
 * without building a tree. Both demand the expected kind of value. Their failures name the dotted
 * path with array indexes and show what was found, as a short prefix if it is large. Both refuse
 * nesting deeper than maxDepth while parsing. The failure helper turns a JsonDecodeError into its
 * message so cases can compare texts.
 */
#include "JsonReader.h"

#include "JsonText.h"

#include <gtest/gtest.h>

namespace {
// Returns "no failure" when nothing throws; any exception other than JsonDecodeError propagates.
QString failure(const std::function<void()>& read) {
    try {
        read();
    } catch (const JsonDecodeError& error) {
        return QString::fromUtf8(error.what());
    }
    return QStringLiteral("no failure");
}
} // namespace

TEST(JsonReader, ReadsRequiredAndOptionalValues) {
    const Json json =
        JsonReader::parse(std::string(R"({"a":"x","n":15.9,"m":-2.5,"b":true,"o":{"k":"v"},"z":null})"));
    const JsonReader reader(json);
    EXPECT_EQ(reader.string("a"), "x");
    EXPECT_EQ(reader.integer("n"), 15); // cut toward zero
    EXPECT_EQ(reader.integer("m"), -2);
    EXPECT_TRUE(reader.boolean("b"));
    EXPECT_EQ(reader.object("o").string("k"), "v");
    // A null value and a missing key both give nullopt for optional reads.
    EXPECT_EQ(reader.optionalString("z"), std::nullopt);
    EXPECT_EQ(reader.optionalInteger("missing"), std::nullopt);
}

TEST(JsonReader, AFailureNamesThePathAndWhatWasFound) {
    const Json json =
        JsonReader::parse(std::string(R"({"order":{"items":[{"price":"abc"},{"price":1}]},"t":null})"));
    const JsonReader root(json);
    struct Case {
        std::function<void()> read;
        const char* message;
    };
    // Null or missing values print as "nothing", others as compact JSON, and a top level that is
    // not an object is named "(top level)".
    const std::vector<Case> cases{
        {[&] { root.object("order").objects("items")[0].integer("price"); },
         R"(order.items[0].price: expected a whole number, got "abc")"},
        {[&] { root.object("order").objects("items")[1].string("price"); },
         "order.items[1].price: expected a text, got 1"},
        {[&] { root.string("t"); }, "t: expected a text, got nothing"},
        {[&] { root.object("absent"); }, "absent: expected an object, got nothing"},
        {[&] { root.array("order"); },
         R"(order: expected an array, got {"items":[{"price":"abc"},{"price":1}]})"},
        {[] { JsonReader(Json::array()); }, "(top level): expected an object, got []"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(failure(c.read), QString::fromUtf8(c.message));
}

TEST(JsonReader, TextThatIsNotJsonFailsWithADecodeError) {
    EXPECT_THROW(JsonReader::parse(std::string("{not json")), JsonDecodeError);
    EXPECT_THROW(JsonReader::parse(std::string("")), JsonDecodeError);
    // Numbers beyond a double's range.
    EXPECT_THROW(JsonReader::parse(std::string(R"({"total":1e400})")), JsonDecodeError);
    EXPECT_THROW(JsonReader::parse("[" + std::string(400, '9') + "]"), JsonDecodeError);
}

// Hostile shapes: nesting beyond the bound is refused while parsing (however deep, without
// exhausting the stack), and what a failure prints of a huge value stays short.
TEST(JsonReader, RefusesDeepNestingAndPrintsABoundedPrefixOfHugeValues) {
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    // Exactly maxDepth levels are read, and one more is refused with the message below.
    EXPECT_NO_THROW(JsonReader::parse(nested(JsonReader::maxDepth)));
    EXPECT_EQ(failure([&] { JsonReader::parse(nested(JsonReader::maxDepth + 1)); }),
              QStringLiteral("refused: nested deeper than 64 levels"));
    // 200000 levels are refused while parsing instead of recursing, and an unclosed run of braces
    // fails the same way.
    EXPECT_THROW(JsonReader::parse(nested(200000)), JsonDecodeError);
    EXPECT_THROW(JsonReader::parse(std::string(200000, '{')), JsonDecodeError);

    Json huge = Json::object();
    huge["lines"] = Json::array();
    for (int i = 0; i < 100000; ++i)
        huge["lines"].push_back({{"name", std::string(1000, 'x')}});
    huge["text"] = std::string(1 << 20, 'y');
    // The message keeps the path and a prefix of the 100000-line array, ends in "...", and stays
    // under 120 characters.
    const QString message = failure([&] { JsonReader(huge).string("lines"); });
    EXPECT_TRUE(message.startsWith(QStringLiteral(R"(lines: expected a text, got [{"name":"xxx)")))
        << message.toStdString();
    EXPECT_TRUE(message.endsWith(QStringLiteral("..."))) << message.toStdString();
    EXPECT_LT(message.size(), 120);
    // describe cuts a huge value to 80 characters but prints a short one whole.
    EXPECT_EQ(JsonReader::describe(Json(std::string(1 << 20, 'y'))).size(), 80);
    EXPECT_EQ(JsonReader::describe(Json::parse(R"({"a":[1,"b"]})")), QStringLiteral(R"({"a":[1,"b"]})"));
}

// JSON text read without a tree: the same strict reading and the same failure texts.
TEST(JsonText, ReadsFieldsInTextOrderAndNamesThePathOfAFailure) {
    // The name "result" is put before every path in failure texts, and the key "k" appears twice
    // on purpose.
    const JsonText text(
        R"({"order":{"items":[{"price":"abc"},{"price":1}]},"n":-15.9,"u":18446744073709551615,"k":1,"k":2})",
        QStringLiteral("result"));
    const JsonValue& root = text.root();
    std::vector<std::string_view> keys;
    root.forEachField([&keys](std::string_view key, const JsonValue&) { keys.push_back(key); });
    EXPECT_EQ(keys, (std::vector<std::string_view>{"order", "n", "u", "k", "k"}));
    EXPECT_EQ(root.find("k")->integer(), 2); // the last one, as in a tree
    // -15.9 is cut toward zero to -15, as in the tree reader.
    EXPECT_EQ(root.find("n")->integer(), -15);
    EXPECT_FALSE(root.find("missing"));

    const auto item = [&root](int index, const std::function<void(const JsonValue&)>& read) {
        const JsonValue order = root.required("order", "an object");
        const JsonValue items = order.required("items", "an array");
        int at = 0;
        // Elements are visited in order, and the counter picks the one at the requested index.
        items.forEachElement([&](const JsonValue& element) {
            if (at++ == index)
                read(element.required("price", "a value"));
        });
    };
    struct Case {
        std::function<void()> read;
        const char* message;
    };
    // 18446744073709551615 parses as a number, but reading it as a whole number fails.
    const std::vector<Case> cases{
        {[&] { item(0, [](const JsonValue& price) { price.integer(); }); },
         R"(result.order.items[0].price: expected a whole number, got "abc")"},
        {[&] { item(1, [](const JsonValue& price) { price.text(); }); },
         "result.order.items[1].price: expected a text, got 1"},
        {[&] { root.find("u")->integer(); }, "result.u: expected a whole number, got 18446744073709551615"},
        {[&] { root.required("absent", "an object"); }, "result.absent: expected an object, got nothing"},
        {[&] { root.required("order", "an array").forEachElement([](const JsonValue&) {}); },
         R"(result.order: expected an array, got {"items":[{"price":"abc"},{"price":1}]})"},
        {[] { JsonText("[]").root().forEachField([](std::string_view, const JsonValue&) {}); },
         "(top level): expected an object, got []"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(failure(c.read), QString::fromUtf8(c.message));

    const char* compact = R"({"b":1,"a":[true,null,"x",2.5,{}],"c":"é"})";
    // Converting to a tree and dumping it again reproduces the compact text, including key order
    // and the non-ASCII character.
    EXPECT_EQ(JsonReader::dump(JsonText(compact).root().toJson()), compact);
}

TEST(JsonText, RefusesDeepNestingAndBrokenTextAndPrintsABoundedPrefixOfHugeValues) {
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_NO_THROW(JsonText(nested(JsonReader::maxDepth)));
    EXPECT_EQ(failure([&] { JsonText(nested(JsonReader::maxDepth + 1)); }),
              QStringLiteral("refused: nested deeper than 64 levels"));
    // Text after a complete value and empty text are refused as well as broken or deeply nested
    // text.
    for (const std::string& bad : {nested(200000), std::string(200000, '{'), std::string("{not json"),
                                   std::string(), std::string("{\"a\":1} x")})
        EXPECT_THROW(JsonText{bad}, JsonDecodeError) << bad.substr(0, 20);

    Json huge = Json::object();
    huge["lines"] = Json::array();
    for (int i = 0; i < 200; ++i)
        huge["lines"].push_back({{"name", std::string(1000, 'x')}});
    const std::string hugeText = huge.dump();
    const JsonText text(hugeText);
    const QString message = failure([&] { text.root().required("lines", "a text").text(); });
    // For the same failure, both readers produce the same message.
    EXPECT_EQ(message, failure([&] { JsonReader(huge).string("lines"); }));
    EXPECT_LT(message.size(), 120);
}

// One verdict on nesting for both readers, whatever the innermost value: 64 levels read, 65 refused.
TEST(JsonReaders, AgreeOnTheDepthBound) {
    // Builds depth minus 1 alternating levels of arrays and single-key objects around the
    // innermost value. "[0]" at 64 therefore makes 64 containers, while "0" at 65 adds no
    // container and also makes 64. "[]" at 66 makes 66 and is refused.
    const auto nested = [](int depth, const std::string& innermost) {
        std::string text;
        for (int level = 1; level < depth; ++level)
            text += level % 2 ? "[" : "{\"k\":";
        text += innermost;
        for (int level = depth - 1; level >= 1; --level)
            text += level % 2 ? "]" : "}";
        return text;
    };
    const struct {
        int depth;
        const char* innermost;
        bool read;
    } cases[] = {{64, "[0]", true}, {65, "[0]", false}, {64, "[]", true}, {65, "[]", false},
                 {64, "{}", true},  {65, "{}", false},  {65, "0", true},  {66, "[]", false}};
    const QString refused = QStringLiteral("refused: nested deeper than 64 levels");
    for (const auto& c : cases) {
        const std::string text = nested(c.depth, c.innermost);
        SCOPED_TRACE(::testing::Message() << c.depth << " levels to " << c.innermost);
        const QString expected = c.read ? QStringLiteral("no failure") : refused;
        EXPECT_EQ(failure([&] { JsonReader::parse(text); }), expected);
        EXPECT_EQ(failure([&] { JsonText{text}; }), expected);
    }
}
