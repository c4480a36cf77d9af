#include "EventAppContextChanged.h"
#include "JsonReader.h"
#include "NetworkImageCache.h"
#include "Registry.h"
#include "ServiceAppContext.h"
#include "ServiceDishImages.h"
#include "ToolsEventBus.h"
#include "UiTestSupport.h"
#include "WebPictureProvider.h"

#include <QElapsedTimer>
#include <QQuickImageResponse>
#include <QQuickTextureFactory>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <chrono>
#include <map>

using namespace std::chrono_literals;

namespace {
constexpr auto deadline = 1500ms;
constexpr qint64 cap = 256 * 1024;
constexpr qint64 budget = 4 * 1024 * 1024;

// A picture server of misbehaving addresses on loopback, counting what it is asked and what it sends:
// "/drip" sends its head and then a byte every 100 ms, "/endless" a body without end as fast as it
// is taken, "/flaky" 503 once and then the picture, "/page" an HTML page with 200, "/square" a
// 600 × 600 picture, "/strip" one of 250 × 65000, "/large" of 2048 × 2048, "/huge" of 16000 × 4000
// (over the pixel limit); any other a 40 × 30 picture. The query of an address names it apart without
// changing what it does.
class PictureServer {
public:
    PictureServer() {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }
    QString url(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    int requests(const QString& path) const { return m_requests.count(path) ? m_requests.at(path) : 0; }
    int closed(const QString& path) const { return m_closed.count(path) ? m_closed.at(path) : 0; }
    qint64 sent(const QString& path) const { return m_sent.count(path) ? m_sent.at(path) : 0; }

    const QByteArray picture = pngPicture(Qt::darkCyan, {40, 30});
    const QByteArray square = pngPicture(Qt::darkMagenta, {600, 600});
    const QByteArray huge = monoPng({16000, 4000});

private:
    void serve(QTcpSocket* socket) {
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            const QByteArray head = socket->property("received").toByteArray() + socket->readAll();
            socket->setProperty("received", head);
            if (!head.contains("\r\n\r\n") || socket->property("path").isValid())
                return;
            const QString path = QString::fromUtf8(head.split(' ').value(1));
            socket->setProperty("path", path);
            const int request = ++m_requests[path];
            QObject::connect(socket, &QTcpSocket::disconnected, [this, path] { ++m_closed[path]; });
            answer(socket, path, request);
        });
    }
    void write(QTcpSocket* socket, const QString& path, const QByteArray& bytes) {
        m_sent[path] += socket->write(bytes);
    }
    void answer(QTcpSocket* socket, const QString& address, int request) {
        const QString path = address.section(QLatin1Char('?'), 0, 0);
        const auto whole = [&](int status, const QByteArray& type, const QByteArray& body) {
            write(socket, address,
                  "HTTP/1.1 " + QByteArray::number(status) + " Status\r\nContent-Type: " + type +
                      "\r\nContent-Length: " + QByteArray::number(body.size()) +
                      "\r\nConnection: close\r\n\r\n" + body);
            socket->disconnectFromHost();
        };
        if (path == QLatin1String("/drip")) {
            write(socket, address,
                  "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 100000\r\n\r\n");
            auto* drip = new QTimer(socket);
            QObject::connect(drip, &QTimer::timeout, socket,
                             [this, socket, address] { write(socket, address, "x"); });
            drip->start(100);
        } else if (path == QLatin1String("/endless")) {
            write(socket, address, "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\n\r\n");
            const auto more = [this, socket, address] {
                while (socket->state() == QAbstractSocket::ConnectedState &&
                       socket->bytesToWrite() < 256 * 1024)
                    write(socket, address, QByteArray(64 * 1024, 'x'));
            };
            QObject::connect(socket, &QTcpSocket::bytesWritten, socket, more);
            more();
        } else if (path == QLatin1String("/flaky")) {
            if (request == 1)
                whole(503, "text/plain", "busy");
            else
                whole(200, "image/png", picture);
        } else if (path == QLatin1String("/square")) {
            whole(200, "image/png", square);
        } else if (path == QLatin1String("/strip")) {
            whole(200, "image/png", monoPng({250, 65000}));
        } else if (path == QLatin1String("/large")) {
            whole(200, "image/png", monoPng({2048, 2048}));
        } else if (path == QLatin1String("/huge")) {
            whole(200, "image/png", huge);
        } else if (path == QLatin1String("/page")) {
            whole(200, "text/html", "<html><body>Sign in to the network</body></html>");
        } else {
            whole(200, "image/png", picture);
        }
    }

    QTcpServer m_server;
    std::map<QString, int> m_requests;
    std::map<QString, int> m_closed;
    std::map<QString, qint64> m_sent;
};
} // namespace

// The picture source as the views ask it, three waiters an address, over a cache with short bounds
// and the context holder's back-off on a clock of the test's own.
class PictureSourceTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        NetworkImageCache::Options options = NetworkImageCache::defaults();
        options.folder = dataDir() + QStringLiteral("/images");
        options.timeout = deadline;
        options.maxPictureBytes = cap;
        options.decodedBudget = budget;
        di.registerSingleton(std::make_shared<NetworkImageCache>(options));
        di.registerLazySingleton<ServiceDishImages>([] { return std::make_shared<ServiceDishImages>(); });
        holder().setClock([this] { return m_now; });
    }
    static ServiceAppContext& holder() { return di.get<ServiceAppContext>(); }

    // One waiter of the picture source: when it finished (ms after the start) and with what error.
    struct Waiter {
        std::unique_ptr<QQuickImageResponse> response;
        qint64 finishedAfter = -1;
        QString error;
    };
    std::vector<Waiter> ask(const QString& path, int count = 3, QSize box = {64, 64}) {
        std::vector<Waiter> waiters(count);
        m_started.start();
        for (Waiter& waiter : waiters) {
            waiter.response.reset(m_source.requestImageResponse(m_server.url(path), box));
            QObject::connect(waiter.response.get(), &QQuickImageResponse::finished, [this, &waiter] {
                waiter.finishedAfter = m_started.elapsed();
                waiter.error = waiter.response->errorString();
            });
        }
        return waiters;
    }
    static bool allFinished(const std::vector<Waiter>& waiters) {
        return std::all_of(waiters.begin(), waiters.end(),
                           [](const Waiter& w) { return w.finishedAfter >= 0; });
    }

    PictureServer m_server;
    WebPictureProvider m_source{false};
    QElapsedTimer m_started;
    ServiceAppContext::Clock::time_point m_now = ServiceAppContext::Clock::now();
};

// Whatever goes wrong, it goes wrong once an address: one request, one outcome at one moment for all
// three waiters, counted for the back-off; a transfer nobody waits for any more ends.
TEST_F(PictureSourceTest, EachAddressIsOneTransferWithOneOutcomeForAllItsWaiters) {
    struct Case {
        QString path;
        QString error;     // in every waiter's error
        qint64 earliestMs; // when the waiters fail, after the start
        qint64 latestMs;
        std::optional<ImageFailures::Cause> failure; // as the back-off counts it
        bool cancel = false;
    };
    const std::vector<Case> cases{
        {QStringLiteral("/drip"), QStringLiteral("longer than 1500 ms"), 1400, 6000,
         ImageFailures::Cause::passing},
        {QStringLiteral("/endless"), QStringLiteral("larger than 262144 bytes"), 0, 10000,
         ImageFailures::Cause::refused},
        {QStringLiteral("/flaky"), QStringLiteral("503"), 0, 5000, ImageFailures::Cause::passing},
        {QStringLiteral("/page"), QStringLiteral("cannot be decoded"), 0, 5000,
         ImageFailures::Cause::refused},
        {QStringLiteral("/drip?cancelled"), QStringLiteral("cancelled"), 0, 5000, std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QString& path = c.path;
        std::vector<Waiter> waiters = ask(path);
        if (c.cancel) {
            ASSERT_TRUE(waitUntil([&] { return m_server.requests(path) == 1; }));
            for (Waiter& waiter : waiters)
                waiter.response->cancel();
        }
        ASSERT_TRUE(waitUntil([&] { return allFinished(waiters); }, 20s));
        EXPECT_EQ(m_server.requests(path), 1);
        qint64 first = waiters[0].finishedAfter;
        qint64 last = first;
        for (const Waiter& waiter : waiters) {
            EXPECT_TRUE(waiter.error.contains(c.error)) << waiter.error.toStdString();
            first = std::min(first, waiter.finishedAfter);
            last = std::max(last, waiter.finishedAfter);
        }
        EXPECT_GE(first, c.earliestMs);
        EXPECT_LE(last, c.latestMs);
        EXPECT_LT(last - first, 1000) << "the waiters heard of one outcome at different times";
        EXPECT_EQ(holder().imageFailure(m_server.url(path)), c.failure);
        // Nobody asks again before the back-off is over, and nothing of it is stored.
        if (c.failure) {
            std::vector<Waiter> again = ask(path, 1);
            ASSERT_TRUE(waitUntil([&] { return allFinished(again); }));
            EXPECT_TRUE(again[0].error.contains(QStringLiteral("failed lately")))
                << again[0].error.toStdString();
            EXPECT_EQ(m_server.requests(path), 1);
        }
        EXPECT_FALSE(di.get<ServiceDishImages>().getFileFromCache(QUrl(m_server.url(path))));
        // The transfer has ended: its connection is closed.
        if (path.startsWith(QLatin1String("/drip")) || path == QLatin1String("/endless"))
            EXPECT_TRUE(waitUntil([&] { return m_server.closed(path) == 1; }));
    }
    // The endless body was cut off within a read of the bound, however much the kernel had buffered.
    EXPECT_LT(m_server.sent(QStringLiteral("/endless")), cap + 8 * 1024 * 1024);
    EXPECT_EQ(di.get<ServiceDishImages>().downloads().transfers(), 0);
}

// A passing failure heals: the picture is asked again once its back-off is over and shows, and the
// views hear of it through a context change; a refusal waits an hour.
TEST_F(PictureSourceTest, APictureThatFailedWithA503IsAskedAgainAfterItsBackOff) {
    std::vector<Waiter> failed = ask(QStringLiteral("/flaky"), 1);
    ASSERT_TRUE(waitUntil([&] { return allFinished(failed); }));
    const QString url = m_server.url(QStringLiteral("/flaky"));
    ASSERT_TRUE(holder().isImageFailed(url));

    int changes = 0;
    const auto subscription = di.get<ToolsEventBus>().subscribe<EventAppContextChanged>(
        [&](const EventAppContextChanged&) { ++changes; });
    m_now += 59s;
    holder().announceExpiredFailures();
    EXPECT_TRUE(holder().isImageFailed(url));
    EXPECT_EQ(changes, 0);
    m_now += 2s;
    holder().announceExpiredFailures();
    EXPECT_FALSE(holder().isImageFailed(url));
    EXPECT_EQ(changes, 1);
    subscription->unsubscribe();

    std::vector<Waiter> healed = ask(QStringLiteral("/flaky"), 3);
    ASSERT_TRUE(waitUntil([&] { return allFinished(healed); }));
    for (const Waiter& waiter : healed) {
        EXPECT_EQ(waiter.error, QString());
        const std::unique_ptr<QQuickTextureFactory> texture(waiter.response->textureFactory());
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->textureSize(), QSize(40, 30));
    }
    EXPECT_EQ(m_server.requests(QStringLiteral("/flaky")), 2);
    EXPECT_TRUE(di.get<ServiceDishImages>().getFileFromCache(QUrl(url)));
}

// The client's avatar goes through the picture source: web addresses only, the pixel limit, and
// decoded at the circle's size.
TEST_F(PictureSourceTest, TheAvatarIsAWebPictureDecodedAtTheCirclesSize) {
    struct Case {
        QString url;
        bool shown;
    };
    const std::vector<Case> cases{
        {m_server.url(QStringLiteral("/square")), true},
        {m_server.url(QStringLiteral("/huge")), false},
        {QUrl::fromLocalFile(sourcePath(QStringLiteral("docs/screenshot.png"))).toString(), false},
        {QStringLiteral("qrc:/assets/images/profile_male.svg"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        applyContext(AppContext::fromJson(
            JsonReader(Json{{"order", {{"client", {{"imageUrl", c.url.toStdString()}}}}}})));
        ASSERT_TRUE(showQml(QStringLiteral("WidgetProfileImage { size: 100 }")));
        QQuickItem* picture = item(QStringLiteral("picture"));
        ASSERT_TRUE(picture);
        // Image.Null 0, Ready 1, Loading 2, Error 3.
        ASSERT_TRUE(waitUntil([&] { return picture->property("status").toInt() != 2; }, 20s));
        EXPECT_EQ(item(QStringLiteral("WidgetProfileImage"))->property("showsPicture").toBool(), c.shown);
        if (c.shown) {
            EXPECT_EQ(picture->property("implicitWidth").toInt(), 100);
            EXPECT_EQ(picture->property("implicitHeight").toInt(), 100);
        }
    }
    EXPECT_EQ(m_server.requests(QStringLiteral("/square")), 1);
}

// Pictures are decoded at the box's size on both sides (a strip keeps no more than a few boxes of
// itself), and within one budget for all of them: while the engine keeps the budget's worth, the next
// picture comes smaller, and once it lets them go, whole again.
TEST_F(PictureSourceTest, PicturesAreDecodedAtTheBoxSizeWithinOneBudget) {
    const auto decoded = [this](const QString& path, QSize box) {
        std::vector<Waiter> waiters = ask(path, 1, box);
        EXPECT_TRUE(waitUntil([&] { return allFinished(waiters); }, 30s));
        EXPECT_EQ(waiters[0].error, QString());
        return std::unique_ptr<QQuickTextureFactory>(waiters[0].response->textureFactory());
    };
    EXPECT_EQ(decoded(QStringLiteral("/strip"), {1920, 1080})->textureSize(), QSize(250, 3 * 1080));
    EXPECT_EQ(di.get<ServiceDishImages>().decodedBytes(), 0); // the engine let it go

    std::vector<std::unique_ptr<QQuickTextureFactory>> kept;
    for (int i = 0; i < 4; ++i) {
        kept.push_back(decoded(QStringLiteral("/large?%1").arg(i), {512, 512}));
        EXPECT_EQ(kept.back()->textureSize(), QSize(512, 512));
    }
    EXPECT_EQ(di.get<ServiceDishImages>().decodedBytes(), budget);
    // A sixteenth of the budget is what a picture may take when the budget is spent.
    EXPECT_EQ(decoded(QStringLiteral("/large?next"), {512, 512})->textureSize(), QSize(256, 256));
    kept.clear();
    EXPECT_EQ(decoded(QStringLiteral("/large?again"), {512, 512})->textureSize(), QSize(512, 512));
}
