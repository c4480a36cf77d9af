/*
 * Sets up a link test against the running test broker. SetUp pairs the screen, declares the link's
 * queue on the broker and scripts the HTTP back end. TearDown waits out any recovery, then drops
 * the link service and the queue. backEnd answers registration with brokerAccount() and every
 * other request with a finished task. taskMessage wraps a task in a create_task envelope as the
 * broker delivers it, and contextMessage builds a context update on top of it. shows and
 * ourConnections let a test observe the outcome through the app context and the broker's
 * connection list.
 */
#include "RabbitTest.h"

#include "Broker.h"
#include "Registry.h"
#include "ServiceAppContext.h"
#include "ServiceRabbit.h"
#include "ServiceTerminals.h"

using namespace std::chrono_literals;

void RabbitTest::SetUp() {
    ApiTest::SetUp();
    // A fatal failure in SetUp skips the test body, so a missing broker shows as one clear failure
    // rather than as a string of time-outs.
    ASSERT_TRUE(Broker::available()) << "the test broker is not running";
    timings = std::make_shared<LinkTimings>();
    // A short consume pause keeps delivery quick, and a one-hour subscription period keeps the
    // periodic subscription from firing during a test.
    timings->amqpConsumePause = 10ms;
    timings->subscriptionTimerPeriod = 1h;
    registerLink(timings);
    pair();
    // The queue name is taken from the service after pairing and declared before any test
    // publishes to it.
    queue = di.get<ServiceRabbit>().queueName();
    Broker::declareQueue(queue);
    // The script captures this, and backEnd answers every request the server receives.
    server.setScript([this](const RecordedRequest& request) { return backEnd(request); });
}

void RabbitTest::TearDown() {
    // A recovery that the test set off ends first, so that none is cut off halfway.
    waitUntil([] { return !di.get<ServiceRabbit>().isRecovering(); }, 30s);
    // The service is dropped before its queue is deleted, once the recovery wait above has ended.
    di.unregister<ServiceRabbit>();
    Broker::deleteQueue(queue);
    ApiTest::TearDown();
}

RabbitMQConfig RabbitTest::brokerAccount(const QString& password) const {
    RabbitMQConfig config;
    config.user = QStringLiteral("guest");
    config.password = password;
    config.vhost = QStringLiteral("/");
    config.host = QStringLiteral("127.0.0.1");
    config.port = QString::number(Broker::port());
    return config;
}

ScriptedReply RabbitTest::backEnd(const RecordedRequest& request) {
    // Registration ends in /connect and carries the broker account, so the service connects to the
    // test broker. Any other request, such as a task creation or read, gets the same task with
    // status 1.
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

QByteArray RabbitTest::taskMessage(const QString& method, const QString& id, const Json& payload,
                                   const QString& createdAt) const {
    Json data = Json::object();
    data["id"] = id.toStdString();
    // The terminal id is read at call time, so the task is addressed to the screen as currently
    // paired.
    data["terminal_id"] = di.get<ServiceTerminals>().terminalId().toStdString();
    data["component_key"] = "guest-screen-app";
    data["method"] = method.toStdString();
    data["payload"] = payload;
    // With an empty createdAt the key is left out, so contextMessage("X") yields data that has no
    // created_at at all.
    if (!createdAt.isEmpty())
        data["created_at"] = createdAt.toStdString();
    Json envelope = Json::object();
    envelope["method"] = "create_task";
    envelope["data"] = data;
    return QByteArray::fromStdString(envelope.dump());
}

QByteArray RabbitTest::contextMessage(const QString& screen, const QString& createdAt,
                                      const QString& till) const {
    Json context = Json::object();
    context["terminalId"] = till.toStdString();
    context["currentIikoScreen"] = screen.toStdString();
    return taskMessage(QStringLiteral("gs_update_context"), QStringLiteral("t"), context, createdAt);
}

bool RabbitTest::shows(const QString& screen) const {
    return waitUntil([&] {
        auto context = di.get<ServiceAppContext>().context();
        // A null context counts as not shown yet, and waitUntil keeps polling until this holds or
        // it gives up.
        return context && context->currentIikoScreen == screen;
    });
}

int RabbitTest::ourConnections() const {
    // Only broker connections whose names contain the app's suffix are counted, so other clients
    // of the shared broker do not change the result.
    return int(Broker::connectionNames().filter(QStringLiteral("_guest-screen-app")).size());
}
