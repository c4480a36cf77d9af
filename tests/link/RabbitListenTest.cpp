#include "Broker.h"
#include "LinkTest.h"
#include "LinkTimings.h"
#include "PingTaskHandler.h"
#include "Registry.h"
#include "ServiceAppContext.h"
#include "ServiceConnectionHealth.h"
#include "ServiceDevice.h"
#include "ServicePayloads.h"
#include "ServiceRabbit.h"
#include "ServiceTerminals.h"
#include "ToolsEventBus.h"
#include "UtilsTimer.h"
#include "WrapperPackageInfo.h"

using namespace std::chrono_literals;

class RabbitListenTest : public LinkTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        ASSERT_TRUE(Broker::available()) << "the test broker is not running";
        auto timings = std::make_shared<LinkTimings>();
        timings->amqpConsumePause = 10ms;
        timings->subscriptionTimerPeriod = 1h;
        registerLink(timings);
        pair();
        queue = di.get<ServiceRabbit>().queueName();
        Broker::declareQueue(queue);
        server.setScript([this](const RecordedRequest& request) { return backEnd(request); });
    }
    void TearDown() override {
        di.unregister<ServiceRabbit>();
        Broker::deleteQueue(queue);
        ApiTest::TearDown();
    }
    RabbitMQConfig brokerAccount(const QString& password = QStringLiteral("guest")) const {
        RabbitMQConfig config;
        config.user = QStringLiteral("guest");
        config.password = password;
        config.vhost = QStringLiteral("/");
        config.host = QStringLiteral("127.0.0.1");
        config.port = QString::number(Broker::port());
        return config;
    }
    ScriptedReply backEnd(const RecordedRequest& request) {
        if (request.target.endsWith("/connect")) {
            Json answer = Json::object();
            answer["id"] = "c";
            answer["number"] = 1;
            answer["rabbit_mq_config"] = brokerAccount().toJson();
            answer["config"] = Json::object();
            answer["attributes"] = Json::array();
            answer["tasks"] = Json::array();
            return ScriptedReply::json(200, QByteArray::fromStdString(answer.dump()));
        }
        return ScriptedReply::json(
            200,
            R"({"id":"s","terminal_id":"pos-1","component_key":"plugin","relative_expiration":60,"method":"m",)"
            R"("status":1,"result":null,"updated_at":"u","created_at":"c"})");
    }
    QByteArray contextMessage(const QString& screen) const {
        return QStringLiteral(
                   R"({"method":"create_task","data":{"id":"t","terminal_id":"%1","component_key":"guest-screen-app",)"
                   R"("method":"gs_update_context","payload":{"terminalId":"pos-1","currentIikoScreen":"%2"}}})")
            .arg(di.get<ServiceTerminals>().terminalId(), screen)
            .toUtf8();
    }
    bool shows(const QString& screen) const {
        return waitUntil([&] {
            auto context = di.get<ServiceAppContext>().context();
            return context && context->currentIikoScreen == screen;
        });
    }
    int ourConnections() const {
        return int(Broker::connectionNames().filter(QStringLiteral("_guest-screen-app")).size());
    }
    QString queue;
};

TEST_F(RabbitListenTest, RegistrationStartsListeningAndPublishedContextsAreShown) {
    await(di.get<ServiceTerminals>().sendConnect(false, false));
    EXPECT_TRUE(di.get<ServiceRabbit>().isConnected());
    Broker::publish(queue, contextMessage(QStringLiteral("OrderScreen")));
    EXPECT_TRUE(shows(QStringLiteral("OrderScreen")));
    EXPECT_TRUE(di.get<ServiceTerminals>().isOperational());
    EXPECT_TRUE(logContains(QStringLiteral("\"password\":\"***\"")));
    EXPECT_FALSE(logLines().join('\n').contains(QStringLiteral("\"password\":\"guest\"")));
}

TEST_F(RabbitListenTest, TwoQuickStartsShareOneConnection) {
    auto first = di.get<ServiceRabbit>().startListen(brokerAccount());
    await(di.get<ServiceRabbit>().startListen(brokerAccount(QStringLiteral("dropped"))));
    await(std::move(first));
    EXPECT_TRUE(logContains(QStringLiteral("Rabbit startListen: ожидаем завершение предыдущего")));
    EXPECT_TRUE(waitUntil([&] { return ourConnections() == 1; }));
}

TEST_F(RabbitListenTest, RefusedCredentialsFailTheStart) {
    try {
        await(di.get<ServiceRabbit>().startListen(brokerAccount(QStringLiteral("wrong"))));
        ADD_FAILURE() << "the start succeeded";
    } catch (const std::exception& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QStringLiteral("ACCESS_REFUSED")))
            << error.what();
    }
    EXPECT_FALSE(di.get<ServiceRabbit>().isConnected());
}

TEST_F(RabbitListenTest, ARefusedDeclareIsAnErrorAndADisconnectAndClosesTheConnection) {
    Broker::deleteQueue(queue);
    const int errors = di.get<ServiceConnectionHealth>().counters().rabbitErrors;
    EXPECT_THROW(await(di.get<ServiceRabbit>().startListen(brokerAccount())), std::exception);
    EXPECT_FALSE(di.get<ServiceRabbit>().isConnected());
    EXPECT_EQ(di.get<ServiceConnectionHealth>().counters().rabbitErrors, errors + 1);
    EXPECT_TRUE(logContains(QStringLiteral("Отключено от AMQP сервера.")));
    EXPECT_TRUE(waitUntil([&] { return ourConnections() == 0; }, 20s));
    Broker::declareQueue(queue);
}

TEST_F(RabbitListenTest, ALostBrokerIsADisconnectAndRecoveryConsumesAgain) {
    await(di.get<ServiceTerminals>().sendConnect(false, false));
    Broker::publish(queue, contextMessage(QStringLiteral("Before")));
    ASSERT_TRUE(shows(QStringLiteral("Before")));
    const int disconnects = di.get<ServiceConnectionHealth>().counters().rabbitDisconnects;
    Broker::stopApp();
    const bool noticed = waitUntil([] { return !di.get<ServiceRabbit>().isConnected(); }, 20s);
    const bool operational = di.get<ServiceTerminals>().isOperational();
    Broker::startApp();
    ASSERT_TRUE(noticed);
    EXPECT_FALSE(operational);
    EXPECT_GT(di.get<ServiceConnectionHealth>().counters().rabbitDisconnects, disconnects);
    EXPECT_TRUE(logContains(QStringLiteral("Ошибка потока Rabbit consumer queue[%1]").arg(queue)));

    Broker::declareQueue(queue);
    await(di.get<ServiceRabbit>().recoverConnection());
    EXPECT_TRUE(di.get<ServiceRabbit>().isConnected());
    Broker::publish(queue, contextMessage(QStringLiteral("After")));
    EXPECT_TRUE(shows(QStringLiteral("After")));
    EXPECT_EQ(di.get<ServiceConnectionHealth>().counters().subscribeSuccessesBySource.count(
                  QStringLiteral("rabbit_reconnect")),
              1);
}
