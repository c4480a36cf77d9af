#pragma once

#include <QString>
#include <vector>

// Which screen the guest display is: the one the `screen` setting names (a name as the platform
// reports it, such as "HDMI-1", or an index), else the only screen, else the first one that is not
// the primary, since the POS terminal holds the primary. Once the guest display was found beside
// the primary (`besidePrimary`), the primary is never chosen by default again: without another
// screen there is none, and the window hides rather than cover the till.
struct ScreenChoice {
    struct Screen {
        QString name;
        bool primary = false;
    };

    qsizetype index = -1;     // -1: there is no screen
    bool wantedFound = false; // the setting named one of the screens

    static ScreenChoice choose(const std::vector<Screen>& screens, const QString& wanted,
                               bool besidePrimary = false);
};
