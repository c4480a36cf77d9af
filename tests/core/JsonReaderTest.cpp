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
