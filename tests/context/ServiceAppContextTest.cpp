/*
 * Tests the holder of the current app context. Each setContext posts one EventAppContextChanged on
 * the shared event bus, and clear posts none. The list queries drop pictures whose addresses were
 * reported as failed, keep the order of the rest, and use at most the first 50 addresses of each
 * list. ImageFailures is first checked on its own for back-off timing and capacity. It is then
 * checked through the service, using an injected clock. A last test checks how parsed orders
 * compute totals and emptiness.
 */
#include "ServiceAppContext.h"

#include "ContextFixtures.h"
#include "ContextJson.h"
#include "EventAppContextChanged.h"
#include "JsonSerializableModel.h"
#include "Registry.h"
#include "TestEnvironment.h"
#include "ToolsEventBus.h"

class ServiceAppContextTest : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        // The bus must be registered before the get on the next line creates it, so the counter
        // subscribes to the same instance the service posts on.
        di.registerLazySingleton<ToolsEventBus>([] { return std::make_shared<ToolsEventBus>(); });
        m_subscription = di.get<ToolsEventBus>().subscribe<EventAppContextChanged>(
            [this](const EventAppContextChanged&) { ++changes; });
    }

    ServiceAppContext service;
    int changes = 0;

private:
    // Kept so the subscription handle lives as long as the fixture.
    std::shared_ptr<EventBusSubscriber> m_subscription;
};

TEST_F(ServiceAppContextTest, EverySetPostsOneChangeAndClearPostsNone) {
    EXPECT_FALSE(service.context());
    const AppContext context = fixture("order_loyalty_client.json");
    service.setContext(context);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(*service.context(), context);
    // Setting a context equal to the held one still counts as a change, because no comparison is
    // made before posting.
    service.setContext(context);
    EXPECT_EQ(changes, 2);

    // The held context is a shared snapshot, so replacing it leaves what this reader holds
    // untouched.
    const auto earlier = service.context();
    service.setContext(fixture("payment_screen.json"));
    EXPECT_EQ(changes, 3);
    EXPECT_TRUE(service.context()->isPaymentScreen());
    EXPECT_FALSE(earlier->isPaymentScreen()); // a reader's snapshot is never changed under it

    // clear drops the context without posting, so the count stays at 3.
    service.clear();
    EXPECT_FALSE(service.context());
    EXPECT_EQ(changes, 3);
}

TEST_F(ServiceAppContextTest, ListQueriesLeaveOutFailedImagesAndKeepTheOrder) {
    EXPECT_TRUE(service.getGreetingPromoImages().isEmpty());
    EXPECT_TRUE(service.getPromotions().isEmpty());

    service.setContext(fixture("idle_promo_images.json"));
    EXPECT_TRUE(service.getPromotions().isEmpty()); // no order
    // A new address returns true; reporting the same address again returns false and changes
    // nothing.
    EXPECT_TRUE(service.addFailedImageUrl(QStringLiteral("https://cdn.example.ru/promo/pizza-friday.jpg")));
    EXPECT_FALSE(service.addFailedImageUrl(QStringLiteral("https://cdn.example.ru/promo/pizza-friday.jpg")));
    EXPECT_EQ(service.getGreetingPromoImages(),
              (QStringList{QStringLiteral("https://cdn.example.ru/promo/summer-menu.jpg"),
                           QStringLiteral("https://cdn.example.ru/promo/breakfast.jpg")}));

    AppContext context = fixture("order_loyalty_client.json");
    // The copy has the same picture under another name, which makes three promotions where two
    // share one image.
    Promotion twin = context.order->loyalty.promotions[0];
    twin.name = QStringLiteral("Та же картинка");
    context.order->loyalty.promotions.append(twin);
    service.setContext(context);
    EXPECT_EQ(service.getPromotions().size(), 3);
    service.addFailedImageUrl(QStringLiteral("https://cdn.example.ru/promo/leto24.jpg"));
    const QList<Promotion> promotions = service.getPromotions();
    ASSERT_EQ(promotions.size(), 1); // both promotions with the failed picture go
    EXPECT_EQ(promotions[0].imageUrl, QStringLiteral("https://cdn.example.ru/promo/pizza3.jpg"));

    // Two addresses stay failed at this point: one reported against the idle fixture and one
    // against the order.
    service.setContext(fixture("order_loyalty_client.json"));
    EXPECT_EQ(service.failedImageUrls().size(), 2); // failures outlive the context they came with
    service.clear();
    EXPECT_TRUE(service.failedImageUrls().isEmpty()); // but not the pairing
    service.setContext(AppContext::parse(R"({"order":{}})"));
    EXPECT_TRUE(service.getPromotions().isEmpty()); // an order without loyalty
}

// A context may list thousands of pictures: each list uses its first 50, and one line says how many
// were left out.
TEST_F(ServiceAppContextTest, EachPictureListUsesItsFirstFiftyAddresses) {
    Json context = Json::parse(
        R"({"greetingPromoImages":[],"order":{"loyalty":{"promotions":[],"recommendations":[]}}})");
    // There are 70 greeting addresses and 60 promotions, with no recommendations. Cutting each
    // list to 50 leaves 20, 10 and 0 out, which are the counts in the logged line.
    for (int i = 0; i < 70; ++i) {
        const std::string url = "https://cdn.example.ru/p" + std::to_string(i) + ".png";
        context["greetingPromoImages"].push_back(url);
        if (i < 60)
            context["order"]["loyalty"]["promotions"].push_back(
                {{"name", "P"}, {"tags", Json::array()}, {"imageUrl", url}});
    }
    const std::string text = context.dump();
    service.setContext(AppContext::parse(text));
    ASSERT_EQ(service.getGreetingPromoImages().size(), 50);
    EXPECT_EQ(service.getGreetingPromoImages().last(), QStringLiteral("https://cdn.example.ru/p49.png"));
    EXPECT_EQ(service.getPromotions().size(), 50);
    EXPECT_TRUE(service.getRecommendations().isEmpty());
    // One setContext writes the left-out counts of all three lists in a single log line.
    EXPECT_EQ(
        logLines()
            .filter(QStringLiteral("Pictures left out beyond the first 50 of a list: greeting images[20] "
                                   "promotions[10] recommendations[0]"))
            .size(),
        1);
    // A failed one among the first fifty leaves the list shorter; the fifty-first does not move up.
    service.addFailedImageUrl(QStringLiteral("https://cdn.example.ru/p0.png"));
    // Cutting to 50 happens before failed addresses are filtered, so 50 minus one failed gives 49.
    EXPECT_EQ(service.getGreetingPromoImages().size(), 49);
}

// Failures heal: a passing fault hides the picture for 1, 2, 4, … minutes up to an hour, a refusal
// for an hour; a picture that loads starts again from the first step; the oldest of 1000 goes first;
// the holder announces the end of each back-off with a context change.
TEST_F(ServiceAppContextTest, FailedPicturesComeBackAfterTheirBackOff) {
    using namespace std::chrono_literals;
    using Cause = ImageFailures::Cause;
    ImageFailures failures;
    const auto start = ImageFailures::Clock::now();
    const QString url = QStringLiteral("https://cdn.example.ru/a.png");
    // The minutes each further passing failure hides the picture.
    auto now = start;
    // Each add while the picture is visible doubles the hiding time from one minute: 1, 2, 4, 8,
    // 16, 32, then 64 capped to 60, and 60 again.
    for (const int minutes : {1, 2, 4, 8, 16, 32, 60, 60}) {
        ASSERT_TRUE(failures.add(url, Cause::passing, now));
        EXPECT_FALSE(failures.add(url, Cause::passing, now)); // hidden already: no further step
        // A picture is hidden up to one second before its deadline and visible exactly at it.
        EXPECT_TRUE(failures.isHidden(url, now + std::chrono::minutes(minutes) - 1s)) << minutes;
        EXPECT_FALSE(failures.isHidden(url, now + std::chrono::minutes(minutes))) << minutes;
        now += std::chrono::minutes(minutes);
    }
    // forget resets the step, so the next passing failure hides the picture for only the first
    // minute.
    failures.forget(url);
    ASSERT_TRUE(failures.add(url, Cause::passing, now));
    EXPECT_FALSE(failures.isHidden(url, now + 1min));

    const QString refused = QStringLiteral("https://cdn.example.ru/refused.png");
    // A refusal hides for 60 minutes at once, and hiddenBy reports which cause hides it.
    failures.add(refused, Cause::refused, start);
    EXPECT_EQ(failures.hiddenBy(refused, start + 59min), Cause::refused);
    EXPECT_FALSE(failures.isHidden(refused, start + 60min));

    ImageFailures many;
    // Adding capacity plus one entries, one second apart, evicts the oldest (added at start). The
    // one added at start plus 1 second is still within its first minute.
    for (int i = 0; i <= ImageFailures::capacity; ++i)
        many.add(QStringLiteral("https://cdn.example.ru/%1.png").arg(i), Cause::passing,
                 start + std::chrono::seconds(i));
    EXPECT_EQ(many.size(), ImageFailures::capacity);
    EXPECT_FALSE(many.isHidden(QStringLiteral("https://cdn.example.ru/0.png"), start + 2s));
    EXPECT_TRUE(many.isHidden(QStringLiteral("https://cdn.example.ru/1.png"), start + 2s));

    auto clock = start;
    // The injected clock lets the back-off expire without real waiting.
    service.setClock([&clock] { return clock; });
    service.addFailedImageUrl(url, Cause::passing);
    service.addFailedImageUrl(refused, Cause::refused);
    EXPECT_EQ(service.failedImageUrls(), (QStringList{url, refused}));
    clock += 1min;
    // After one minute only the passing failure has expired. It is removed, and one change is
    // posted. A second call with nothing expired posts none.
    service.announceExpiredFailures();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(service.failedImageUrls(), QStringList{refused});
    service.announceExpiredFailures();
    EXPECT_EQ(changes, 1);
    // At 60 minutes in total the refusal expires too, which posts the second change.
    clock += 59min;
    service.announceExpiredFailures();
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(service.failedImageUrls().isEmpty());
}

TEST(ContextQueries, TotalsAndEmptinessFollowTheLines) {
    const Order order = *AppContext::parse(R"({"order":{"orderItems":[
        {"primary":{"cost":0.1,"modifiers":[{"cost":0.2},{"cost":"0.05"}]},
         "secondary":{"cost":"10.10","modifiers":[{"cost":1}]},"modifiers":[{"cost":0.3}]},
        {"primary":{"cost":-5}}]}})")
                             .order;
    // The total is 0.1 plus modifiers 0.2 and 0.05, which gives 0.35. Numbers and numeric strings
    // are both read as decimals.
    EXPECT_EQ(order.orderItems[0].primary.getTotalPrice().toString(), "0.35");
    EXPECT_EQ(ModifierItem::getTotalPrice({}), Decimal(0));
    // Item one is 0.35 plus the secondary 10.10 plus 1, plus the item modifier 0.3, which gives
    // 11.75. The item at minus 5 brings the order to 6.75.
    EXPECT_EQ(order.getTotalPrice().toString(), "6.75");

    struct Case {
        const char* product;
        bool empty;
    };
    // A product is empty when it has no name, price or modifiers and its quantity is missing or
    // equal to 1. "1.0" equals 1, and cost alone does not count.
    const std::vector<Case> cases{
        {"{}", true},
        {R"({"quantity":1})", true},
        {R"({"quantity":"1.0","cost":5})", true},
        {R"({"quantity":2})", false},
        {R"({"quantity":0.5})", false},
        {R"({"name":"Соус"})", false},
        {R"({"price":0.01})", false},
        {R"({"modifiers":[{}]})", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ContextJson::read<ProductItem>(c.product).isEmpty(), c.empty) << c.product;
    }
    // The status is matched with its case, so only "Closed" marks the order as paid.
    EXPECT_TRUE(AppContext::parse(R"({"order":{"status":"Closed"}})").order->isPayed());
    EXPECT_FALSE(AppContext::parse(R"({"order":{"status":"closed"}})").order->isPayed());
    // A lower-case screen name does not count as the payment screen.
    EXPECT_FALSE(AppContext::parse(R"({"currentIikoScreen":"orderpayscreen"})").isPaymentScreen());
}
