/*
 * Checks the network access manager that NetworkImageCache creates against a loopback server that
 * counts its requests. The tests assert five things. Two requests for one picture made at the same
 * moment reach the server once. Stored pictures survive into a new manager over the same folder. A
 * failure reaches every joined request and is not stored. A joined request still completes when
 * the first is aborted. A cache-only manager serves stored pictures and sends nothing to the
 * server. Each test makes a manager, issues its gets, waits for them with waitFinished, then
 * compares the bytes returned and the server's request count.
 */
#include "../design/DesignTestSupport.h"
#include "NetworkImageCache.h"
#include "UiTestSupport.h"

#include <QNetworkReply>
#include <memory>

// The picture cache over a loopback server that counts the requests it answers.
class ImageCacheTest : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        // The promo path answers with m_picture and a 200 status, and the broken path answers with
        // a 404, so tests can compare bytes exactly and tell a fetch from a cache hit by the
        // server's count.
        m_server.answer(QStringLiteral("/pictures/promo.png"), 200, m_picture);
        m_server.answer(QStringLiteral("/pictures/broken.png"), 404, QByteArray("{}"));
    }
    // A manager as the QML engine gets one, over the test's cache folder.
    NetworkImageCache cache(bool cacheOnly = false) {
        // Each call builds a new cache over the same folder, so a manager made later sees what an
        // earlier one stored; the restart and cache-only tests rely on this.
        return NetworkImageCache({dataDir() + QStringLiteral("/images"), 10 * 1024 * 1024, cacheOnly});
    }
    std::unique_ptr<QNetworkAccessManager> manager(bool cacheOnly = false) {
        // The manager is created without a Qt parent, so the unique_ptr owns it and deletes it
        // when the test or scope ends.
        return std::unique_ptr<QNetworkAccessManager>(cache(cacheOnly).create(nullptr));
    }
    // Polls with waitUntil until every reply in the list reports finished.
    static void waitFinished(const std::vector<QNetworkReply*>& replies) {
        ASSERT_TRUE(waitUntil([&] {
            return std::all_of(replies.begin(), replies.end(),
                               [](QNetworkReply* r) { return r->isFinished(); });
        }));
    }
    QNetworkRequest request(const QString& name) const {
        return QNetworkRequest(QUrl(m_server.url(QStringLiteral("/pictures/") + name)));
    }

    LoopbackHttpServer m_server;
    // A solid 40×30 PNG whose exact bytes every successful reply must return.
    const QByteArray m_picture = pngPicture(Qt::darkCyan, {40, 30});
};

TEST_F(ImageCacheTest, APictureAskedForTwiceAtOnceIsFetchedOnceAndThenComesFromTheCache) {
    auto network = manager();
    std::unique_ptr<QNetworkReply> first(network->get(request(QStringLiteral("promo.png"))));
    // Both gets are issued before the event loop runs, so the second finds the first still in
    // flight; a request count of 1 shows they were joined.
    std::unique_ptr<QNetworkReply> second(network->get(request(QStringLiteral("promo.png"))));
    waitFinished({first.get(), second.get()});
    EXPECT_EQ(first->error(), QNetworkReply::NoError);
    EXPECT_EQ(second->error(), QNetworkReply::NoError);
    EXPECT_EQ(first->readAll(), m_picture);
    EXPECT_EQ(second->readAll(), m_picture);
    // The joined request still reports the server's 200 status, as if it had fetched the picture
    // itself.
    EXPECT_EQ(second->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    EXPECT_EQ(m_server.requestCount(), 1);

    std::unique_ptr<QNetworkReply> later(network->get(request(QStringLiteral("promo.png"))));
    waitFinished({later.get()});
    EXPECT_EQ(later->readAll(), m_picture);
    // The third request comes after the first two finished, so it is answered from storage and
    // flagged as coming from the cache.
    EXPECT_TRUE(later->attribute(QNetworkRequest::SourceIsFromCacheAttribute).toBool());
    EXPECT_EQ(m_server.requestCount(), 1);
}

TEST_F(ImageCacheTest, AfterARestartStoredPicturesAreShownWithoutFetching) {
    {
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
    // One server request answers both waiting replies with the 404.
    EXPECT_EQ(m_server.requestCount(), 1);

    std::unique_ptr<QNetworkReply> retry(network->get(request(QStringLiteral("broken.png"))));
    waitFinished({retry.get()});
    EXPECT_EQ(retry->error(), QNetworkReply::ContentNotFoundError);
    // The retry reaches the server again, so the count goes from 1 to 2; the failure was not
    // stored.
    EXPECT_EQ(m_server.requestCount(), 2);
}

TEST_F(ImageCacheTest, AWaitingRequestFetchesByItselfWhenTheFirstIsCancelled) {
    auto network = manager();
    std::unique_ptr<QNetworkReply> first(network->get(request(QStringLiteral("promo.png"))));
    std::unique_ptr<QNetworkReply> second(network->get(request(QStringLiteral("promo.png"))));
    // The first request is aborted before the event loop runs; the second must then complete on
    // its own with the full picture.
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
    // A temporary cache writes the bytes straight into the folder under the URL of a path the
    // server never answers.
    ASSERT_TRUE(cache().store(request(QStringLiteral("given.png")).url(), given));
    auto offline = manager(true);
    std::unique_ptr<QNetworkReply> stored(offline->get(request(QStringLiteral("promo.png"))));
    std::unique_ptr<QNetworkReply> storedGiven(offline->get(request(QStringLiteral("given.png"))));
    std::unique_ptr<QNetworkReply> unknown(offline->get(request(QStringLiteral("broken.png"))));
    waitFinished({stored.get(), storedGiven.get(), unknown.get()});
    EXPECT_EQ(stored->readAll(), m_picture);
    EXPECT_EQ(storedGiven->readAll(), given);
    EXPECT_EQ(storedGiven->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    EXPECT_NE(unknown->error(), QNetworkReply::NoError);
    // The count stays at 1, from the fetch inside the scope above: the offline manager sends
    // nothing, and the unknown picture fails instead.
    EXPECT_EQ(m_server.requestCount(), 1);
}
