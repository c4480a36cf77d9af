// The pairing dialog's and the status dialog's steps as start-up binds them to the real services,
// against a scripted payloads service.
#include "AppContext.h"
#include "LinkTest.h"
#include "Registry.h"
#include "ScreenHomeLink.h"
#include "ServiceAppContext.h"
#include "ServiceAuth.h"
#include "ServicePayloads.h"
#include "ServiceTerminals.h"
#include "ToolsErrorDisplay.h"

#include <QFile>

namespace {
// Builds the payloads service's answer for a code: seconds_left, a connection that names the given
// POS till and component plugin, and the terminal and restaurant details the tests read back.
QByteArray payloadAnswer(const QString& posTerminal) {
    return QStringLiteral(
               R"({"seconds_left":840,"payload":{"connection":{"terminal_id":"%1","component_name":"plugin"},)"
               R"("terminal_info":{"terminal":{"id":"T-7","name":"Касса 1"},"terminal_group":{"id":"g","name":"Зал"},)"
               R"("restaurant":{"name":"Кафе","company_name":"ООО","address":"Ленина, 1"}}}})")
        .arg(posTerminal)
        .toUtf8();
}
} // namespace

class PairingLinkTest : public LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        // Default timings are enough here, since these tests use no timer periods.
        registerLink(std::make_shared<LinkTimings>());
        link = ScreenHomeLink::fromServices(std::nullopt);
    }
    ScreenHomeLink link;
};

// The scripted server answers 200 for /424242, 500 for /500 and 404 for any other target.
TEST_F(PairingLinkTest, ACodeIsFetchedAsOnePathSegmentAndARefusedCodeIsNoError) {
    server.setScript([](const RecordedRequest& request) {
        if (request.target.endsWith("/424242"))
            return ScriptedReply::json(200, payloadAnswer(QStringLiteral("pos-1")));
        if (request.target.endsWith("/500"))
            return ScriptedReply::json(500, R"({"error":"down"})");
        return ScriptedReply::json(404, R"({"error":"not_found"})");
    });
    const std::optional<RootPayload> payload = await(link.fetchPayload(QStringLiteral("424242")));
    ASSERT_TRUE(payload);
    EXPECT_EQ(payload->payload.terminalInfo.restaurant.name, QStringLiteral("Кафе"));

    // The code is percent-encoded as one path segment: / becomes %2F, a space %20 and ? %3F. Its
    // 404 then yields nullopt without an alert.
    EXPECT_FALSE(await(link.fetchPayload(QStringLiteral("a/b c?"))));
    EXPECT_EQ(server.requests().back().target, QByteArray("/payloads/api/v1/payload/a%2Fb%20c%3F"));
    EXPECT_FALSE(di.get<ToolsErrorDisplay>().hasAlert()) << "a refused code is the field's error only";

    // A 500 throws and raises the default alert; neither the success nor the failures store the
    // payload.
    EXPECT_THROW(await(link.fetchPayload(QStringLiteral("500"))), std::exception);
    EXPECT_TRUE(di.get<ToolsErrorDisplay>().hasAlert()) << "other failures reach the default display";
    EXPECT_FALSE(di.get<ServicePayloads>().data()) << "fetching stores nothing";
}

// A 401 from the payloads service throws like other failures, but both the auth token and the
// stored pairing stay in place.
TEST_F(PairingLinkTest, ARefusalWithStatus401KeepsTheTokenAndThePairing) {
    pair();
    server.setScript(
        [](const RecordedRequest&) { return ScriptedReply::json(401, R"({"error":"denied"})"); });
    EXPECT_THROW(await(link.fetchPayload(QStringLiteral("1"))), std::exception);
    EXPECT_TRUE(di.get<ServiceAuth>().isContainsToken());
    EXPECT_TRUE(di.get<ServicePayloads>().data());
}

TEST_F(PairingLinkTest, PairingReplacesTheOldOneAndUnpairingKeepsTerminalIdAndToken) {
    pair();
    const QString terminalId = di.get<ServiceTerminals>().terminalId();
    // setPairing swaps the pairing to pos-2 without changing the screen's own terminal id.
    link.setPairing(
        RootPayload::fromJson(JsonReader(JsonReader::parse(payloadAnswer("pos-2").toStdString()))));
    EXPECT_EQ(link.pairing()->payload.connection.terminalId, QStringLiteral("pos-2"));
    EXPECT_EQ(di.get<ServiceTerminals>().terminalId(), terminalId);

    // Connect data and a context from a test file are stored, so unpair has both to clear.
    di.get<ServiceTerminals>().setData(ConnectResponse::fromJson(JsonReader(JsonReader::parse(std::string(
        R"({"id":"c","number":1,"rabbit_mq_config":{"user":"u","password":"p","vhost":"/","host":"h","port":"1"},)"
        R"("config":{"data":{}},"attributes":[],"tasks":[]})")))));
    QFile file(sourcePath(QStringLiteral("tests/data/contexts/order_anonymous_guest.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    di.get<ServiceAppContext>().setContext(AppContext::parse(file.readAll().toStdString()));

    // unpair clears the pairing, the connect data and the context, while the terminal id and the
    // token survive.
    link.unpair();
    EXPECT_FALSE(link.pairing());
    EXPECT_FALSE(di.get<ServiceTerminals>().connectData());
    EXPECT_FALSE(di.get<ServiceAppContext>().context());
    EXPECT_EQ(di.get<ServiceTerminals>().terminalId(), terminalId);
    EXPECT_TRUE(di.get<ServiceAuth>().isContainsToken());
}

// With no data object or no settings_pin the pin falls back to 7531. An explicit empty string is
// kept as an empty pin rather than replaced by that default.
TEST_F(PairingLinkTest, TheSettingsPinComesFromTheRegistrationOrTheDefault) {
    struct Case {
        const char* config;
        QString pin;
    };
    const std::vector<Case> cases{
        {R"({})", QStringLiteral("7531")},
        {R"({"data":{}})", QStringLiteral("7531")},
        {R"({"data":{"settings_pin":"2468"}})", QStringLiteral("2468")},
        {R"({"data":{"settings_pin":""}})", QString()},
    };
    for (const Case& c : cases) {
        // Only the config object changes from case to case; the rest of the connect response is
        // the same each time.
        const std::string response =
            std::string(R"({"id":"c","number":1,"rabbit_mq_config":{"user":"u","password":"p","vhost":"/",)"
                        R"("host":"h","port":"1"},"config":)") +
            c.config + R"(,"attributes":[],"tasks":[]})";
        di.get<ServiceTerminals>().setData(
            ConnectResponse::fromJson(JsonReader(JsonReader::parse(response))));
        EXPECT_EQ(link.settingsPin(), c.pin) << c.config;
    }
}
