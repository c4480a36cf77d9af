#pragma once

#include "RichTextLayout.h"
#include "TextItem.h"

#include <QColor>
#include <QQuickPaintedItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>

class ServiceHalvexDesign;

// A promotion name drawn with its markup: the base style of the preset, the font fitted to the item's
// box, and a rounded box (drawn by the view) behind every colour run and the promo code on each of
// its lines.
class WidgetPromoNameState : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    /** @brief The promotion's name as the till sent it, with its markup. */
    Q_PROPERTY(QString name MEMBER m_name WRITE setName NOTIFY nameChanged)
    /** @brief Lines at most: 2 in the modern layout, 3 in the others. */
    Q_PROPERTY(int maxLines MEMBER m_maxLines WRITE setMaxLines NOTIFY maxLinesChanged)
    /** @brief The name takes the height it needs (its implicit height) instead of the item's. */
    Q_PROPERTY(
        bool unboundedHeight MEMBER m_unboundedHeight WRITE setUnboundedHeight NOTIFY unboundedHeightChanged)
    /** @brief The name has tappable runs. */
    Q_PROPERTY(bool hasLinks READ hasLinks NOTIFY laidOut)
    /** @brief The fitted font size in pixels. */
    Q_PROPERTY(double fontSize READ fontSize NOTIFY laidOut)
    /** @brief The text as drawn. */
    Q_PROPERTY(QString text READ text NOTIFY laidOut)
    /** @brief The height its shown lines take. */
    Q_PROPERTY(double textHeight READ textHeight NOTIFY laidOut)
    /** @brief What the name reads on where it stands on a picture: black under a light name, white
     * under a dark one. */
    Q_PROPERTY(QColor ground READ ground NOTIFY laidOut)
    /** @brief Boxes behind the colour runs and the promo code: maps with "x", "y", "width", "height"
     * (item coordinates) and "color". */
    Q_PROPERTY(QVariantList highlights READ highlights NOTIFY laidOut)

public:
    explicit WidgetPromoNameState(QQuickItem* parent = nullptr);

    void setName(const QString& name);
    void setMaxLines(int maxLines);
    void setUnboundedHeight(bool unbounded);
    bool hasLinks() const { return m_hasLinks; }
    double fontSize() const { return m_fontSize; }
    double textHeight() const { return m_textHeight; }
    QColor ground() const { return m_ground; }
    QString text() const { return m_layout ? m_layout->text() : QString(); }
    QVariantList highlights() const;

    // The highlight colour of a colour run in the drawn preset; transparent where the preset has none.
    static QColor getColor(const ServiceHalvexDesign& design, TextItemType type);

    // What the name draws, for the texts dump: one map per run on each line, in reading order, with
    // "text", "x", "y", "width", "height" (item coordinates), "color" and "font".
    Q_INVOKABLE QVariantList shownRuns() const;
    // The target of the link run under `point` (with the tap tolerance), or empty.
    Q_INVOKABLE QString linkAt(QPointF point) const;
    // A tap on a link run is logged; the guest screen opens nothing.
    Q_INVOKABLE void tap(QPointF point) const;

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void nameChanged();
    void maxLinesChanged();
    void unboundedHeightChanged();
    void laidOut();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    struct Highlight {
        QRectF rect;
        QColor color;
    };
    void relayout();

    QString m_name;
    int m_maxLines = 3;
    bool m_unboundedHeight = false;
    bool m_hasLinks = false;
    double m_fontSize = 0;
    double m_textHeight = 0;
    QColor m_ground;
    std::unique_ptr<RichTextLayout> m_layout;
    std::vector<Highlight> m_highlights;
};
