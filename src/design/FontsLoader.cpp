/*
 * Finds the font families named anywhere inside the three design presets, either in the
 * configuration service's raw answer or in a parsed BuildConfig. download() fetches those values
 * that are file paths from the build host and saves them in the documents folder; loadFonts()
 * later registers each unknown family with QFontDatabase from a bundled resource or from such a
 * saved file. The saved file name made by fileNameOf() is the name loadFonts() matches against, so
 * both sides rely on the same "{family}.ttf" naming. installFallbacks() is independent of the
 * other steps.
 */
#include "FontsLoader.h"

#include "AppPaths.h"
#include "BuildConfig.h"
#include "JsonReader.h"
#include "Log.h"
#include "ServiceHalvexBuildConfig.h"
#include "ToolsHalvex.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <array>

namespace {
// Only these three preset objects of a configuration are scanned; a "font_family" under any other
// key of the configuration is not collected.
constexpr std::array presetKeys{"design_config_basic", "design_config_classic", "design_config_modern"};

// A string "font_family" is recorded and not descended into; under any other key, or a non-string
// "font_family", the value is searched further, and scalars end the recursion. Families keep their
// order of first discovery, and a repeat is dropped by exact, case-sensitive comparison.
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

// A preset key the configuration lacks is skipped, so a configuration with none of them adds
// nothing.
void collectPresets(const JsonReader& config, QStringList& families) {
    for (const char* key : presetKeys) {
        if (config.has(key))
            collectAtAnyDepth(config.raw(key), families);
    }
}

// The file name a downloaded font is saved under; names that would leave the folder are refused.
QString fileNameOf(const QString& value) {
    // Takes the text after the last '/': "fonts/Brand.ttf" gives "Brand.ttf", and "fonts/" gives
    // an empty segment, which is refused below.
    const QString segment = value.section(QLatin1Char('/'), -1);
    // Backslashes are turned into '/' before taking the file name, so a segment holding one
    // changes: "..\\x.ttf" becomes "x.ttf", which differs from the segment and so is refused.
    const QString name = QFileInfo(QString(segment).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name != segment)
        ToolsHalvex::throwError(QStringLiteral("Failed load font: [%1]").arg(value),
                                QStringLiteral("not a file name"));
    return name;
}
} // namespace

// A missing "general_config" or its "config" is skipped, and so is a localization without
// "config"; the brands themselves are required.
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
    // The loop stops at the first failure, either a refused name or a failed download, and files
    // saved before it stay in the documents folder.
    for (const QString& value : families) {
        // Only a value with both a '/' and a '.' counts as a file path: a plain family such as
        // "Roboto" is left to loadFonts() to find among the installed or bundled fonts.
        if (!value.contains(QLatin1Char('/')) || !value.contains(QLatin1Char('.')))
            continue;
        ToolsHalvex::log(QStringLiteral("Trying load font %1").arg(value));
        // fileNameOf() runs before the download, so a refused name throws without any network
        // request.
        const QString path = AppPaths::documentsDir() + QLatin1Char('/') + fileNameOf(value);
        QByteArray bytes;
        try {
            bytes = co_await ToolsHalvex::loadFile(
                ServiceHalvexBuildConfig::secureUrl(QStringLiteral("http://%1/").arg(host)), value);
        } catch (...) {
            // Any failure of the download is rethrown with the value in the message and the
            // original exception attached.
            ToolsHalvex::throwError(QStringLiteral("Failed load font: [%1]").arg(value),
                                    std::current_exception());
        }
        ToolsHalvex::log(QStringLiteral("Saving font %1 to assets").arg(value));
        ToolsHalvex::saveFile(bytes, path);
    }
}

// Scans the general configuration first, then each localization's configuration followed by those
// of its brands; the typed configurations are turned back into JSON so the same scan as for the
// raw answer applies.
QStringList FontsLoader::collectFontFamilies(const BuildConfig& config) {
    QStringList families;
    collectPresets(JsonReader(config.generalConfig.config.toJson()), families);
    for (const Localization& localization : config.localizations) {
        collectPresets(JsonReader(localization.config.toJson()), families);
        for (const Brand& brand : localization.brands)
            collectPresets(JsonReader(brand.config.toJson()), families);
    }
    return families;
}

namespace {
// Resource paths start with ":/"; mid(2) drops it, giving "assets/fonts/Brand.ttf". The sort makes
// the first prefix match in loadFonts() the alphabetically first file.
QStringList fontAssets() {
    QStringList paths;
    QDirIterator it(QStringLiteral(":/assets/fonts"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        paths.push_back(it.next().mid(2));
    paths.sort();
    return paths;
}

// Font files directly in the documents folder: the second part of the name is "ttf" or "otf".
QStringList localFontFiles() {
    // Only files directly in the folder are listed, sorted by name; subfolders are not searched.
    const QFileInfoList files = QDir(AppPaths::documentsDir()).entryInfoList(QDir::Files, QDir::Name);
    logI(QStringLiteral("Found %1 files in local dir").arg(files.size()));
    QStringList fonts;
    for (const QFileInfo& file : files) {
        const QStringList parts = file.fileName().split(QLatin1Char('.'));
        // Only the second dot-separated part is checked: "Brand.ttf" and "Brand.ttf.bak" qualify,
        // while "Brand.Bold.ttf" does not because its second part is "Bold".
        if (parts.size() >= 2 && (parts[1] == QLatin1String("ttf") || parts[1] == QLatin1String("otf"))) {
            logI(QStringLiteral("Found %1 files in local dir").arg(file.fileName()));
            fonts.push_back(file.absoluteFilePath());
        }
    }
    return fonts;
}

// An unreadable file gives empty bytes, which addApplicationFontFromData then rejects, so the
// family is logged as not loaded.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

QStringList FontsLoader::loadFonts(const BuildConfig& config) {
    const QStringList families = collectFontFamilies(config);
    logI(QStringLiteral("Founded fonts {%1}").arg(families.join(QStringLiteral(", "))));
    // QFontDatabase needs a QGuiApplication; in a process with only QCoreApplication nothing is
    // registered and no family is reported as added.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        logI(QStringLiteral("no text renderer in this process, fonts are not loaded"));
        return {};
    }
    const QStringList known = QFontDatabase::families();
    const QStringList assets = fontAssets();
    const QStringList localFiles = localFontFiles();
    QStringList added;
    for (const QString& family : families) {
        // Matching ignores case, so a family written "roboto" is skipped when "Roboto" is already
        // known.
        if (known.contains(family, Qt::CaseInsensitive)) {
            logT(QStringLiteral("Skip font family %1 from FontManifest").arg(family));
            continue;
        }
        QByteArray bytes;
        const QString prefix = QStringLiteral("assets/fonts/") + family;
        // A prefix match: family "Roboto" also matches "assets/fonts/RobotoCondensed.ttf", and
        // with "Roboto-Bold.ttf" and "Roboto-Regular.ttf" bundled only the first by sort order,
        // Bold, is loaded.
        const auto asset = std::find_if(assets.begin(), assets.end(),
                                        [&](const QString& path) { return path.startsWith(prefix); });
        if (asset != assets.end()) {
            bytes = readAll(QStringLiteral(":/") + *asset);
        } else {
            logMessage(LogLevel::warning,
                       QStringLiteral(
                           "[FontsLoader.loadFonts] Not found asset for font family %1 trying load in local")
                           .arg(family));
            const auto local = std::find_if(localFiles.begin(), localFiles.end(), [&](const QString& path) {
                // Compares the text before the first dot with the family exactly and with case, so
                // "Brand.ttf" matches "Brand" but not "brand".
                return QFileInfo(path).fileName().section(QLatin1Char('.'), 0, 0) == family;
            });
            if (local == localFiles.end())
                continue;
            logI(QStringLiteral("Found local file for font family %1").arg(QFileInfo(*local).fileName()));
            bytes = readAll(*local);
        }
        // A negative font id means the bytes were not accepted, so the family is not reported as
        // added.
        if (QFontDatabase::addApplicationFontFromData(bytes) < 0) {
            logE(QStringLiteral("Font family %1 did not load").arg(family));
            continue;
        }
        // Records the requested family name, not the family names the font file itself registers.
        added.push_back(family);
    }
    return added;
}

// Qt tries these substitutes, in the listed order, when a designed family is not available to the
// renderer.
void FontsLoader::installFallbacks() {
    // Debian's fonts-roboto-unhinted; DejaVu Sans as the last resort.
    QFont::insertSubstitutions(QStringLiteral("Pragmatica"),
                               {QStringLiteral("Roboto"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Helsa Display"),
                               {QStringLiteral("Roboto Condensed"), QStringLiteral("DejaVu Sans Condensed")});
}
