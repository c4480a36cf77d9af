/*
 * A Quick item that keeps a content and a kind, encodes them through BarcodeEncoder when either
 * changes after the component is complete, and paints the rendered symbol into its current box on
 * each repaint.
 */
#include "BarcodeSymbol.h"

#include <QPainter>

BarcodeSymbol::BarcodeSymbol(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    // render fills the whole box with its white ground, so the item can declare opaque painting.
    setOpaquePainting(true);
}

void BarcodeSymbol::setContent(const QString& content) {
    if (content == m_content)
        return;
    m_content = content;
    encode();
}

void BarcodeSymbol::setKind(const QString& kind) {
    if (kind == m_kind)
        return;
    m_kind = kind;
    encode();
}

void BarcodeSymbol::componentComplete() {
    QQuickPaintedItem::componentComplete();
    encode();
}

void BarcodeSymbol::encode() {
    // Content and kind given at creation are encoded once, when both are set.
    if (!isComponentComplete())
        return;
    // Empty content stores an empty Symbol, so format reads empty and render receives nothing to
    // draw.
    m_symbol = m_content.isEmpty() ? BarcodeEncoder::Symbol{} : BarcodeEncoder::encode(m_content, m_kind);
    Q_EMIT symbolChanged();
    update();
}

void BarcodeSymbol::paint(QPainter* painter) {
    const QSize box = size().toSize();
    if (!box.isEmpty())
        painter->drawImage(QPoint(0, 0), BarcodeEncoder::render(m_symbol, box));
}
