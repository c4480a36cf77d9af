/*
 * Checks, through their view models, what the guest panels and the payment card show for a given
 * order. contextWith turns a screen name, an order status, a guest and loyalty fields into an
 * AppContext, and show hands it to the test support. Each view model is built before or between
 * show calls and then reads whatever context was applied last. Most tests are tables of cases, and
 * each case is traced by its label so a failure names the row.
 */
#include "AppContext.h"
#include "DesignConfig.h"
#include "DesignPlaceholder.h"
#include "DialogPaymentState.h"
#include "Registry.h"
#include "ServiceAppContext.h"
#include "UiTestSupport.h"
#include "WidgetAnonymState.h"
#include "WidgetClientState.h"
#include "WidgetProfileImageState.h"

namespace {

// The guest part of an order. An empty but present name still adds a client with an empty name,
// which the "paid, client without a name" case relies on.
struct Guest {
    std::optional<QString> clientName; // none: anonymous
    int pointsEarned = 0;
};

// A context whose order has `status`, the guest and loyalty fields given.
AppContext contextWith(const char* screen, const char* status, Guest guest, Json loyalty = Json::object()) {
    // The order has no items. Only its status and the loyalty and client fields below vary between
    // cases.
    Json order{{"orderItems", Json::array()}, {"status", status}};
    // The guest's points always overwrite any orderPointsEarned passed in `loyalty`. Because
    // `loyalty` is taken by value, the caller's object stays as it was.
    loyalty["orderPointsEarned"] = guest.pointsEarned;
    order["loyalty"] = loyalty;
    // Without a name the order gets no "client" key at all, which the view models treat as an
    // anonymous guest. The other client fields are left as empty strings.
    if (guest.clientName)
        order["client"] = Json{{"name", guest.clientName->toStdString()},
                               {"surname", ""},
                               {"phoneNumber", ""},
                               {"cardNumber", ""},
                               {"imageUrl", ""}};
    // The order is always marked open. The screen name goes under currentIikoScreen, so the same
    // order can be shown on the edit screen or the pay screen.
    return AppContext::fromJson(
        JsonReader(Json{{"currentIikoScreen", screen}, {"orderOpened", true}, {"order", order}}));
}
} // namespace

// The rules of the guest panels and of the payment card, read through their view models.
class GuestPanelsTest : public UiTest {
protected:
    // Every view model reads the context applied here, including models constructed before the
    // call.
    void show(AppContext context) { applyContext(std::move(context)); }
};

// The expected runs alternate between text and ASCII-digit runs, with `true` marking digits. Text
// with no digits is one run, and an empty string gives no runs at all.
TEST_F(GuestPanelsTest, TheLoyaltyTextIsCutAtEveryRunOfDigits) {
    using Run = WidgetAnonymState::Run;
    const std::vector<std::pair<QString, QList<Run>>> cases{
        {QStringLiteral("За 1 рубль 5 баллов"),
         {{QStringLiteral("За "), false},
          {QStringLiteral("1"), true},
          {QStringLiteral(" рубль "), false},
          {QStringLiteral("5"), true},
          {QStringLiteral(" баллов"), false}}},
        {QStringLiteral("100"), {{QStringLiteral("100"), true}}},
        {QStringLiteral("10% с 2024"),
         {{QStringLiteral("10"), true}, {QStringLiteral("% с "), false}, {QStringLiteral("2024"), true}}},
        {QStringLiteral("без цифр"), {{QStringLiteral("без цифр"), false}}},
        // Only ASCII digits stand out.
        {QStringLiteral("٣ балла"), {{QStringLiteral("٣ балла"), false}}},
        {QString(), {}},
    };
    for (const auto& [text, runs] : cases) {
        SCOPED_TRACE(text.toStdString());
        // The traced text labels the failing row.
        EXPECT_EQ(WidgetAnonymState::styledTextRuns(text), runs);
    }
}

TEST_F(GuestPanelsTest, TheAnonymousPanelShowsItsTextsAndEscapesThem) {
    WidgetAnonymState anonym;
    EXPECT_FALSE(anonym.shown());

    // QR data alone is not enough to show the panel; the anonymous loyalty text is also needed.
    show(contextWith("OrderEditScreen", "New", {}, {{"anonymousQrData", "https://l.example/j"}}));
    EXPECT_FALSE(anonym.shown());

    show(contextWith(
        "OrderEditScreen", "New", {},
        {{"anonymousLoyaltyText", "<b>5</b> баллов & 10%"}, {"anonymousQrData", "https://l.example/j"}}));
    EXPECT_TRUE(anonym.shown());
    // No greeting was configured, so it stays empty.
    EXPECT_EQ(anonym.greeting(), QString());
    // The colour must be set before the styled text is read, because it goes into every font tag.
    anonym.setDigitsColor(QColor(0xff, 0x1e, 0x1e));
    // The text is uppercased first (b becomes B, баллов becomes БАЛЛОВ) and then HTML-escaped.
    // Only after that is each digit run wrapped in a font tag of #ff1e1e, so the guest's own <b>
    // stays visible as literal text.
    EXPECT_EQ(anonym.styledLoyaltyText(),
              QStringLiteral("&lt;B&gt;<font color=\"#ff1e1e\">5</font>&lt;/B&gt; БАЛЛОВ &amp; "
                             "<font color=\"#ff1e1e\">10</font>%"));
    EXPECT_EQ(anonym.qrData(), QStringLiteral("https://l.example/j"));
}

// The height is 208 whenever there is a greeting, a recommendation or a promotion, and 100
// otherwise. A greeting is uppercased and wins over recommendations when promotions exist.
// Recommendations without promotions give a fixed two-line heading. Points show only where
// bonusEarnEnabled is true.
TEST_F(GuestPanelsTest, TheClientPanelsHeightMessageAndPoints) {
    struct Case {
        const char* what;
        Json loyalty;
        int height;
        QString message;
        bool points;
    };
    const Json recommendation{{"name", "Чизкейк"}, {"tags", Json::array()}, {"imageUrl", ""},
                              {"price", 250},      {"weight", 120},         {"weightType", "г"}};
    const Json promotion{{"name", "Лето"}, {"tags", Json::array()}, {"imageUrl", ""}};
    const std::vector<Case> cases{
        {"a message",
         {{"clientGreetingMessage", "Добрый вечер!"}, {"bonusEarnEnabled", true}},
         208,
         QStringLiteral("ДОБРЫЙ ВЕЧЕР!"),
         true},
        {"recommendations, no promotions",
         {{"recommendations", {recommendation}}},
         208,
         QStringLiteral("РЕКОМЕНДУЕМ\nПОПРОБОВАТЬ"),
         false},
        {"recommendations and promotions",
         {{"recommendations", {recommendation}},
          {"promotions", {promotion}},
          {"clientGreetingMessage", "Привет"}},
         208,
         QStringLiteral("ПРИВЕТ"),
         false},
        {"neither", {{"bonusEarnEnabled", false}}, 100, QString(), false},
    };
    // One state object is reused for every case, so each show must fully replace what the previous
    // case left behind.
    WidgetClientState client;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        show(contextWith("OrderEditScreen", "New", {QStringLiteral("Анна"), 0}, c.loyalty));
        EXPECT_TRUE(client.shown());
        EXPECT_EQ(client.panelHeight(), c.height);
        EXPECT_EQ(client.message(), c.message);
        EXPECT_EQ(client.showPoints(), c.points);
        // The name is uppercased whatever the case.
        EXPECT_EQ(client.name(), QStringLiteral("АННА"));
    }
    show(contextWith("OrderEditScreen", "New", {QStringLiteral("Анна"), 0}, {{"clientPointsTotal", 12500}}));
    // 12500 is grouped by thousands with the no-break space from the test support, not with a
    // plain space.
    EXPECT_EQ(client.pointsText(), QStringLiteral("12") + nbsp + QStringLiteral("500"));
    show(contextWith("OrderEditScreen", "New", {}));
    // An anonymous guest hides the client panel.
    EXPECT_FALSE(client.shown());
}

// The title follows the status: Bill reads as paying and Closed as paid, even on the edit screen.
// A named client gets a personal message even with zero points. Points show only for a client who
// earned more than zero, so an anonymous guest with 150 points does not see them. The gaps are
// 18/26 with points and 10/40 without.
TEST_F(GuestPanelsTest, ThePaymentCardInEachState) {
    struct Case {
        const char* what;
        AppContext context;
        QString title;
        QString message;
        bool showPoints;
        int titleGap;
        int messageGap;
    };
    const std::vector<Case> cases{
        {"paying", contextWith("OrderPayScreen", "Bill", {QStringLiteral("Анна"), 150}),
         QStringLiteral("ОПЛАТА ЗАКАЗА"), QStringLiteral("Пожалуйста, оплатите заказ"), false, 10, 40},
        {"paid, anonymous, points earned", contextWith("OrderPayScreen", "Closed", {std::nullopt, 150}),
         QStringLiteral("ЗАКАЗ ОПЛАЧЕН"), QStringLiteral("Спасибо за заказ!"), false, 10, 40},
        {"paid, client with a name", contextWith("OrderEditScreen", "Closed", {QStringLiteral("Анна"), 150}),
         QStringLiteral("ЗАКАЗ ОПЛАЧЕН"), QStringLiteral("Анна, вам начислено"), true, 18, 26},
        {"paid, client without a name", contextWith("OrderPayScreen", "Closed", {QString(), 3}),
         QStringLiteral("ЗАКАЗ ОПЛАЧЕН"), QStringLiteral("Спасибо за заказ!"), true, 18, 26},
        {"paid, client, no points", contextWith("OrderPayScreen", "Closed", {QStringLiteral("Анна"), 0}),
         QStringLiteral("ЗАКАЗ ОПЛАЧЕН"), QStringLiteral("Анна, вам начислено"), false, 10, 40},
    };
    DialogPaymentState payment;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        show(c.context);
        EXPECT_EQ(payment.title(), c.title);
        EXPECT_EQ(payment.message(), c.message);
        EXPECT_EQ(payment.showPoints(), c.showPoints);
        EXPECT_EQ(payment.titleGap(), c.titleGap);
        EXPECT_EQ(payment.messageGap(), c.messageGap);
    }
    show(contextWith("OrderPayScreen", "Closed", {QStringLiteral("Анна"), 150}));
    // The figure gets a leading plus sign. The word agrees with the number, so 150 gives баллов
    // and 2 gives балла.
    EXPECT_EQ(payment.pointsFigure(), QStringLiteral("+150"));
    EXPECT_EQ(payment.pointsWord(), QStringLiteral("баллов"));
    show(contextWith("OrderPayScreen", "Closed", {QStringLiteral("Анна"), 2}));
    EXPECT_EQ(payment.pointsWord(), QStringLiteral("балла"));

    // Texts loaded at run time replace the message template, and a template with no %s is shown
    // unchanged.
    loadTexts({{"dialogPaymentSuccessMessageClientName", "Спасибо! Баллы начислены"}});
    EXPECT_EQ(payment.message(), QStringLiteral("Спасибо! Баллы начислены"));
    // Only the first %s is filled with the name; the second stays as written.
    loadTexts({{"dialogPaymentSuccessMessageClientName", "%s, %s!"}});
    EXPECT_EQ(payment.message(), QStringLiteral("Анна, %s!"));
}

// No avatar keys give no source. The male key maps to the bundled male picture in every mode.
// Outside development, a neutral path maps to the bundled asset of the same file name. In
// development that path is resolved against the origin of the debug URL, dropping its /app path.
// If the debug URL has no host, the bundled asset is used instead. An absolute address, whatever
// the case of its scheme, is kept as it is.
TEST_F(GuestPanelsTest, TheProfilePlaceholderByDesignAndMode) {
    struct Case {
        const char* what;
        Json design;
        bool useBackEndConfig;
        QString debugUrl;
        QString source;
    };
    const std::vector<Case> cases{
        {"no avatars", Json::object(), false, QString(), QString()},
        {"no avatars, development", Json::object(), true, QStringLiteral("https://config.example/app"),
         QString()},
        {"male only",
         {{"avatar_placeholder_male", "img/m.png"}},
         false,
         QString(),
         QStringLiteral("qrc:/assets/images/profile_male.svg")},
        {"male only, development",
         {{"avatar_placeholder_male", "img/m.png"}},
         true,
         QStringLiteral("https://config.example/app"),
         QStringLiteral("qrc:/assets/images/profile_male.svg")},
        {"neutral",
         {{"avatar_placeholder_neutral", "/media/avatars/neutral.svg"}},
         false,
         QStringLiteral("https://config.example/app"),
         QStringLiteral("qrc:/assets/images/neutral.svg")},
        {"neutral, development",
         {{"avatar_placeholder_neutral", "/media/avatars/neutral.svg"}},
         true,
         QStringLiteral("https://config.example/app"),
         QStringLiteral("https://config.example/media/avatars/neutral.svg")},
        {"neutral, development without a host",
         {{"avatar_placeholder_neutral", "/media/neutral.png"}},
         true,
         QStringLiteral("not an address"),
         QStringLiteral("qrc:/assets/images/neutral.png")},
        {"neutral absolute, development",
         {{"avatar_placeholder_neutral", "HTTPS://cdn.example/n.png"}},
         true,
         QStringLiteral("https://config.example/app"),
         QStringLiteral("HTTPS://cdn.example/n.png")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The placeholder is worked out from the design and the mode alone, without any view model
        // or context.
        EXPECT_EQ(WidgetProfileImageState::placeholderFor(DesignConfig::fromJson(JsonReader(c.design)),
                                                          c.useBackEndConfig, c.debugUrl),
                  c.source);
    }
}
