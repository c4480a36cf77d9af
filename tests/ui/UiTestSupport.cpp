/*
 * Provides the UI test fixture and the picture helpers that UI tests share. SetUp selects software
 * rendering and registers services: short UI timings, a scripted ScreenHomeLink whose functions
 * return fixed answers, and the UI module's own services. showQml wraps a QML body in a Window,
 * builds it in a fresh engine and waits until it is exposed. Later calls find items by object name
 * in the visual item tree, click them, and apply contexts loaded from JSON files. The free
 * functions measure each text's contrast against the ground beneath it in a screenshot, find
 * pictures still loading, encode PNGs in memory and read barcodes. SetUp must run before showQml,
 * and TearDown releases the window before the engine.
 */
#include "UiTestSupport.h"

#include "AppContext.h"
#include "HttpClientSettings.h"
#include "Registry.h"
#include "ServiceAppContext.h"
#include "ServiceAssets.h"
#include "ServiceDisplayScale.h"
#include "ServiceHalvexDesign.h"
#include "ToolsFigma.h"
#include "ToolsNavigator.h"
#include "UiModule.h"
#include "UiTimings.h"
#include "UiTools.h"
#include "VisibleTexts.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QQmlComponent>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <ZXing/ReadBarcode.h>
#include <array>
#include <map>

// Links the statically built GuestScreen QML plugin into the test binary, so the import in showQml
// resolves.
Q_IMPORT_QML_PLUGIN(GuestScreenPlugin)

void UiTest::SetUp() {
    DesignTest::SetUp();
    // The software scene graph lets windows render and be grabbed without a GPU.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    di.registerLazySingleton<ServiceAppContext>([] { return std::make_shared<ServiceAppContext>(); });
    // Alert ticks of 20 ms and a 100 ms hide time keep waits short; tests change other fields
    // through di.get after SetUp.
    di.registerLazySingleton<UiTimings>([] {
        auto timings = std::make_shared<UiTimings>();
        timings->alertTick = std::chrono::milliseconds(20);
        timings->staffControlsHide = std::chrono::milliseconds(100);
        return timings;
    });
    // The link reports a paired screen that is not operational and has a token; its async calls
    // finish at once, it has no terminal config or start payload, and the right settings PIN is
    // "2580".
    auto scripted = std::make_shared<ScreenHomeLink>();
    scripted->isPaired = [] { return true; };
    scripted->isOperational = [] { return false; };
    scripted->hasToken = [] { return true; };
    scripted->getNewToken = []() -> QCoro::Task<void> { co_return; };
    scripted->sendConnect = []() -> QCoro::Task<void> { co_return; };
    scripted->sendSubscribe = []() -> QCoro::Task<void> { co_return; };
    scripted->startSubscriptionTimer = [] {};
    scripted->terminalId = [] { return QStringLiteral("local-terminal"); };
    scripted->terminalConfig = [] { return std::optional<Json>(); };
    scripted->startPayloadData = [] { return std::optional<Json>(); };
    scripted->settingsPin = [] { return QStringLiteral("2580"); };
    // Registered as this instance, so link() returns it and a test can replace single functions,
    // such as pairing or settingsPin.
    di.registerSingleton<ScreenHomeLink>(scripted);
    di.registerLazySingleton<HttpClientSettings>([] { return std::make_shared<HttpClientSettings>(); });
    di.registerLazySingleton<ToolsFigma>([] { return std::make_shared<ToolsFigma>(ToolsFigma::Options()); });
    UiModule::registerServices();
}

void UiTest::TearDown() {
    // The window holds objects created by the engine, so it goes first.
    m_window.reset();
    m_engine.reset();
    DesignTest::TearDown();
}

ScreenHomeLink& UiTest::link() {
    return di.get<ScreenHomeLink>();
}

QQuickWindow* UiTest::showQml(const QString& body, QSize size) {
    // The old window is destroyed before its engine is replaced, in the same order as TearDown.
    m_window.reset();
    m_engine = std::make_unique<QQmlEngine>();
    UiModule::setUpEngine(*m_engine);
    QQmlComponent component(m_engine.get());
    // Wrapping the body in a Window makes create() return a QQuickWindow; showAppShell's body, for
    // example, becomes Window { AppShell { ... } }.
    const QString text = QStringLiteral("import QtQuick\nimport GuestScreen\nWindow {\n%1\n}\n").arg(body);
    // The URL is only the base for resolving relative paths; the text comes from setData.
    component.setData(text.toUtf8(), QUrl(QStringLiteral("qrc:/test/Test.qml")));
    m_window.reset(qobject_cast<QQuickWindow*>(component.create()));
    EXPECT_TRUE(m_window) << component.errorString().toStdString();
    // On a QML error, the errors are printed by the EXPECT above and the caller receives nullptr.
    if (!m_window)
        return nullptr;
    m_window->resize(size);
    // The display scale is initialised from the window after its final size is set and before it
    // is shown.
    di.get<ServiceDisplayScale>().init(m_window.get());
    m_window->show();
    // Waiting for exposure makes later grabs and clicks act on a rendered window.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    return m_window.get();
}

QQuickWindow* UiTest::showAppShell(QSize size) {
    // The objectName lets tests find the shell with item("shell").
    return showQml(QStringLiteral("AppShell { objectName: \"shell\"; anchors.fill: parent; live: false }"),
                   size);
}

QImage UiTest::saveArtifact(const QString& name) {
    // A short wait lets pending frames render before the grab.
    QTest::qWait(50);
    const QImage image = m_window->grabWindow();
    const QString artifacts = buildPath(QStringLiteral("tests/ui/artifacts"));
    QDir().mkpath(artifacts);
    // The file is named after the artifact under the build tree, and mkpath creates the folder on
    // the first save.
    image.save(artifacts + QStringLiteral("/%1.png").arg(name));
    return image;
}

namespace {
// Routes and loaded content are children in the item tree only, so the search walks that tree.
void findItems(QQuickItem* root, const QString& objectName, QList<QQuickItem*>& found) {
    if (root->objectName() == objectName)
        found.append(root);
    for (QQuickItem* child : root->childItems())
        findItems(child, objectName, found);
}
} // namespace

QQuickItem* UiTest::item(const QString& objectName) const {
    // Returns the first match in depth-first order, parents before children, or nullptr when
    // nothing matches.
    return items(objectName).value(0, nullptr);
}

QList<QQuickItem*> UiTest::items(const QString& objectName) const {
    QList<QQuickItem*> found;
    // Without a window, the list is empty.
    if (m_window)
        findItems(m_window->contentItem(), objectName, found);
    return found;
}

void UiTest::click(QQuickItem* target) {
    ASSERT_TRUE(target);
    // Clicks the item's centre, mapped into the window's coordinates.
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centre.toPoint());
}

// Returns the item only after the same item has stayed visible, with positive width and at one
// scene position, for 200 ms. Any change restarts the clock, so an item sliding in for 300 ms is
// returned at least 200 ms after it stops. Returns nullptr if waitUntil gives up.
QQuickItem* UiTest::settledItem(const QString& objectName) {
    QQuickItem* found = nullptr;
    QPointF place;
    QElapsedTimer still;
    const bool settled = waitUntil([&] {
        QQuickItem* now = item(objectName);
        const QPointF nowPlace = now ? now->mapToScene(QPointF(0, 0)) : QPointF();
        // On the first pass found is null, so the clock always starts here.
        if (!now || now != found || nowPlace != place || !now->isVisible() || now->width() <= 0) {
            found = now;
            place = nowPlace;
            still.start();
            return false;
        }
        return still.elapsed() >= 200;
    });
    return settled ? found : nullptr;
}

QStringList UiTest::visibleTexts() const {
    QStringList texts;
    for (const Json& entry : VisibleTexts::collect(*m_window))
        texts.push_back(QString::fromStdString(entry["text"].get<std::string>()));
    return texts;
}

void UiTest::setContext(const QString& contextFile) {
    QFile file(sourcePath(QStringLiteral("tests/data/contexts/") + contextFile));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    applyContext(AppContext::parse(file.readAll().toStdString()));
}

void UiTest::applyContext(AppContext context) {
    di.get<ServiceAppContext>().setContext(std::move(context));
    // Flushing posted MetaCall events runs queued slot calls triggered by the new context before
    // the test reads the UI.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

void UiTest::usePreset(const QString& preset, const QString& theme) {
    design().setDesignConfigType(preset);
    // An empty theme passes nullopt rather than an empty colour name.
    design().setDesignConfigColor(theme.isEmpty() ? std::nullopt : std::optional<QString>(theme));
}

// For items with paintedHeight, such as texts, the box takes the painted height and is shifted by
// the vertical alignment before being mapped into in. With height 40, paintedHeight 60 and
// AlignVCenter, the overflow is 20 and the shift 10, giving top -10 and height 60. With a
// bottom-aligned paintedHeight of 20, the overflow is -20, giving top 20 and height 20.
QRectF paintedRect(const QQuickItem* part, const QQuickItem* in) {
    QRectF box(0, 0, part->width(), part->height());
    const QVariant painted = part->property("paintedHeight");
    if (painted.isValid()) {
        const double overflow = painted.toDouble() - box.height();
        const int alignment = part->property("verticalAlignment").toInt();
        const double shift = alignment & Qt::AlignBottom    ? overflow
                             : alignment & Qt::AlignVCenter ? overflow / 2
                                                            : 0;
        box.setTop(-shift);
        box.setHeight(painted.toDouble());
    }
    return part->mapRectToItem(in, box);
}

namespace {
// Colours are counted in bins of 16 levels per channel, so a picture's noise still gives one ground;
// the ground is the mean of the fullest bin. A box mostly in the text's own colour is a text on a
// ground of that colour: no glyphs fill most of their box.
QColor groundUnder(const QImage& shot, const QRect& box, const QColor& text) {
    // The key packs four bits per channel into 12 bits; the value holds the sums of red, green and
    // blue and the pixel count.
    std::map<int, std::array<long, 4>> bins;
    long textLike = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QColor pixel = shot.pixelColor(x, y);
            // Pixels within a summed channel distance of 47 of the text colour count as text and
            // never as ground.
            if (std::abs(pixel.red() - text.red()) + std::abs(pixel.green() - text.green()) +
                    std::abs(pixel.blue() - text.blue()) <
                48) {
                ++textLike;
                continue;
            }
            // For example, (200, 100, 50) falls into bins 12, 6 and 3, giving key 12<<8 | 6<<4 | 3
            // = 3171.
            auto& bin = bins[(pixel.red() / 16) << 8 | (pixel.green() / 16) << 4 | pixel.blue() / 16];
            bin[0] += pixel.red();
            bin[1] += pixel.green();
            bin[2] += pixel.blue();
            ++bin[3];
        }
    // A 10×10 box returns the text colour once more than 70 of its pixels are text-like, so the
    // contrast becomes 1.
    if (textLike > long(box.width()) * box.height() * 7 / 10)
        return text;
    // bins is not empty here: a box with no ground pixels is all text-like, so it returned above.
    // On a tie, max_element keeps the bin with the lowest key.
    const auto fullest = std::max_element(
        bins.begin(), bins.end(), [](const auto& a, const auto& b) { return a.second[3] < b.second[3]; });
    const auto& [r, g, b, n] = fullest->second;
    return QColor(int(r / n), int(g / n), int(b / n));
}
} // namespace

std::vector<TextOnGround> textsOnGround(QQuickWindow& window, const QImage& shot, QQuickItem* layer) {
    std::vector<TextOnGround> texts;
    const QRect whole(0, 0, shot.width(), shot.height());
    for (const Json& entry : VisibleTexts::collect(window, layer)) {
        const QString text = QString::fromStdString(entry["text"].get<std::string>());
        const QColor color(QString::fromStdString(entry["color"].get<std::string>()));
        // Clipping the box to the shot keeps every pixel read inside the image.
        const QRect box = QRect(entry["x"].get<int>(), entry["y"].get<int>(), entry["width"].get<int>(),
                                entry["height"].get<int>())
                              .intersected(whole);
        // Boxes under 2×2 and blank texts give no usable ground, so they are skipped.
        if (box.width() < 2 || box.height() < 2 || text.trimmed().isEmpty())
            continue;
        const QColor ground = groundUnder(shot, box, color);
        texts.push_back({text, color, ground, UiTools::contrastRatio(color, ground)});
    }
    return texts;
}

// Dish pictures are left out: without the network a few of them stay loading in the tests (their
// card shows its shimmer, on the card's own colour).
QString pictureLoading(const QQuickItem* item) {
    const QString source = item->property("source").toString();
    // Returns the first source, in depth-first order, of an image still loading that is not a dish
    // picture; it returns an empty string when there is none.
    if (item->inherits("QQuickImageBase") && item->property("status").toInt() == 2 && // Image.Loading
        !source.startsWith(QLatin1String("image://dish/")))
        return source;
    for (const QQuickItem* child : item->childItems())
        if (QString loading = pictureLoading(child); !loading.isEmpty())
            return loading;
    return {};
}

QByteArray pngPicture(QColor color, QSize size) {
    // RGB32 has no alpha channel, so the PNG is an opaque block of one colour.
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

QByteArray monoPng(QSize size) {
    QImage image(size, QImage::Format_Mono);
    // A 1-bit image with every pixel set to colour index 0.
    image.fill(0);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

QString readBarcode(const QImage& picture, const ZXing::DecodeHints& hints) {
    // One byte per pixel matches ZXing's Lum format. The stride is passed separately because
    // QImage rows are padded to 32 bits, so a width of 30 gives 32 bytes per line.
    const QImage gray = picture.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                int(gray.bytesPerLine()));
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    // Returns an empty string when no barcode is found.
    if (!result.isValid())
        return {};
    // The result reads as the format's name and the decoded text, separated by a colon.
    return QStringLiteral("%1: %2").arg(QString::fromLatin1(ZXing::ToString(result.format())),
                                        QString::fromStdWString(result.text()));
}
