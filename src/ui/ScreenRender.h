#pragma once

#include <QSize>
#include <QString>

// Draws the screen as a guest saw it: a context file in a given design, at a given size, into a PNG.
// Support staff use it to reproduce a report; the view tests and the README use it too.
class ScreenRender {
public:
    struct Request {
        QString contextFile;
        // "basic", "classic", "modern"; empty keeps the build's preset.
        QString preset;
        // "light", "dark"; empty keeps the build's theme.
        QString theme;
        QSize size{1024, 768};
        QString out;
        // Where the visible texts go as JSON; empty for none.
        QString texts;
    };
    // False (logged) when the context does not read or the picture is not saved.
    static bool render(const Request& request);
};
