/*
 * Paints a promotion name as a Qt Quick item. relayout splits the name into typed text items,
 * styles them from the current preset, fits them into the item with RichTextLayout and records
 * coloured boxes behind the runs that need one. Any change of name, line limit, height mode, size,
 * design or display scale re-runs relayout, while paint only draws the stored layout. The view
 * reads highlights and shownRuns after laidOut and hit-tests links through linkAt and tap.
 */
#include "WidgetPromoNameState.h"

#include "Log.h"
#include "Promotion.h"
#include "Registry.h"
#include "ServiceDisplayScale.h"
#include "ServiceHalvexDesign.h"
#include "ToolsRichText.h"
#include "UiTools.h"

#include <QFontInfo>
#include <QPainter>
#include <array>
#include <limits>

namespace {
// Highlight colours of the colour runs, in the order of TextItemTypes::colors.
template <typename Color>
using ColorTable = std::array<std::optional<Color>, 18>;
using B = BasicPreset::Color;
using C = ClassicPreset::Color;
using M = ModernPreset::Color;
// An empty entry means that preset draws no box for that colour type.
constexpr ColorTable<B> basicHighlights{
    B::colorPlainFFFFFF,     B::colorPlain000000,   B::colorBasicF8F8F8,   B::colorBasicD8D8D8,
    B::color101010,          B::colorDark606060,    std::nullopt,          B::colorSuperDark383838,
    B::colorLight202020,     B::colorGeneralFF1E1E, B::colorGeneral008D42, B::colorSecondaryFEC001,
    B::colorSecondaryFE9901, std::nullopt,          B::colorGreen43AF00,   B::colorErrorFF1E1E,
    B::colorSuccess42AF00,   std::nullopt,
};
constexpr ColorTable<C> classicHighlights{
    C::colorPlain000000,   std::nullopt,           C::colorBasicF8F8F8, C::colorBasicD8D8D8,
    C::colorBasic080808,   C::colorDark808080,     C::colorDark686868,  C::colorSuperDark303030,
    std::nullopt,          C::colorGeneralD1B155,  std::nullopt,        C::colorSecondary625225,
    std::nullopt,          C::colorTertiaryF4B500, std::nullopt,        C::colorErrorD15555,
    C::colorSuccess51CF5E, C::colorHintFFF1DC,
};
constexpr ColorTable<M> modernHighlights{
    M::colorPlain000000,   std::nullopt,           M::colorBasicF0F0F0, M::colorBasicD0D0D0,
    M::colorBasic202020,   M::colorDark583030,     std::nullopt,        std::nullopt,
    std::nullopt,          M::colorGeneralFF6060,  std::nullopt,        M::colorSecondaryFFDC60,
    std::nullopt,          M::colorTertiaryFFEEB1, M::colorGreen00740C, M::colorError7F0000,
    M::colorSuccess027F00, std::nullopt,
};

template <typename Record, typename Color>
QColor highlightOf(const Record& record, const ColorTable<Color>& table, TextItemType type) {
    // A type outside the colour list has a transparent highlight.
    const auto at = std::find(TextItemTypes::colors.begin(), TextItemTypes::colors.end(), type);
    if (at == TextItemTypes::colors.end())
        return Qt::transparent;
    const std::optional<Color> role = table[std::size_t(at - TextItemTypes::colors.begin())];
    // The position in TextItemTypes::colors picks the table entry, so each table must keep the
    // list's order.
    return role ? record.color(*role) : QColor(Qt::transparent);
}

struct NameStyle {
    TextStyle style;
    QColor color;
};

// The preset's style of a promotion name; a long name in the modern preset starts 2 smaller.
NameStyle baseStyle(const ServiceHalvexDesign& design, bool longName) {
    // The basic preset picks its colour by isDark and the classic preset by isLight; the modern
    // preset uses one colour in both cases.
    const bool dark = design.isDark();
    NameStyle chosen = design.configSwitch(
        [&](const DesignConfigBasic& r) {
            return NameStyle{r.style(BasicPreset::Style::styleBasic60),
                             r.color(dark ? B::color101010 : B::colorPlainFFFFFF)};
        },
        [&](const DesignConfigClassic& r) {
            return NameStyle{r.style(ClassicPreset::Style::styleTitle70),
                             r.color(design.isLight() ? C::colorBasic080808 : C::colorBasicD8D8D8)};
        },
        [&](const DesignConfigModern& r) {
            TextStyle style = r.style(ModernPreset::Style::styleBasic60);
            // Example: a style size of 60 gives 58 for a long name and 60 otherwise; 60 also
            // stands in when the style has no size.
            style.fontSize = style.fontSize.value_or(60) - (longName ? 2 : 0);
            return NameStyle{style, r.color(M::colorSecondaryFFDC60)};
        });
    // Example: 58 at display scale 1.5 becomes 87, and 14 stands in for a missing size.
    const double scaledSize = chosen.style.fontSize.value_or(14) * di.get<ServiceDisplayScale>().scaleF();
    chosen.style = chosen.style.withFontSize(scaledSize);
    return chosen;
}

QColor generalColor(const ServiceHalvexDesign& design) {
    return design.configSwitch([](const DesignConfigBasic& r) { return r.color(B::colorGeneralFF1E1E); },
                               [](const DesignConfigClassic& r) { return r.color(C::colorGeneralD1B155); },
                               [](const DesignConfigModern& r) { return r.color(M::colorGeneralFF6060); });
}

// The box a run stands on: a colour run's highlight, or the promo code's chip in the general colour
// (over a picture, the general colour alone does not read); none for the other runs.
std::optional<QColor> boxOf(const ServiceHalvexDesign& design, TextItemType type) {
    if (TextItemTypes::isColor(type))
        return WidgetPromoNameState::getColor(design, type);
    if (type == TextItemType::promocode || type == TextItemType::accent)
        return generalColor(design);
    return std::nullopt;
}

// The designed families carry tall line boxes: their highlight is moved down and made shorter. It
// is the family actually drawn that counts: without the font file the free fallback draws the text.
bool hasTallLines(const QFont& font) {
    const QString drawn = QFontInfo(font).family();
    // QFontInfo reports the family the system actually resolved, which can differ from the
    // requested one.
    return drawn == QLatin1String("Pragmatica") || drawn == QLatin1String("Helsa Display");
}
} // namespace

WidgetPromoNameState::WidgetPromoNameState(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    // Either service can change colours, fonts or sizes, so each change lays the name out again.
    connect(&di.get<ServiceHalvexDesign>(), &ServiceHalvexDesign::designChanged, this,
            &WidgetPromoNameState::relayout);
    connect(&di.get<ServiceDisplayScale>(), &ServiceDisplayScale::scaleChanged, this,
            &WidgetPromoNameState::relayout);
}

void WidgetPromoNameState::setName(const QString& name) {
    // Equal values return early, so setting the same value again does not re-run the layout.
    if (name == m_name)
        return;
    m_name = name;
    Q_EMIT nameChanged();
    relayout();
}

void WidgetPromoNameState::setMaxLines(int maxLines) {
    if (maxLines == m_maxLines)
        return;
    m_maxLines = maxLines;
    Q_EMIT maxLinesChanged();
    relayout();
}

void WidgetPromoNameState::setUnboundedHeight(bool unbounded) {
    if (unbounded == m_unboundedHeight)
        return;
    m_unboundedHeight = unbounded;
    Q_EMIT unboundedHeightChanged();
    relayout();
}

QColor WidgetPromoNameState::getColor(const ServiceHalvexDesign& design, TextItemType type) {
    return design.configSwitch(
        [&](const DesignConfigBasic& r) { return highlightOf(r, basicHighlights, type); },
        [&](const DesignConfigClassic& r) { return highlightOf(r, classicHighlights, type); },
        [&](const DesignConfigModern& r) { return highlightOf(r, modernHighlights, type); });
}

void WidgetPromoNameState::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // A move alone keeps the layout; only a size change refits.
    if (newGeometry.size() != oldGeometry.size())
        relayout();
}

void WidgetPromoNameState::relayout() {
    const ServiceHalvexDesign& design = di.get<ServiceHalvexDesign>();
    Promotion promotion;
    promotion.name = m_name;
    // A Promotion that carries only the name turns it into typed text items, split using the line
    // limit.
    const QList<TextItem> items = promotion.getNameTextItems(m_maxLines);
    // A name longer than 8 characters counts as long, and only the modern preset acts on that.
    const NameStyle base = baseStyle(design, m_name.size() > 8);
    QTextCharFormat style;
    style.setFont(base.style.toFont());
    style.setForeground(base.color);
    // Only the basic preset aligns left; the other presets centre each line.
    const Qt::Alignment alignment = design.isBasic() ? Qt::AlignLeft : Qt::AlignHCenter;
    QList<TextSpan> spans =
        ToolsRichText::buildSpans(items, style, design.isUpperCase(), generalColor(design));
    // A run drawn on a box takes the name's colour where it reads there, else the preset's readable
    // text colour.
    for (qsizetype i = 0; i < spans.size() && i < items.size(); ++i) {
        // Items and spans pair by index, and a transparent box leaves the span's colour as it was
        // built.
        if (const std::optional<QColor> box = boxOf(design, items[i].type); box && box->alpha() > 0)
            spans[i].format.setForeground(UiTools::readable(base.color, *box));
    }
    // Black when the name colour is light, white otherwise.
    m_ground = UiTools::isLightColor(base.color) ? QColor(Qt::black) : QColor(Qt::white);
    m_hasLinks =
        std::any_of(spans.begin(), spans.end(), [](const TextSpan& span) { return span.isTappable(); });
    m_layout = std::make_unique<RichTextLayout>(
        spans, RichTextLayout::Options{m_maxLines, alignment, base.style.height.value_or(0)});
    // An unbounded height leaves only the line limit and the width to constrain the fit.
    const QSizeF box(width(), m_unboundedHeight ? std::numeric_limits<double>::infinity() : height());
    // The desktop has no text scale factor of its own.
    m_fontSize = m_layout->fit(box, base.style.fontSize.value_or(14), 1);
    m_textHeight = m_layout->size().height();
    if (m_unboundedHeight)
        setImplicitHeight(m_textHeight);

    // The family comes from the base font, since fitting changes only the size.
    const bool tall = hasTallLines(style.font());
    // On a tall-line family the box starts 11 lower and ends 7 higher, so it is 18 shorter in all.
    const double top = tall ? 11 : 0;
    const double extra = tall ? -18 : 0;
    m_highlights.clear();
    for (const TextItem& item : items) {
        const std::optional<QColor> color = boxOf(design, item.type);
        if (!color)
            continue;
        for (const QRectF& box : m_layout->lineBoxesOf(item.text))
            m_highlights.push_back({box.adjusted(-6, top, 6, top + extra), *color});
    }
    // laidOut tells the view that highlights and shownRuns are new, and update repaints the item.
    Q_EMIT laidOut();
    update();
}

QVariantList WidgetPromoNameState::shownRuns() const {
    QVariantList list;
    if (!m_layout)
        return list;
    // Each run carries the colour and font resolved in relayout, including the readable-colour
    // overrides.
    for (const RichTextLayout::ShownRun& run : m_layout->shownRuns())
        list.push_back(QVariantMap{{QStringLiteral("text"), run.text},
                                   {QStringLiteral("x"), run.box.x()},
                                   {QStringLiteral("y"), run.box.y()},
                                   {QStringLiteral("width"), run.box.width()},
                                   {QStringLiteral("height"), run.box.height()},
                                   {QStringLiteral("color"), run.format.foreground().color()},
                                   {QStringLiteral("font"), run.format.font()}});
    return list;
}

QVariantList WidgetPromoNameState::highlights() const {
    QVariantList list;
    for (const Highlight& highlight : m_highlights)
        list.append(QVariantMap{{QStringLiteral("x"), highlight.rect.x()},
                                {QStringLiteral("y"), highlight.rect.y()},
                                {QStringLiteral("width"), highlight.rect.width()},
                                {QStringLiteral("height"), highlight.rect.height()},
                                {QStringLiteral("color"), highlight.color}});
    return list;
}

QString WidgetPromoNameState::linkAt(QPointF point) const {
    // A point within the span tap tolerance of a link's box counts as on it.
    return m_layout ? m_layout->targetAt(point, TextSpan::tapTolerance) : QString();
}

void WidgetPromoNameState::tap(QPointF point) const {
    // A tap only logs the target, and a point off every link does nothing.
    if (const QString target = linkAt(point); !target.isEmpty())
        logI(QStringLiteral("link tapped target[%1]").arg(target));
}

void WidgetPromoNameState::paint(QPainter* painter) {
    // Before the first relayout there is nothing to paint.
    if (m_layout)
        m_layout->draw(*painter);
}
