#include "JsonReader.h"

#include <gtest/gtest.h>

namespace {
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
}

// Hostile shapes: nesting beyond the bound is refused while parsing (however deep, without
// exhausting the stack), and what a failure prints of a huge value stays short.
TEST(JsonReader, RefusesDeepNestingAndPrintsABoundedPrefixOfHugeValues) {
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_NO_THROW(JsonReader::parse(nested(JsonReader::maxDepth)));
    EXPECT_EQ(failure([&] { JsonReader::parse(nested(JsonReader::maxDepth + 1)); }),
              QStringLiteral("refused: nested deeper than 64 levels"));
    EXPECT_THROW(JsonReader::parse(nested(200000)), JsonDecodeError);
    EXPECT_THROW(JsonReader::parse(std::string(200000, '{')), JsonDecodeError);

    Json huge = Json::object();
    huge["lines"] = Json::array();
    for (int i = 0; i < 100000; ++i)
        huge["lines"].push_back({{"name", std::string(1000, 'x')}});
    huge["text"] = std::string(1 << 20, 'y');
    const QString message = failure([&] { JsonReader(huge).string("lines"); });
    EXPECT_TRUE(message.startsWith(QStringLiteral(R"(lines: expected a text, got [{"name":"xxx)")))
        << message.toStdString();
    EXPECT_TRUE(message.endsWith(QStringLiteral("..."))) << message.toStdString();
    EXPECT_LT(message.size(), 120);
    EXPECT_EQ(JsonReader::describe(Json(std::string(1 << 20, 'y'))).size(), 80);
    EXPECT_EQ(JsonReader::describe(Json::parse(R"({"a":[1,"b"]})")), QStringLiteral(R"({"a":[1,"b"]})"));
}
