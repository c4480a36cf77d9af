#pragma once

#include <QSize>
#include <QString>
#include <functional>

class QQuickWindow;

// The root of the application tree: the QML engine and the one window.
class AppRoot {
public:
    // Loads the window and shows it borderless full screen, or as a plain window of the given size.
    // The display scale follows the window's size from then on.
    static void instanceApp(int windowWidth = 0, int windowHeight = 0);
    static QQuickWindow* window();
    // Destroys the tree before the application object goes away.
    static void close();

    // Draws the application root without its bootstrap at `size` and saves it as a PNG, and, when
    // `textsPath` is given, its visible texts as JSON (VisibleTexts). `afterFirstFrame` runs once the
    // first frame is drawn (it may open a dialog), before the picture is taken. False (logged) when
    // the window does not load, draw or save.
    static bool renderToFile(QSize size, const QString& path, const QString& textsPath = {},
                             const std::function<void()>& afterFirstFrame = {});
    // Compiles every QML component of the module; answers how many failed (each one logged).
    static int selfTest();
};
