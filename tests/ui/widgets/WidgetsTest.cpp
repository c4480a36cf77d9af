#include "Registry.h"
#include "ServiceAssets.h"
#include "ServiceDisplayScale.h"
#include "ServiceHalvexDesign.h"
#include "TintedIconProvider.h"
#include "UiTestSupport.h"
#include "UiTools.h"
#include "WidgetCountingPace.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

using namespace std::chrono_literals;

class WidgetsTest : public UiTest {
protected:
    // A primary button whose action counts its runs and, when `slow`, settles 300 ms later.
    void showButton(bool enabled, bool slow) {
        showQml(QStringLiteral(R"(
            property int runs: 0
            WidgetAppButton {
                objectName: "button"
                x: 100; y: 100; width: 300
                text: "Принять"
                isEnabled: %1
                tapAction: () => {
                    runs += 1;
                    if (!%2)
                        return undefined;
                    return new Promise(resolve => settle.createObject(null, { resolve: resolve }));
                }
            }
            Component {
                id: settle
                Timer { property var resolve; interval: 300; running: true; onTriggered: { resolve(); destroy(); } }
            }
        )")
                    .arg(enabled ? QStringLiteral("true") : QStringLiteral("false"),
                         slow ? QStringLiteral("true") : QStringLiteral("false")));
    }
    int runs() const { return m_window->property("runs").toInt(); }
};

TEST_F(WidgetsTest, TwoQuickTapsRunASlowActionOnce) {
    showButton(true, true);
    click(item(QStringLiteral("button")));
    QTest::qWait(150);
    click(item(QStringLiteral("button")));
    QTest::qWait(200);
    EXPECT_EQ(runs(), 1);
    EXPECT_TRUE(item(QStringLiteral("button"))->property("busy").toBool());
    ASSERT_TRUE(waitUntil([&] { return !item(QStringLiteral("button"))->property("busy").toBool(); }));
    click(item(QStringLiteral("button")));
    ASSERT_TRUE(waitUntil([&] { return runs() == 2; }));
}

TEST_F(WidgetsTest, ADisabledButtonIgnoresTapsAndShowsTheDisabledLook) {
    struct Case {
        QString preset;
        QColor enabledFill;
        QColor disabledFill;
        bool darkLayer;
    };
    const std::vector<Case> cases{
        {QStringLiteral("basic"), QColor(0xFF1E1E), QColor(0xF8F8F8), false},
        {QStringLiteral("classic"), QColor(0x977C2C), QColor(0x625225), false},
        {QStringLiteral("modern"), QColor(0xFFDC60), QColor(0x583030), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset.toStdString());
        usePreset(c.preset, QStringLiteral("light"));
        showButton(true, false);
        EXPECT_EQ(item(QStringLiteral("button"))->property("fillColor").value<QColor>(), c.enabledFill);
        EXPECT_FALSE(item(QStringLiteral("disabledLayer"))->isVisible());

        showButton(false, false);
        click(item(QStringLiteral("button")));
        QTest::qWait(250);
        EXPECT_EQ(runs(), 0);
        EXPECT_EQ(item(QStringLiteral("button"))->property("fillColor").value<QColor>(), c.disabledFill);
        EXPECT_EQ(item(QStringLiteral("disabledLayer"))->isVisible(), c.darkLayer);
        saveArtifact(QStringLiteral("button_disabled_") + c.preset);
    }
}

TEST_F(WidgetsTest, ButtonCornersFollowTheConfigurationElseThePreset) {
    for (const QString& preset :
         {QStringLiteral("basic"), QStringLiteral("classic"), QStringLiteral("modern")}) {
        SCOPED_TRACE(preset.toStdString());
        loadDesign({{"preset", preset.toStdString()}});
        showButton(true, false);
        EXPECT_EQ(item(QStringLiteral("button"))->property("radius").toDouble(),
                  preset == QLatin1String("basic") ? 4 : 0);
        loadDesign({{"preset", preset.toStdString()}, {"button_border_radius", 12}});
        EXPECT_EQ(item(QStringLiteral("button"))->property("radius").toDouble(), 12);
    }
}

TEST_F(WidgetsTest, PreloaderChoice) {
    QDir(dataDir()).mkpath(QStringLiteral("assets/images"));
    QFile png(dataDir() + QStringLiteral("/assets/images/loader.png"));
    ASSERT_TRUE(png.open(QIODevice::WriteOnly));
    png.write("png");
    png.close();
    auto& assets = di.get<ServiceAssets>();
    assets.setRoot(dataDir() + QLatin1Char('/'));
    assets.loadAsset(QStringLiteral("assets/images/loader.png"));

    struct Case {
        std::optional<QString> file;
        QString kind;
    };
    const std::vector<Case> cases{
        {std::nullopt, QStringLiteral("default")},
        {QStringLiteral(""), QStringLiteral("default")},
        {QStringLiteral("images/loader.GIF"), QStringLiteral("default")},
        {QStringLiteral("images/loader.png"), QStringLiteral("image")},
        {QStringLiteral("images/loader.PNG"), QStringLiteral("none")},
        {QStringLiteral("images/missing.svg"), QStringLiteral("none")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.value_or(QStringLiteral("<none>")).toStdString());
        EXPECT_EQ(UiTools::preloaderFor(c.file).value(QStringLiteral("kind")).toString(), c.kind);
    }
}

TEST_F(WidgetsTest, StatusBarIconsFollowTheBackgroundBrightness) {
    EXPECT_TRUE(UiTools::isLightColor(Qt::white));
    EXPECT_FALSE(UiTools::isLightColor(Qt::black));
    EXPECT_FALSE(UiTools::isLightColor(QColor(0x080808)));
    EXPECT_TRUE(UiTools::isLightColor(QColor(0xFFDC60)));
}

TEST_F(WidgetsTest, IconsAreTintedInTheirShape) {
    const QImage icon =
        TintedIconProvider::render(QStringLiteral("assets/icons/close.32.svg"), QColor(0xFF1E1E), {64, 64});
    ASSERT_EQ(icon.size(), QSize(64, 64));
    EXPECT_EQ(icon.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(icon.pixelColor(32, 32), QColor(0xFF1E1E));
    EXPECT_TRUE(
        TintedIconProvider::render(QStringLiteral("assets/icons/none.svg"), Qt::red, {8, 8}).isNull());
}

TEST_F(WidgetsTest, AFieldInTheErrorStateKeepsItsErrorUnderlineWhileFocused) {
    showQml(QStringLiteral(R"(
        WidgetAppField { objectName: "field"; x: 50; y: 50; width: 300; hint: "Код"; label: "Неверный код"; showLabel: true; isError: true }
    )"));
    auto* field = item(QStringLiteral("field"));
    click(item(QStringLiteral("input")));
    ASSERT_TRUE(waitUntil([&] { return field->property("inputFocus").toBool(); }));
    EXPECT_EQ(field->property("underlineColor").value<QColor>(), QColor(0xFF1E1E));
    field->setProperty("isError", false);
    EXPECT_EQ(field->property("underlineColor").value<QColor>(), QColor(0x101010));
    saveArtifact(QStringLiteral("field_focused_basic"));
}

TEST_F(WidgetsTest, AStyledTextsLinesAreItsLineHeightTimesItsFontSize) {
    struct Case {
        const char* preset;
        QSize window;
        double lineHeight; // styleSmall14: 17/14 in basic, 15/14 in classic, at the window's scale
    };
    const std::vector<Case> cases{
        {"basic", {1024, 768}, 17},
        {"classic", {1024, 768}, 15},
        {"basic", {1280, 960}, 17 * 1.25}, // 17.5 px type, kept fractional
    };
    // Each line after the first starts one line height below it (the renderer gives the last line
    // the font's own height, so the lines are measured by how far they push the text down).
    const auto heightOf = [&](const Case& c, const char* text) {
        showQml(QStringLiteral(R"(
            WidgetAppText {
                objectName: "text"; width: 600
                text: "%1"
                textStyle: Design.textSwitch(Design.basic.styleSmall14, Design.classic.styleSmall14, Design.modern.styleSmall14)
            }
        )")
                    .arg(QString::fromUtf8(text)),
                c.window);
        return item(QStringLiteral("text"))->property("implicitHeight").toDouble();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.preset) + " " + std::to_string(c.window.width()));
        usePreset(QString::fromUtf8(c.preset));
        const double one = heightOf(c, "Строка");
        const double three = heightOf(c, "Строка\\nСтрока\\nСтрока");
        EXPECT_NEAR((three - one) / 2, c.lineHeight, 0.5);
    }
}

// Views are built before the window takes its final size; their lengths follow the new factors.
TEST_F(WidgetsTest, LengthsInReferenceUnitsFollowANewWindowSize) {
    showQml(QStringLiteral(R"(
        Item {
            objectName: "box"
            width: DisplayScale.w(100); height: DisplayScale.h(100); implicitWidth: DisplayScale.f(100)
        }
    )"));
    auto* box = item(QStringLiteral("box"));
    ASSERT_TRUE(box);
    EXPECT_DOUBLE_EQ(box->width(), 100);
    m_window->resize(1920, 1080);
    di.get<ServiceDisplayScale>().init(m_window.get());
    EXPECT_DOUBLE_EQ(box->width(), 187.5);
    EXPECT_DOUBLE_EQ(box->height(), 140.625);
    EXPECT_DOUBLE_EQ(box->implicitWidth(), 140.625);
}

TEST_F(WidgetsTest, TheProgressOverlayDimsLikeTheDialogBarrier) {
    struct Case {
        const char* preset;
        const char* role;
        int alpha;
    };
    const std::vector<Case> cases{
        {"basic", "colorPlain000000", 102},
        {"classic", "colorSuperDark303030", 204},
        {"modern", "colorPlain000000", 102},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset);
        usePreset(QString::fromUtf8(c.preset));
        showAppShell();
        auto& design = di.get<ServiceHalvexDesign>();
        const QVariantMap roles =
            design
                .configSwitch(QVariant(design.basic()->roles()), QVariant(design.classic()->roles()),
                              QVariant(design.modern()->roles()))
                .toMap();
        QColor expected = roles.value(QString::fromUtf8(c.role)).value<QColor>();
        expected.setAlpha(c.alpha);
        EXPECT_EQ(item(QStringLiteral("ProgressLayer_barrier"))->property("color").value<QColor>().rgba(),
                  expected.rgba());
    }
}

TEST_F(WidgetsTest, EveryWidgetDrawsInEachPreset) {
    for (const QString& preset :
         {QStringLiteral("basic"), QStringLiteral("classic"), QStringLiteral("modern")}) {
        usePreset(preset);
        showQml(QStringLiteral(R"(
            color: Design.configSwitch(Design.basic.colorPlainFFFFFF, Design.classic.colorBasic080808, Design.modern.colorGeneralFF6060)
            Column {
                x: 40; y: 40; width: 400; spacing: 20
                WidgetAppButton { width: parent.width; text: "Принять" }
                WidgetAppButton { width: parent.width; text: "Принять"; isEnabled: false }
                WidgetAppButtonSecondary { width: parent.width; text: "Отмена" }
                WidgetAppDivider { width: parent.width }
                WidgetAppField { width: parent.width; hint: "Код"; label: "Код"; showLabel: true }
                Row { spacing: 20; WidgetAppIcon { asset: "assets/icons/close.32.svg" } WidgetAppIcon { asset: "assets/icons/settings.svg" } WidgetAppProgressIndicator { objectName: "progress" } }
                WidgetShimmerPlaceholder { width: parent.width; height: 60 }
            }
        )"));
        const QImage image = saveArtifact(QStringLiteral("widgets_") + preset);
        EXPECT_FALSE(image.isNull());
        EXPECT_TRUE(item(QStringLiteral("dots"))->isVisible());
    }
}

// Counting figures step well below the screen's frame rate, all on one clock, and end on the exact
// figure; a figure shown at once ends a count under way.
TEST_F(WidgetsTest, CountingFiguresStepTogetherAtTheirOwnPaceAndEndExactly) {
    WidgetCountingPace total;
    WidgetCountingPace bonus;
    total.setProperty("duration", 1000);
    bonus.setProperty("duration", 1000);
    QString order; // which figure changed, in turn
    std::vector<double> totals;
    QObject::connect(&total, &WidgetCountingPace::valueChanged, [&] {
        order += QLatin1Char('t');
        totals.push_back(total.value());
    });
    QObject::connect(&bonus, &WidgetCountingPace::valueChanged, [&] { order += QLatin1Char('b'); });
    total.count(100, 1100);
    bonus.count(5, 2005);
    EXPECT_EQ(total.value(), 100);
    EXPECT_TRUE(total.running());
    ASSERT_TRUE(waitUntil([&] { return !total.running() && !bonus.running(); }, 10s));
    EXPECT_EQ(total.value(), 1100);
    EXPECT_EQ(bonus.value(), 2005);
    // Each step changes both figures in one turn of the clock (the last may come a tick apart: the
    // counts began microseconds apart), at most framesPerSecond times a second; a loaded machine's late
    // ticks make fewer steps, never more.
    ASSERT_FALSE(totals.empty());
    const qsizetype paired = qsizetype(totals.size()) - 1;
    EXPECT_EQ(order.left(2 * paired), QStringLiteral("tb").repeated(paired)) << order.toStdString();
    EXPECT_GE(totals.size(), 4U);
    EXPECT_LE(totals.size(), std::size_t(WidgetCountingPace::framesPerSecond) + 2);
    EXPECT_TRUE(std::is_sorted(totals.begin(), totals.end()));

    total.count(1100, 0);
    total.show(42);
    EXPECT_FALSE(total.running());
    QTest::qWait(200);
    EXPECT_EQ(total.value(), 42);
}

// A count starts with a context, whose frame shows its first figure: the next step of every figure
// comes a whole interval later, not just after that frame. Counts that start more often than the
// interval do not hold the others' steps back: a step due is made when a count starts.
TEST_F(WidgetsTest, ACountsStartPutsTheNextStepAnIntervalLaterWithoutHoldingStepsBack) {
    const auto interval = std::chrono::milliseconds(1000 / WidgetCountingPace::framesPerSecond);
    WidgetCountingPace total;
    WidgetCountingPace bonus;
    total.setProperty("duration", 60'000);
    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> steps; // of the total, ms on `clock`
    QObject::connect(&total, &WidgetCountingPace::valueChanged, [&] { steps.push_back(clock.elapsed()); });
    total.count(0, 1'000'000);

    // Half an interval after a step the bonus starts counting: the total's next step is a whole
    // interval after that (on a loaded machine a step may be due by then: another try).
    bool checked = false;
    for (int attempt = 0; attempt < 20 && !checked; ++attempt) {
        const std::size_t before = steps.size();
        ASSERT_TRUE(waitUntil([&] { return steps.size() > before; }, 10s));
        QTest::qWait(int(interval.count() / 2));
        const qint64 sinceStep = clock.elapsed() - steps.back();
        if (sinceStep > interval.count() * 3 / 4)
            continue;
        const qint64 started = clock.elapsed();
        const std::size_t atStart = steps.size();
        bonus.count(0, 1000);
        if (steps.size() != atStart)
            continue; // the machine was slow: a step was due by then
        ASSERT_TRUE(waitUntil([&] { return steps.size() > atStart; }, 10s));
        EXPECT_GE(steps[atStart] - started, interval.count() - 1);
        checked = true;
    }
    EXPECT_TRUE(checked) << "no step was followed by half an interval's wait";

    // Counts starting twice an interval: the total steps at least once every three of them.
    const std::size_t before = steps.size();
    for (int start = 0; start < 24; ++start) {
        bonus.count(start, start + 1000);
        QTest::qWait(int(interval.count() / 2));
    }
    EXPECT_GE(steps.size() - before, 8U);
}
