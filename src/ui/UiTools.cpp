#include "UiTools.h"

#include "Log.h"
#include "PlatformDevice.h"
#include "Registry.h"
#include "ServiceAssets.h"
#include "ServiceHalvexDesign.h"

#include <cmath>

void UiTools::hapticTap() const {
    if (!PlatformDevice::hapticFeedback())
        logT(QStringLiteral("no haptic feedback on this platform"));
}

bool UiTools::isLightColor(const QColor& color) {
    const auto channel = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const double luminance =
        0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
    return (luminance + 0.05) * (luminance + 0.05) > 0.0525;
}

QFont UiTools::withWeight(QFont font, int weight) {
    font.setWeight(QFont::Weight(weight));
    return font;
}

QFont UiTools::resized(QFont font, double factor) {
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * factor))));
    else
        font.setPointSizeF(font.pointSizeF() * factor);
    return font;
}

QString UiTools::tintedSource(const QString& asset, const QColor& color) {
    return QStringLiteral("image://tinted/%1/%2").arg(color.name(QColor::HexRgb).mid(1), asset);
}

QVariantMap UiTools::preloader() const {
    return preloaderFor(di.get<ServiceHalvexDesign>().designConfig().preloaderFile);
}

QVariantMap UiTools::preloaderFor(const std::optional<QString>& preloaderFile) {
    const auto choice = [](const char* kind, const QString& path = QString()) {
        return QVariantMap{
            {QStringLiteral("kind"), QString::fromLatin1(kind)},
            {QStringLiteral("source"), path.isEmpty() ? QString() : QStringLiteral("qrc:/") + path}};
    };
    if (!preloaderFile || preloaderFile->isEmpty())
        return choice("default");
    const QString path = QStringLiteral("assets/images/") + preloaderFile->section(QLatin1Char('/'), -1);
    const QString lower = path.toLower();
    const bool exists = di.isRegistered<ServiceAssets>() && di.get<ServiceAssets>().isAssetExists(path);
    if (lower.endsWith(QLatin1String(".png")) || lower.endsWith(QLatin1String(".jpg")))
        return exists ? choice("image", path) : choice("none");
    if (lower.endsWith(QLatin1String(".svg")))
        return exists ? choice("svg", path) : choice("none");
    return choice("default");
}
