// A window of the software renderer whose frames change nothing, drawn under the Wayland compositor
// of the test: it asks for a new frame each time one is handed over, and prints "frames N" when N
// frames came (or when they stopped coming for 5 s). With WAYLAND_DEBUG=client its requests show
// what each frame committed.
#include "WaylandFrameDamage.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    constexpr int wanted = 20;
    QQuickWindow window;
    window.setColor(Qt::white);
    window.resize(320, 240);
    new WaylandFrameDamage(&window);
    int frames = 0;
    QTimer stalled;
    stalled.setSingleShot(true);
    stalled.setInterval(5000);
    const auto finish = [&] {
        std::printf("frames %d\n", frames);
        std::fflush(stdout);
        app.quit();
    };
    QObject::connect(&stalled, &QTimer::timeout, &app, finish);
    QObject::connect(&window, &QQuickWindow::frameSwapped, &app, [&] {
        stalled.start();
        if (++frames == wanted)
            finish();
        else
            QTimer::singleShot(10, &window, [&] { window.update(); });
    });
    window.show();
    stalled.start();
    return app.exec();
}
