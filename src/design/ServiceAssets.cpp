/*
 * Loads the asset files of the build on the first init() only: the aliases listed in the build
 * assets file, the preloader image, then the fonts. Every attempted path is recorded in m_loaded
 * as found or not, and isAssetExists() answers from that record, resolving aliases through
 * m_aliases. onDispose() ends the design-update subscription made in init().
 */
#include "ServiceAssets.h"

#include "EventDesignUpdate.h"
#include "FontsLoader.h"
#include "JsonReader.h"
#include "Log.h"
#include "ServiceHalvexBuildConfig.h"
#include "ToolsEventBus.h"

#include <QFile>

void ServiceAssets::init() {
    // A repeated call only logs, so assets and fonts are loaded once per service.
    if (m_initialised) {
        logT(QStringLiteral("Skip - already init"));
        return;
    }
    m_initialised = true;
    loadBuildAssets();
    const BuildConfig& buildConfig = di.get<ServiceHalvexBuildConfig>().getBuildConfig();
    // Only the file name of the preloader path is kept and looked up under "assets/images/"; an
    // empty name loads nothing.
    if (const auto& preloader = buildConfig.generalConfig.config.preloaderFile) {
        const QString name = preloader->section(QLatin1Char('/'), -1);
        if (!name.isEmpty())
            loadAsset(QStringLiteral("assets/images/") + name);
    }
    FontsLoader::loadFonts(buildConfig);
    // The handler does nothing; the subscription is held until onDispose().
    m_designSubscription =
        di.get<ToolsEventBus>().subscribe<EventDesignUpdate>([](const EventDesignUpdate&) {});
}

void ServiceAssets::loadBuildAssets() {
    // Any std::exception, from parsing or from a value that is not a string, is logged and ends
    // the step; aliases inserted before it remain.
    try {
        const std::optional<QByteArray> text = loadAsset(buildAssetsPath);
        if (!text || text->trimmed().isEmpty())
            return;
        const Json json = JsonReader::parse(text->toStdString());
        const JsonReader reader(json);
        for (const auto& [key, value] : json.items())
            m_aliases.insert(QString::fromStdString(key), reader.string(key.c_str()));
        // Each alias target is loaded once for each alias, so two aliases for one file read it
        // twice.
        for (const QString& target : std::as_const(m_aliases))
            loadAsset(target);
    } catch (const std::exception& error) {
        logE(QStringLiteral("Failed load assets"), error);
    }
}

std::optional<QByteArray> ServiceAssets::loadAsset(const QString& path) {
    logI(QStringLiteral("Попытка загрузить файл: %1").arg(path));
    // m_root is prefixed to the path, but the record is kept under the path as given.
    QFile file(m_root + path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_loaded.insert(path, false);
        logI(QStringLiteral("Ошибка при загрузке файла: %1. Файл не существует или недоступен.").arg(path));
        return std::nullopt;
    }
    m_loaded.insert(path, true);
    logI(QStringLiteral("Файл %1 успешно загружен").arg(path));
    return file.readAll();
}

bool ServiceAssets::isAssetExists(const QString& path) const {
    if (const auto it = m_loaded.find(path); it != m_loaded.end())
        return it.value();
    // A path never tried and not an alias looks up the key "fake", so it answers false unless a
    // path by that name was loaded.
    return m_loaded.value(m_aliases.value(path, QStringLiteral("fake")), false);
}

void ServiceAssets::onDispose() {
    // The bus may have been created after this service and so be gone already.
    if (m_designSubscription && di.isRegistered<ToolsEventBus>())
        m_designSubscription->unsubscribe();
    // Reset even when unsubscribe was skipped, so a second call does nothing.
    m_designSubscription.reset();
}
