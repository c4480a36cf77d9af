/*
 * Renders the whole application root in each design and checks it through named objects rather
 * than pixels. It covers the order layout in all six preset and theme pairs at three window sizes,
 * the retry alert over the payment layer in each preset, and the staff controls a double tap
 * brings up. Each case sets a context file and a preset first and only then shows the shell, so
 * the views are built from that state. Every picture is saved as a test artifact named after its
 * preset, theme and size.
 */
#include "Registry.h"
#include "ServiceHalvexDesign.h"
#include "ToolsNavigator.h"
#include "UiTestSupport.h"
#include "WidgetAlert.h"

#include <QTest>

namespace {
// Formats a size as "1024x768", for trace labels and artifact names, so each picture gets its own
// name for each size.
QString sizeName(QSize size) {
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// A coroutine wrapper: the plain test body can start the alert, keep the returned task and inspect
// the window while the alert is up.
QCoro::Task<void> showAlert(WidgetAlert alert) {
    co_await alert.show(true);
}
} // namespace

// The application root in every preset and theme at the three reference sizes, checked through its
// objects; each picture is kept as a test artifact.
class ViewsRenderTest : public UiTest {};

TEST_F(ViewsRenderTest, TheOrderLayoutInEveryDesignAndSize) {
    // Two wide sizes and one square one; the square size switches the expected panel split to even
    // halves below.
    const std::vector<QSize> sizes{{1024, 768}, {1920, 1080}, {768, 768}};
    setContext(QStringLiteral("order_loyalty_client.json"));
    for (const DesignChoice& d : everyDesign) {
        usePreset(d.preset, d.theme);
        // The colour each preset is expected to give the scaffold, read from that preset's own
        // configuration so the check follows the design data.
        const QColor background = design().configSwitch(
            [](const DesignConfigBasic& r) { return r.color(BasicPreset::Color::colorPlainFFFFFF); },
            [](const DesignConfigClassic& r) { return r.color(ClassicPreset::Color::colorBasic080808); },
            [](const DesignConfigModern& r) { return r.color(ModernPreset::Color::colorGeneralFF6060); });
        for (const QSize size : sizes) {
            // Labels failures with a trace such as "basiclight1024x768".
            SCOPED_TRACE((d.preset + d.theme + sizeName(size)).toStdString());
            // A new shell for each size, so each check sees the layout built for that window.
            showAppShell(size);
            auto* scaffold = item(QStringLiteral("HomeScreen_ScaffoldKey"));
            ASSERT_TRUE(scaffold);
            EXPECT_TRUE(scaffold->isVisible());
            EXPECT_EQ(scaffold->property("color").value<QColor>(), background);
            EXPECT_EQ(scaffold->width(), size.width());
            // 540 : 484 on a wide screen, even halves on a square one.
            const double share = size.width() == size.height() ? 0.5 : 540.0 / 1024;
            EXPECT_NEAR(item(QStringLiteral("leftPanel"))->width(), size.width() * share, 1);
            EXPECT_EQ(item(QStringLiteral("guestPanel"))->property("item").value<QObject*>()->objectName(),
                      QStringLiteral("WidgetClient"));
            // This order context shows no payment layer; the payment context of the next test
            // does.
            EXPECT_FALSE(item(QStringLiteral("DialogPayment")));
            saveArtifact(QStringLiteral("home_%1_%2_%3").arg(d.preset, d.theme, sizeName(size)));
        }
    }
}

TEST_F(ViewsRenderTest, TheRetryAlertAndThePaymentLayerInEachPreset) {
    setContext(QStringLiteral("payment_screen.json"));
    for (const QString& preset :
         {QStringLiteral("basic"), QStringLiteral("classic"), QStringLiteral("modern")}) {
        SCOPED_TRACE(preset.toStdString());
        usePreset(preset);
        showAppShell({1920, 1080});
        EXPECT_TRUE(item(QStringLiteral("DialogPayment")));
        WidgetAlert alert = WidgetAlert::errorRetry(QStringLiteral("Connection refused"), [] {});
        // A delay of about 28 hours, so the alert does not tap its own button during the checks
        // and its countdown badge stays shown.
        alert.autoTapButtonAfter = std::chrono::seconds(100000);
        // Kept in a named variable so the task stays alive until the end of this turn of the loop.
        auto running = showAlert(alert);
        ASSERT_TRUE(waitUntil([&] { return item(QStringLiteral("WidgetAlert")) != nullptr; }));
        // Lets the alert finish appearing before its parts are read.
        QTest::qWait(300);
        EXPECT_EQ(item(QStringLiteral("title"))->property("text").toString(),
                  QStringLiteral("ЧТО-ТО ПОШЛО НЕ ТАК"));
        EXPECT_TRUE(item(QStringLiteral("countdownBadge"))->isVisible());
        // The basic preset puts the error label under the title.
        EXPECT_EQ(item(QStringLiteral("errorLabelBelow"))->isVisible(), preset == QLatin1String("basic"));
        EXPECT_EQ(item(QStringLiteral("errorLabel"))->isVisible(), preset != QLatin1String("basic"));
        saveArtifact(QStringLiteral("alert_payment_%1_1920x1080").arg(preset));
        // Empties the navigator's stack before the next preset shows a new shell.
        di.get<ToolsNavigator>().clearBackStack();
    }
}

TEST_F(ViewsRenderTest, StaffControlsAppearOnADoubleTap) {
    showAppShell();
    EXPECT_FALSE(item(QStringLiteral("staffControls"))->isVisible());
    // A double tap at a point inside the default 1024x768 window.
    QTest::mouseDClick(m_window.get(), Qt::LeftButton, {}, QPoint(900, 600));
    ASSERT_TRUE(waitUntil([&] { return item(QStringLiteral("staffControls"))->isVisible(); }));
    saveArtifact(QStringLiteral("home_staff_controls"));
    // The controls then hide again with no further input, and the test waits for that.
    ASSERT_TRUE(waitUntil([&] { return !item(QStringLiteral("staffControls"))->isVisible(); }));
}
