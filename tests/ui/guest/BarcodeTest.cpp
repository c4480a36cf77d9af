/*
 * Checks BarcodeEncoder: encode() turns data and a kind name into a Symbol whose modules image is
 * read here as one pixel per module. render() draws a symbol at a requested size, and readBarcode
 * decodes pictures back to a "format: text" string. One test covers each kind with good and
 * rejected data and watches the log for a Barcode error line. Another joins an EAN-13 with its
 * EAN-2 and EAN-5 supplements, and the last checks the rendered colours.
 */
#include "BarcodeEncoder.h"
#include "UiTestSupport.h"

#include <QPainter>
#include <ZXing/DecodeHints.h>

namespace {
// The modules of a row of symbols side by side, the bars `height` pixels tall, each module 3 pixels.
QImage linearPicture(const std::vector<QImage>& rows, int height = 40) {
    // The row images are laid left to right; their summed module widths, times three pixels, give
    // the picture's width.
    int width = 0;
    for (const QImage& row : rows)
        width += row.width();
    QImage picture(width * 3, height, QImage::Format_RGB32);
    QPainter painter(&picture);
    int x = 0;
    for (const QImage& row : rows) {
        // Each one-row module image is stretched to three pixels per module and to the full
        // height, so every module becomes a bar.
        painter.drawImage(QRect(x * 3, 0, row.width() * 3, height), row);
        x += row.width();
    }
    return picture;
}
} // namespace

// The barcode kinds: each listed kind in its own symbology, any other kind and rejected data as a
// QR code; the drawings read back with ZXing's reader.
class BarcodeTest : public ServiceTest {};

TEST_F(BarcodeTest, EachKindIsDrawnInItsSymbologyAndReadsBack) {
    struct Case {
        QString kind;
        QString data;
        QString read;
        bool barcodeError;
    };
    // Kind names are trimmed and case-insensitive (" EAN8 "). A kind with no symbology of its own,
    // such as pdf417, falls back to a QR code without an error line. Data its symbology refuses
    // also becomes a QR code, but with an error line logged.
    const std::vector<Case> cases{
        {QStringLiteral("ean13"), QStringLiteral("4006381333931"), QStringLiteral("EAN-13: 4006381333931"),
         false},
        {QStringLiteral(" EAN8 "), QStringLiteral("96385074"), QStringLiteral("EAN-8: 96385074"), false},
        {QStringLiteral("code128"), QStringLiteral("GUEST-42"), QStringLiteral("Code128: GUEST-42"), false},
        {QStringLiteral("code39"), QStringLiteral("CARD 17"), QStringLiteral("Code39: CARD 17"), false},
        {QStringLiteral("upca"), QStringLiteral("036000291452"), QStringLiteral("UPC-A: 036000291452"),
         false},
        // A wrong check digit: the symbology rejects it and the data goes into a QR code.
        {QStringLiteral("ean13"), QStringLiteral("4006381333932"), QStringLiteral("QRCode: 4006381333932"),
         true},
        {QStringLiteral("ean13"), QStringLiteral("https://loyalty.example/join?c=17"),
         QStringLiteral("QRCode: https://loyalty.example/join?c=17"), true},
        {QStringLiteral("qr"), QStringLiteral("https://loyalty.example/join?c=17"),
         QStringLiteral("QRCode: https://loyalty.example/join?c=17"), false},
        {QStringLiteral("pdf417"), QStringLiteral("Привет"), QStringLiteral("QRCode: Привет"), false},
        {QStringLiteral("ean5"), QStringLiteral("12a45"), QStringLiteral("QRCode: 12a45"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.kind + QLatin1Char(' ') + c.data).toStdString());
        // Counting matching log lines before and after encode() tells whether this case alone
        // logged an error.
        const int errorsBefore = int(logLines().filter(QStringLiteral("Barcode error")).size());
        const BarcodeEncoder::Symbol symbol = BarcodeEncoder::encode(c.data, c.kind);
        EXPECT_EQ(readBarcode(BarcodeEncoder::render(symbol, {340, 340})), c.read);
        EXPECT_EQ(int(logLines().filter(QStringLiteral("Barcode error")).size()) > errorsBefore,
                  c.barcodeError);
    }
}

TEST_F(BarcodeTest, TheSupplementsReadBackBehindAnEan13) {
    const QImage ean13 =
        BarcodeEncoder::encode(QStringLiteral("4006381333931"), QStringLiteral("ean13")).modules;
    // The symbol's last bar, then the gap of 7 to 12 modules that a supplement keeps.
    int last = ean13.width() - 1;
    // Walks left from the right edge past the trailing white modules to the symbol's last black
    // bar.
    while (ean13.pixelColor(last, 0) != Qt::black)
        --last;
    // Cuts the symbol two modules past its last bar, so the supplement's modules drawn next sit at
    // a short, fixed distance from it.
    const QImage main = ean13.copy(0, 0, last + 3, 1);
    ZXing::DecodeHints hints;
    // Requiring the add-on makes a read fail unless the supplement is found as well.
    hints.setFormats(ZXing::BarcodeFormat::EAN13).setEanAddOnSymbol(ZXing::EanAddOnSymbol::Require);
    for (const QString& supplement : {QStringLiteral("52495"), QStringLiteral("12"), QStringLiteral("07")}) {
        SCOPED_TRACE(supplement.toStdString());
        const QImage picture = linearPicture(
            {main,
             BarcodeEncoder::encode(supplement, QStringLiteral("ean%1").arg(supplement.size())).modules});
        EXPECT_EQ(readBarcode(picture, hints), QStringLiteral("EAN-13: 4006381333931 ") + supplement);
    }
}

TEST_F(BarcodeTest, TheDrawingIsBlackOnAnOpaqueWhiteGround) {
    const QImage picture =
        BarcodeEncoder::render(BarcodeEncoder::encode(QStringLiteral("x"), QStringLiteral("qr")), {168, 168});
    EXPECT_EQ(picture.size(), QSize(168, 168));
    EXPECT_FALSE(picture.hasAlphaChannel());
    int black = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            // Every pixel must be pure black or pure white, with no grey from scaling.
            ASSERT_TRUE(pixel == qRgb(0, 0, 0) || pixel == qRgb(255, 255, 255));
            black += pixel == qRgb(0, 0, 0);
        }
    // More than a fifth of the 168 × 168 pixels, that is over 5644, must be black, which shows the
    // symbol fills the picture.
    EXPECT_GT(black, 168 * 168 / 5);
}
