/*
 * Tests the objects behind the order screen: rows built from order items, the row model's updates,
 * the order title and promo block, the price column width, the summary figures and the animated
 * counter's text. JSON order items are built by small helpers, wrapped into a context and applied
 * through the context holder; the states are then read straight away. The first test instead calls
 * setContext directly and runs posted MetaCall events by hand, which shows that rebuilding happens
 * on a later event-loop turn. describe flattens a built line into strings, so expected rows read
 * as a short table.
 */
#include "ContextJson.h"
#include "OrderLinesModel.h"
#include "Registry.h"
#include "ServiceAppContext.h"
#include "ServiceDisplayScale.h"
#include "UiTestSupport.h"
#include "WidgetAnimatedCounterState.h"
#include "WidgetOrderState.h"
#include "WidgetOrderSummaryState.h"

#include <QFontMetricsF>
#include <QSignalSpy>
#include <cmath>
#include <functional>

namespace {

// price and cost are set to the same value; quantity and cost are Json so callers can pass decimal
// strings such as "0.125" or "1234567.50" that keep every written digit.
Json product(const char* name, Json quantity, Json cost, Json modifiers = Json::array()) {
    return {
        {"name", name}, {"quantity", quantity}, {"price", cost}, {"cost", cost}, {"modifiers", modifiers}};
}
Json modifier(const char* name, Json quantity, Json cost) {
    return {{"name", name}, {"quantity", quantity}, {"price", cost}, {"cost", cost}};
}
// itemType 1 is a plain line with one product; compoundLine below uses itemType 2 and adds a
// secondary product.
Json line(Json primary, Json modifiers = Json::array()) {
    return {{"itemType", 1}, {"primary", primary}, {"modifiers", modifiers}};
}
Json compoundLine(Json primary, Json secondary, Json modifiers = Json::array()) {
    return {{"itemType", 2}, {"primary", primary}, {"secondary", secondary}, {"modifiers", modifiers}};
}

// "kind:name|quantity|amount" for each part, so a table reads like the screen.
QStringList describe(const OrderLine& line) {
    // Parts without a price keep only kind:name; headers, dividers, a compound line's head and a
    // modifier with quantity 0 all show up that way, for example "divider:" with an empty name.
    QStringList parts;
    for (const OrderLinePart& part : line.parts) {
        QString text = part.kind + QLatin1Char(':') + part.name;
        if (part.hasPrice)
            text += QLatin1Char('|') + part.quantity + QLatin1Char('|') + part.amount;
        parts.push_back(text);
    }
    return parts;
}
} // namespace

// The objects behind the order view and its summary, fed through the context holder.
class OrderViewModelTest : public UiTest {
protected:
    void setOrder(Json order, const char* rule = "Down") {
        // Each call sends a complete context, with orderOpened set and the rounding rule, "Down"
        // unless given, and goes through AppContext::parse on the dumped text.
        Json context{{"orderOpened", true}, {"roundingRule", rule}, {"order", std::move(order)}};
        applyContext(AppContext::parse(context.dump()));
    }
    static Json orderOf(Json lines) { return {{"orderItems", std::move(lines)}}; }
    // Line i costs 100 + i, so every line differs and a shifted row can be recognised by its
    // amount; after index 50 is removed, row 50 shows 151.
    static Json manyLines(int count) {
        Json lines = Json::array();
        for (int i = 0; i < count; ++i)
            lines.push_back(line(product("Суп", 1, 100 + i)));
        return lines;
    }
};

// Contexts come faster than frames in a burst: the views rebuild once per turn of the event loop,
// never inside setContext, and then for the newest context.
TEST_F(OrderViewModelTest, SeveralContextsInOneTurnRebuildTheViewsOnceForTheNewest) {
    WidgetOrderSummaryState summary;
    QSignalSpy changed(&summary, &WidgetOrderSummaryState::changed);
    // All three contexts arrive within one turn of the event loop.
    for (int cost : {100, 200, 300}) {
        Json context{{"orderOpened", true}, {"order", orderOf({line(product("Суп", 1, cost))})}};
        di.get<ServiceAppContext>().setContext(AppContext::parse(context.dump()));
    }
    // Nothing is announced from inside setContext.
    EXPECT_EQ(changed.size(), 0);
    // Running the queued MetaCall events performs the one rebuild, which reads the newest context:
    // 300, not 100 or 200.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(summary.costText(), QStringLiteral("300"));
}

TEST_F(OrderViewModelTest, EachKindOfLineBecomesItsRows) {
    struct Case {
        const char* what;
        Json item;
        QStringList parts;
    };
    // Read from the cases: names are upper-cased, quantity 1 shows empty, amounts group thousands
    // with a no-break space (1250 becomes "1 250"), and bracketed fragments vanish with their
    // blanks from product names ("Суп [острый] дня [new]" becomes "СУПДНЯ") but stay in modifier
    // names ("СЫР [X]"). Paid modifiers show "+ 50", free ones "0", and one with quantity 0 has no
    // price part.
    const std::vector<Case> cases{
        {"a single piece shows no quantity", line(product("Борщ", 1, 390)), {"product:БОРЩ||390"}},
        {"two and none show their quantity", line(product("Чай", 2, 100)), {"product:ЧАЙ|2|100"}},
        {"a weighed quantity", line(product("Салат", "0.125", "12.5")), {"product:САЛАТ|0.125|12.50"}},
        {"quantity 0 is shown", line(product("Хлеб", 0, 0)), {"product:ХЛЕБ|0|0"}},
        {"bracketed fragments go with their blanks",
         line(product("Суп [острый] дня [new]", 1, 1250)),
         {"product:СУПДНЯ||1" + nbsp + "250"}},
        {"a name that is one bracketed fragment is empty", line(product("[Комбо]", 1, 10)), {"product:||10"}},
        {"modifiers: paid, free with quantity 2, and none added",
         line(product("Пицца", 1, 500,
                      {modifier("Сыр [x]", 1, 50), modifier("Соус", 2, 0), modifier("Без лука", 0, 0)})),
         {"product:ПИЦЦА||500", "modifiersHeader:Добавки", "modifier:СЫР [X]|1|+ 50", "modifier:СОУС|2|0",
          "modifier:БЕЗ ЛУКА"}},
        {"an empty second half is a plain line: line and product modifiers in one block",
         compoundLine(product("Латте", 1, 200, {modifier("Сироп", 1, 40)}), product("", 1, 0),
                      {modifier("С собой", 1, 0)}),
         {"product:ЛАТТЕ||200", "modifiersHeader:Добавки", "modifier:С СОБОЙ|1|0", "modifier:СИРОП|1|+ 40"}},
        {"a two-part product: the name, the line's modifiers, then both parts",
         compoundLine(product("Пицца ½", "0.5", 360, {modifier("Борт", 1, 90)}),
                      product("Пепперони ½", "0.5", 410), {modifier("Соус", 1, 45)}),
         {"product:ПИЦЦА ½", "modifiersHeader:Добавки", "modifier:СОУС|1|+ 45",
          "divider:", "product:ПИЦЦА ½|0.50|360", "modifiersHeader:Добавки", "modifier:БОРТ|1|+ 90",
          "divider:", "product:ПЕППЕРОНИ ½|0.50|410"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The two flags mark the line as first and last in the list, as expectFresh passes them (i
        // == 0, i == size - 1); both false here gives a middle line.
        const OrderLine built =
            OrderLine::from(ContextJson::read<OrderItem>(JsonReader(c.item)), false, false);
        EXPECT_EQ(describe(built), c.parts);
    }
}

TEST_F(OrderViewModelTest, GapsAndIndentsPlaceTheRows) {
    const Json compound = compoundLine(product("Пицца", "0.5", 360, {modifier("Борт", 1, 90)}),
                                       product("Пепперони", "0.5", 410));
    const OrderItem item = ContextJson::read<OrderItem>(JsonReader(compound));
    const OrderLine first = OrderLine::from(item, true, false);
    const OrderLine middle = OrderLine::from(item, false, false);
    const OrderLine last = OrderLine::from(item, false, true);
    // No line modifiers: the head shows the name alone, then the indented parts.
    std::vector<std::pair<int, int>> placed;
    for (const OrderLinePart& part : middle.parts)
        placed.emplace_back(part.gapAbove, part.indent);
    // Seven parts as (gapAbove, indent): the head at indent 0, the dividers and halves at indent
    // 20, and the first half's modifier header and modifier at indent 40.
    const std::vector<std::pair<int, int>> expected{{12, 0},  {20, 20}, {32, 20}, {10, 40},
                                                    {15, 40}, {20, 20}, {32, 20}};
    EXPECT_EQ(placed, expected);
    // The first line drops the gap above its head, and its third part has a gap of 20 where the
    // middle line's has 32.
    EXPECT_EQ(first.parts[0].gapAbove, 0);
    EXPECT_EQ(first.parts[2].gapAbove, 20);
    EXPECT_EQ(middle.bottomGap, 12);
    EXPECT_EQ(last.bottomGap, 0);
    const OrderItem withModifiers =
        ContextJson::read<OrderItem>(JsonReader(line(product("Чай", 1, 10, {modifier("Мёд", 1, 5)}))));
    EXPECT_EQ(OrderLine::from(withModifiers, false, false).bottomGap, 17);
}

TEST_F(OrderViewModelTest, TheTitleCarriesTheNumberAsReceivedAfterUpperCasing) {
    WidgetOrderState state;
    // Before any context the title is the bare word and the model has no rows.
    EXPECT_EQ(state.title(), QStringLiteral("ЗАКАЗ"));
    EXPECT_EQ(state.lines()->rowCount(), 0);
    Json order = orderOf(Json::array());
    order["number"] = "a-17";
    setOrder(order);
    // The number is appended exactly as received: the word is upper-cased but "a-17" stays lower
    // case.
    EXPECT_EQ(state.title(), QStringLiteral("ЗАКАЗ a-17"));
    loadDesign({{"preset", "basic"}, {"caps", false}});
    // A design without capitals changes the word and leaves the number as it was.
    EXPECT_EQ(state.title(), QStringLiteral("Заказ a-17"));
}

// A context that changes a line leaves the title and the promo block's bindings alone: each is
// announced only when what it tells changes (a new design always changes them).
TEST_F(OrderViewModelTest, TheTitleAndThePromoBlockAreAnnouncedOnlyWhenTheyChange) {
    WidgetOrderState state;
    QSignalSpy title(&state, &WidgetOrderState::titleChanged);
    QSignalSpy promo(&state, &WidgetOrderState::changed);
    Json order = orderOf(manyLines(3));
    order["number"] = "17";
    order["loyalty"] = {{"loyaltyEnabled", true}, {"bonusEarnEnabled", true}, {"orderPointsEarned", 87}};
    setOrder(order);
    struct Step {
        const char* what;
        std::function<void()> change;
        int titles, promos;
    };
    // Each step edits the same order, which keeps its number, loyalty and earlier edits, so the
    // counts are for that one step: a quantity or an identical context announce nothing, the
    // number announces the title, and the points or a different order id announce the promo block.
    const std::vector<Step> steps{
        {"a line's quantity", [&] { order["orderItems"][1]["primary"]["quantity"] = 4; }, 0, 0},
        {"the same context again", [] {}, 0, 0},
        {"the number", [&] { order["number"] = "18"; }, 1, 0},
        {"the points", [&] { order["loyalty"]["orderPointsEarned"] = 90; }, 0, 1},
        {"another order", [&] { order["id"] = "other"; }, 0, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Spies are cleared so each step counts only its own signals.
        title.clear();
        promo.clear();
        step.change();
        setOrder(order);
        EXPECT_EQ(title.size(), step.titles);
        EXPECT_EQ(promo.size(), step.promos);
    }
    title.clear();
    promo.clear();
    // A design load announces both exactly once even though the order did not change.
    loadDesign({{"preset", "basic"}, {"caps", false}});
    EXPECT_EQ(title.size(), 1);
    EXPECT_EQ(promo.size(), 1);
    EXPECT_EQ(state.title(), QStringLiteral("Заказ 18"));
}

TEST_F(OrderViewModelTest, ThePromoBlockFollowsTheLoyaltyFlags) {
    struct Case {
        const char* what;
        Json loyalty;
        bool client;
        bool showPromo, showBonus, promotionsOn, bonusOn;
        QString count, prefix, bonusLabel;
    };
    // Read from the cases: bonusPrefix "+ " and bonusHighlighted come only with points above zero,
    // the count follows promotionsApplied, and the bonus label depends on whether the order has a
    // client: the two cases with a client share one label, the two without share the other.
    const std::vector<Case> cases{
        {"loyalty off",
         {{"loyaltyEnabled", false}, {"bonusEarnEnabled", true}},
         false,
         false,
         true,
         false,
         false,
         "0",
         "",
         "ВЫ МОГЛИ БЫ НАКОПИТЬ"},
        {"no earning: promotions only",
         {{"loyaltyEnabled", true}, {"promotionsApplied", 2}},
         true,
         true,
         false,
         true,
         false,
         "2",
         "",
         "НАЧИСЛИТСЯ БАЛЛОВ"},
        {"zero points: plain and without a plus",
         {{"loyaltyEnabled", true}, {"bonusEarnEnabled", true}, {"orderPointsEarned", 0}},
         true,
         true,
         true,
         false,
         false,
         "0",
         "",
         "НАЧИСЛИТСЯ БАЛЛОВ"},
        {"points earned",
         {{"loyaltyEnabled", true}, {"bonusEarnEnabled", true}, {"orderPointsEarned", 87}},
         false,
         true,
         true,
         false,
         true,
         "0",
         "+ ",
         "ВЫ МОГЛИ БЫ НАКОПИТЬ"},
    };
    // One state object serves every case, so each case also checks that nothing from the previous
    // order lingers.
    WidgetOrderState state;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Json order = orderOf(Json::array());
        order["loyalty"] = c.loyalty;
        if (c.client)
            order["client"] = {{"name", "Анна"}};
        setOrder(order);
        EXPECT_EQ(state.showPromo(), c.showPromo);
        EXPECT_EQ(state.showBonus(), c.showBonus);
        EXPECT_EQ(state.promotionsHighlighted(), c.promotionsOn);
        EXPECT_EQ(state.bonusHighlighted(), c.bonusOn);
        EXPECT_EQ(state.promotionsCount(), c.count);
        EXPECT_EQ(state.bonusPrefix(), c.prefix);
        EXPECT_EQ(state.bonusLabel(), c.bonusLabel);
    }
}

TEST_F(OrderViewModelTest, ANewContextTouchesOnlyTheRowsThatChanged) {
    WidgetOrderState state;
    OrderLinesModel& model = *state.lines();
    Json lines = manyLines(200);
    setOrder(orderOf(lines));
    ASSERT_EQ(model.rowCount(), 200);

    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // rowsInserted and rowsRemoved carry (parent, first, last), so arguments 1 and 2 give the row
    // range.
    const auto rowsOf = [](const QSignalSpy& spy, int i) {
        return std::pair(spy[i][1].toInt(), spy[i][2].toInt());
    };
    const auto changedRows = [&](int i) {
        return std::pair(changed[i][0].toModelIndex().row(), changed[i][1].toModelIndex().row());
    };
    // dataChanged's third argument lists the roles that changed.
    const auto changedRoles = [&](int i) { return changed[i][2].value<QList<int>>(); };

    // One line more: one new row, and the old last line gains its bottom gap and divider, its rows
    // unchanged (the view keeps their items).
    lines.push_back(line(product("Морс", 1, 180)));
    setOrder(orderOf(lines));
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(rowsOf(inserted, 0), std::pair(200, 200));
    ASSERT_EQ(changed.size(), 1);
    // Only the former last row changes, and only in isLast and bottomGap, so the view can keep its
    // items.
    EXPECT_EQ(changedRows(0), std::pair(199, 199));
    EXPECT_EQ(changedRoles(0), (QList<int>{OrderLinesModel::isLastRole, OrderLinesModel::bottomGapRole}));
    EXPECT_EQ(model.lines()[200].parts[0].name, QStringLiteral("МОРС"));

    // A line changed in the middle: that row only.
    lines[100]["primary"]["quantity"] = 3;
    setOrder(orderOf(lines));
    ASSERT_EQ(changed.size(), 2);
    EXPECT_EQ(changedRows(1), std::pair(100, 100));
    // A quantity change in row 100 is reported as a change of partsRole on that row alone.
    EXPECT_EQ(changedRoles(1), QList<int>{OrderLinesModel::partsRole});
    EXPECT_EQ(model.lines()[100].parts[0].quantity, QStringLiteral("3"));

    // A line removed in the middle: one row goes, the others stay.
    lines.erase(lines.begin() + 50);
    setOrder(orderOf(lines));
    ASSERT_EQ(removed.size(), 1);
    // 201 rows less the one removed gives 200.
    EXPECT_EQ(model.rowCount(), 200);
    EXPECT_EQ(model.lines()[50].parts[0].amount, QStringLiteral("151"));

    // The same context again: nothing.
    const qsizetype signals = inserted.size() + removed.size() + changed.size();
    setOrder(orderOf(lines));
    EXPECT_EQ(inserted.size() + removed.size() + changed.size(), signals);
    // No step above resets the model: every update is reported as insertions, removals or changes.
    EXPECT_EQ(reset.size(), 0);
}

// A new context keeps the lines of unchanged items as they were formatted; whatever changed in an
// item, or in its place at the ends of the list, or in the design, the line is formatted anew.
TEST_F(OrderViewModelTest, EveryLineReadsAsItsItemAfterEachChange) {
    const Json base =
        Json::array({line(product("Суп", 1, 100)),
                     line(product("Пицца", 1, 500, {modifier("Сыр", 1, 50), modifier("Соус", 2, 0)}),
                          {modifier("С собой", 1, 0)}),
                     compoundLine(product("Пицца ½", "0.5", 360), product("Пепперони ½", "0.5", 410)),
                     line(product("Чай", 2, 80)), line(product("Морс", 1, 180))});
    struct Case {
        const char* what;
        std::function<void(Json&)> edit;
    };
    // Edits cover each field of a line, the second half emptied, and lines added, removed or
    // swapped at either end or in the middle; each case starts from a fresh state and the base
    // order.
    const std::vector<Case> cases{
        {"a name", [](Json& l) { l[3]["primary"]["name"] = "Кофе"; }},
        {"a quantity", [](Json& l) { l[3]["primary"]["quantity"] = 3; }},
        {"a cost", [](Json& l) { l[0]["primary"]["cost"] = "100.5"; }},
        {"a product's modifier", [](Json& l) { l[1]["primary"]["modifiers"][0]["cost"] = 70; }},
        {"a modifier's name", [](Json& l) { l[1]["primary"]["modifiers"][1]["name"] = "Кетчуп"; }},
        {"a line's modifier", [](Json& l) { l[1]["modifiers"][0]["quantity"] = 0; }},
        {"the second half", [](Json& l) { l[2]["secondary"]["name"] = "Маргарита ½"; }},
        {"the second half emptied", [](Json& l) { l[2]["secondary"] = product("", 1, 0); }},
        {"a line before the first", [](Json& l) { l.insert(l.begin(), line(product("Хлеб", 1, 30))); }},
        {"a line in the middle", [](Json& l) { l.insert(l.begin() + 2, line(product("Хлеб", 1, 30))); }},
        {"the last line removed", [](Json& l) { l.erase(l.end() - 1); }},
        {"the first line removed", [](Json& l) { l.erase(l.begin()); }},
        {"two lines swapped", [](Json& l) { std::swap(l[0], l[3]); }},
        {"every line the same", [](Json&) {}},
    };
    const auto expectFresh = [](WidgetOrderState& state) {
        const QList<OrderItem>& items = di.get<ServiceAppContext>().context()->order->orderItems;
        const QList<OrderLine>& lines = state.lines()->lines();
        ASSERT_EQ(lines.size(), items.size());
        // Every line must equal one built anew from its item with its first and last flags, so a
        // line that reaches or leaves an end of the list cannot keep its old gaps.
        for (qsizetype i = 0; i < items.size(); ++i)
            EXPECT_EQ(lines[i], OrderLine::from(items[i], i == 0, i == items.size() - 1)) << "line " << i;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WidgetOrderState state;
        setOrder(orderOf(base));
        Json edited = base;
        c.edit(edited);
        setOrder(orderOf(edited));
        expectFresh(state);
    }
    // The same order in a design without capitals.
    WidgetOrderState state;
    setOrder(orderOf(base));
    loadDesign({{"preset", "basic"}, {"caps", false}});
    expectFresh(state);
    // Under the design without capitals the name is formatted again instead of kept from the
    // earlier text.
    EXPECT_EQ(state.lines()->lines()[0].parts[0].name, QStringLiteral("Суп"));
}

TEST_F(OrderViewModelTest, ThePriceColumnIsTheWidestPriceOfTheWholeOrder) {
    WidgetOrderState state;
    QFont font;
    font.setPixelSize(20);
    const QVariantMap style{{QStringLiteral("font"), font}};
    state.setPriceStyle(style);
    state.setModifierPriceStyle(style);
    // Short prices keep the 70-unit minimum.
    setOrder(orderOf(manyLines(3)));
    // The width is the design's 70-unit minimum scaled for the display and rounded up.
    EXPECT_DOUBLE_EQ(state.priceWidth(), std::ceil(di.get<ServiceDisplayScale>().w(70)));
    // A long price far down the list widens every cell.
    Json lines = manyLines(150);
    lines.push_back(line(product("Банкет", 1, "1234567.50")));
    setOrder(orderOf(lines));
    const QFontMetricsF metrics(font);
    // The measured text groups with no-break spaces and ends in " ₽", though the order sent
    // "1234567.50".
    const double widest = metrics.horizontalAdvance(QStringLiteral("1") + nbsp + QStringLiteral("234") +
                                                    nbsp + QStringLiteral("567.50 ₽"));
    EXPECT_NEAR(state.priceWidth(), widest, 1.5);
    // A larger font measures every price again: no width of the smaller one is kept.
    font.setPixelSize(40);
    state.setPriceStyle({{QStringLiteral("font"), font}});
    // Doubling the pixel size roughly doubles the width, so no width measured with the old font is
    // reused.
    EXPECT_NEAR(state.priceWidth(), 2 * widest, 3);
}

// Every figure of the summary as the guest reads it, and the total that the rows add up to: points
// are the decimals they were written as, cut to cents in their row and in the total alike; a counter's
// last frame reads as the exact total rounded, never as its binary neighbour.
TEST_F(OrderViewModelTest, TheSummaryFiguresAndTheTotalUnderEachRule) {
    struct Case {
        const char* rule;
        const char* cost;
        const char* discount;
        double pointsSpent;
        const char* pointsText;
        const char* totalText; // the counter's text, "." between digit groups, without " ₽"
        const char* discountText;
    };
    // Worked examples: 1000 − 100.40 = 899.60 shows 899 under Down, 900 under Up and 899.60 under
    // None. Points are cut, not rounded: 2.675 shows 2.67 and the total is 1000 − 2.67 = 997.33. A
    // discount of 150.505 rounds to 150.51, a tie away from zero, and 1000 − 150.505 = 849.495
    // gives 849.50. Cost 1249.999 gives 1250 under None and Up and 1249 under Down.
    const std::vector<Case> cases{
        {"Down", "1000", "100.40", 0, "0", "899", "100.40"},
        {"Up", "1000", "100.40", 0, "0", "900", "100.40"},
        {"None", "1000", "100.40", 0, "0", "899.60", "100.40"},
        {"Down", "1000", "0", 200.0, "200", "800", "0"},
        // Points: the row cuts what was written; the total takes away what the row shows.
        {"None", "1000", "0", 0.29, "0.29", "999.71", "0"},
        {"Down", "1000", "0", 0.29, "0.29", "999", "0"},
        {"Up", "1000", "0", 0.29, "0.29", "1.000", "0"},
        {"None", "1000", "0", 1.15, "1.15", "998.85", "0"},
        {"None", "1000", "0", 2.675, "2.67", "997.33", "0"},
        {"Down", "1000", "0", 2.675, "2.67", "997", "0"},
        {"Up", "1000", "0", 2.675, "2.67", "998", "0"},
        {"None", "1000", "0", 0.005, "0", "1.000", "0"},
        {"Up", "1000", "0", 0.005, "0", "1.000", "0"},
        {"None", "1000", "0", 0.555, "0.55", "999.45", "0"},
        // Three decimals: to the nearest cent (a tie away from zero) where the rule keeps cents.
        {"None", "1249.999", "0", 0, "0", "1.250", "0"},
        {"Down", "1249.999", "0", 0, "0", "1.249", "0"},
        {"Up", "1249.999", "0", 0, "0", "1.250", "0"},
        {"None", "1000", "150.505", 0, "0", "849.50", "150.51"},
        {"Down", "1000", "150.505", 0, "0", "849", "150.51"},
        {"None", "1000", "0.125", 0.29, "0.29", "999.59", "0.13"},
        {"Up", "1000", "10.004", 1.15, "1.15", "989", "10"},
    };
    // One summary state is reused across cases, so stale figures from an earlier case would show
    // here.
    WidgetOrderSummaryState summary;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rule) + " cost " + c.cost + " discount " + c.discount + " points " +
                     std::to_string(c.pointsSpent));
        Json order = orderOf({line(product("Сет", 1, c.cost))});
        order["discountAmount"] = c.discount;
        order["loyalty"] = {{"orderPointsSpent", c.pointsSpent}};
        setOrder(order, c.rule);
        EXPECT_EQ(summary.pointsText(), QString::fromLatin1(c.pointsText));
        // The separator is ".", so "1.000" is one thousand with grouped digits, not a decimal
        // fraction.
        EXPECT_EQ(WidgetAnimatedCounterState::format(summary.totalValue(), summary.totalPrecision(), {}, {},
                                                     QStringLiteral(".")),
                  QString::fromLatin1(c.totalText));
        EXPECT_EQ(WidgetAnimatedCounterState::format(summary.discountValue(), summary.discountPrecision(), {},
                                                     {}, QStringLiteral(" ")),
                  QString::fromLatin1(c.discountText));
    }
    // After the loop the last case is in force: cost 1000 with a no-break space, and its 1.15
    // points keep the points row highlighted.
    EXPECT_EQ(summary.costText(), QStringLiteral("1") + nbsp + QStringLiteral("000"));
    EXPECT_TRUE(summary.pointsHighlighted());
    Json noDiscount = orderOf({line(product("Сет", 1, "1249.999"))});
    noDiscount["loyalty"] = {{"orderPointsSpent", 0.29}};
    setOrder(noDiscount);
    // The cost row shows every digit the till sent.
    EXPECT_EQ(summary.costText(), QStringLiteral("1") + nbsp + QStringLiteral("249.999"));
    // With no discount there is no highlight and no prefix.
    EXPECT_FALSE(summary.discountHighlighted());
    EXPECT_EQ(summary.discountPrefix(), QString());

    Json order = orderOf({line(product("Банкет", 1, 12500))});
    order["discountAmount"] = "150.50";
    order["loyalty"] = {{"orderPointsSpent", 0}};
    setOrder(order);
    EXPECT_EQ(summary.costText(), QStringLiteral("12") + nbsp + QStringLiteral("500"));
    // A discount of 150.50 gets the dash prefix, two decimals and the value 150.5; zero points
    // show "0" without a highlight.
    EXPECT_EQ(summary.discountPrefix(), QStringLiteral("—"));
    EXPECT_EQ(summary.discountPrecision(), 2);
    EXPECT_DOUBLE_EQ(summary.discountValue(), 150.5);
    EXPECT_EQ(summary.pointsText(), QStringLiteral("0"));
    EXPECT_FALSE(summary.pointsHighlighted());

    // Without any context the total is rounded down.
    di.get<ServiceAppContext>().clear();
    // A default AppContext has no order and its default rule rounds down: an empty order gives 0
    // and 99.90 gives 99.
    EXPECT_EQ(WidgetOrderSummaryState::roundedTotal(AppContext().order.value_or(Order()),
                                                    AppContext().roundingRule),
              Decimal(0));
    const Order withCents =
        ContextJson::read<Order>(Json(orderOf({line(product("Сок", 1, "99.90"))})).dump());
    EXPECT_EQ(WidgetOrderSummaryState::roundedTotal(withCents, AppContext().roundingRule), Decimal(99));
}

TEST_F(OrderViewModelTest, TheCounterGroupsOnlyTheIntegerDigits) {
    struct Case {
        double value;
        int precision;
        const char* prefix;
        const char* suffix;
        const char* separator;
        const char* text;
    };
    // Only the integer part is grouped: 1250.5 at precision 2 reads "1.250.50", the last "." being
    // the decimal point. 999.996 rounds up to 1000.00, which then gains a group separator.
    const std::vector<Case> cases{
        {12500, 0, "", " ₽", ".", "12.500 ₽"},
        {1234567, 0, "", "", ".", "1.234.567"},
        {1250.5, 2, "", "", ".", "1.250.50"},
        {150.5, 2, "—", "", " ", "—150.50"},
        {87, 0, "+ ", "", " ", "+ 87"},
        {0, 0, "", "", " ", "0"},
        {999.996, 2, "", "", " ", "1 000.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WidgetAnimatedCounterState::format(c.value, c.precision, QString::fromUtf8(c.prefix),
                                                     QString::fromUtf8(c.suffix),
                                                     QString::fromUtf8(c.separator)),
                  QString::fromUtf8(c.text));
}
