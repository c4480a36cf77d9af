/*
 * Keeps the bar's pages as a list model for the view. initAllItems rebuilds the pages from the app
 * context, diffs them against the current rows and announces only the rows that changed, were
 * added or were removed. updateDishes then places every recommendations page's cards in dishArea,
 * fits each dish name in its card and stores the smallest size as dishNameSize. DishesRole data is
 * built on demand from the same cards and that shared size. Context changes, design updates and a
 * new dishArea drive these steps, and revision grows with every row signal.
 */
#include "WidgetPromoBarState.h"

#include "ContextChangeListener.h"
#include "EventAppContextChanged.h"
#include "EventDesignUpdate.h"
#include "Log.h"
#include "Registry.h"
#include "ServiceAppContext.h"
#include "ServiceDishImages.h"
#include "ServiceDisplayScale.h"
#include "ServiceHalvexDesign.h"
#include "ToolsEventBus.h"
#include "ToolsMapperDecimal.h"
#include "ToolsRichText.h"

#include <QTimer>

namespace {
// Card measures in units of the card width / 176.
constexpr double cardUnitWidth = 176;
// The picture, the name size and the normal padding scale with u. The single card's padding and
// the two gaps below the name stay fixed pixels.
constexpr double pictureHeight = 135;
constexpr double nameSize = 12;
constexpr double singlePadding = 40;
constexpr double padding = 16;
constexpr double nameToPrice = 10;
constexpr double singleBottomGap = 14;

QList<Recommendation> recommendations() {
    return di.get<ServiceAppContext>().getRecommendations();
}

QString sizeText(const Recommendation& dish) {
    QString text;
    // A weight of zero or less is left out, which leaves only the unit if one is given.
    if (dish.weight.sign() > 0)
        text = ToolsMapperDecimal::roundPrice_optionalDot(dish.weight);
    if (!dish.weightType.isEmpty())
        text += QLatin1Char(' ') + dish.weightType;
    return text;
}
} // namespace

WidgetPromoBarState::WidgetPromoBarState(QObject* parent)
    : QAbstractListModel(parent) {
    // Every row signal, including those this model emits itself, raises the revision by one.
    const auto bump = [this] {
        ++m_revision;
        Q_EMIT revisionChanged();
    };
    connect(this, &QAbstractItemModel::dataChanged, this, bump);
    connect(this, &QAbstractItemModel::rowsInserted, this, bump);
    connect(this, &QAbstractItemModel::rowsRemoved, this, bump);
    auto& bus = di.get<ToolsEventBus>();
    new ContextChangeListener([this] { initAllItems(); }, this);
    // Upper-casing of the dish names follows the design.
    m_designSubscription =
        bus.subscribe<EventDesignUpdate>([this](const EventDesignUpdate&) { updateDishes(true); });
    // Pages are built at construction, not only when the context changes.
    initAllItems();
}

WidgetPromoBarState::~WidgetPromoBarState() {
    // Unsubscribing stops the bus from calling the lambda, which captures this, after destruction.
    m_designSubscription->unsubscribe();
}

void WidgetPromoBarState::initAllItems() {
    const QList<PromoBarPage> pages =
        PromoBarPages::initAllItems(di.get<ServiceAppContext>().getPromotions(), recommendations());
    const bool wasSingle = singlePromotion();
    const int oldCount = count();
    // Rows present in both lists are compared in place, and only the differing rows are replaced
    // and announced.
    const qsizetype kept = std::min(pages.size(), m_pages.size());
    for (qsizetype row = 0; row < kept; ++row) {
        if (pages[row] == m_pages[row])
            continue;
        m_pages[row] = pages[row];
        Q_EMIT dataChanged(index(int(row)), index(int(row)));
    }
    // The extra rows are then appended or cut at the end, inside the begin/end calls so that views
    // stay in step.
    if (pages.size() > m_pages.size()) {
        beginInsertRows(QModelIndex(), int(m_pages.size()), int(pages.size() - 1));
        m_pages.append(pages.mid(m_pages.size()));
        endInsertRows();
    } else if (pages.size() < m_pages.size()) {
        beginRemoveRows(QModelIndex(), int(pages.size()), int(m_pages.size() - 1));
        m_pages.resize(pages.size());
        endRemoveRows();
    }
    // singlePromotion shares countChanged, so a flip with an unchanged count still signals.
    if (oldCount != count() || wasSingle != singlePromotion())
        Q_EMIT countChanged();
    // Changed rows are already announced, so all rows are announced again only if the shared size
    // moved.
    updateDishes(false);
}

bool WidgetPromoBarState::singlePromotion() const {
    return std::count_if(m_pages.begin(), m_pages.end(),
                         [](const PromoBarPage& page) { return page.promotion.has_value(); }) == 1;
}

void WidgetPromoBarState::setDishArea(QSizeF area) {
    if (area == m_dishArea)
        return;
    m_dishArea = area;
    Q_EMIT dishAreaChanged();
    // A new area moves every card, so every page's dishes are announced even when the shared size
    // stays the same.
    updateDishes(true);
}

QList<QRectF> WidgetPromoBarState::cardRects(int count, QSizeF area) const {
    const auto& scale = di.get<ServiceDisplayScale>();
    // The gap is 10 by 10, passed through the display scale on each axis.
    return PromoBarPages::cardRects(count, area, QSizeF(scale.w(10), scale.h(10)));
}

QFont WidgetPromoBarState::dishNameFont() {
    TextStyle style = di.get<ServiceHalvexDesign>().configSwitch(
        [](const DesignConfigBasic& r) { return r.style(BasicPreset::Style::styleSmall12); },
        [](const DesignConfigClassic& r) { return r.style(ClassicPreset::Style::styleSmall12); },
        [](const DesignConfigModern& r) { return r.style(ModernPreset::Style::styleSmall12); });
    // Sets the variable-font axes to weight 600 and width 80; the style's size is replaced later.
    style.fontVariations = {{QStringLiteral("wght"), 600}, {QStringLiteral("wdth"), 80}};
    return style.toFont();
}

WidgetPromoBarState::CardLayout WidgetPromoBarState::cardLayout(QSizeF size, bool single) {
    const double u = size.width() / cardUnitWidth;
    const double p = single ? singlePadding : padding * u;
    // The price grows with both the card and the display scale, while the name's starting size
    // grows with the card only.
    const double priceSize = nameSize * u * di.get<ServiceDisplayScale>().scaleF();
    // Under the picture: a gap of p, the name, a gap, the price row, the single card's gap, p.
    const double nameHeight = size.height() - pictureHeight * u - p - nameToPrice -
                              priceSize * DishNameSizeGroup::lineHeight - (single ? singleBottomGap : 0) - p;
    // Example: a 191.6×245 card at scale 1 gives u ≈ 1.089, p ≈ 17.4, a picture of 147, a price
    // size of 13.1, a name box of about 156.8×37.9 and a name size of about 13.1.
    return {u, p, pictureHeight * u, priceSize, QSizeF(size.width() - 2 * p, nameHeight)};
}

DishNameSizeGroup::Name WidgetPromoBarState::dishName(const Recommendation& dish, QSizeF card, bool single) {
    const CardLayout layout = cardLayout(card, single);
    // The text is measured in the same prepared and cased form that dishesOf hands to the view.
    return {di.get<ServiceHalvexDesign>().toUpperCaseIfDefault(ToolsRichText::prepareDishName(dish.name)),
            layout.nameBox, nameSize * layout.unit};
}

QFont WidgetPromoBarState::priceFont(double size) {
    const auto& design = di.get<ServiceHalvexDesign>();
    TextStyle style = design.configSwitch(
        [](const DesignConfigBasic& r) {
            // Only the basic preset's price sets the weight and width axes.
            TextStyle basic = r.style(BasicPreset::Style::styleSmall12);
            basic.fontVariations = {{QStringLiteral("wght"), 600}, {QStringLiteral("wdth"), 80}};
            return basic;
        },
        [](const DesignConfigClassic& r) { return r.style(ClassicPreset::Style::styleSmall12); },
        [](const DesignConfigModern& r) { return r.style(ModernPreset::Style::styleSmall12); });
    return style.withFontSize(size).toFont();
}

void WidgetPromoBarState::updateDishes(bool cardsChanged) {
    QList<DishNameSizeGroup::Name> names;
    // With no area yet there are no names, and sharedSize falls back to minSize. Promotion pages
    // add no names because they have no dishes.
    for (const PromoBarPage& page : m_dishArea.isEmpty() ? QList<PromoBarPage>() : m_pages) {
        const QList<QRectF> cards = cardRects(int(page.recommendations.size()), m_dishArea);
        for (qsizetype i = 0; i < cards.size(); ++i)
            names.append(dishName(page.recommendations[i], cards[i].size(), cards.size() == 1));
    }
    const double size = DishNameSizeGroup::sharedSize(names, dishNameFont());
    const bool sizeChanged = size != m_dishNameSize;
    m_dishNameSize = size;
    if (sizeChanged)
        Q_EMIT dishNameSizeChanged();
    // The emptiness check keeps index(count() - 1) from naming row -1.
    if ((sizeChanged || cardsChanged) && !m_pages.isEmpty())
        Q_EMIT dataChanged(index(0), index(count() - 1), {DishesRole});
}

QVariantList WidgetPromoBarState::dishesOf(const PromoBarPage& page) const {
    QVariantList dishes;
    const QList<QRectF> cards = cardRects(int(page.recommendations.size()), m_dishArea);
    for (qsizetype i = 0; i < cards.size(); ++i) {
        const Recommendation& dish = page.recommendations[i];
        const bool single = cards.size() == 1;
        const CardLayout layout = cardLayout(cards[i].size(), single);
        QFont nameFont = dishNameFont();
        // The size is rounded the same way RichTextLayout rounds it, so the view draws at the
        // pixel size the fit measured.
        nameFont.setPixelSize(std::max(1, int(std::lround(m_dishNameSize))));
        dishes.append(QVariantMap{
            {QStringLiteral("name"), dishName(dish, cards[i].size(), single).text},
            {QStringLiteral("imageUrl"), dish.imageUrl},
            {QStringLiteral("sizeText"), sizeText(dish)},
            {QStringLiteral("priceText"), ToolsMapperDecimal::roundPrice_optionalDot(dish.price)},
            {QStringLiteral("currencyText"), QStringLiteral(" ₽")},
            {QStringLiteral("single"), single},
            {QStringLiteral("x"), cards[i].x()},
            {QStringLiteral("y"), cards[i].y()},
            {QStringLiteral("width"), cards[i].width()},
            {QStringLiteral("height"), cards[i].height()},
            {QStringLiteral("padding"), layout.padding},
            {QStringLiteral("pictureHeight"), layout.pictureHeight},
            {QStringLiteral("nameHeight"), std::max(0.0, layout.nameBox.height())},
            {QStringLiteral("nameFont"), nameFont},
            {QStringLiteral("nameLineHeight"), nameFont.pixelSize() * DishNameSizeGroup::lineHeight},
            {QStringLiteral("priceFont"), priceFont(layout.priceSize)},
            {QStringLiteral("priceLineHeight"), layout.priceSize * DishNameSizeGroup::lineHeight},
        });
    }
    return dishes;
}

// The address of a promotion picture, or nothing when it is not a web address.
QString WidgetPromoBarState::webPicture(const QString& url) {
    // Anything that is not a web address yields an empty string, so both image roles come out
    // empty.
    return ServiceDishImages::isWebAddress(QUrl(url)) ? url : QString();
}

void WidgetPromoBarState::onPromotionImageFailed(const QString& url, const QString& error) {
    logE(QStringLiteral("Failed show %1").arg(url), error);
    // The picture source may have counted the failure already, with its cause.
    di.get<ServiceAppContext>().addFailedImageUrl(url);
    // Not while the view is still handling the picture's status.
    QTimer::singleShot(0, this, [] { di.get<ToolsEventBus>().post(EventAppContextChanged()); });
}

int WidgetPromoBarState::rowCount(const QModelIndex& parent) const {
    // This is a flat list, so any valid parent has no children.
    return parent.isValid() ? 0 : count();
}

QVariant WidgetPromoBarState::data(const QModelIndex& index, int role) const {
    // A stale index past the end gets an empty value.
    if (!index.isValid() || index.row() >= count())
        return {};
    const PromoBarPage& page = m_pages[index.row()];
    switch (role) {
    case IsPromotionRole:
        return page.promotion.has_value();
    case PromotionNameRole:
        return page.promotion ? page.promotion->name : QString();
    case PromotionTagsRole:
        return page.promotion ? page.promotion->tags : QStringList();
    case PromotionTitleTagsRole: {
        QStringList titles;
        for (const QString& tag : page.promotion ? page.promotion->tags : QStringList())
            titles.append(di.get<ServiceHalvexDesign>().toUpperCaseIfDefault(tag));
        return titles;
    }
    case PromotionImageUrlRole:
        return page.promotion ? webPicture(page.promotion->imageUrl) : QString();
    case PromotionImageSourceRole:
        return page.promotion ? ServiceDishImages::pictureSource(webPicture(page.promotion->imageUrl))
                              : QString();
    case DishesRole:
        return dishesOf(page);
    default:
        return {};
    }
}

QVariantMap WidgetPromoBarState::pageAt(int row) const {
    QVariantMap page;
    const QHash<int, QByteArray> roles = roleNames();
    for (auto role = roles.begin(); role != roles.end(); ++role)
        page.insert(QString::fromUtf8(role.value()), data(index(row), role.key()));
    return page;
}

QHash<int, QByteArray> WidgetPromoBarState::roleNames() const {
    return {{IsPromotionRole, "isPromotion"},
            {PromotionNameRole, "promotionName"},
            {PromotionTagsRole, "promotionTags"},
            {PromotionTitleTagsRole, "promotionTitleTags"},
            {PromotionImageUrlRole, "promotionImageUrl"},
            {PromotionImageSourceRole, "promotionImageSource"},
            {DishesRole, "dishes"}};
}
