/*
 * Checks how AppContext reads and writes JSON, using fixture files and hand-written snippets.
 * Realistic contexts must decode to the expected orders and survive a write-and-read round trip.
 * Missing or null keys take defaults, and numbers convert by field kind. A value of the wrong kind
 * throws JsonDecodeError naming its full path, and written objects keep declaration order, leaving
 * out only optionals that are absent.
 */
#include "ContextFixtures.h"

#include <gtest/gtest.h>

namespace {
// Errors propagate as JsonDecodeError for the caller to catch or expect.
AppContext read(const char* json) {
    return AppContext::parse(std::string(json));
}

// Returns "no failure" when nothing throws, so a read that wrongly succeeds shows up as a
// mismatched message rather than a crash.
QString failure(const char* json) {
    try {
        read(json);
    } catch (const JsonDecodeError& error) {
        return QString::fromUtf8(error.what());
    }
    return QStringLiteral("no failure");
}

// Lists keys in the Json object's iteration order, which the ordering test compares against
// declaration order.
std::vector<std::string> keys(const Json& object) {
    std::vector<std::string> names;
    for (const auto& [key, value] : object.items())
        names.push_back(key);
    return names;
}
} // namespace

// Each fixture checks whether it has an order, its rounding rule, the payment-screen flag and,
// when there is an order, line count, exact total, paid state and client presence.
// idle_promo_images.json has no order, so only the first three are checked.
TEST(AppContext, ReadsTheRealisticContexts) {
    struct Case {
        const char* file;
        bool hasOrder;
        int lines;
        const char* total;
        RoundingRule rule;
        bool paymentScreen;
        bool payed;
        bool client;
    };
    const std::vector<Case> cases{
        {"order_loyalty_client.json", true, 5, "2445.5", RoundingRule::down, false, false, true},
        {"order_anonymous_guest.json", true, 3, "1119.87", RoundingRule::up, false, false, false},
        {"payment_screen.json", true, 2, "1354", RoundingRule::none, true, false, true},
        {"order_paid.json", true, 1, "190", RoundingRule::down, true, true, false},
        {"idle_promo_images.json", false, 0, "0", RoundingRule::down, false, false, false},
    };
    for (const auto& c : cases) {
        const AppContext context = fixture(c.file);
        ASSERT_EQ(context.order.has_value(), c.hasOrder) << c.file;
        EXPECT_EQ(context.roundingRule, c.rule) << c.file;
        EXPECT_EQ(context.isPaymentScreen(), c.paymentScreen) << c.file;
        if (!c.hasOrder)
            continue;
        EXPECT_EQ(context.order->orderItems.size(), c.lines) << c.file;
        // Totals are compared as canonical decimal text, so "2445.5" must come out with no
        // trailing zero or rounding.
        EXPECT_EQ(context.order->getTotalPrice().toString(), c.total) << c.file;
        EXPECT_EQ(context.order->isPayed(), c.payed) << c.file;
        EXPECT_EQ(context.order->client.has_value(), c.client) << c.file;
        // Written back and read again, the context is the same.
        EXPECT_EQ(AppContext::fromJson(JsonReader(context.toJson())), context) << c.file;
    }
}

TEST(AppContext, KeepsEveryFieldOfAnOrderWithLoyalty) {
    // Item 1 has a secondary part and item 4 does not. Values such as 0.5, 0.125 and 180.5 are
    // compared as Decimal text so any loss of exactness shows.
    const AppContext context = fixture("order_loyalty_client.json");
    const Order& order = *context.order;
    EXPECT_EQ(order.number, QStringLiteral("128"));
    EXPECT_EQ(order.discountAmount.toString(), "150.5");
    const OrderItem& pizza = order.orderItems[1];
    EXPECT_EQ(pizza.itemType, 2);
    EXPECT_EQ(pizza.primary.name, QStringLiteral("Пицца Маргарита ½"));
    EXPECT_EQ(pizza.primary.quantity.toString(), "0.5");
    ASSERT_TRUE(pizza.secondary);
    EXPECT_EQ(pizza.secondary->cost.toString(), "410");
    EXPECT_EQ(pizza.getTotalPrice().toString(), "905");
    EXPECT_EQ(order.orderItems[3].primary.cost.toString(), "180.5");
    EXPECT_EQ(order.orderItems[4].primary.quantity.toString(), "0.125");
    EXPECT_FALSE(order.orderItems[4].secondary);
    EXPECT_EQ(order.client->surname, QStringLiteral("Смирнова"));
    const Loyalty& loyalty = order.loyalty;
    // clientPointsTotal is a whole number while orderPointsSpent is a double, matching the kinds
    // converted in the next tests.
    EXPECT_EQ(loyalty.clientPointsTotal, 1520);
    EXPECT_EQ(loyalty.orderPointsSpent, 100.0);
    EXPECT_TRUE(loyalty.loyaltyEnabled);
    ASSERT_EQ(loyalty.recommendations.size(), 2);
    EXPECT_EQ(loyalty.recommendations[1].price.toString(), "1250");
    EXPECT_EQ(loyalty.recommendations[1].weight.toString(), "0.5");
    EXPECT_EQ(loyalty.promotions[0].tags, QStringList{QStringLiteral("Промокод")});
}

TEST(AppContext, MissingAndNullKeysReadAsTheirDefaults) {
    // An empty object leaves every optional unset, with roundingRule Down and an empty promo list.
    // Writing it back emits only those two non-optional fields.
    const AppContext empty = read("{}");
    EXPECT_FALSE(empty.terminalId || empty.greetingText || empty.greetingLogoImage ||
                 empty.currentIikoScreen || empty.orderOpened || empty.order);
    EXPECT_EQ(empty.roundingRule, RoundingRule::down);
    EXPECT_TRUE(empty.greetingPromoImages.isEmpty());
    EXPECT_EQ(empty.toJsonString(), QStringLiteral(R"({"roundingRule":"Down","greetingPromoImages":[]})"));
    // null for these keys reads the same as a missing key.
    EXPECT_EQ(read(R"({"roundingRule":null,"greetingPromoImages":null,"order":null})"), empty);

    // Empty item objects still become items: primary defaults to an empty part, and secondary
    // exists only when its key does, even if its object is empty.
    const AppContext bare = read(R"({"order":{"orderItems":[{},{"secondary":{}}]}})");
    const Order& order = *bare.order;
    EXPECT_EQ(order.id, QString());
    EXPECT_EQ(order.status, QString());
    EXPECT_FALSE(order.loyalty.loyaltyEnabled || order.loyalty.bonusEarnEnabled);
    EXPECT_TRUE(order.loyalty.promotions.isEmpty() && order.loyalty.recommendations.isEmpty());
    EXPECT_TRUE(order.orderItems[0].primary.isEmpty());
    EXPECT_EQ(order.orderItems[0].primary.name, QString());
    EXPECT_FALSE(order.orderItems[0].secondary);
    EXPECT_TRUE(order.orderItems[1].secondary->isEmpty());
    // An order without priced lines totals exactly zero.
    EXPECT_EQ(order.getTotalPrice(), Decimal(0));
}

TEST(AppContext, ConvertsNumbersByKind) {
    // Whole-number fields truncate toward zero: 12.9 gives 12, -1.5 gives -1 and 2.7 gives 2.
    // Decimal fields accept a JSON number or a decimal string and compare by value, so 99.9 and
    // "99.90" are equal. A null decimal reads as 0.
    const AppContext context = read(R"({"roundingRule":"None","order":{"loyalty":{
        "clientPointsTotal":12.9,"clientPointsAvailable":-1.5,"orderPointsSpent":3},
        "orderItems":[{"itemType":2.7,"primary":{"price":99.9,"cost":"99.90","quantity":99}}],
        "discountAmount":null}})");
    const Order& order = *context.order;
    EXPECT_EQ(context.roundingRule, RoundingRule::none);
    EXPECT_EQ(order.loyalty.clientPointsTotal, 12);
    EXPECT_EQ(order.loyalty.clientPointsAvailable, -1);
    EXPECT_EQ(order.loyalty.orderPointsSpent, 3.0);
    EXPECT_EQ(order.orderItems[0].itemType, 2);
    EXPECT_EQ(order.orderItems[0].primary.price, Decimal::parse("99.9"));
    EXPECT_EQ(order.orderItems[0].primary.cost, Decimal::parse("99.9"));
    EXPECT_EQ(order.orderItems[0].primary.quantity, Decimal(99));
    EXPECT_EQ(order.discountAmount, Decimal(0));
}

TEST(AppContext, AValueOfTheWrongKindFailsTheWholeReadNamingItsPath) {
    // Messages take the form "path: expected kind, got value", with the bad value as compact JSON.
    // Paths join keys with dots and indices with [i], and the root is "(top level)". roundingRule
    // is case-sensitive, whole-number and number fields refuse numeric strings, and a phone number
    // must be text.
    const std::vector<std::pair<const char*, const char*>> cases{
        {R"({"orderOpened":"true"})", R"(orderOpened: expected true or false, got "true")"},
        {R"({"order":[]})", "order: expected an object, got []"},
        {R"({"roundingRule":"none"})", R"(roundingRule: expected "None", "Down" or "Up", got "none")"},
        {R"({"roundingRule":1})", "roundingRule: expected a text, got 1"},
        {R"({"greetingPromoImages":[1]})", "greetingPromoImages[0]: expected a text, got 1"},
        {R"({"greetingPromoImages":"a.png"})", R"(greetingPromoImages: expected an array, got "a.png")"},
        {R"({"terminalId":42})", "terminalId: expected a text, got 42"},
        {R"({"order":{"loyalty":{"clientPointsTotal":"5"}}})",
         R"(order.loyalty.clientPointsTotal: expected a whole number, got "5")"},
        {R"({"order":{"loyalty":{"orderPointsSpent":"3"}}})",
         R"(order.loyalty.orderPointsSpent: expected a number, got "3")"},
        {R"({"order":{"orderItems":[{},{},{"primary":{"price":"abc"}}]}})",
         R"(order.orderItems[2].primary.price: expected a decimal, got "abc")"},
        {R"({"order":{"orderItems":[{"modifiers":[{"cost":true}]}]}})",
         "order.orderItems[0].modifiers[0].cost: expected a decimal, got true"},
        {R"({"order":{"orderItems":[5]}})", "order.orderItems[0]: expected an object, got 5"},
        {R"({"order":{"loyalty":{"promotions":[{"tags":["a",null]}]}}})",
         "order.loyalty.promotions[0].tags[1]: expected a text, got null"},
        {R"({"order":{"loyalty":{"recommendations":[{"weight":"0,5"}]}}})",
         R"(order.loyalty.recommendations[0].weight: expected a decimal, got "0,5")"},
        {R"({"order":{"client":{"phoneNumber":79161234567}}})",
         "order.client.phoneNumber: expected a text, got 79161234567"},
        {R"({"order":{"orderItems":[{"itemType":"1"}]}})",
         R"(order.orderItems[0].itemType: expected a whole number, got "1")"},
        {"[]", "(top level): expected an object, got []"},
    };
    for (const auto& [json, message] : cases)
        EXPECT_EQ(failure(json), QString::fromUtf8(message)) << json;
    // Truncated JSON, not only a value of the wrong kind, also raises JsonDecodeError.
    EXPECT_THROW(read("{\"order\":"), JsonDecodeError);
}

// Keys follow declaration order; client and greetingText are left out only when absent, while all
// non-optional fields are always written.
TEST(AppContext, WritesKeysInDeclarationOrderLeavingOutOnlyAbsentOptionals) {
    const AppContext context = fixture("order_loyalty_client.json");
    const Json json = context.toJson();
    EXPECT_EQ(keys(json),
              (std::vector<std::string>{"terminalId", "greetingText", "greetingLogoImage", "roundingRule",
                                        "greetingPromoImages", "currentIikoScreen", "orderOpened", "order"}));
    EXPECT_EQ(keys(json["order"]), (std::vector<std::string>{"orderItems", "id", "number", "loyalty",
                                                             "client", "discountAmount", "status"}));
    EXPECT_EQ(keys(json["order"]["orderItems"][0]),
              (std::vector<std::string>{"itemType", "primary", "modifiers"}));
    EXPECT_EQ(keys(json["order"]["orderItems"][1]),
              (std::vector<std::string>{"itemType", "primary", "secondary", "modifiers"}));
    EXPECT_EQ(keys(json["order"]["orderItems"][1]["primary"]),
              (std::vector<std::string>{"name", "quantity", "price", "cost", "modifiers"}));
    EXPECT_EQ(keys(json["order"]["loyalty"]["recommendations"][0]),
              (std::vector<std::string>{"name", "tags", "imageUrl", "price", "weight", "weightType"}));
    // loyalty writes all its fields, and the count catches one being dropped or added.
    EXPECT_EQ(json["order"]["loyalty"].size(), 13u);
    // Decimals as exact plain texts; the rest as JSON numbers and booleans.
    EXPECT_EQ(json["order"]["orderItems"][3]["primary"]["cost"], Json("180.5"));
    EXPECT_EQ(json["order"]["discountAmount"], Json("150.5"));
    EXPECT_EQ(json["order"]["loyalty"]["clientPointsTotal"], Json(1520));
    EXPECT_EQ(json["order"]["loyalty"]["orderPointsSpent"], Json(100.0));
    EXPECT_EQ(json["orderOpened"], Json(true));

    // This fixture has no client and no greeting text, so neither key is written.
    const Json anonymous = fixture("order_anonymous_guest.json").toJson();
    EXPECT_EQ(keys(anonymous["order"]), (std::vector<std::string>{"orderItems", "id", "number", "loyalty",
                                                                  "discountAmount", "status"}));
    EXPECT_FALSE(anonymous.contains("greetingText"));
}
