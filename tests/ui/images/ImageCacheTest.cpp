/*
 * Tests a disk-backed picture cache that hands out QNetworkAccessManager instances, run against a
 * loopback HTTP server that counts the requests it answers. The fixture builds cache options over
 * the test's data folder, makes managers from them, and checks whether a URL is stored by asking a
 * cache-only manager. Each test builds its own caches and managers, and later managers see earlier
 * downloads only through the shared folder. Together the tests cover simultaneous requests for one
 * address, restarts, failures, cancellation, cache-only reading, per-download time and size
 * limits, and one byte bound shared by several managers.
 */
#include "../../design/DesignTestSupport.h"
#include "NetworkImageCache.h"
#include "UiTestSupport.h"

#include <QDirIterator>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTcpServer>
#include <chrono>
#include <memory>

// The picture cache over a loopback server that counts the requests it answers.
class ImageCacheTest : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        // Two routes exist before every test, promo.png with 200 and the picture, broken.png with
        // 404 and a small JSON body, so most tests differ only in the name they request.
        m_server.answer(QStringLiteral("/pictures/promo.png"), 200, m_picture);
        m_server.answer(QStringLiteral("/pictures/broken.png"), 404, QByteArray("{}"));
    }
    NetworkImageCache::Options options(bool cacheOnly = false) const {
        // The fields go in order as folder, maximumBytes and the cache-only flag; 10 * 1024 * 1024
        // = 10,485,760 bytes, far above what these tests download, so only the test that lowers
        // maximumBytes sees eviction.
        return {dataDir() + QStringLiteral("/images"), 10 * 1024 * 1024, cacheOnly};
    }
    NetworkImageCache cache(bool cacheOnly = false) const { return NetworkImageCache(options(cacheOnly)); }
    // A manager as the QML engine gets one, over the test's cache folder.
    std::unique_ptr<QNetworkAccessManager> manager(bool cacheOnly = false) const {
        // The manager is created by a temporary NetworkImageCache that is destroyed at the end of
        // this statement; the unique_ptr owns the manager, and the tests depend on it working
        // after that.
        return std::unique_ptr<QNetworkAccessManager>(cache(cacheOnly).create(nullptr));
    }
    bool isStored(const QUrl& url) const {
        // A fresh cache-only manager is used, so NoError here means the bytes are found in the
        // folder, not that the server would answer.
        auto offline = manager(true);
        std::unique_ptr<QNetworkReply> reply(offline->get(QNetworkRequest(url)));
        waitFinished({reply.get()});
        return reply->error() == QNetworkReply::NoError;
    }
    static void waitFinished(const std::vector<QNetworkReply*>& replies) {
        // Polls until every reply reports isFinished; with an empty vector all_of is true at once.
        // ASSERT_TRUE can only be used in a void function, hence the return type.
        ASSERT_TRUE(waitUntil([&] {
            return std::all_of(replies.begin(), replies.end(),
                               [](QNetworkReply* r) { return r->isFinished(); });
        }));
    }
    QNetworkRequest request(const QString& name) const {
        // Tests that seed the cache through store() pass request(name).url(), so the stored entry
        // carries the same absolute URL that a later get() asks for.
        return QNetworkRequest(QUrl(m_server.url(QStringLiteral("/pictures/") + name)));
    }

    LoopbackHttpServer m_server;
    // The body is compared byte for byte, so the cache has to hand back exactly what the server
    // sent.
    const QByteArray m_picture = pngPicture(Qt::darkCyan, {40, 30});
};

TEST_F(ImageCacheTest, APictureAskedForTwiceAtOnceIsFetchedOnceAndThenComesFromTheCache) {
    auto network = manager();
    std::unique_ptr<QNetworkReply> first(network->get(request(QStringLiteral("promo.png"))));
    std::unique_ptr<QNetworkReply> second(network->get(request(QStringLiteral("promo.png"))));
    // Both gets are issued before the event loop runs, so the second arrives while the first
    // transfer is still open.
    waitFinished({first.get(), second.get()});
    EXPECT_EQ(first->error(), QNetworkReply::NoError);
    EXPECT_EQ(second->error(), QNetworkReply::NoError);
    EXPECT_EQ(first->readAll(), m_picture);
    EXPECT_EQ(second->readAll(), m_picture);
    // The second waiter also sees status 200, so whatever fed it carries the status as well as the
    // body.
    EXPECT_EQ(second->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    // One request for two replies: the second waiter was served from the first transfer.
    EXPECT_EQ(m_server.requestCount(), 1);

    std::unique_ptr<QNetworkReply> later(network->get(request(QStringLiteral("promo.png"))));
    waitFinished({later.get()});
    EXPECT_EQ(later->readAll(), m_picture);
    // Asked after the first two finished, the third reply is marked as coming from the cache and
    // the server count stays at 1.
    EXPECT_TRUE(later->attribute(QNetworkRequest::SourceIsFromCacheAttribute).toBool());
    EXPECT_EQ(m_server.requestCount(), 1);
}

TEST_F(ImageCacheTest, AfterARestartStoredPicturesAreShownWithoutFetching) {
    {
        // The inner scope destroys this manager and its reply before the restarted one is made, so
        // only the folder links the two.
        auto network = manager();
        std::unique_ptr<QNetworkReply> reply(network->get(request(QStringLiteral("promo.png"))));
        waitFinished({reply.get()});
    }
    auto restarted = manager();
    std::unique_ptr<QNetworkReply> reply(restarted->get(request(QStringLiteral("promo.png"))));
    waitFinished({reply.get()});
    EXPECT_EQ(reply->readAll(), m_picture);
    EXPECT_EQ(m_server.requestCount(), 1);
}

TEST_F(ImageCacheTest, AFailedPictureFailsEveryWaitingRequestAndIsAskedForAgainLater) {
    auto network = manager();
    std::unique_ptr<QNetworkReply> first(network->get(request(QStringLiteral("broken.png"))));
    std::unique_ptr<QNetworkReply> second(network->get(request(QStringLiteral("broken.png"))));
    waitFinished({first.get(), second.get()});
    EXPECT_EQ(first->error(), QNetworkReply::ContentNotFoundError);
    EXPECT_EQ(second->error(), QNetworkReply::ContentNotFoundError);
    EXPECT_EQ(second->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);
    // Both waiters share the single 404 answer.
    EXPECT_EQ(m_server.requestCount(), 1);

    std::unique_ptr<QNetworkReply> retry(network->get(request(QStringLiteral("broken.png"))));
    waitFinished({retry.get()});
    EXPECT_EQ(retry->error(), QNetworkReply::ContentNotFoundError);
    // The retry reaches the server again, so a failure leaves nothing stored for its URL.
    EXPECT_EQ(m_server.requestCount(), 2);
}

TEST_F(ImageCacheTest, AWaitingRequestFetchesByItselfWhenTheFirstIsCancelled) {
    auto network = manager();
    std::unique_ptr<QNetworkReply> first(network->get(request(QStringLiteral("promo.png"))));
    std::unique_ptr<QNetworkReply> second(network->get(request(QStringLiteral("promo.png"))));
    // The abort happens before any event-loop turn; the second waiter must still finish with the
    // whole picture rather than share the cancellation.
    first->abort();
    waitFinished({second.get()});
    EXPECT_EQ(first->error(), QNetworkReply::OperationCanceledError);
    EXPECT_EQ(second->error(), QNetworkReply::NoError);
    EXPECT_EQ(second->readAll(), m_picture);
}

TEST_F(ImageCacheTest, ACacheOnlyManagerShowsStoredPicturesAndAsksNoOne) {
    {
        auto network = manager();
        std::unique_ptr<QNetworkReply> reply(network->get(request(QStringLiteral("promo.png"))));
        waitFinished({reply.get()});
    }
    // A picture stored without its server, as a render takes it from a folder.
    const QByteArray given = pngPicture(Qt::darkRed, {20, 10});
    // given.png never exists on the server; store() writes it straight into the folder, and the
    // cache-only manager then serves it with status 200 as if it had been fetched.
    ASSERT_TRUE(cache().store(request(QStringLiteral("given.png")).url(), given));
    auto offline = manager(true);
    std::unique_ptr<QNetworkReply> stored(offline->get(request(QStringLiteral("promo.png"))));
    std::unique_ptr<QNetworkReply> storedGiven(offline->get(request(QStringLiteral("given.png"))));
    // broken.png was never stored, so the cache-only manager has nothing to answer with and fails.
    std::unique_ptr<QNetworkReply> unknown(offline->get(request(QStringLiteral("broken.png"))));
    waitFinished({stored.get(), storedGiven.get(), unknown.get()});
    EXPECT_EQ(stored->readAll(), m_picture);
    EXPECT_EQ(storedGiven->readAll(), given);
    EXPECT_EQ(storedGiven->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    EXPECT_NE(unknown->error(), QNetworkReply::NoError);
    // The count is still the single request from the first download: cache-only managers send
    // nothing.
    EXPECT_EQ(m_server.requestCount(), 1);
}

// A download that takes too long or brings too much is aborted with one log line, and nothing of it
// is stored.
TEST_F(ImageCacheTest, ADownloadPastItsTimeOrOverItsSizeIsAbortedAndNotStored) {
    using namespace std::chrono_literals;
    // A server that takes each connection and never answers.
    QTcpServer silent;
    // The listening socket accepts connections but nothing reads or answers them, so only the
    // timeout can end that request.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    // 2048 bytes against the 1024-byte maxPictureBytes set in the loop.
    m_server.answer(QStringLiteral("/pictures/large.png"), 200, QByteArray(2048, 'x'));
    struct Case {
        QString url;
        QString line;
        std::chrono::milliseconds timeout; // only the silent server waits it out
    };
    // The brackets are escaped because the text becomes part of a regular expression; the size
    // case gets 30s so that only its size limit can stop it.
    const std::vector<Case> cases{
        {QStringLiteral("http://127.0.0.1:%1/pictures/silent.png").arg(silent.serverPort()),
         QStringLiteral("дольше timeout_ms\\[300\\]"), 300ms},
        {request(QStringLiteral("large.png")).url().toString(),
         QStringLiteral("больше предела size\\[2048\\] limit\\[1024\\]"), 30s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        auto bounded = options();
        bounded.timeout = c.timeout;
        // Applied to both cases; the silent server sends no body, so it can only hit the timeout.
        bounded.maxPictureBytes = 1024;
        const std::unique_ptr<QNetworkAccessManager> network(NetworkImageCache(bounded).create(nullptr));
        std::unique_ptr<QNetworkReply> reply(network->get(QNetworkRequest(QUrl(c.url))));
        waitFinished({reply.get()});
        EXPECT_EQ(reply->error(), QNetworkReply::OperationCanceledError);
        // The URL is escaped so its dots and colon match literally, and the log text must end with
        // the bracketed URL.
        const QRegularExpression line(QStringLiteral("Загрузка изображения прервана: ") + c.line +
                                      QStringLiteral(" url\\[") + QRegularExpression::escape(c.url) +
                                      QStringLiteral("\\]"));
        // logLines accumulates across both cases, and the URL in the pattern keeps each case
        // counting only its own line; the whole log is printed on failure.
        EXPECT_EQ(logLines().filter(line).size(), 1) << logLines().join(u'\n').toStdString();
        EXPECT_FALSE(isStored(QUrl(c.url)));
    }
}

// The managers of every engine thread share one folder and one bound: beyond it the oldest pictures
// go first, whichever manager stored them.
TEST_F(ImageCacheTest, TheBoundHoldsForTheWholeFolderAndTheOldestPicturesGoFirst) {
    auto bounded = options();
    // 100 * 1024 = 102,400 bytes, while the eight 20 KiB bodies below add up to 163,840, so some
    // entries must be evicted.
    bounded.maximumBytes = 100 * 1024;
    NetworkImageCache cache(bounded);
    const std::unique_ptr<QNetworkAccessManager> managers[]{
        std::unique_ptr<QNetworkAccessManager>(cache.create(nullptr)),
        std::unique_ptr<QNetworkAccessManager>(cache.create(nullptr))};
    constexpr int count = 8;
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("p%1.png").arg(i);
        m_server.answer(QStringLiteral("/pictures/") + name, 200, QByteArray(20 * 1024, char('a' + i)),
                        "image/png");
        // Managers alternate (i % 2), so each stores half the pictures and the bound only holds if
        // both count against the one folder.
        std::unique_ptr<QNetworkReply> reply(managers[i % 2]->get(request(name)));
        waitFinished({reply.get()});
        ASSERT_EQ(reply->error(), QNetworkReply::NoError);
        // The files get distinct modification times, so the cache can tell which pictures are
        // oldest.
        QTest::qWait(20); // apart in the files' times
    }
    qint64 folderBytes = 0;
    // Only files matching *.d, searched recursively, are summed and compared with the bound.
    QDirIterator it(bounded.folder, {QStringLiteral("*.d")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        folderBytes += it.fileInfo().size();
    }
    EXPECT_LE(folderBytes, bounded.maximumBytes);
    // With at most five 20 KiB bodies fitting under 102,400 bytes, p0 and p1, stored first, must
    // be gone while p6 and p7 remain.
    EXPECT_FALSE(isStored(request(QStringLiteral("p0.png")).url()));
    EXPECT_FALSE(isStored(request(QStringLiteral("p1.png")).url()));
    EXPECT_TRUE(isStored(request(QStringLiteral("p%1.png").arg(count - 1)).url()));
    EXPECT_TRUE(isStored(request(QStringLiteral("p%1.png").arg(count - 2)).url()));
}
