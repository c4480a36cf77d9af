// The yardstick of the cold start: the least a Qt Quick program does to show something, one
// rectangle in a 1920x1080 window (as the guest screen is run for the measurements); it says
// "first frame" when that frame is presented.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData(
        "import QtQuick\n"
        "Window { color: \"#1e1e1e\"\n"
        "  Rectangle { anchors.centerIn: parent; width: 400; height: 240; color: \"#ff7a00\" } }");
    auto* window =
        engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    if (!window)
        return 1;
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window, [] { std::fprintf(stderr, "first frame\n"); },
        Qt::SingleShotConnection);
    window->resize(1920, 1080);
    window->show();
    return app.exec();
}
