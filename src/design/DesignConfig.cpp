/*
 * Derives readings from a design configuration and builds the shared default once.
 */
#include "DesignConfig.h"

bool DesignConfig::isDefaultUpperCase() const {
    // An absent caps, or one tolerantBool cannot read, counts as true: "off" gives false, "maybe"
    // gives true.
    return (caps ? DesignJson::tolerantBool(*caps) : std::nullopt).value_or(true);
}

ProductImageShape DesignConfig::getProductImageShape() const {
    // Only the exact text "rectangle" gives rectangle; absence or any other text gives square.
    return productImageShape == QLatin1String("rectangle") ? ProductImageShape::rectangle
                                                           : ProductImageShape::square;
}

const DesignConfig& defaultDesignConfig() {
    // Built on the first call and shared by every later one.
    static const DesignConfig config = [] {
        DesignConfig value;
        value.preset = QStringLiteral("basic");
        value.designConfigBasic.emplace();
        value.designConfigClassic.emplace();
        value.designConfigModern.emplace();
        return value;
    }();
    return config;
}
