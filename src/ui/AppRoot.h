#pragma once

class QQuickWindow;

// The root of the application tree: the QML engine and the one window.
class AppRoot {
public:
    // Loads the window and shows it borderless full screen, or as a plain window of the given size.
    static void instanceApp(int windowWidth = 0, int windowHeight = 0);
    static QQuickWindow* window();
    // Destroys the tree before the application object goes away.
    static void close();
};
