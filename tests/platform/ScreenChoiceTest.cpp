#include "ScreenChoice.h"

#include <gtest/gtest.h>

TEST(ScreenChoice, TheSettingThenTheOnlyScreenThenTheFirstThatIsNotThePrimary) {
    using Screens = std::vector<ScreenChoice::Screen>;
    const Screens posAndGuest{{QStringLiteral("HDMI-1"), true}, {QStringLiteral("DP-1"), false}};
    const Screens guestFirst{
        {QStringLiteral("DP-1"), false}, {QStringLiteral("HDMI-1"), true}, {QStringLiteral("DP-2"), false}};
    const Screens noPrimary{{QStringLiteral("DP-1"), false}, {QStringLiteral("DP-2"), false}};
    const Screens allPrimary{{QStringLiteral("a"), true}, {QStringLiteral("b"), true}};
    struct Case {
        const char* what;
        Screens screens;
        QString wanted;
        qsizetype index;
        bool wantedFound;
        bool besidePrimary = false;
    };
    const std::vector<Case> cases{
        {"no screen", {}, QString(), -1, false},
        {"no screen, one wanted", {}, QStringLiteral("DP-1"), -1, false},
        {"the only screen, primary", {{QStringLiteral("eDP-1"), true}}, QString(), 0, false},
        {"two: not the primary", posAndGuest, QString(), 1, false},
        {"three: the first not primary", guestFirst, QString(), 0, false},
        {"none primary: the first", noPrimary, QString(), 0, false},
        {"all primary: the first", allPrimary, QString(), 0, false},
        {"by name, even the primary", posAndGuest, QStringLiteral("HDMI-1"), 0, true},
        {"by name with blanks around", posAndGuest, QStringLiteral(" DP-1 "), 1, true},
        {"by index", guestFirst, QStringLiteral("2"), 2, true},
        {"a name that is a number wins over the index",
         {{QStringLiteral("a"), true}, {QStringLiteral("0"), false}},
         QStringLiteral("0"),
         1,
         true},
        {"unknown name: the default", posAndGuest, QStringLiteral("HDMI-2"), 1, false},
        {"index out of range: the default", posAndGuest, QStringLiteral("2"), 1, false},
        {"negative index: the default", posAndGuest, QStringLiteral("-1"), 1, false},
        // Found beside the primary once: the primary is never the default again.
        {"beside the primary: still there", posAndGuest, QString(), 1, false, true},
        {"beside the primary: only the primary left",
         {{QStringLiteral("HDMI-1"), true}},
         QString(),
         -1,
         false,
         true},
        {"beside the primary: another one back", guestFirst, QString(), 0, false, true},
        {"beside the primary: the setting names it",
         {{QStringLiteral("HDMI-1"), true}},
         QStringLiteral("HDMI-1"),
         0,
         true,
         true},
        {"beside the primary: the named one gone",
         {{QStringLiteral("HDMI-1"), true}},
         QStringLiteral("DP-1"),
         -1,
         false,
         true},
    };
    for (const Case& c : cases) {
        const ScreenChoice choice = ScreenChoice::choose(c.screens, c.wanted, c.besidePrimary);
        EXPECT_EQ(choice.index, c.index) << c.what;
        EXPECT_EQ(choice.wantedFound, c.wantedFound) << c.what;
    }
}
