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
        // A staff view drawn over the screen: "pairing", "pin", "status" (the staff dialogs) or
        // "debug" (the diagnostics screen); empty for none.
        QString open;
        // A folder of pictures drawn in place of the screen's stored ones: the picture of an
        // http(s) address in the context is the folder's file of the address' file name. Empty for
        // the stored pictures.
        QString pictures;
    };
    // False (logged) when the context does not read or the picture is not saved.
    static bool render(const Request& request);
};
