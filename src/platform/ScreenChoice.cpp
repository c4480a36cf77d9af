/*
 * Picks the guest display's index from a list of screens. A non-blank setting is tried first, as
 * an exact name and then as a zero-based index, and only a match sets wantedFound. Otherwise the
 * choice falls to the first screen that is not the primary.
 */
#include "ScreenChoice.h"

#include <algorithm>

namespace {
qsizetype named(const std::vector<ScreenChoice::Screen>& screens, const QString& wanted) {
    const auto byName = std::find_if(screens.begin(), screens.end(),
                                     [&wanted](const auto& screen) { return screen.name == wanted; });
    if (byName != screens.end())
        return byName - screens.begin();
    bool isNumber = false;
    // "3" gives index 3. "HDMI-1" is not a number and "-1" is out of range, so both give -1.
    const qsizetype index = wanted.toLongLong(&isNumber);
    return isNumber && index >= 0 && index < qsizetype(screens.size()) ? index : -1;
}
} // namespace

ScreenChoice ScreenChoice::choose(const std::vector<Screen>& screens, const QString& wanted,
                                  bool besidePrimary) {
    if (screens.empty())
        return {};
    const QString trimmed = wanted.trimmed();
    if (!trimmed.isEmpty()) {
        if (const qsizetype index = named(screens, trimmed); index >= 0)
            return {index, true};
    }
    const auto secondary =
        std::find_if(screens.begin(), screens.end(), [](const auto& screen) { return !screen.primary; });
    // With {"HDMI-1" primary, "DP-2"}, DP-2 (1) is chosen either way. With the primary alone, the
    // result is 0 normally but -1 here.
    if (besidePrimary)
        return {secondary != screens.end() ? secondary - screens.begin() : -1, false};
    return {screens.size() > 1 && secondary != screens.end() ? secondary - screens.begin() : 0, false};
}
