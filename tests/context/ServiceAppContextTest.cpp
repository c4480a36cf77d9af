#include "ServiceAppContext.h"

#include "ContextFixtures.h"
#include "ContextJson.h"
#include "EventAppContextChanged.h"
#include "Registry.h"
#include "TestEnvironment.h"
#include "ToolsEventBus.h"

class ServiceAppContextTest : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        di.registerLazySingleton<ToolsEventBus>([] { return std::make_shared<ToolsEventBus>(); });
        m_subscription = di.get<ToolsEventBus>().subscribe<EventAppContextChanged>(
            [this](const EventAppContextChanged&) { ++changes; });
    }

    ServiceAppContext service;
    int changes = 0;

private:
    std::shared_ptr<EventBusSubscriber> m_subscription;
};

TEST_F(ServiceAppContextTest, EverySetPostsOneChangeAndClearPostsNone) {
    EXPECT_FALSE(service.context());
    const AppContext context = fixture("order_loyalty_client.json");
    service.setContext(context);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(*service.context(), context);
    service.setContext(context);
    EXPECT_EQ(changes, 2);

    const auto earlier = service.context();
    service.setContext(fixture("payment_screen.json"));
    EXPECT_EQ(changes, 3);
    EXPECT_TRUE(service.context()->isPaymentScreen());
    EXPECT_FALSE(earlier->isPaymentScreen()); // a reader's snapshot is never changed under it

    service.clear();
    EXPECT_FALSE(service.context());
    EXPECT_EQ(changes, 3);
}

TEST_F(ServiceAppContextTest, ListQueriesLeaveOutFailedImagesAndKeepTheOrder) {
    EXPECT_TRUE(service.getGreetingPromoImages().isEmpty());
    EXPECT_TRUE(service.getPromotions().isEmpty());

    service.setContext(fixture("idle_promo_images.json"));
    EXPECT_TRUE(service.getPromotions().isEmpty()); // no order
    EXPECT_TRUE(service.addFailedImageUrl(QStringLiteral("https://cdn.example.ru/promo/pizza-friday.jpg")));
    EXPECT_FALSE(service.addFailedImageUrl(QStringLiteral("https://cdn.example.ru/promo/pizza-friday.jpg")));
    EXPECT_EQ(service.getGreetingPromoImages(),
              (QStringList{QStringLiteral("https://cdn.example.ru/promo/summer-menu.jpg"),
                           QStringLiteral("https://cdn.example.ru/promo/breakfast.jpg")}));

    AppContext context = fixture("order_loyalty_client.json");
    Promotion twin = context.order->loyalty.promotions[0];
    twin.name = QStringLiteral("Та же картинка");
    context.order->loyalty.promotions.append(twin);
    service.setContext(context);
    EXPECT_EQ(service.getPromotions().size(), 3);
    service.addFailedImageUrl(QStringLiteral("https://cdn.example.ru/promo/leto24.jpg"));
    const QList<Promotion> promotions = service.getPromotions();
    ASSERT_EQ(promotions.size(), 1); // both promotions with the failed picture go
    EXPECT_EQ(promotions[0].imageUrl, QStringLiteral("https://cdn.example.ru/promo/pizza3.jpg"));

    service.clear();
    EXPECT_EQ(service.failedImageUrls().size(), 2); // failures outlive the context
    service.setContext(AppContext::parse(R"({"order":{}})"));
    EXPECT_TRUE(service.getPromotions().isEmpty()); // an order without loyalty
}

TEST(ContextQueries, TotalsAndEmptinessFollowTheLines) {
    const Order order = *AppContext::parse(R"({"order":{"orderItems":[
        {"primary":{"cost":0.1,"modifiers":[{"cost":0.2},{"cost":"0.05"}]},
         "secondary":{"cost":"10.10","modifiers":[{"cost":1}]},"modifiers":[{"cost":0.3}]},
        {"primary":{"cost":-5}}]}})")
                             .order;
    EXPECT_EQ(order.orderItems[0].primary.getTotalPrice().toString(), "0.35");
    EXPECT_EQ(ModifierItem::getTotalPrice({}), Decimal(0));
    EXPECT_EQ(order.getTotalPrice().toString(), "6.75");

    struct Case {
        const char* product;
        bool empty;
    };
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
    EXPECT_TRUE(AppContext::parse(R"({"order":{"status":"Closed"}})").order->isPayed());
    EXPECT_FALSE(AppContext::parse(R"({"order":{"status":"closed"}})").order->isPayed());
    EXPECT_FALSE(AppContext::parse(R"({"currentIikoScreen":"orderpayscreen"})").isPaymentScreen());
}
