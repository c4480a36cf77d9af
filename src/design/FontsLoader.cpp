#include "FontsLoader.h"

#include "AppPaths.h"
#include "JsonReader.h"
#include "ServiceHalvexBuildConfig.h"
#include "ToolsHalvex.h"

#include <QFileInfo>
#include <array>

namespace {
constexpr std::array presetKeys{"design_config_basic", "design_config_classic", "design_config_modern"};

void collectAtAnyDepth(const Json& json, QStringList& families) {
    if (json.is_object()) {
        for (const auto& [key, value] : json.items()) {
            if (key == "font_family" && value.is_string()) {
                const QString family = QString::fromStdString(value.get<std::string>());
                if (!families.contains(family))
                    families.push_back(family);
            } else {
                collectAtAnyDepth(value, families);
            }
        }
    } else if (json.is_array()) {
        for (const Json& item : json)
            collectAtAnyDepth(item, families);
    }
}

void collectPresets(const JsonReader& config, QStringList& families) {
    for (const char* key : presetKeys) {
        if (config.has(key))
            collectAtAnyDepth(config.raw(key), families);
    }
}

// The file name a downloaded font is saved under; names that would leave the folder are refused.
QString fileNameOf(const QString& value) {
    const QString segment = value.section(QLatin1Char('/'), -1);
    const QString name = QFileInfo(QString(segment).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name != segment)
        ToolsHalvex::throwError(QStringLiteral("Failed load font: [%1]").arg(value),
                                QStringLiteral("not a file name"));
    return name;
}
} // namespace

QStringList FontsLoader::collectFontFamilies(const Json& response) {
    const JsonReader root(response);
    QStringList families;
    if (const auto general = root.optionalObject("general_config")) {
        if (const auto config = general->optionalObject("config"))
            collectPresets(*config, families);
    }
    for (const JsonReader& brand : root.objects("brands")) {
        collectPresets(brand.object("config"), families);
        for (const JsonReader& localization : brand.objects("localizations")) {
            if (const auto config = localization.optionalObject("config"))
                collectPresets(*config, families);
        }
    }
    return families;
}

QCoro::Task<void> FontsLoader::download(QString host, Json response) {
    const QStringList families = collectFontFamilies(response);
    ToolsHalvex::log(
        QStringLiteral("FontsLoader. Founded fonts [%1]").arg(families.join(QStringLiteral(", "))));
    for (const QString& value : families) {
        if (!value.contains(QLatin1Char('/')) || !value.contains(QLatin1Char('.')))
            continue;
        ToolsHalvex::log(QStringLiteral("Trying load font %1").arg(value));
        const QString path = AppPaths::documentsDir() + QLatin1Char('/') + fileNameOf(value);
        QByteArray bytes;
        try {
            bytes = co_await ToolsHalvex::loadFile(
                ServiceHalvexBuildConfig::secureUrl(QStringLiteral("http://%1/").arg(host)), value);
        } catch (...) {
            ToolsHalvex::throwError(QStringLiteral("Failed load font: [%1]").arg(value),
                                    std::current_exception());
        }
        ToolsHalvex::log(QStringLiteral("Saving font %1 to assets").arg(value));
        ToolsHalvex::saveFile(bytes, path);
    }
}
