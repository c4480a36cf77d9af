/*
 * Turns text into a symbol's module image, one pixel per module, and scales that image onto a
 * white picture. EAN-2 and EAN-5 supplements are built by hand from module patterns. The other
 * linear kinds go through ZXing. An unknown kind, or any failure, falls back to a QR code of the
 * same data. render tells a linear symbol by its single row of modules.
 */
#include "BarcodeEncoder.h"

#include "Log.h"

#include <QHash>
#include <QPainter>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <array>
#include <stdexcept>

namespace {
// Module patterns of the digits in the odd (L) and even (G) parity sets.
constexpr std::array<const char*, 10> oddParity{"0001101", "0011001", "0010011", "0111101", "0100011",
                                                "0110001", "0101111", "0111011", "0110111", "0001011"};
constexpr std::array<const char*, 10> evenParity{"0100111", "0110011", "0011011", "0100001", "0011101",
                                                 "0111001", "0000101", "0010001", "0001001", "0010111"};
// Parity of the five digits of an EAN-5 by its check value.
constexpr std::array<const char*, 10> fiveDigitParity{"GGLLL", "GLGLL", "GLLGL", "GLLLG", "LGGLL",
                                                      "LLGGL", "LLLGG", "LGLGL", "LGLLG", "LLGLG"};
// Parity of the two digits of an EAN-2 by the value mod 4.
constexpr std::array<const char*, 4> twoDigitParity{"LL", "LG", "GL", "GG"};
// Modules of white on each side of a supplement.
constexpr int supplementQuietZone = 7;

const QHash<QString, ZXing::BarcodeFormat>& linearKinds() {
    static const QHash<QString, ZXing::BarcodeFormat> kinds{
        {QStringLiteral("code128"), ZXing::BarcodeFormat::Code128},
        {QStringLiteral("ean13"), ZXing::BarcodeFormat::EAN13},
        {QStringLiteral("upca"), ZXing::BarcodeFormat::UPCA},
        {QStringLiteral("upce"), ZXing::BarcodeFormat::UPCE},
        {QStringLiteral("ean8"), ZXing::BarcodeFormat::EAN8},
        {QStringLiteral("code39"), ZXing::BarcodeFormat::Code39},
    };
    return kinds;
}

QImage modulesOf(const ZXing::BitMatrix& matrix) {
    QImage image(matrix.width(), matrix.height(), QImage::Format_Grayscale8);
    for (int y = 0; y < matrix.height(); ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < matrix.width(); ++x)
            line[x] = matrix.get(x, y) ? 0 : 255;
    }
    return image;
}

QImage modulesOf(const QString& bits) {
    QImage image(int(bits.size()), 1, QImage::Format_Grayscale8);
    uchar* line = image.scanLine(0);
    for (int x = 0; x < bits.size(); ++x)
        line[x] = bits[x] == QLatin1Char('1') ? 0 : 255;
    return image;
}

BarcodeEncoder::Symbol qrCode(const QString& data) {
    const ZXing::BitMatrix matrix = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
                                        .setEncoding(ZXing::CharacterSet::UTF8)
                                        .encode(data.toStdWString(), 0, 0);
    return {QStringLiteral("QRCode"), modulesOf(matrix)};
}
} // namespace

QImage BarcodeEncoder::encodeSupplement(const QString& digits) {
    const bool allDigits = std::all_of(
        digits.begin(), digits.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    // Any non-digit, or a length other than 2 or 5, throws; encode catches it and falls back to a
    // QR code.
    if (!allDigits || (digits.size() != 2 && digits.size() != 5))
        throw std::invalid_argument("a supplement is 2 or 5 digits");
    // Five slots are enough because the length was checked above.
    std::array<int, 5> d{};
    for (int i = 0; i < digits.size(); ++i)
        d[size_t(i)] = digits[i].digitValue();
    // Example: "12" gives 12 % 4 = 0, the first pattern. "52495" gives 3·(5+4+5) + 9·(2+9) = 141,
    // and 141 % 10 = 1, the second pattern.
    const char* parity = digits.size() == 2
                             ? twoDigitParity[size_t((d[0] * 10 + d[1]) % 4)]
                             : fiveDigitParity[size_t((3 * (d[0] + d[2] + d[4]) + 9 * (d[1] + d[3])) % 10)];
    // Seven quiet modules, the start "1011", seven modules per digit with "01" between digits,
    // then seven quiet modules: 34 modules for EAN-2, 61 for EAN-5.
    QString bits = QString(supplementQuietZone, QLatin1Char('0')) + QStringLiteral("1011");
    for (int i = 0; i < digits.size(); ++i) {
        if (i > 0)
            bits += QStringLiteral("01");
        bits += QLatin1String(parity[i] == 'L' ? oddParity[size_t(d[size_t(i)])]
                                               : evenParity[size_t(d[size_t(i)])]);
    }
    bits += QString(supplementQuietZone, QLatin1Char('0'));
    return modulesOf(bits);
}

BarcodeEncoder::Symbol BarcodeEncoder::encode(const QString& data, const QString& kind) {
    const QString k = kind.trimmed().toLower();
    try {
        if (k == QLatin1String("ean5") || k == QLatin1String("ean2"))
            return {k == QLatin1String("ean5") ? QStringLiteral("EAN-5") : QStringLiteral("EAN-2"),
                    encodeSupplement(data)};
        // A kind in neither list skips both branches without a log and becomes a QR code.
        if (const auto format = linearKinds().find(k); format != linearKinds().end()) {
            const ZXing::BitMatrix matrix =
                ZXing::MultiFormatWriter(*format).encode(data.toStdWString(), 0, 1);
            return {QString::fromLatin1(ZXing::ToString(*format)), modulesOf(matrix)};
        }
    } catch (const std::exception& error) {
        // After the logged failure the same data is tried as a QR code.
        logE(QStringLiteral("Barcode error"), error);
    }
    try {
        return qrCode(data);
    } catch (const std::exception& error) {
        // Longer than any QR code holds.
        logE(QStringLiteral("Barcode error"), error);
        // An empty Symbol has null modules, which render turns into a plain white picture.
        return {};
    }
}

QImage BarcodeEncoder::render(const Symbol& symbol, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    if (symbol.modules.isNull() || size.isEmpty())
        return image;
    const bool linear = symbol.modules.height() == 1;
    // Example, linear: 61 modules on 200×80 gives scale 3, the full height 80, and 183×80 drawn at
    // x 8. Example, 2D: 21×21 on 200×150 gives scale 9 and height scale 7, so square modules of
    // side 7 are drawn as 147×147 at (26, 1).
    const int scale = std::max(1, size.width() / symbol.modules.width());
    const int heightScale = linear ? size.height() : std::max(1, size.height() / symbol.modules.height());
    const int side = std::min(scale, heightScale);
    const QSize drawn(symbol.modules.width() * (linear ? scale : side),
                      symbol.modules.height() * (linear ? heightScale : side));
    QPainter painter(&image);
    painter.drawImage(
        QRect(QPoint((size.width() - drawn.width()) / 2, (size.height() - drawn.height()) / 2), drawn),
        symbol.modules);
    return image;
}
