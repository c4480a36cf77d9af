/*
 * Keeps the debug settings in ToolsStorage under fixed keys and passes two of them on. The
 * log-file flag goes to LoggerSetup when switched or applied, and the slow-request flag, address
 * and delay are combined into HttpClientSettings on every change of one of them. Getters read
 * storage on each call.
 */
#include "ServiceHalvexDebug.h"

#include "HttpClientSettings.h"
#include "LoggerSetup.h"
#include "Registry.h"
#include "ToolsStorage.h"

const QString ServiceHalvexDebug::keyDebugEnabled = QStringLiteral("ServiceHalvexDebug.keyDebugEnabled");
// These strings are the stored names; changing one leaves values saved under the old name unread.
const QString ServiceHalvexDebug::keyCachedLogsInFile = QStringLiteral("ServiceDebug.keyCachedLogsInFile");
const QString ServiceHalvexDebug::keySlowRequests = QStringLiteral("ServiceDebug.keySlowRequests");
const QString ServiceHalvexDebug::keySlowRequestsUrl = QStringLiteral("ServiceDebug.keySlowRequestsUrl");
const QString ServiceHalvexDebug::keySlowRequestsMs = QStringLiteral("ServiceDebug.keySlowRequestsMs");
const QString ServiceHalvexDebug::keyUseDefaultConfig =
    QStringLiteral("ServiceHalvexDebug.keyUseDefaultConfig");

namespace {
ToolsStorage& storage() {
    return di.get<ToolsStorage>();
}

// Read without a log line.
bool flag(const QString& key) {
    // A missing key reads as false.
    return storage().getBool(key, false);
}
} // namespace

bool ServiceHalvexDebug::isDebugEnabled() const {
    // While startupOverride is set this is false whatever is stored.
    return !startupOverride && flag(keyDebugEnabled);
}

void ServiceHalvexDebug::setDebugEnabled(bool enabled) {
    storage().putBool(keyDebugEnabled, enabled);
}

bool ServiceHalvexDebug::isSavedLogsInFile() const {
    return flag(keyCachedLogsInFile);
}

QCoro::Task<void> ServiceHalvexDebug::switchSavedLogsInFile() {
    // Toggles relative to the stored value, not to the logger's state.
    const bool value = !isSavedLogsInFile();
    storage().putBool(keyCachedLogsInFile, value);
    co_await LoggerSetup::updateLogger(value);
}

QCoro::Task<void> ServiceHalvexDebug::applySavedLogsInFile() const {
    co_await LoggerSetup::updateLogger(isSavedLogsInFile());
}

bool ServiceHalvexDebug::isSlowRequests() const {
    return flag(keySlowRequests);
}

void ServiceHalvexDebug::setSlowRequests(bool value) {
    storage().putBool(keySlowRequests, value);
    updateSlowRequests();
}

QString ServiceHalvexDebug::getSlowRequestsUrl() const {
    return storage().getString(keySlowRequestsUrl);
}

void ServiceHalvexDebug::setSlowRequestsUrl(const QString& text) {
    storage().putString(keySlowRequestsUrl, text);
    updateSlowRequests();
}

QString ServiceHalvexDebug::getSlowRequestsMs() const {
    return storage().getString(keySlowRequestsMs);
}

void ServiceHalvexDebug::setSlowRequestsMs(const QString& text) {
    storage().putString(keySlowRequestsMs, text);
    updateSlowRequests();
}

void ServiceHalvexDebug::updateSlowRequests() const {
    auto& settings = di.get<HttpClientSettings>();
    const QString url = getSlowRequestsUrl();
    bool parsed = false;
    // A delay that is empty or not a number fails to parse. With the flag on, a URL of "/orders"
    // and "1500", the rule becomes "/orders" at 1500 ms; with "0", "-5" or "" it is cleared.
    const int ms = getSlowRequestsMs().toInt(&parsed);
    if (isSlowRequests() && !url.isEmpty() && parsed && ms > 0) {
        settings.slowRequestsUrl = url;
        settings.slowRequestsMs = ms;
    } else {
        // Any incomplete or disabled combination leaves an empty address and 0 ms.
        settings.slowRequestsUrl.clear();
        settings.slowRequestsMs = 0;
    }
}

bool ServiceHalvexDebug::isUseDefaultConfig() const {
    return flag(keyUseDefaultConfig);
}

void ServiceHalvexDebug::setUseDefaultConfig(bool value) {
    // Only stored; nothing else is told of the change here.
    storage().putBool(keyUseDefaultConfig, value);
}
