// Publish → delivery latency for 1 000 messages: through the listener (worker thread, then the UI
// thread's event loop) and, side by side, through a bare rabbitmq-c consumer on the same broker.
// Needs the broker that `./run bench` starts (port in GS_BENCH_BROKER_PORT).
#include "AmqpService.h"
#include "RawAmqp.h"
#include "UnhandledErrors.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QUuid>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;
// Both consumers stop at this count: the bare loop once it holds this many samples, the listener's
// handler when its sample count reaches it exactly.
constexpr int messageCount = 1000;

// Each body is the send time in nanoseconds of the steady clock.
void publishAll(amqp_connection_state_t connection, const QByteArray& queue) {
    // The send time is read just before each publish, so publishing itself counts in the latency;
    // 500 µs between sends spreads the 1000 messages over at least half a second.
    for (int i = 0; i < messageCount; ++i) {
        const std::string body = std::to_string(Clock::now().time_since_epoch().count());
        RawAmqp::publish(connection, queue, QByteArray::fromStdString(body));
        std::this_thread::sleep_for(std::chrono::microseconds(500)); // a steady stream, not one burst
    }
}

// Rebuilds the send time from the body's tick count; both ends run in this process and read the
// same steady clock.
double latencyMicros(const QByteArray& body) {
    const auto sent = Clock::time_point(Clock::duration(body.toLongLong()));
    return std::chrono::duration<double, std::micro>(Clock::now() - sent).count();
}

struct Figures {
    double median;
    double p99;
};

// Sorts its own copy; the median is at index size/2 and the p99 at size*99/100, capped at the
// last, so 1000 samples give indices 500 and 990. Callers must pass a non-empty vector, as main
// ensures.
Figures print(const char* name, std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    const Figures figures{samples[samples.size() / 2],
                          samples[std::min(samples.size() - 1, samples.size() * 99 / 100)]};
    std::printf("%-28s messages=%zu median_us=%.1f p99_us=%.1f\n", name, samples.size(), figures.median,
                figures.p99);
    return figures;
}

// Consumes with no_ack on one connection while a second connection publishes from another thread,
// as rabbitmq-c connection state is not shared between threads.
std::vector<double> bareConsumer(int port, const QByteArray& queue) {
    amqp_connection_state_t consumer = RawAmqp::open(port);
    RawAmqp::declare(consumer, queue);
    amqp_basic_consume(consumer, 1, amqp_cstring_bytes(queue.constData()), amqp_empty_bytes, 0, 1, 0,
                       amqp_empty_table);
    amqp_get_rpc_reply(consumer);
    amqp_connection_state_t publisher = RawAmqp::open(port);
    std::thread sender([&] { publishAll(publisher, queue); });
    std::vector<double> samples;
    while (int(samples.size()) < messageCount) {
        amqp_envelope_t envelope;
        // Each wait allows 5 s; a timeout or any other non-normal reply ends the loop with fewer
        // than 1000 samples.
        timeval timeout{5, 0};
        if (amqp_consume_message(consumer, &envelope, &timeout, 0).reply_type != AMQP_RESPONSE_NORMAL)
            break;
        samples.push_back(latencyMicros(QByteArray(static_cast<const char*>(envelope.message.body.bytes),
                                                   qsizetype(envelope.message.body.len))));
        amqp_destroy_envelope(&envelope);
    }
    // The sender thread uses publisher, so it is joined before that connection is destroyed.
    sender.join();
    amqp_destroy_connection(publisher);
    amqp_destroy_connection(consumer);
    return samples;
}

// Publishing begins only after the consume has completed, so no message is published before the
// listener's consumer exists.
QCoro::Task<void> consumeThenPublish(AmqpService* service, QByteArray queue,
                                     amqp_connection_state_t publisher) {
    co_await service->consume(QString::fromUtf8(queue), QString::fromUtf8(queue));
    std::thread([publisher, queue] { publishAll(publisher, queue); }).detach();
}

// The setup connection declares the queue and then serves as the publisher; exec() below runs
// until the message handler calls quit() at the thousandth delivery.
std::vector<double> listener(int port, const QByteArray& queue) {
    amqp_connection_state_t setup = RawAmqp::open(port);
    RawAmqp::declare(setup, queue);
    AmqpService::Settings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = port;
    settings.vhost = QStringLiteral("/");
    settings.user = settings.password = QStringLiteral("guest");
    settings.connectionName = AmqpService::makeConnectionName(QStringLiteral("guest-screen-app"));
    AmqpService service(settings);
    std::vector<double> samples;
    // samples lives in this frame and is returned only after exec() has come back, so capturing it
    // by reference holds for the whole run.
    QObject::connect(&service, &AmqpService::message, [&](const AmqpService::Delivery& delivery) {
        samples.push_back(latencyMicros(delivery.body));
        if (int(samples.size()) == messageCount)
            QCoreApplication::quit();
    });
    QObject::connect(&service, &AmqpService::connected,
                     [&] { launchGuarded(consumeThenPublish(&service, queue, setup)); });
    service.connect();
    QCoreApplication::exec();
    amqp_destroy_connection(setup);
    return samples;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int port = qEnvironmentVariableIntValue("GS_BENCH_BROKER_PORT");
    if (port <= 0) {
        std::fprintf(stderr, "GS_BENCH_BROKER_PORT is not set: run it through ./run bench\n");
        return 0;
    }
    const QByteArray id = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    // A fresh UUID keeps this run's queues apart from those of earlier runs; the two measurements
    // run one after the other.
    const auto floor = bareConsumer(port, "bench-bare-" + id);
    const auto ours = listener(port, "bench-listener-" + id);
    if (floor.empty() || ours.empty()) {
        std::fprintf(stderr, "no messages came back\n");
        return 1;
    }
    const Figures bare = print("bare rabbitmq-c consumer", floor);
    const Figures added = print("listener (to the UI thread)", ours);
    // The differences of the figures are the listener's own cost: a bare median of 200 µs against
    // 350 µs shows 150 µs added.
    std::printf("listener adds: median_us=%.1f p99_us=%.1f (target: p99 below 1000)\n",
                added.median - bare.median, added.p99 - bare.p99);
    return 0;
}
