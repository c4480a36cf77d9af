#pragma once

#include <QImage>
#include <QString>

// Encodes a text as a barcode with ZXing: the kinds "code128", "ean13", "upca", "upce", "ean8",
// "ean5", "ean2" and "code39" (trimmed, any letter case) as that symbology, any other kind as a QR
// code. Data the symbology rejects is logged as "Barcode error" and encoded as a QR code instead.
class BarcodeEncoder {
public:
    struct Symbol {
        // "QRCode", "EAN-13", "EAN-5" and so on.
        QString format;
        // One pixel per module, black modules on white, the symbology's quiet zone included; a row of
        // one pixel for the linear kinds.
        QImage modules;
    };

    static Symbol encode(const QString& data, const QString& kind);
    // The symbol drawn opaque black on white into a `size` box: whole pixels per module, centred; the
    // bars of a linear kind fill the height.
    static QImage render(const Symbol& symbol, QSize size);

    // The EAN-2 and EAN-5 supplements, which ZXing reads but does not write; throw
    // std::invalid_argument for anything but 2 or 5 digits.
    static QImage encodeSupplement(const QString& digits);
};
