#include "DebugNavigation.h"
#include "DesignPresets.h"
#include "DialogConnect.h"
#include "DialogSettingsPin.h"
#include "DialogStatus.h"
#include "NetworkImageCache.h"
#include "Registry.h"
#include "ToolsNavigator.h"
#include "UiTestSupport.h"
#include "UiTools.h"
#include "UnhandledErrors.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <iostream>

namespace {
// A state of the gallery: a context and the staff view opened over it, if any.
struct State {
    QString name;
    QString context;
    QString open;
};

// The amounts a view dims on purpose because they are zero, and the currency beside them.
bool isDimmedZero(const QString& text, const QString& before) {
    static const QRegularExpression zero(QStringLiteral("^[+\\-−—–]?\\s*0([.,]0+)?(\\s*₽)?$"));
    const bool currency = text.trimmed() == QStringLiteral("₽");
    return zero.match(text.trimmed()).hasMatch() || (currency && zero.match(before.trimmed()).hasMatch());
}

QCoro::Task<void> openStaffView(QString view) {
    if (view == QLatin1String("pairing"))
        co_await DialogConnect::show(false);
    else if (view == QLatin1String("pin"))
        co_await DialogSettingsPin::show();
    else if (view == QLatin1String("status"))
        co_await DialogStatus::show();
    else if (view == QLatin1String("debug"))
        co_await DebugNavigation::showScreenDebug();
}
} // namespace

// Every text of every gallery state, in all six designs, read against the ground it is drawn on in
// the picture: none below 2.5:1 (WCAG 2), except the amounts dimmed on purpose because they are zero.
class ContrastTest : public UiTest {
protected:
    // The lunch shift of pos-sim as context files with their pictures, as the gallery draws it.
    std::vector<State> galleryStates(const QString& dir) {
        QProcess export_;
        export_.start(buildPath(QStringLiteral("bin/pos-sim")),
                      {QStringLiteral("--export-contexts"), dir, QStringLiteral("--scenario"),
                       QStringLiteral("lunch-shift")});
        EXPECT_TRUE(export_.waitForFinished(30000) && export_.exitCode() == 0);
        const auto context = [&](const QString& step) {
            const QStringList found =
                QDir(dir).entryList({QStringLiteral("*-") + step + QStringLiteral(".json")});
            return found.isEmpty() ? QString() : dir + QLatin1Char('/') + found.first();
        };
        // The guest's bar shows its promotions once the order has no recommendations.
        QFile identified(context(QStringLiteral("client-identified")));
        EXPECT_TRUE(identified.open(QIODevice::ReadOnly));
        Json promotions = Json::parse(identified.readAll().toStdString());
        promotions["order"]["loyalty"]["recommendations"] = Json::array();
        QFile promotionsFile(dir + QStringLiteral("/promotions.json"));
        EXPECT_TRUE(promotionsFile.open(QIODevice::WriteOnly));
        promotionsFile.write(QByteArray::fromStdString(promotions.dump()));
        promotionsFile.close();
        const QString idle = context(QStringLiteral("idle"));
        return {{QStringLiteral("idle"), idle, {}},
                {QStringLiteral("empty-order"), context(QStringLiteral("order-opened")), {}},
                {QStringLiteral("long-order"),
                 sourcePath(QStringLiteral("tests/data/contexts/order_200_lines.json")),
                 {}},
                {QStringLiteral("anonymous-guest"), context(QStringLiteral("line-mors")), {}},
                {QStringLiteral("identified-guest"), context(QStringLiteral("client-identified")), {}},
                {QStringLiteral("promotions"), promotionsFile.fileName(), {}},
                {QStringLiteral("payment"), context(QStringLiteral("payment")), {}},
                {QStringLiteral("thank-you"), context(QStringLiteral("order-closed")), {}},
                {QStringLiteral("pairing"), idle, QStringLiteral("pairing")},
                {QStringLiteral("pin"), idle, QStringLiteral("pin")},
                {QStringLiteral("status"), idle, QStringLiteral("status")},
                {QStringLiteral("debug"), idle, QStringLiteral("debug")}};
    }

    // The layer a person reads in this state: the open dialog's panel, the debug screen, the payment
    // card, or the whole screen.
    QQuickItem* readLayer() const {
        if (QQuickItem* debug = item(QStringLiteral("ScreenDebug")))
            return debug;
        if (const QList<QQuickItem*> panels = items(QStringLiteral("panel")); !panels.isEmpty())
            return panels.last();
        if (QQuickItem* card = item(QStringLiteral("card")))
            return card;
        return m_window->contentItem();
    }
};

TEST_F(ContrastTest, EveryTextOfEveryGalleryStateReadsOnItsGroundInAllSixDesigns) {
    QElapsedTimer took;
    took.start();
    QTemporaryDir lunch;
    const std::vector<State> states = galleryStates(lunch.path());
    link().pairing = [] {
        RootPayload pairing;
        pairing.payload.connection.terminalId = QStringLiteral("pos-1");
        pairing.payload.terminalInfo.terminal.id = QStringLiteral("1");
        pairing.payload.terminalInfo.restaurant.name = QStringLiteral("Тёплый очаг");
        return std::optional(pairing);
    };
    // As the gallery draws them: the exported pictures at the contexts' addresses, nothing fetched
    // from the network.
    auto pictures = NetworkImageCache::defaults();
    pictures.cacheOnly = true;
    const auto cache = std::make_shared<NetworkImageCache>(pictures);
    for (const State& state : states) {
        QFile file(state.context);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        cache->storePictures(lunch.filePath(QStringLiteral("pictures")),
                             Json::parse(file.readAll().toStdString()));
    }
    di.registerSingleton(cache);
    QStringList unreadable;
    QStringList between;
    for (const DesignChoice& d : everyDesign) {
        usePreset(d.preset, d.theme);
        for (const State& state : states) {
            SCOPED_TRACE((state.name + u' ' + d.preset + u' ' + d.theme).toStdString());
            QFile file(state.context);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            applyContext(AppContext::parse(file.readAll().toStdString()));
            showAppShell({640, 480});
            if (!state.open.isEmpty())
                launchGuarded(openStaffView(state.open));
            // Entry animations and fades end; the pictures load (the window is not torn down under a
            // picture still loading).
            QTest::qWait(state.open.isEmpty() ? 250 : 450);
            EXPECT_TRUE(waitUntil([&] { return pictureLoading(m_window->contentItem()).isEmpty(); }))
                << pictureLoading(m_window->contentItem()).toStdString();
            const QImage shot = m_window->grabWindow();
            QString before;
            for (const TextOnGround& t : textsOnGround(*m_window, shot, readLayer())) {
                if (isDimmedZero(t.text, std::exchange(before, t.text)))
                    continue;
                const QString line =
                    QStringLiteral("%1 %2 %3: \"%4\" %5 on %6: %7")
                        .arg(d.preset, d.theme, state.name, t.text.left(40), t.color.name(), t.ground.name())
                        .arg(t.ratio, 0, 'f', 2);
                if (t.ratio < UiTools::minimumContrast)
                    unreadable.push_back(line);
                else if (t.ratio < 4.5)
                    between.push_back(line);
            }
            saveArtifact(QStringLiteral("contrast_%1_%2_%3").arg(state.name, d.preset, d.theme));
            di.get<ToolsNavigator>().clearBackStack();
        }
    }
    EXPECT_TRUE(unreadable.isEmpty()) << unreadable.size() << " texts below 2.5:1:\n"
                                      << unreadable.join(QLatin1Char('\n')).toStdString();
    // Every role a view names is one of the drawn preset's.
    EXPECT_TRUE(logLines().filter(QStringLiteral("no colour role")).isEmpty())
        << logLines().filter(QStringLiteral("no colour role")).join(QLatin1Char('\n')).toStdString();
    // The texts between 2.5:1 and 4.5:1, for the record.
    QFile record(buildPath(QStringLiteral("tests/ui/artifacts/contrast_between_2.5_and_4.5.txt")));
    if (record.open(QIODevice::WriteOnly))
        record.write(between.join(QLatin1Char('\n')).toUtf8());
    std::cout << "contrast: " << states.size() * everyDesign.size() << " pictures in " << took.elapsed()
              << " ms\n";
}

// A brand's colour is told by its role, not by its value: another role of the same colour keeps the
// readability rule, and the brand's own keeps a floor. A file that lists the whole palette at the
// preset's values exempts nothing; one that sets every role still keeps the floor everywhere.
TEST_F(ContrastTest, ABrandsColourIsExemptByItsRoleDownToAFloorAndNoFurther) {
    const QColor white(Qt::white);
    Json palette = Json::object();
    Json paleEverywhere = Json::object();
    for (const auto& role : BasicPreset::schema().colors) {
        palette[role.key] = QColor::fromRgba(role.light).name(QColor::HexArgb).toStdString();
        paleEverywhere[role.key] = "#E0E0E0";
    }
    const QColor preset101010(0x101010); // the basic light preset's dark text role
    struct Case {
        const char* what;
        Json colorStyles;
        const char* role;
        QColor expected;
    };
    const std::vector<Case> cases{
        // #B0B0B0 reads at 2.1:1 on white: below the rule, above the floor.
        {"a brand's role above the floor", {{"general", "#B0B0B0"}}, "colorGeneralFF1E1E", QColor(0xB0B0B0)},
        {"another role of the brand's value", {{"general", "#D8D8D8"}}, "colorBasicD8D8D8", preset101010},
        // #D8D8D8 reads at 1.4:1.
        {"a brand's role below the floor", {{"general", "#D8D8D8"}}, "colorGeneralFF1E1E", preset101010},
        {"a role no brand set", {{"general", "#B0B0B0"}}, "colorDark606060", QColor(0x606060)},
        {"the whole palette at its values", palette, "colorBasicD8D8D8", preset101010},
        // The text roles themselves are pale: black reads.
        {"every role set, pale", paleEverywhere, "color101010", QColor(Qt::black)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        loadDesign({{"preset", "basic"}, {"color_theme", "light"}, {"color_styles", c.colorStyles}});
        EXPECT_EQ(UiTools::readableRole(QString::fromLatin1(c.role), white).name(), c.expected.name());
    }
    EXPECT_TRUE(logLines().filter(QStringLiteral("no colour role")).isEmpty());
    EXPECT_EQ(UiTools::readableRole(QStringLiteral("colorNoSuchRole"), white).name(),
              QColor(Qt::black).name());
    EXPECT_TRUE(logContains(QStringLiteral("UiTools.readableRole: no colour role [colorNoSuchRole]")));
}
