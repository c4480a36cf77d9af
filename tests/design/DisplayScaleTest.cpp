/*
 * Checks ServiceDisplayScale. initWithSize derives width, height and font factors from a logical
 * size, chooses a wide or a square reference shape and logs its figures. The getters multiply
 * reference units by those factors, listeners run on every init in the order they were added, and
 * init with a null window changes nothing.
 */
#include "Registry.h"
#include "ServiceDisplayScale.h"
#include "TestEnvironment.h"

class DisplayScaleTest : public ServiceTest {};

TEST_F(DisplayScaleTest, FactorsFollowTheReferenceThatMatchesTheDisplayShape) {
    struct Case {
        QSizeF logical;
        double ratio;
        double scaleW, scaleH, scaleF;
        bool wide;
        const char* logged;
    };
    // The cases encode a 1024×768 wide reference and a 768×768 square one: 1920/1024 = 1.875 and
    // 1080/768 = 1.40625. The font factor is the smaller of the two. The pixel ratio changes only
    // the logged display size: 960×540 at ratio 2 logs 1920×1080 but keeps the factors 0.9375 and
    // 0.703125.
    const std::vector<Case> cases{
        {{1920, 1080},
         1,
         1.875,
         1.40625,
         1.40625,
         true,
         "ScaleFactor in app w[1.875] h[1.40625] fs[1.40625]"},
        {{1080, 1080}, 1, 1.40625, 1.40625, 1.40625, false, "Default size Size(768.0, 768.0)"},
        {{1366, 768}, 1, 1.333984375, 1.0, 1.0, true, "Display size h[768.0] w[1366.0]"},
        {{1280, 1024}, 1, 1.25, 1.3333333333333333, 1.25, true, "h[1.3333333333333333]"},
        {{960, 540}, 2, 0.9375, 0.703125, 0.703125, true, "Display size h[1080.0] w[1920.0]"},
        {{960, 540}, 1, 0.9375, 0.703125, 0.703125, true, "Default size Size(1024.0, 768.0)"},
        // 7/6 of the height is where the square reference starts.
        {{1119, 960}, 1, 1119.0 / 768, 1.25, 1.25, false, "Default size Size(768.0, 768.0)"},
    };
    for (const auto& c : cases) {
        ServiceDisplayScale scale;
        scale.initWithSize(c.logical, c.ratio);
        EXPECT_DOUBLE_EQ(scale.scaleW(), c.scaleW) << c.logged;
        EXPECT_DOUBLE_EQ(scale.scaleH(), c.scaleH) << c.logged;
        EXPECT_DOUBLE_EQ(scale.scaleF(), c.scaleF) << c.logged;
        EXPECT_EQ(scale.isWideScreen(), c.wide) << c.logged;
        // The expected log text also serves as the failure message, naming the case.
        EXPECT_TRUE(logContains(QString::fromUtf8(c.logged))) << c.logged;
    }
}

TEST_F(DisplayScaleTest, GettersScaleReferenceUnitsAndAreIdentityBeforeInit) {
    ServiceDisplayScale scale;
    EXPECT_EQ(scale.w(10), 10);
    // Before any init, the factors act as 1 and the screen counts as wide.
    EXPECT_TRUE(scale.isWideScreen());
    scale.initWithSize({1920, 1080}, 1);
    EXPECT_DOUBLE_EQ(scale.w(10), 18.75);
    EXPECT_DOUBLE_EQ(scale.h(10), 14.0625);
    EXPECT_DOUBLE_EQ(scale.f(10), 14.0625);
    // Left and right use the width factor, top and bottom the height factor, so 10 gives 18.75 and
    // 14.0625.
    EXPECT_EQ(scale.allDynamic(10), QMarginsF(18.75, 14.0625, 18.75, 14.0625));
}

TEST_F(DisplayScaleTest, ListenersAreCalledInOrderAndRemovedByIdentity) {
    ServiceDisplayScale scale;
    std::vector<int> calls;
    ServiceDisplayScale::Listener second;
    const auto first = scale.addListener([&] {
        calls.push_back(1);
        scale.removeListener(second); // a listener disposed during the notification
    });
    second = scale.addListener([&] { calls.push_back(2); });
    scale.initWithSize({1024, 768}, 1);
    // The second listener was removed by the first during this notification, yet it still ran in
    // this round; from the next init on it is gone.
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    scale.removeListener(first);
    scale.initWithSize({1024, 768}, 1);
    // Both listeners are now removed, so the second init calls nothing.
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
}

TEST_F(DisplayScaleTest, AMissingWindowKeepsTheFactorsAndNotifiesNobody) {
    ServiceDisplayScale scale;
    scale.initWithSize({1920, 1080}, 1);
    int calls = 0;
    scale.addListener([&] { ++calls; });
    scale.init(nullptr);
    EXPECT_EQ(calls, 0);
    // The factor from the earlier 1920×1080 init remains.
    EXPECT_DOUBLE_EQ(scale.scaleW(), 1.875);
    EXPECT_TRUE(logContains(QStringLiteral("Error init context is Null or not mounted")));
}
