/*
 * Drives the diagnostics screens, both inside the application root and through their state
 * objects. It covers the preset and theme chips, loading a configuration from a loopback service
 * with a key bound to one service, the built-in configuration, and the log viewer and its exports.
 * It also covers the data tree with search, the overlay icon, the design mock-up overlay and the
 * settings PIN gate. The fixture registers the debug service and makes the link report no PIN, so
 * openDebugScreen lands straight on the screen; tests that need a PIN replace the link's answer.
 * Most checks read the navigator's top route, the flushbar text and the store; the last test reads
 * pixels.
 */
#include "AppTranslates.h"
#include "DebugNavigation.h"
#include "DebugPayload.h"
#include "DialogSettingsPinState.h"
#include "EventFigmaUpdate.h"
#include "Log.h"
#include "LoggerSetup.h"
#include "Registry.h"
#include "ScreenDebugState.h"
#include "ScreenLogsState.h"
#include "ServiceHalvexBuildConfig.h"
#include "ServiceHalvexDebug.h"
#include "ServiceHalvexDesign.h"
#include "ToolsEventBus.h"
#include "ToolsFigma.h"
#include "ToolsFlushbar.h"
#include "ToolsNavigator.h"
#include "ToolsProgressIndicator.h"
#include "ToolsShare.h"
#include "ToolsStorage.h"
#include "UiTestSupport.h"
#include "UiTools.h"
#include "UnhandledErrors.h"
#include "WidgetDebugDataState.h"
#include "WidgetToolsFigmaState.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <cmath>

namespace {
// The name of the top route, or empty when nothing is pushed; the PIN test uses the empty case to
// see the prompt closed.
QString routeName() {
    const auto& routes = di.get<ToolsNavigator>().routes();
    return routes.empty() ? QString() : routes.back().name;
}

// One plain key and one nested object; the tree test counts on the row order this gives.
std::shared_ptr<const DebugPayload> samplePayload() {
    auto payload = std::make_shared<DebugPayload>(QStringLiteral("ScreenHomeState"));
    payload->put(QStringLiteral("terminalId"), QStringLiteral("local-terminal"));
    payload->put(
        QStringLiteral("context"),
        Json{{"terminalId", "t-1"},
             {"order",
              {{"number", 42}, {"items", Json::array({Json{{"name", "Борщ"}}, Json{{"name", "Чай"}}})}}}});
    return payload;
}

// The text role of each top-level row of the model, in order; children of a collapsed node are not
// rows, so they are not listed.
QStringList texts(const WidgetDebugDataState& tree) {
    QStringList rows;
    for (int row = 0; row < tree.rowCount(); ++row)
        rows.push_back(tree.data(tree.index(row), WidgetDebugDataState::textRole).toString());
    return rows;
}
} // namespace

// The diagnostics screens in the application root, over the design services and a private store.
class DebugScreensTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Registered lazily: the service is built only when a test or a screen first asks for it.
        di.registerLazySingleton<ServiceHalvexDebug>([] { return std::make_shared<ServiceHalvexDebug>(); });
        link().settingsPin = [] { return QString(); }; // no PIN: the debug screen opens at once
    }
    void openDebugScreen() {
        // The route opens through launchGuarded; settledItem then waits for the page to stop
        // sliding in.
        launchGuarded(DebugNavigation::openScreenDebug());
        ASSERT_TRUE(settledItem(QStringLiteral("ScreenDebug")));
    }
};

TEST_F(DebugScreensTest, PresetChipsForceTheWholeDesignAndDefaultGivesTheConfigurationBack) {
    // The configuration says modern; the chips override it below, and Default must bring modern
    // back.
    loadDesign({{"preset", "modern"}});
    setContext(QStringLiteral("order_loyalty_client.json"));
    showAppShell();
    openDebugScreen();
    EXPECT_EQ(routeName(), "ScreenDebug");
    saveArtifact(QStringLiteral("debug_screen"));

    // Each chip click changes the design service at once, so its state is checked right after the
    // click.
    click(item(QStringLiteral("chip_classic")));
    EXPECT_EQ(design().preset().value_or(QString()), "classic");
    EXPECT_TRUE(design().designConfig().isClassic());
    click(item(QStringLiteral("chip_dark")));
    EXPECT_TRUE(design().isDark());
    // Default drops the forced preset, so preset() is empty and the configured modern returns,
    // while the dark theme chosen before stays.
    click(item(QStringLiteral("chip_Default")));
    EXPECT_FALSE(design().preset());
    EXPECT_TRUE(design().designConfig().isModern());
    // A new state object reads its labels from the design service, so they show the current
    // design.
    ScreenDebugState state;
    EXPECT_EQ(state.currentPreset(), "Current preset: modern");
    EXPECT_EQ(state.currentTheme(), "Current theme: dark");
}

TEST_F(DebugScreensTest, AConfigurationLoadsFromTheServiceAndAFailureChangesNothing) {
    LoopbackHttpServer service;
    // Answers every path with a classic preset.
    service.answer(200, R"({"general_config": {"config": {"preset": "classic"}}})");
    ScreenDebugState state;
    state.setProperty("debugUrlField", service.url(QStringLiteral("/api/v01/config-app/guest/")));
    state.setProperty("debugSecretField",
                      QStringLiteral("Api-Key abcd1234.0123456789abcdef0123456789abcdef"));
    // A successful load applies the preset, switches to the back-end configuration, stores the URL
    // and keeps the key out of the log.
    await(state.loadConfig());
    EXPECT_TRUE(design().designConfig().isClassic());
    EXPECT_TRUE(buildConfig().useBackEndConfig);
    EXPECT_EQ(di.get<ToolsFlushbar>().text(), "Конфиг обновлен");
    auto& storage = di.get<ToolsStorage>();
    EXPECT_EQ(storage.getString(QStringLiteral("ServiceHalvexAdapter.keyDebugUrl")),
              service.url(QStringLiteral("/api/v01/config-app/guest/")));
    EXPECT_FALSE(logContains(QStringLiteral("abcd1234.0123456789abcdef0123456789abcdef")));

    // Only /other/ fails, with a 500; the first path keeps its successful answer.
    service.answer(QStringLiteral("/other/"), 500, "{}");
    state.setProperty("debugUrlField", service.url(QStringLiteral("/other/")));
    // The failed load leaves the classic design and the stored URL from the successful load as
    // they were.
    await(state.loadConfig());
    EXPECT_TRUE(design().designConfig().isClassic());
    EXPECT_EQ(di.get<ToolsFlushbar>().text(), "Не удалось обновить build config. Ошибка в логах");
    EXPECT_TRUE(logContains(QStringLiteral("Failed update build config")));
    EXPECT_EQ(storage.getString(QStringLiteral("ServiceHalvexAdapter.keyDebugUrl")),
              service.url(QStringLiteral("/api/v01/config-app/guest/")));
    // The progress indicator shown during the load must also go away after a failure.
    EXPECT_TRUE(waitUntil([] { return !di.get<ToolsProgressIndicator>().isVisible(); }));
}

TEST_F(DebugScreensTest, TheStoredKeyGoesOnlyToTheServiceItWasStoredWith) {
    LoopbackHttpServer first;
    LoopbackHttpServer second;
    first.answer(200, R"({"general_config": {"config": {"preset": "classic"}}})");
    // The two services answer different presets, so the applied preset shows which service was
    // reached.
    second.answer(200, R"({"general_config": {"config": {"preset": "modern"}}})");
    const QString key = QStringLiteral("Api-Key abcd1234.0123456789abcdef0123456789abcdef");
    {
        ScreenDebugState state;
        state.setProperty("debugUrlField", first.url(QStringLiteral("/api/v01/config-app/guest/")));
        state.setProperty("debugSecretField", key);
        await(state.loadConfig());
        // The key is sent as the Authorization header line to the first service.
        ASSERT_TRUE(first.lastRequestHead().contains("Authorization: " + key.toUtf8()));
    }
    // Opened again: the key is not shown, only whose it is; the same service gets it again.
    ScreenDebugState state;
    // A new state object does not refill the secret field; it only names the service the key was
    // stored for, as serviceOf derives it from the first server's URL.
    EXPECT_EQ(state.property("debugSecretField").toString(), QString());
    EXPECT_EQ(state.storedSecretHint(),
              QStringLiteral("Ключ сохранен для ") + ServiceHalvexBuildConfig::serviceOf(first.url({})));
    // Another path on the same service gets the stored key again, which makes two requests in all.
    state.setProperty("debugUrlField", first.url(QStringLiteral("/api/v01/config-app/other/")));
    await(state.loadConfig());
    EXPECT_EQ(first.requestCount(), 2);
    EXPECT_TRUE(first.lastRequestHead().contains("Authorization: " + key.toUtf8()));

    // Another service: nothing is sent until a key is typed for it.
    state.setProperty("debugUrlField", second.url(QStringLiteral("/api/v01/config-app/guest/")));
    // With the field empty and the stored key bound to the first service, the load stops before
    // any request, and the design stays classic.
    await(state.loadConfig());
    EXPECT_EQ(second.requestCount(), 0);
    EXPECT_EQ(di.get<ToolsFlushbar>().text(), "Введите ключ: сохраненный ключ принадлежит другому адресу");
    EXPECT_TRUE(design().designConfig().isClassic());
    const QString otherKey = QStringLiteral("Api-Key wxyz9876.fedcba9876543210fedcba9876543210");
    // A key typed for the second service is sent, and the first service's key is not.
    state.setProperty("debugSecretField", otherKey);
    await(state.loadConfig());
    EXPECT_TRUE(second.lastRequestHead().contains("Authorization: " + otherKey.toUtf8()));
    EXPECT_FALSE(second.lastRequestHead().contains(key.toUtf8()));
    EXPECT_TRUE(design().designConfig().isModern());
}

TEST_F(DebugScreensTest, TheBuiltInConfigurationAppliesInPlaceAndTheScreenStaysOpen) {
    // The asset holds the built-in configuration (modern). The service adds classic and a text
    // override, so applying the built-in configuration must undo both.
    writeAsset(QStringLiteral("build_config.json"),
               R"({"general_config": {"config": {"preset": "modern"}}})");
    LoopbackHttpServer service;
    service.answer(
        200,
        R"({"general_config": {"config": {"preset": "classic"}}, "texts_model": {"settingsPinTitle": "ПИН"}})");
    showAppShell();
    openDebugScreen();
    auto* state = item(QStringLiteral("ScreenDebug"))->findChild<ScreenDebugState*>();
    ASSERT_TRUE(state);
    state->setProperty("debugUrlField", service.url(QStringLiteral("/api/v01/config-app/guest/")));
    state->setProperty("debugSecretField",
                       QStringLiteral("Api-Key abcd1234.0123456789abcdef0123456789abcdef"));
    await(state->loadConfig());
    ASSERT_TRUE(design().designConfig().isClassic());
    // The text from the service replaces the translation; applying the built-in configuration
    // resets it below.
    ASSERT_EQ(AppTranslates::toString(AppTranslates::Key::settingsPinTitle), "ПИН");

    // Watches for an engine quit, since the built-in configuration must apply without closing the
    // application.
    QSignalSpy quit(m_engine.get(), &QQmlEngine::quit);
    click(settledItem(QStringLiteral("builtInConfig")));
    EXPECT_TRUE(design().designConfig().isModern());
    // Applied in place: the modern preset and the default text are back, back-end use is off, and
    // both the stored debug URL and the stored secret are removed.
    EXPECT_EQ(AppTranslates::toString(AppTranslates::Key::settingsPinTitle), "Введите пинкод");
    EXPECT_FALSE(buildConfig().useBackEndConfig);
    EXPECT_FALSE(
        di.get<ToolsStorage>().getStringNullable(QStringLiteral("ServiceHalvexAdapter.keyDebugUrl")));
    EXPECT_FALSE(
        di.get<ToolsStorage>().getStringNullable(QStringLiteral("ServiceHalvexAdapter.keyDebugSecret")));
    EXPECT_EQ(di.get<ToolsFlushbar>().text(), "Встроенный конфиг применен");
    // Gives a deferred quit time to arrive before counting it and checking that the debug screen
    // is still on top.
    QTest::qWait(100);
    EXPECT_EQ(quit.count(), 0);
    EXPECT_EQ(routeName(), "ScreenDebug");
}

TEST_F(DebugScreensTest, TheLogViewerOpensOnHttpLinesAndItsChipsFilter) {
    // A request line and its 404 answer under the Request tag; the storage read below logs under
    // ToolsStorage, and the last line has no tag.
    TaggedLogger::info(QStringLiteral("Request"),
                       QStringLiteral("=> [GET http://h/api/v1/tasks/t-1] headers[{}] data[]"));
    TaggedLogger::info(
        QStringLiteral("Request"),
        QStringLiteral(R"(<= [GET http://h/api/v1/tasks/t-1] code[404] headers[{}] data[{"detail":"нет"}])"));
    di.get<ToolsStorage>().getString(QStringLiteral("some.key"));
    logI(QStringLiteral("plain line"));
    ScreenLogsState logs;
    // The chips: Request, ToolsStorage, and an empty tag for lines without a tag.
    logs.setTags({QStringLiteral("Request"), QStringLiteral("ToolsStorage"), QString()});
    // The viewer starts filtered to the Request lines.
    logs.onFirstFrame();
    // Only lines that mention requests; newest first: the answer, then the request.
    ASSERT_GE(logs.rowCount(), 2);
    for (int row : logs.displayed())
        EXPECT_TRUE(logs.items()[std::size_t(row)].displayText.contains(QStringLiteral("request"),
                                                                        Qt::CaseInsensitive));
    // The 404 answer is counted as failed, and its body is drawn in red.
    EXPECT_TRUE(logs.items()[std::size_t(logs.displayed()[0])].isFailed());
    EXPECT_EQ(logs.data(logs.index(0), ScreenLogsState::bodyColorRole).value<QColor>(), QColor(Qt::red));

    // Tapping the active Request chip drops that filter, so every line shows, more than the four
    // logged here.
    logs.tapTag(QStringLiteral("Request")); // shown no more: everything
    const int all = logs.rowCount();
    EXPECT_GT(all, 4);
    // A long press hides a tag's lines, and its chip, the second of three, reports "hidden".
    logs.longPressTag(QStringLiteral("ToolsStorage"));
    EXPECT_LT(logs.rowCount(), all);
    for (int row : logs.displayed())
        EXPECT_FALSE(logs.items()[std::size_t(row)].displayText.contains(QStringLiteral("ToolsStorage")));
    EXPECT_EQ(logs.chips()[1].toMap().value(QStringLiteral("state")).toString(), "hidden");
    // The search ignores case and wraps the match in bold markup; only the untagged plain line
    // matches it.
    logs.setSearchText(QStringLiteral("PLAIN"));
    ASSERT_EQ(logs.rowCount(), 1);
    EXPECT_TRUE(logs.data(logs.index(0), ScreenLogsState::bodyRole)
                    .toString()
                    .contains(QStringLiteral("<b>plain</b>")));

    // The path is proposed before anything is written, under the data folder's exports.
    const QString exported = logs.exportPath();
    EXPECT_TRUE(exported.startsWith(dataDir() + QStringLiteral("/documents/exports/logs-")));
    ASSERT_TRUE(logs.exportLogs());
    QFile file(exported);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // The export holds every collected line with one newline each, not only the shown rows; the
    // hidden ToolsStorage line is in it.
    EXPECT_EQ(text.count(QLatin1Char('\n')), int(logs.items().size()));
    EXPECT_TRUE(text.contains(QStringLiteral("ToolsStorage getString[some.key]")));
    EXPECT_EQ(di.get<ToolsFlushbar>().text(), "Saved");
}

TEST_F(DebugScreensTest, TheLogViewerReadsTheLogFileAsTheOldSession) {
    // Stores the file-logging setting and applies it, so the lines after it go to the log file.
    di.get<ToolsStorage>().putBool(ServiceHalvexDebug::keyCachedLogsInFile, true);
    await(di.get<ServiceHalvexDebug>().applySavedLogsInFile());
    logI(QStringLiteral("written to the file"));
    ScreenLogsState logs;
    logs.onFirstFrame();
    // Tapping Request drops the initial filter, so the old-session lines show.
    logs.tapTag(QStringLiteral("Request"));
    const auto& items = logs.items();
    // The file's content is read as the old session: a heading with its line count, then lines
    // flagged isOldSession, including the one just written.
    const auto heading = std::find_if(items.begin(), items.end(), [](const LogItem& item) {
        return item.displayText.startsWith(QStringLiteral("Old session logs\nLines count["));
    });
    ASSERT_NE(heading, items.end());
    EXPECT_TRUE(std::any_of(heading, items.end(), [](const LogItem& item) {
        return item.isOldSession && item.displayText.contains(QStringLiteral("written to the file"));
    }));
    // The closing marker with its line count is the last item.
    EXPECT_TRUE(items.back().displayText.startsWith(QStringLiteral("Logs End\nLines count[")));
}

TEST_F(DebugScreensTest, TheTreeExpandsAndMarksSearchOccurrences) {
    WidgetDebugDataState tree;
    tree.setPayload(samplePayload());
    // Top-level keys come first with their values one level down; an object shows its member count
    // in braces.
    EXPECT_EQ(texts(tree), (QStringList{"terminalId", "terminalId: local-terminal", "context",
                                        "terminalId: t-1", "order  { 2 }"}));
    // Row 4 is order; expanding it inserts its two members right after it.
    tree.toggle(4);
    EXPECT_EQ(texts(tree).mid(5), (QStringList{"number: 42", "items  [ 2 ]"}));
    // The first child row opens a frame, and the last one closes one level.
    EXPECT_TRUE(tree.data(tree.index(5), WidgetDebugDataState::opensFrameRole).toBool());
    EXPECT_EQ(tree.data(tree.index(6), WidgetDebugDataState::closesFramesRole).toInt(), 1);

    // Only a nested value holds it: the key and the enclosing list names are highlighted as a whole.
    tree.setSearchText(QStringLiteral("ЧАЙ"));
    // context holds the match only inside its value, so its key state is valueMatch; the unrelated
    // terminalId key stays plain.
    EXPECT_EQ(tree.data(tree.index(2), WidgetDebugDataState::keyStateRole).toString(), "valueMatch");
    EXPECT_EQ(tree.data(tree.index(0), WidgetDebugDataState::keyStateRole).toString(), "plain");
    // The collapsed items row gets a translucent tint of the highlight colour; once opened, the
    // value itself gets the full colour.
    EXPECT_TRUE(texts(tree)[6].contains(QStringLiteral("background-color:#4DF44336")));
    // Opens items at row 6, then its second entry at row 8, to reach the matching name.
    tree.toggle(6);
    tree.toggle(8);
    EXPECT_TRUE(
        texts(tree).contains(QStringLiteral("name: <span style=\"background-color:#F44336\">Чай</span>")));
    // The export is the payload filtered by the search; the lowercase query shows that the filter
    // ignores case.
    EXPECT_EQ(tree.exportText(), samplePayload()->toFilteredText(QStringLiteral("чай")));
}

TEST_F(DebugScreensTest, TheDataViewerExportsTheFilteredTextIntoTheExportsFolder) {
    showAppShell();
    // The payload is wrapped in a QVariant to be passed to the route.
    launchGuarded(DebugNavigation::openScreenDebugData(QVariant::fromValue(samplePayload())));
    ASSERT_TRUE(settledItem(QStringLiteral("ScreenDebugData")));
    saveArtifact(QStringLiteral("debug_data"));
    click(settledItem(QStringLiteral("export")));
    // Exactly one debug export appears in the exports folder, holding the unfiltered text.
    const QStringList exports = QDir(ToolsShare::exportsDir()).entryList({QStringLiteral("debug-*.txt")});
    ASSERT_EQ(exports.size(), 1);
    QFile file(ToolsShare::exportsDir() + QLatin1Char('/') + exports[0]);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), samplePayload()->toFilteredText(QString()));
}

TEST_F(DebugScreensTest, AnExportNeverReplacesAFileNeverLeavesItsFolderAndTheNewestTwentyStay) {
    ScreenLogsState logs;
    QDir().mkpath(ToolsShare::exportsDir());
    const auto write = [](const QString& path, const QByteArray& content) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    };
    // The name the screen offers is taken: by a file, then by a link that leads out of the folder.
    const QString taken = logs.exportPath();
    write(taken, "kept");
    const QString outside = dataDir() + QStringLiteral("/outside.txt");
    const QString link = logs.exportPath();
    ASSERT_NE(link, taken);
    // A symbolic link with an export's name, pointing out of the folder to a file that does not
    // exist yet.
    ASSERT_TRUE(QFile::link(outside, link));
    const QString fresh = logs.exportPath();
    // The export goes to the third name, leaves the existing file unchanged and creates nothing
    // where the link points.
    ASSERT_TRUE(logs.exportLogs());
    EXPECT_TRUE(QFile::exists(fresh));
    QFile kept(taken);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "kept");
    EXPECT_FALSE(QFile::exists(outside));

    // Many exports later only the twenty newest are there; files of other names stay.
    write(ToolsShare::exportsDir() + QStringLiteral("/notes.txt"), "mine");
    // Twenty-five exports numbered 1000 to 1024; only keptExports exports remain, plus notes.txt,
    // whose name is not an export's. Of the numbered ones, 1024 stays and 1004 is pruned.
    for (int i = 0; i < 25; ++i)
        ASSERT_FALSE(ToolsShare::writeExport(QStringLiteral("debug"), QStringLiteral("%1").arg(i), 1000 + i)
                         .isEmpty());
    // QDir::System also lists links whose target is missing, so a link left behind would be
    // counted.
    const QStringList left = QDir(ToolsShare::exportsDir()).entryList(QDir::Files | QDir::System, QDir::Name);
    EXPECT_EQ(left.size(), ToolsShare::keptExports + 1);
    EXPECT_TRUE(left.contains(QStringLiteral("notes.txt")));
    EXPECT_TRUE(left.contains(QStringLiteral("debug-1024.txt")));
    EXPECT_FALSE(left.contains(QStringLiteral("debug-1004.txt")));

    // A link in place of the folder is refused: nothing is written where it leads.
    QDir(ToolsShare::exportsDir()).removeRecursively();
    const QString elsewhere = dataDir() + QStringLiteral("/elsewhere");
    QDir().mkpath(elsewhere);
    // The exports folder itself is replaced by a link to another folder; the export must fail and
    // write nothing there.
    ASSERT_TRUE(QFile::link(elsewhere, ToolsShare::exportsDir()));
    EXPECT_FALSE(logs.exportLogs());
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
}

TEST_F(DebugScreensTest, TheOverlayIconTapsToTheDataAndLongPressesToTheDebugScreen) {
    auto& debug = di.get<ServiceHalvexDebug>();
    debug.startupOverride = false;
    // Debug is switched on directly, with the startup override off.
    debug.setDebugEnabled(true);
    di.get<ToolsStorage>().putBool(ServiceHalvexDebug::keyCachedLogsInFile, true);
    // The overlay alone in a window, with a payload callback so that a tap has data to open.
    showQml(QStringLiteral("DebugOverlay { anchors.fill: parent; "
                           "getPayload: () => DebugNavigation.emptyPayload(\"Probe\") }"));
    // The stored log-file setting applies once the first frame is drawn.
    EXPECT_TRUE(waitUntil([] { return LoggerSetup::isFileOn(); }));
    QQuickItem* icon = item(QStringLiteral("debugOverlayIcon"));
    ASSERT_TRUE(icon && icon->isVisible());
    saveArtifact(QStringLiteral("debug_overlay_icon"));

    click(icon);
    ASSERT_TRUE(waitUntil([] { return routeName() == "ScreenDebugData"; }));
    // The point (20, 20) inside the icon, in window coordinates, where the press below is held.
    const QPoint centre = icon->mapToScene(QPointF(20, 20)).toPoint();
    QTest::mousePress(m_window.get(), Qt::LeftButton, {}, centre);
    // Held for one second, long enough to count as a long press rather than a tap.
    QTest::qWait(1000);
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, centre);
    EXPECT_TRUE(waitUntil([] { return routeName() == "ScreenDebug"; }));
}

TEST_F(DebugScreensTest, TheHomeScreenTurnsDebugOffSoGuestsSeeNoIcon) {
    auto& debug = di.get<ServiceHalvexDebug>();
    debug.startupOverride = false;
    debug.setDebugEnabled(true);
    showAppShell();
    // Showing the home screen turns debug off, so the overlay's last child is hidden.
    EXPECT_FALSE(debug.isDebugEnabled());
    EXPECT_FALSE(item(QStringLiteral("homeDebugOverlay"))->childItems().last()->isVisible());
}

TEST_F(DebugScreensTest, TheMockUpLiesOverAPhoneSizedPageAndThePlusButtonNudgesIt) {
    // A 430x900 frame, blue with a yellow band at the top, served as the rendered picture.
    QImage frame(430, 900, QImage::Format_ARGB32);
    frame.fill(QColor(QStringLiteral("#3F51B5")));
    QPainter(&frame).fillRect(QRect(0, 0, 430, 120), QColor(QStringLiteral("#FFC107")));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    frame.save(&buffer, "PNG");
    LoopbackHttpServer tool;
    // The image endpoint answers a link for node 12:34 on the same loopback server, and that
    // server then serves the PNG.
    tool.answer(
        QStringLiteral("/v1/images/"), 200,
        QStringLiteral(R"({"images":{"12:34":"%1"}})").arg(tool.url(QStringLiteral("/png/frame"))).toUtf8());
    tool.answer(QStringLiteral("/png/"), 200, png);
    // Replaced by an instance pointed at the loopback server and given a token.
    di.unregister<ToolsFigma>();
    ToolsFigma::Options options;
    options.figmaApiBaseUrl = tool.url(QString());
    auto figma = std::make_shared<ToolsFigma>(options);
    figma->init(QStringLiteral("figd_token"));
    di.registerSingleton<ToolsFigma>(figma);
    // Short hold timings for the nudge button. They are shared static state, so they are reset at
    // the end.
    WidgetToolsFigmaState::timings() = {std::chrono::milliseconds(50), std::chrono::milliseconds(5)};

    setContext(QStringLiteral("order_loyalty_client.json"));
    showAppShell({1024, 768});
    figma->setFigmaEnabled(true);
    di.get<ToolsEventBus>().post(EventFigmaUpdate());
    // The node id in the URL is written with a dash and must map to the 12:34 key the server
    // answers.
    await(figma->setFigmaUrl(QStringLiteral("https://design.example/design/KEY/Guest/frame?node-id=12-34")));
    ASSERT_TRUE(figma->image());
    ASSERT_TRUE(waitUntil(
        [&] { return item(QStringLiteral("figmaPlus")) && item(QStringLiteral("figmaPlus"))->isVisible(); }));
    // The page the mock-up lies over is phone-sized, 390 px wide.
    EXPECT_EQ(item(QStringLiteral("figmaPage"))->width(), 390);
    saveArtifact(QStringLiteral("figma_overlay"));

    WidgetToolsFigmaState state;
    // A tap adds 0.1 to the offset.
    state.pressStart(true);
    state.pressEnd(); // a tap
    EXPECT_DOUBLE_EQ(state.topOffset(), 0.1);
    state.pressStart(true);
    // A hold keeps stepping until the offset reaches 1.0. Starting from 0.1, (held − 0.1) / 0.2
    // must be whole; for example, 1.1 gives 5 steps.
    ASSERT_TRUE(waitUntil([&] { return state.topOffset() >= 1.0; }));
    state.pressEnd(); // a hold moves in steps of 0.2 and adds nothing on release
    const double held = state.topOffset();
    const double steps = (held - 0.1) / 0.2;
    EXPECT_NEAR(steps, std::round(steps), 1e-6);
    // A value above the limit is clamped to maxTopOffset.
    state.setTopOffset(1e6);
    EXPECT_EQ(state.topOffset(), WidgetToolsFigmaState::maxTopOffset);
    WidgetToolsFigmaState::timings() = {};
}

TEST_F(DebugScreensTest, TheDebugScreenSitsBehindTheSettingsPin) {
    // The link now reports a PIN, so opening the debug screen goes through the prompt.
    link().settingsPin = [] { return QStringLiteral("2580"); };
    showAppShell();
    for (const QString& typed : {QStringLiteral("1111"), QStringLiteral("2580")}) {
        launchGuarded(DebugNavigation::openScreenDebug());
        ASSERT_TRUE(waitUntil([&] { return item(QStringLiteral("DialogSettingsPin")) != nullptr; }));
        auto* pin = item(QStringLiteral("DialogSettingsPin"))->findChild<DialogSettingsPinState*>();
        ASSERT_TRUE(pin);
        pin->setInput(typed);
        pin->confirm();
        // After the wrong PIN the settings_pin route stays on top; going back empties the stack
        // before the right PIN is tried.
        if (typed == u"1111") { // wrong: the prompt stays, the screen stays closed
            QTest::qWait(200);
            EXPECT_EQ(routeName(), "settings_pin");
            di.get<ToolsNavigator>().backAction();
            ASSERT_TRUE(waitUntil([] { return routeName().isEmpty(); }));
        }
    }
    // The right PIN replaces the prompt with the debug screen.
    EXPECT_TRUE(waitUntil([] { return routeName() == "ScreenDebug"; }));
}

// The fields' one-pixel underlines, scrolled off the pixel grid, stay drawn when the screen behind
// them is redrawn.
TEST_F(DebugScreensTest, TheFieldsUnderlinesStayDrawnWhenTheScreenBehindIsRedrawn) {
    for (const QSize size : {QSize(1024, 768), QSize(1920, 1080)}) {
        showAppShell(size);
        openDebugScreen();
        QQuickItem* screen = item(QStringLiteral("ScreenDebug"));
        // Offsets of 0.5 and 10.3 put the underlines between pixel rows.
        for (const double offset : {0.5, 10.3}) {
            item(QStringLiteral("scroll"))->setProperty("contentY", offset);
            // Two close background tones, each given 30 ms, force the screen behind the fields to
            // be redrawn before the shot.
            for (const char* tone : {"#222222", "#212121"}) {
                screen->setProperty("color", QColor(QString::fromLatin1(tone)));
                QTest::qWait(30);
            }
            const QImage shot =
                saveArtifact(QStringLiteral("debug_underlines_%1_%2").arg(size.width()).arg(offset));
            for (const char* name : {"debugUrl", "debugSecret", "figmaUrl", "slowUrl", "slowMs"}) {
                // Each field's last child is taken as its underline.
                const QQuickItem* underline = item(QString::fromLatin1(name))->childItems().last();
                const QRectF box =
                    underline->mapRectToScene(QRectF(0, 0, underline->width(), underline->height()));
                // Underlines at or past the window's bottom edge are skipped, since the scan needs
                // a row below them.
                if (box.bottom() + 1 >= size.height())
                    continue;
                const int x = int(box.center().x());
                // The ground is sampled 4 px above the underline's box.
                const QColor ground = shot.pixelColor(x, int(box.top()) - 4);
                bool drawn = false;
                // Scans from one row above the box to one row below it; a pixel with a contrast
                // ratio of at least 1.3 against the ground counts as drawn.
                for (int y = int(box.top()) - 1; y <= int(box.bottom()) + 1 && !drawn; ++y)
                    drawn = UiTools::contrastRatio(shot.pixelColor(x, y), ground) >= 1.3;
                EXPECT_TRUE(drawn) << name << " at " << size.width() << ", y " << box.top();
            }
        }
        // Empties the stack so that, for the next size, the debug screen is opened anew.
        di.get<ToolsNavigator>().clearBackStack();
        QTest::qWait(50);
    }
}
