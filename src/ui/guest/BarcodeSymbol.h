#pragma once

#include "BarcodeEncoder.h"

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// A barcode drawn into the item's box: `content` encoded as `kind` (see BarcodeEncoder), black modules
// on an opaque white ground so that it scans on a panel of any colour. Encoded again only when the
// content or the kind changes.
class BarcodeSymbol : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString content READ content WRITE setContent NOTIFY symbolChanged)
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY symbolChanged)
    /** @brief The symbology drawn: "QRCode", "EAN-13" and so on; empty when nothing is drawn. */
    Q_PROPERTY(QString format READ format NOTIFY symbolChanged)

public:
    explicit BarcodeSymbol(QQuickItem* parent = nullptr);

    QString content() const { return m_content; }
    void setContent(const QString& content);
    QString kind() const { return m_kind; }
    void setKind(const QString& kind);
    QString format() const { return m_symbol.format; }

    void paint(QPainter* painter) override;
    void componentComplete() override;

Q_SIGNALS:
    void symbolChanged();

private:
    void encode();

    QString m_content;
    QString m_kind;
    BarcodeEncoder::Symbol m_symbol;
};
