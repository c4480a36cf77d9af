#include "EventDishImageLoaded.h"
#include "Registry.h"
#include "ServiceDishImages.h"
#include "ToolsEventBus.h"
#include "UiTestSupport.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

namespace {
// The right corner is half transparent, and the colour read back keeps its alpha of 128.
const QColor bottomLeft(200, 10, 10);
const QColor bottomRight(10, 10, 200, 128);

// A 4 × 3 picture with its bottom corners coloured, as PNG; `deep` stores 16 bits per channel.
QByteArray png(bool deep = false) {
    // In the 4×3 picture, (0,2) and (3,2) are the bottom-left and bottom-right pixels.
    QImage image(4, 3, deep ? QImage::Format_RGBA64 : QImage::Format_ARGB32);
    image.fill(Qt::white);
    image.setPixelColor(0, 2, bottomLeft);
    image.setPixelColor(3, 2, bottomRight);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class DishImagesTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The network manager owns the cache through its parent.
        auto* cache = new QNetworkDiskCache(&m_network);
        cache->setCacheDirectory(dataDir() + QStringLiteral("/images"));
        m_network.setCache(cache);
        di.registerLazySingleton<ServiceDishImages>(
            [this] { return std::make_shared<ServiceDishImages>(m_network); });
        // The subscription lives until TearDown unsubscribes it, before the base fixture is torn
        // down.
        m_loaded = di.get<ToolsEventBus>().subscribe<EventDishImageLoaded>(
            [this](const EventDishImageLoaded& event) { m_loadedUrls.append(event.url); });
        m_server.answer(QStringLiteral("/dish.png"), 200, png());
        m_server.answer(QStringLiteral("/deep.png"), 200, png(true));
    }
    void TearDown() override {
        m_loaded->unsubscribe();
        UiTest::TearDown();
    }

    // Changing the mode loads a new design with only that key set.
    void useMode(const char* mode) { loadDesign({{"background_dish", mode}}); }
    ServiceDishImages& images() { return di.get<ServiceDishImages>(); }
    // Awaits the raw bytes of the picture at that server path, so a failed load throws here.
    QByteArray load(const QString& path) { return await(images().getImageFile(QUrl(m_server.url(path)))); }

    QNetworkAccessManager m_network;
    LoopbackHttpServer m_server;
    std::shared_ptr<EventBusSubscriber> m_loaded;
    QStringList m_loadedUrls;
};

// No colour exists before the first load. The request asks for image types only. After the load,
// the right corner is read and one event is sent.
TEST_F(DishImagesTest, APictureIsAskedForAsAnImageOnceAndThenServedFromTheCache) {
    useMode("color_right");
    const QString url = m_server.url(QStringLiteral("/dish.png"));
    EXPECT_FALSE(images().getColor(url));
    EXPECT_EQ(load(QStringLiteral("/dish.png")), png());
    EXPECT_TRUE(m_server.lastRequestHead().contains(
        "\r\nAccept: image/png,image/bmp,image/jpg,image/tiff,image/gif,image/jpeg,image/webp\r\n"));
    EXPECT_EQ(images().getColor(url), bottomRight);
    EXPECT_EQ(m_loadedUrls, QStringList{url});

    // The second load: no request, no second event, the same colour for every card of that address.
    EXPECT_EQ(load(QStringLiteral("/dish.png")), png());
    // The cached answer reaches the server only once, and it publishes no second event.
    EXPECT_EQ(m_server.requestCount(), 1);
    EXPECT_EQ(m_loadedUrls.size(), 1);
    EXPECT_EQ(images().activeFetches(), 0);
    // Each load logs one end line. The first carries a cache flag of false and the second true,
    // both with a queue of 1.
    const QRegularExpression line(
        QStringLiteral("Конец загрузки изображения\\. Время\\[0:00:\\d\\d\\.\\d{6}\\] Кеш\\[(true|false)\\] "
                       "Очередь\\[1\\] url\\[%1\\]")
            .arg(QRegularExpression::escape(url)));
    QStringList flags;
    for (const QString& logged : logLines())
        if (const auto match = line.match(logged); match.hasMatch())
            flags.append(match.captured(1));
    EXPECT_EQ(flags, (QStringList{QStringLiteral("false"), QStringLiteral("true")}));
}

// A mode change clears the colours. The next load reads the left corner and sends a second event,
// and clearCache clears the colours again.
TEST_F(DishImagesTest, AModeChangeClearsTheColoursAndTheyAreReadAgain) {
    useMode("color_right");
    const QString url = m_server.url(QStringLiteral("/dish.png"));
    load(QStringLiteral("/dish.png"));
    useMode("color_left");
    EXPECT_FALSE(images().getColor(url));
    load(QStringLiteral("/dish.png"));
    EXPECT_EQ(images().getColor(url), bottomLeft);
    EXPECT_EQ(m_loadedUrls.size(), 2);
    images().clearCache();
    EXPECT_FALSE(images().getColor(url));
}

TEST_F(DishImagesTest, OtherModesReadNoPixel) {
    struct Case {
        const char* mode;
        std::optional<QColor> color;
    };
    // A hex colour is accepted with or without #. Text that is no colour behaves like default.
    const std::vector<Case> cases{
        {"default", std::nullopt},
        {"", std::nullopt},
        {"#336699", QColor(0x33, 0x66, 0x99)},
        {"336699", QColor(0x33, 0x66, 0x99)},
        {"not a colour", std::nullopt},
    };
    for (const Case& c : cases) {
        useMode(c.mode);
        load(QStringLiteral("/dish.png"));
        EXPECT_EQ(images().getColor(m_server.url(QStringLiteral("/dish.png"))), c.color) << c.mode;
        // A fixed colour needs no picture at all.
        EXPECT_EQ(images().getColor(QString()), c.color) << c.mode;
    }
    // No mode in this table reads a pixel, so no event is published.
    EXPECT_TRUE(m_loadedUrls.isEmpty());
}

// In default mode a 16-bit picture loads byte for byte. Once a corner must be read, the same
// picture fails: it is logged, gets no colour and sends no event.
TEST_F(DishImagesTest, APictureDeeperThanEightBitsFailsOnlyWhenItsColourIsRead) {
    useMode("default");
    EXPECT_EQ(load(QStringLiteral("/deep.png")), png(true));
    useMode("color_left");
    EXPECT_THROW(load(QStringLiteral("/deep.png")), std::exception);
    const QString url = m_server.url(QStringLiteral("/deep.png"));
    EXPECT_TRUE(logContains(QStringLiteral("Ошибка при загрузке изображения: ") + url));
    EXPECT_FALSE(images().getColor(url));
    EXPECT_TRUE(m_loadedUrls.isEmpty());
    EXPECT_EQ(images().activeFetches(), 0);
}

// Each failure is logged with its address and leaves no fetch counted as active.
TEST_F(DishImagesTest, ARefusedPictureFailsTheLoad) {
    useMode("color_right");
    m_server.answer(QStringLiteral("/gone.png"), 404, "no such picture");
    EXPECT_THROW(load(QStringLiteral("/gone.png")), std::exception);
    EXPECT_TRUE(logContains(QStringLiteral("Ошибка при загрузке изображения: ") +
                            m_server.url(QStringLiteral("/gone.png"))));
    EXPECT_EQ(images().activeFetches(), 0);
    // A broken body is no picture either.
    m_server.answer(QStringLiteral("/broken.png"), 200, "not a png");
    EXPECT_THROW(load(QStringLiteral("/broken.png")), std::exception);
    // Nor one too large to decode, refused from its header.
    m_server.answer(QStringLiteral("/huge.png"), 200, monoPng({16000, 4000}));
    try {
        load(QStringLiteral("/huge.png"));
        ADD_FAILURE() << "a 16000×4000 picture was read";
    } catch (const std::exception& error) {
        // The size is checked from the header, and the error names the width and height.
        EXPECT_EQ(QString::fromUtf8(error.what()), QStringLiteral("the picture is too large: 16000×4000"));
    }
    // Nor a file of this machine.
    const QUrl local =
        QUrl::fromLocalFile(sourcePath(QStringLiteral("tests/data/contexts/payment_screen.json")));
    EXPECT_THROW(await(images().getImageFile(local)), std::exception);
    EXPECT_TRUE(logContains(QStringLiteral("Ошибка при загрузке изображения: ") + local.toString()));
    EXPECT_EQ(images().activeFetches(), 0);
}

// The pictures as the dish cards load them, through "image://dish/": a large picture decoded at the
// size asked for, and a 16000×4000 one and a file of this machine refused, while the UI thread keeps
// turning; then windows torn down with such loads still on their way.
TEST_F(DishImagesTest, ThePictureSourceDecodesAndRefusesWhileTheScreenKeepsDrawing) {
    // The large picture is decoded at the requested width of 400. The huge picture and the local
    // file end in Error. The UI thread must keep turning throughout.
    useMode("color_right");
    m_server.answer(QStringLiteral("/huge.png"), 200, monoPng({16000, 4000}));
    m_server.answer(QStringLiteral("/large.png"), 200, pngPicture(Qt::darkGreen, {2000, 1500}));
    const QString local =
        QUrl::fromLocalFile(sourcePath(QStringLiteral("tests/data/contexts/payment_screen.json"))).toString();
    const auto pictures = [&](const QStringList& urls) {
        QString body;
        for (const QString& url : urls)
            body += QStringLiteral("Image { objectName: \"picture\"; asynchronous: true; cache: false; "
                                   "sourceSize.width: 400; source: \"image://dish/%1\" }\n")
                        .arg(url);
        return body;
    };
    const QStringList urls{m_server.url(QStringLiteral("/large.png")),
                           m_server.url(QStringLiteral("/huge.png")), local};

    ASSERT_TRUE(showQml(QStringLiteral("Column {\n%1}").arg(pictures(urls))));
    const QList<QQuickItem*> shown = items(QStringLiteral("picture"));
    ASSERT_EQ(shown.size(), 3);
    // The longest the UI thread went without turning while the pictures loaded (Image.Ready is 1,
    // Image.Error 3).
    QElapsedTimer sinceTick;
    // A 5 ms ticker records the longest gap between its own timeouts.
    qint64 longestStall = 0;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout,
                     [&] { longestStall = std::max(longestStall, sinceTick.restart()); });
    sinceTick.start();
    ticker.start();
    ASSERT_TRUE(waitUntil(
        [&] {
            return shown[0]->property("status").toInt() == 1 && shown[1]->property("status").toInt() == 3 &&
                   shown[2]->property("status").toInt() == 3;
        },
        std::chrono::seconds(30)));
    ticker.stop();
    EXPECT_EQ(shown[0]->property("implicitWidth").toInt(), 400);
    // Loading through the picture source still fills in the corner colour.
    EXPECT_EQ(images().getColor(urls[0]), QColor(Qt::darkGreen));
    EXPECT_TRUE(logContains(QStringLiteral("the picture is too large: 16000×4000")));
    // Decoding the 16000×4000 picture on the UI thread would stall it for seconds.
    EXPECT_LT(longestStall, 1000) << "ms without a turn of the UI thread";

    // Torn down at once, and again a little later, with loads of every kind still on their way.
    for (const int wait : {0, 1, 5, 20}) {
        // Each pass shows every address twice, then destroys the window and engine after 0 to 20
        // ms.
        ASSERT_TRUE(showQml(QStringLiteral("Column {\n%1}").arg(pictures(urls + urls))));
        QTest::qWait(wait);
        m_window.reset();
        m_engine.reset();
    }
    // Every unfinished fetch must end even though its window is gone.
    EXPECT_TRUE(waitUntil([&] { return images().activeFetches() == 0; }, std::chrono::seconds(30)));
}
