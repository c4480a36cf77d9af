/*
 * Backs the debug screen. It exposes settings from the design, build-config, Figma and debug
 * services as properties and writes the user's choices back to them. It emits changed, or
 * fieldsChanged for the text fields, so QML reads them again. The "Default" chip clears a forced
 * preset or theme. loadConfig fetches a config from the typed address with a typed or stored key,
 * then stores both and posts EventDesignUpdate. useBuiltInConfig clears them and reloads from
 * file. Coroutines are started through launchGuarded.
 */
#include "ScreenDebugState.h"

#include "EventDesignUpdate.h"
#include "Log.h"
#include "Registry.h"
#include "ServiceAuth.h"
#include "ServiceHalvexBuildConfig.h"
#include "ServiceHalvexDebug.h"
#include "ServiceHalvexDesign.h"
#include "ToolsEventBus.h"
#include "ToolsFigma.h"
#include "ToolsFlushbar.h"
#include "ToolsProgressIndicator.h"
#include "ToolsStorage.h"
#include "UnhandledErrors.h"

#include <QFile>
#include <QPointer>

namespace {
// These ToolsStorage keys hold the last loaded debug address and its key: loadConfig writes them
// and useBuiltInConfig removes them.
const QString keyDebugUrl = QStringLiteral("ServiceHalvexAdapter.keyDebugUrl");
const QString keyDebugSecret = QStringLiteral("ServiceHalvexAdapter.keyDebugSecret");
// This chip means nothing is forced: forcedValue maps it to nullopt and presetChip or themeChip
// show it when the service holds nothing.
const QString defaultChip = QStringLiteral("Default");

ServiceHalvexDebug& debug() {
    return di.get<ServiceHalvexDebug>();
}
ServiceHalvexDesign& design() {
    return di.get<ServiceHalvexDesign>();
}
ServiceHalvexBuildConfig& buildConfig() {
    return di.get<ServiceHalvexBuildConfig>();
}

std::optional<QString> forcedValue(const QString& chip) {
    return chip == defaultChip ? std::nullopt : std::optional<QString>(chip);
}
} // namespace

// The text fields are read from storage and services once, here. Design changes are forwarded to
// changed so the current-preset and theme lines refresh.
ScreenDebugState::ScreenDebugState(QObject* parent)
    : QObject(parent) {
    auto& storage = di.get<ToolsStorage>();
    m_debugUrlField = storage.getString(keyDebugUrl);
    m_figmaUrl = di.get<ToolsFigma>().getFigmaUrl();
    m_slowUrlField = debug().getSlowRequestsUrl();
    m_slowMsField = debug().getSlowRequestsMs();
    connect(&design(), &ServiceHalvexDesign::designChanged, this, &ScreenDebugState::changed);
}

QString ScreenDebugState::currentPreset() const {
    return QStringLiteral("Current preset: ") +
           design().designConfig().preset.value_or(QStringLiteral("null"));
}

QString ScreenDebugState::currentTheme() const {
    const auto& theme = design().designConfig().colorTheme;
    // A missing theme shows "null", and any value other than dark shows "light".
    const QString name = !theme                       ? QStringLiteral("null")
                         : *theme == ColorTheme::dark ? QStringLiteral("dark")
                                                      : QStringLiteral("light");
    return QStringLiteral("Current theme: ") + name;
}

QString ScreenDebugState::presetChip() const {
    return design().preset().value_or(defaultChip);
}

QString ScreenDebugState::themeChip() const {
    return design().colorTheme().value_or(defaultChip);
}

// The fixed order, with Default first, is the order in which QML lists the chips.
QStringList ScreenDebugState::presetChips() {
    return {defaultChip, QStringLiteral("basic"), QStringLiteral("classic"), QStringLiteral("modern")};
}

QStringList ScreenDebugState::themeChips() {
    return {defaultChip, QStringLiteral("light"), QStringLiteral("dark")};
}

void ScreenDebugState::choosePreset(const QString& chip) {
    design().setDesignConfigType(forcedValue(chip));
    Q_EMIT changed();
}

void ScreenDebugState::chooseTheme(const QString& chip) {
    design().setDesignConfigColor(forcedValue(chip));
    Q_EMIT changed();
}

bool ScreenDebugState::useDefaultConfig() const {
    return debug().isUseDefaultConfig();
}

// The flag is set before the design is recomputed from the build config. The update event is
// posted even when the recompute throws; the previous design then stays.
void ScreenDebugState::setUseDefaultConfig(bool value) {
    debug().setUseDefaultConfig(value);
    try {
        design().onBuildConfigUpdate();
    } catch (const std::exception& error) {
        logE(QStringLiteral("design not recomputed"), error); // the previous design stays
    }
    designUpdated();
    Q_EMIT changed();
}

void ScreenDebugState::designUpdated() {
    di.get<ToolsEventBus>().post(EventDesignUpdate());
}

// Offered only while the back-end config is in use and the built-in asset can be opened. QFile
// closes it when it goes out of scope.
bool ScreenDebugState::canUseBuiltInConfig() const {
    QFile asset(buildConfig().assetPath());
    return buildConfig().useBackEndConfig && asset.open(QIODevice::ReadOnly);
}

void ScreenDebugState::startLoadConfig() {
    launchGuarded(loadConfig());
}

// Names the service of the stored address, not of the address being typed.
QString ScreenDebugState::storedSecretHint() const {
    auto& storage = di.get<ToolsStorage>();
    if (storage.getString(keyDebugSecret).isEmpty())
        return QString();
    return QStringLiteral("Ключ сохранен для %1")
        .arg(ServiceHalvexBuildConfig::serviceOf(storage.getString(keyDebugUrl)));
}

// The key typed, or the stored one when the address names the service it was stored with.
std::optional<QString> ScreenDebugState::secretFor(const QString& url) const {
    // A typed key always wins. A stored key is reused only when both addresses name the same
    // non-empty service, so an address with no service never receives it.
    if (!m_debugSecretField.isEmpty())
        return m_debugSecretField;
    auto& storage = di.get<ToolsStorage>();
    const QString service = ServiceHalvexBuildConfig::serviceOf(url);
    if (!service.isEmpty() && service == ServiceHalvexBuildConfig::serviceOf(storage.getString(keyDebugUrl)))
        return storage.getString(keyDebugSecret);
    return std::nullopt;
}

QCoro::Task<void> ScreenDebugState::loadConfig() {
    // The screen may be destroyed during the co_await. After it, members are touched only through
    // a live self, while services are fetched again from the registry.
    QPointer<ScreenDebugState> self(this);
    // The address is copied before awaiting, so editing the field during the fetch does not change
    // what gets stored.
    const QString url = m_debugUrlField;
    const std::optional<QString> found = secretFor(url);
    // Without a key, nothing is fetched and no progress is shown: the problem is logged and shown
    // as an error.
    if (!found) {
        logE(QStringLiteral("Failed update build config"),
             QStringLiteral("the stored key belongs to another service: type the key for %1")
                 .arg(ServiceHalvexBuildConfig::serviceOf(url)));
        di.get<ToolsFlushbar>().showError(
            QStringLiteral("Введите ключ: сохраненный ключ принадлежит другому адресу"));
        co_return;
    }
    const QString secret = *found;
    auto& progress = di.get<ToolsProgressIndicator>();
    // The key pairs this show with the hide on either path, and the hide comes before anything
    // else runs.
    const QString progressKey = progress.show(false);
    try {
        BuildConfig config = co_await buildConfig().fetchFromBackEnd(secret, url);
        progress.hide(progressKey);
        auto& service = buildConfig();
        // The service fields and storage are updated only after a successful fetch, so a failed
        // one keeps the previously stored address and key. setBuildConfig and the design event
        // come after them.
        service.debugUrl = url;
        service.debugSecret = secret;
        service.useBackEndConfig = true;
        auto& storage = di.get<ToolsStorage>();
        storage.putString(keyDebugUrl, url);
        storage.putString(keyDebugSecret, secret);
        service.setBuildConfig(std::move(config));
        designUpdated();
        if (self) {
            // The typed key is cleared after success; the next load finds it through secretFor's
            // stored path.
            self->m_debugSecretField.clear();
            Q_EMIT self->fieldsChanged();
            Q_EMIT self->changed();
        }
        di.get<ToolsFlushbar>().showMessage(QStringLiteral("Конфиг обновлен"));
    } catch (const std::exception& error) {
        progress.hide(progressKey);
        logE(QStringLiteral("Failed update build config"), error);
        di.get<ToolsFlushbar>().showError(QStringLiteral("Не удалось обновить build config. Ошибка в логах"));
    }
}

void ScreenDebugState::useBuiltInConfig() {
    auto& service = buildConfig();
    // The debug address, storage and fields are cleared before initFromFile, and they stay cleared
    // even when applying the built-in config fails.
    service.resetDebugAddress();
    auto& storage = di.get<ToolsStorage>();
    storage.remove(keyDebugUrl);
    storage.remove(keyDebugSecret);
    m_debugUrlField.clear();
    m_debugSecretField.clear();
    Q_EMIT fieldsChanged();
    // The back-end flag is dropped before the file is loaded, so the build config comes from the
    // file.
    service.useBackEndConfig = false;
    if (service.initFromFile()) {
        designUpdated();
        di.get<ToolsFlushbar>().showMessage(QStringLiteral("Встроенный конфиг применен"));
    } else {
        di.get<ToolsFlushbar>().showError(
            QStringLiteral("Не удалось применить встроенный конфиг. Ошибка в логах"));
    }
    Q_EMIT changed();
}

void ScreenDebugState::setFigmaUrl(const QString& url) {
    // An unchanged URL returns early, so ToolsFigma is not called again and no change is emitted.
    if (url == m_figmaUrl)
        return;
    m_figmaUrl = url;
    launchGuarded(di.get<ToolsFigma>().setFigmaUrl(url));
    Q_EMIT changed();
}

bool ScreenDebugState::figmaEnabled() const {
    return di.get<ToolsFigma>().isFigmaEnabled();
}

void ScreenDebugState::setFigmaEnabled(bool value) {
    di.get<ToolsFigma>().setFigmaEnabled(value);
    Q_EMIT changed();
}

bool ScreenDebugState::slowRequests() const {
    return debug().isSlowRequests();
}

void ScreenDebugState::setSlowRequests(bool value) {
    debug().setSlowRequests(value);
    Q_EMIT changed();
}

void ScreenDebugState::setSlowUrlField(const QString& text) {
    if (text == m_slowUrlField)
        return;
    m_slowUrlField = text;
    // The text is handed over as typed; any parsing of it happens in the debug service.
    debug().setSlowRequestsUrl(text);
    Q_EMIT changed();
}

void ScreenDebugState::setSlowMsField(const QString& text) {
    if (text == m_slowMsField)
        return;
    m_slowMsField = text;
    debug().setSlowRequestsMs(text);
    Q_EMIT changed();
}

bool ScreenDebugState::savedLogsInFile() const {
    return debug().isSavedLogsInFile();
}

void ScreenDebugState::switchSavedLogsInFile() {
    // changed is emitted right after launching, before the switch coroutine has necessarily
    // finished.
    launchGuarded(debug().switchSavedLogsInFile());
    Q_EMIT changed();
}

void ScreenDebugState::reset() {
    // Resetting delegates entirely to ServiceAuth::clearApp; the screen's own fields are left as
    // they are.
    di.get<ServiceAuth>().clearApp();
}
