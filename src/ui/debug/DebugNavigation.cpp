#include "DebugNavigation.h"

#include "DebugPayload.h"
#include "DialogSettingsPin.h"
#include "Registry.h"
#include "ToolsNavigator.h"
#include "UnhandledErrors.h"

namespace {
QUrl page(const char* file) {
    return QUrl(QStringLiteral("qrc:/qt/qml/GuestScreen/debug/") + QString::fromLatin1(file));
}
} // namespace

QCoro::Task<void> DebugNavigation::openScreenDebug() {
    // The same settings PIN as the settings button; granted at once when none is set.
    if (!co_await DialogSettingsPin::askAccess())
        co_return;
    // Pushed here, not through showScreenDebug(): built by GCC 12, awaiting that coroutine after the
    // PIN dialog's resumed a destroyed frame and crashed the screen.
    const QVariantMap noProperties; // named: see ToolsNavigator::open
    co_await di.get<ToolsNavigator>().pushSliding(page("ScreenDebug.qml"), noProperties);
}

QCoro::Task<void> DebugNavigation::showScreenDebug() {
    const QVariantMap noProperties; // named: see ToolsNavigator::open
    co_await di.get<ToolsNavigator>().pushSliding(page("ScreenDebug.qml"), noProperties);
}

QCoro::Task<void> DebugNavigation::openScreenDebugData(QVariant payload) {
    const QVariantMap properties{{QStringLiteral("payload"), payload}};
    co_await di.get<ToolsNavigator>().push(page("ScreenDebugData.qml"), properties);
}

QCoro::Task<void> DebugNavigation::openScreenLogs() {
    const QVariantMap properties{
        {QStringLiteral("tags"),
         QStringList{QStringLiteral("Request"), QStringLiteral("ToolsStorage"), QString()}}};
    co_await di.get<ToolsNavigator>().push(page("ScreenLogs.qml"), properties);
}

void DebugNavigation::openDebug() const {
    launchGuarded(openScreenDebug());
}

void DebugNavigation::openDebugData(const QVariant& payload) const {
    if (payload.value<std::shared_ptr<const DebugPayload>>())
        launchGuarded(openScreenDebugData(payload));
}

void DebugNavigation::openLogs() const {
    launchGuarded(openScreenLogs());
}

QVariant DebugNavigation::emptyPayload(const QString& name) {
    return QVariant::fromValue(std::shared_ptr<const DebugPayload>(std::make_shared<DebugPayload>(name)));
}
