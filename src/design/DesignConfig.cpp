#include "DesignConfig.h"

DesignConfig DesignConfig::fromJson(const JsonReader& reader) {
    DesignConfig config;
    forEachField(config, [&](const char* key, auto& field) { DesignJson::read(reader, key, field); });
    return config;
}

Json DesignConfig::toJson() const {
    Json json = Json::object();
    forEachField(*this, [&](const char* key, const auto& field) { DesignJson::write(json, key, field); });
    return json;
}

bool DesignConfig::isDefaultUpperCase() const {
    return (caps ? DesignJson::tolerantBool(*caps) : std::nullopt).value_or(true);
}

ProductImageShape DesignConfig::getProductImageShape() const {
    return productImageShape == QLatin1String("rectangle") ? ProductImageShape::rectangle : ProductImageShape::square;
}

const DesignConfig& defaultDesignConfig() {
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
