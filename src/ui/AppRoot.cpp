/*
 * Keeps the application's single QML engine and builds its window, either live on a screen or off
 * screen to save a picture. load replaces the engine, loads the main QML with initial properties
 * and re-measures the display scale on every size change. instanceApp places and decorates the
 * live window, renderToFile waits for the first frame and for pictures to settle before grabbing,
 * and close drops the engine with its tree. selfTest compiles components in an engine of its own.
 */
#include "AppRoot.h"

#include "Config.h"
#include "ContextFrameNow.h"
#include "DefaultErrorAlerts.h"
#include "FramePresentReport.h"
#include "Log.h"
#include "PlatformDevice.h"
#include "Registry.h"
#include "RendererChoice.h"
#include "ScreenPlacement.h"
#include "ServiceDisplayScale.h"
#include "UiModule.h"
#include "VisibleTexts.h"
#include "WaylandFrameDamage.h"

#include <QEventLoop>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <memory>

namespace {
const QUrl mainUrl(QStringLiteral("qrc:/qt/qml/GuestScreen/Main.qml"));

// Whether an image in the tree (shown or loading ahead) is still loading.
bool anyPictureLoading(const QQuickItem* item) {
    // The check reads the image item's status property; the search is depth-first and stops at the
    // first loading image.
    constexpr int loading = 2; // QQuickImageBase::Loading
    if (item->inherits("QQuickImageBase") && item->property("status").toInt() == loading)
        return true;
    const QList<QQuickItem*> children = item->childItems();
    return std::any_of(children.begin(), children.end(), anyPictureLoading);
}

std::unique_ptr<QQmlApplicationEngine>& engine() {
    // A function-local static holds the single engine; assigning a new one destroys the previous
    // engine and its tree.
    static std::unique_ptr<QQmlApplicationEngine> instance;
    return instance;
}

// `size`: the window's size from its first layout on, when it is known.
QQuickWindow* load(bool live, QSize size = {}) {
    engine() = std::make_unique<QQmlApplicationEngine>();
    UiModule::setUpEngine(*engine());
    QVariantMap properties{{QStringLiteral("live"), live}};
    if (size.isValid()) {
        properties.insert(QStringLiteral("width"), size.width());
        properties.insert(QStringLiteral("height"), size.height());
    }
    // These are set before load, so the root is created with them rather than resized afterwards.
    engine()->setInitialProperties(properties);
    engine()->load(mainUrl);
    QQuickWindow* root = AppRoot::window();
    if (!root) {
        logE(QStringLiteral("the main window did not load"));
        return nullptr;
    }
    // The scale is measured before the first layout and again whenever the views' size changes: that
    // of the root item, which takes the window's size only once the platform has laid it out.
    const auto measure = [root] { di.get<ServiceDisplayScale>().init(root); };
    // root is the context object, so these connections end when the window is destroyed.
    QObject::connect(root->contentItem(), &QQuickItem::widthChanged, root, measure);
    QObject::connect(root->contentItem(), &QQuickItem::heightChanged, root, measure);
    return root;
}
} // namespace

void AppRoot::instanceApp(int windowWidth, int windowHeight) {
    // Both sizes must be positive for a plain window; 800 by 0 still gives full screen.
    const bool windowed = windowWidth > 0 && windowHeight > 0;
    std::unique_ptr<ScreenPlacement> placement;
    QSize size(windowWidth, windowHeight);
    if (!windowed) {
        placement = std::make_unique<ScreenPlacement>(
            di.get<Config>().settings().value(DeploymentSettings::Key::screen));
        const QScreen* screen = placement->choose();
        // When no screen is chosen the size stays invalid, so load sets no width or height.
        size = screen ? screen->size() : QSize();
    }
    QQuickWindow* root = load(true, size);
    if (!root)
        return;
    QObject::connect(
        root, &QQuickWindow::frameSwapped, root,
        [root] { logI(QStringLiteral("first frame drawn by %1").arg(RendererChoice::drawnBy(*root))); },
        Qt::SingleShotConnection);
    new ContextFrameNow(root);
    new WaylandFrameDamage(root);
    const DeploymentSettings& settings = di.get<Config>().settings();
    // The frame report runs only when its setting is on, once a minute unless another period is
    // configured.
    if (settings.isOn(DeploymentSettings::Key::frameReport))
        new FramePresentReport(
            root, settings.period(DeploymentSettings::Key::frameReportPeriodMs, std::chrono::minutes(1)));
    if (windowed)
        PlatformDevice::showWindowed(root, size);
    else
        placement.release()->place(root);
    di.get<ServiceDisplayScale>().init(root);
    di.get<DefaultErrorAlerts>().attach();
}

QQuickWindow* AppRoot::window() {
    if (!engine() || engine()->rootObjects().isEmpty())
        return nullptr;
    return qobject_cast<QQuickWindow*>(engine()->rootObjects().constFirst());
}

void AppRoot::close() {
    engine().reset();
}

bool AppRoot::renderToFile(QSize size, const QString& path, const QString& textsPath,
                           const std::function<void()>& afterFirstFrame) {
    QQuickWindow* root = load(false);
    if (!root)
        return false;
    // The window is resized before the scale is measured and the window shown, so the first frame
    // is drawn at the target size.
    root->resize(size);
    di.get<ServiceDisplayScale>().init(root);
    root->show();
    // The first frame, then time for the entry animations (the longest takes 500 ms) to end and for
    // the pictures to load (ten seconds at most in all).
    QEventLoop loop;
    // This is the upper bound: if no frame is ever drawn or the pictures never settle, the loop
    // ends after ten seconds.
    QTimer::singleShot(std::chrono::seconds(10), &loop, &QEventLoop::quit);
    QTimer settled;
    settled.setInterval(std::chrono::milliseconds(100));
    // Once started, this polls every 100 ms and quits as soon as no image in the tree is loading.
    QObject::connect(&settled, &QTimer::timeout, &loop, [&loop, root] {
        if (!anyPictureLoading(root->contentItem()))
            loop.quit();
    });
    QObject::connect(
        root, &QQuickWindow::frameSwapped, &loop,
        [&settled, &afterFirstFrame] {
            if (afterFirstFrame)
                afterFirstFrame();
            // The 700 ms pause outlasts the 500 ms animations, so the earliest quit comes about
            // 800 ms after the first frame: 700 ms, then one 100 ms poll.
            QTimer::singleShot(std::chrono::milliseconds(700), &settled, qOverload<>(&QTimer::start));
        },
        Qt::SingleShotConnection);
    loop.exec();
    // The window is grabbed and its texts written before close, because close destroys the window.
    const QImage image = root->grabWindow();
    const QString drawnBy = RendererChoice::drawnBy(*root);
    // An empty texts path counts as written.
    const bool textsWritten = textsPath.isEmpty() || VisibleTexts::write(*root, textsPath);
    close();
    if (!textsWritten)
        return false;
    if (image.isNull() || !image.save(path, "PNG")) {
        logE(QStringLiteral("Render failed: %1").arg(path));
        return false;
    }
    logI(QStringLiteral("Rendered %1x%2 into %3 drawn by %4")
             .arg(size.width())
             .arg(size.height())
             .arg(path, drawnBy));
    return true;
}

int AppRoot::selfTest() {
    // This engine is separate, so the application engine and its window are left untouched.
    QQmlEngine qml;
    UiModule::setUpEngine(qml);
    int failures = 0;
    for (const QString& url : UiModule::componentUrls()) {
        QQmlComponent component(&qml, QUrl(url));
        if (component.isError()) {
            ++failures;
            logE(QStringLiteral("Self-test: %1 did not load").arg(url), component.errorString());
        } else {
            logI(QStringLiteral("Self-test: %1 loads").arg(url));
        }
    }
    return failures;
}
