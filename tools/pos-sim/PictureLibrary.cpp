/*
 * Renders a fixed set of labelled PNG pictures in memory when constructed and keeps them by file
 * name. draw paints each picture and stores its encoded bytes, and png() and names() read that
 * map.
 */
#include "PictureLibrary.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

PictureLibrary::PictureLibrary() {
    draw(QStringLiteral("promo-1.png"), 1920, 1080, QStringLiteral("Сезонное меню"), 20);
    draw(QStringLiteral("promo-2.png"), 1280, 720, QStringLiteral("Пицца-пятница"), 350);
    draw(QStringLiteral("promo-3.png"), 1024, 768, QStringLiteral("Завтраки до 12:00"), 200);
    draw(QStringLiteral("logo.png"), 512, 512, QStringLiteral("Тёплый очаг"), 30);
    draw(QStringLiteral("promotion-lunch.png"), 800, 800, QStringLiteral("Бизнес-ланч"), 120);
    draw(QStringLiteral("promotion-pizza.png"), 800, 800, QStringLiteral("Третья пицца"), 0);
    draw(QStringLiteral("dish-cheesecake.png"), 600, 600, QStringLiteral("Чизкейк"), 45);
    draw(QStringLiteral("dish-lemonade.png"), 400, 300, QStringLiteral("Лимонад"), 90);
    draw(QStringLiteral("dish-eclair.png"), 300, 300, QStringLiteral("Эклер"), 280);
    draw(QStringLiteral("avatar.png"), 256, 256, QStringLiteral("А"), 250);
}

// Draws a diagonal gradient from `hue` to `hue` + 40, wrapped at 360 so 350 runs to 30. Over it go
// a translucent white circle whose radius is a third of the shorter side, and the label centred in
// bold.
void PictureLibrary::draw(const QString& name, int width, int height, const QString& label, unsigned hue) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, width, height);
    background.setColorAt(0, QColor::fromHsv(int(hue % 360), 160, 230));
    background.setColorAt(1, QColor::fromHsv(int((hue + 40) % 360), 200, 120));
    painter.fillRect(image.rect(), background);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 60));
    const int radius = std::min(width, height) / 3;
    painter.drawEllipse(QPoint(width * 2 / 3, height / 2), radius, radius);
    QFont font;
    // The font fits the label across the width but is no taller than a quarter of the height, and
    // never below 12 pixels: the 256×256 avatar with its one-letter label gets min(256/3, 64) =
    // 64.
    font.setPixelSize(std::max(12, std::min(width / int(label.size() + 2), height / 4)));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(image.rect(), Qt::AlignCenter, label);
    painter.end();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // QHash::insert replaces, so a second draw with the same name would overwrite the first.
    m_pictures.insert(name, buffer.data());
}
