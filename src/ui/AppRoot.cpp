#include "AppRoot.h"

#include "Log.h"
#include "PlatformDevice.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <memory>

namespace {
std::unique_ptr<QQmlApplicationEngine>& engine() {
    static std::unique_ptr<QQmlApplicationEngine> instance;
    return instance;
}
} // namespace

void AppRoot::instanceApp(int windowWidth, int windowHeight) {
    engine() = std::make_unique<QQmlApplicationEngine>();
    engine()->load(QUrl(QStringLiteral("qrc:/qt/qml/GuestScreen/Main.qml")));
    QQuickWindow* root = window();
    if (!root) {
        logE(QStringLiteral("the main window did not load"));
        return;
    }
    QObject::connect(
        root, &QQuickWindow::frameSwapped, root, [] { logI(QStringLiteral("first frame")); },
        Qt::SingleShotConnection);
    PlatformDevice::present(root, windowWidth, windowHeight);
}

QQuickWindow* AppRoot::window() {
    if (!engine() || engine()->rootObjects().isEmpty())
        return nullptr;
    return qobject_cast<QQuickWindow*>(engine()->rootObjects().constFirst());
}

void AppRoot::close() {
    engine().reset();
}
