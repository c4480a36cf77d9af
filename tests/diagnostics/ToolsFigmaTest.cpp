/*
 * Tests ToolsFigma, which takes a frame address apart into a file key and a node id, asks the
 * images API for an export address using a token header, and downloads the PNG found there. Each
 * load publishes EventFigmaUpdate events, which the fixture counts. Failures become error texts,
 * and a newer address supersedes a load still running. The fixture's answer function plays both
 * servers: the images API, whose replies depend on the key, and picture downloads that echo their
 * own path after the PNG bytes.
 */
#include "ToolsFigma.h"

#include "EventFigmaUpdate.h"
#include "Registry.h"
#include "ScriptedServer.h"
#include "TestEnvironment.h"
#include "ToolsEventBus.h"
#include "ToolsStorage.h"

namespace {
const QString token = QStringLiteral("figd_secret-token");
// The bytes start with the PNG signature, so the download passes as a picture.
const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n-frame-", 15);
} // namespace

// The mock-up tool against a loopback server standing in for the design tool: its images API under
// "/v1/images/" and the exported pictures under "/png/".
class ToolsFigmaTest : public ServiceTest {
protected:
    // The subscription is made before the tool exists, so the events of the first load are
    // counted; the script is set last, after init has handed the tool its token.
    void SetUp() override {
        ServiceTest::SetUp();
        setUpStorage();
        di.registerLazySingleton<ToolsEventBus>([] { return std::make_shared<ToolsEventBus>(); });
        subscription = di.get<ToolsEventBus>().subscribe<EventFigmaUpdate>(
            [this](const EventFigmaUpdate&) { ++updates; });
        ToolsFigma::Options options;
        options.figmaApiBaseUrl = server.url().toString();
        options.timeout = std::chrono::seconds(3);
        figma = std::make_unique<ToolsFigma>(options);
        figma->init(token);
        server.setScript([this](const RecordedRequest& request) { return answer(request); });
    }
    ScriptedReply answer(const RecordedRequest& request) {
        if (request.target.startsWith("/v1/images/")) {
            // A missing or wrong token gets 403.
            if (request.header("X-Figma-Token") != token.toUtf8())
                return ScriptedReply::json(403, R"({"err":"Invalid token"})");
            // The key names the picture; "slow" answers late.
            const QByteArray key = request.target.mid(11, request.target.indexOf('?') - 11);
            const QByteArray node = QUrl::fromPercentEncoding(
                                        request.target.mid(request.target.indexOf("ids=") + 4).split('&')[0])
                                        .toUtf8();
            ScriptedReply reply =
                ScriptedReply::json(200, R"({"err":null,"images":{")" + node + R"(":")" +
                                             server.url().toString().toUtf8() + "/png/" + key + R"("}})");
            if (key == "slow")
                reply.delay = std::chrono::milliseconds(300);
            // "missing" answers with no image for the node, and "down" answers with a server
            // error.
            return key == "missing" ? ScriptedReply::json(200, R"({"images":{}})")
                   : key == "down"  ? ScriptedReply::json(500, "{}")
                                    : reply;
        }
        if (request.target == "/png/gone")
            return ScriptedReply::text(404, "no such \xff picture");
        // Any other download gets the PNG bytes followed by its own path, so a test can tell which
        // key's picture arrived.
        return ScriptedReply{200, png + request.target, {{"Content-Type", "image/png"}}, {}, false};
    }
    QString frameUrl(const QString& key) const {
        // The node id uses a dash here; the API request carries it with a colon.
        return QStringLiteral("https://design.example/design/%1/Guest-screen/frame?node-id=12-34").arg(key);
    }
    // Returns the error text of a failed load, or "loaded" if the load succeeds.
    QString loadError(const QString& url) {
        try {
            await(figma->loadFromUrl(url));
        } catch (const ToolsFigma::Error& error) {
            return QString::fromUtf8(error.what());
        }
        return QStringLiteral("loaded");
    }

    ScriptedServer server;
    std::unique_ptr<ToolsFigma> figma;
    std::shared_ptr<EventBusSubscriber> subscription;
    int updates = 0;
};

TEST_F(ToolsFigmaTest, TheFrameIsExportedAndDownloaded) {
    await(figma->setFigmaUrl(frameUrl(QStringLiteral("KEY1"))));
    ASSERT_TRUE(figma->image());
    EXPECT_EQ(*figma->image(), png + "/png/KEY1");
    EXPECT_FALSE(figma->isLoading());
    EXPECT_FALSE(figma->error());
    // Two updates are expected: one when loading starts, one when the image has arrived.
    EXPECT_EQ(updates, 2); // loading, then loaded
    EXPECT_EQ(figma->getFigmaUrl(), frameUrl(QStringLiteral("KEY1")));
    ASSERT_FALSE(server.requests().empty());
    // The first request is the images call, with the key in the path and the node id in ids.
    EXPECT_EQ(server.requests()[0].target, "/v1/images/KEY1?ids=12:34&format=png");
    // The token goes to the design tool only, and never into the log.
    EXPECT_TRUE(server.requests().back().header("X-Figma-Token").isEmpty());
    EXPECT_TRUE(logLines().filter(token).isEmpty());
}

TEST_F(ToolsFigmaTest, FailuresGiveTheirTexts) {
    struct Case {
        QString url;
        QString error;
    };
    const std::vector<Case> cases{
        {QStringLiteral("https://design.example/design/KEY1?node-id=1-2"), "Error: not extracted"},
        {QStringLiteral("https://design.example/design/KEY1/Name/frame"), "Error: not extracted"},
        {QStringLiteral("not an address"), "Error: not extracted"},
        {frameUrl(QStringLiteral("down")), "Error: UNKNOWN"},
        {frameUrl(QStringLiteral("missing")), "Error: imageUrl == null"},
        {frameUrl(QStringLiteral("gone")), QStringLiteral("Error: no such \uFFFD picture")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        EXPECT_EQ(loadError(c.url), c.error);
    }
    // With an empty token, the load fails with the init message.
    figma->init(QString());
    EXPECT_EQ(loadError(frameUrl(QStringLiteral("KEY1"))),
              "figmaToken is Empty. Please call ToolsFigma.init with figmaToken.");
}

TEST_F(ToolsFigmaTest, AFailedLoadShowsItsErrorInPlaceOfTheImage) {
    figma->init(QString());
    // setFigmaUrl does not throw on failure; the error is kept in place of the image and logged.
    await(figma->setFigmaUrl(frameUrl(QStringLiteral("KEY1"))));
    EXPECT_FALSE(figma->image());
    EXPECT_EQ(figma->error().value_or(QString()),
              "figmaToken is Empty. Please call ToolsFigma.init with figmaToken.");
    EXPECT_TRUE(logContains(QStringLiteral("Error  ERROR: figmaToken is Empty")));
}

TEST_F(ToolsFigmaTest, TheLatestAddressWins) {
    // Not awaited here, so the slow load is still waiting for its 300 ms reply when the second
    // address is set.
    auto first = figma->setFigmaUrl(frameUrl(QStringLiteral("slow")));
    await(figma->setFigmaUrl(frameUrl(QStringLiteral("KEY2"))));
    ASSERT_TRUE(figma->image());
    EXPECT_EQ(*figma->image(), png + "/png/KEY2");
    await(std::move(first));
    // The superseded load finishes later and leaves the newer picture in place.
    EXPECT_EQ(*figma->image(), png + "/png/KEY2");
    EXPECT_EQ(figma->url(), frameUrl(QStringLiteral("KEY2")));
}
