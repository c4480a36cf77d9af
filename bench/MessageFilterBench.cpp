// The message filter end to end: decode, checks, apply, for a realistic 200-line context; and
// its two shares, the AMQP worker's and the UI thread's.
#include "AppPaths.h"
#include "BenchEnvironment.h"
#include "ConfigProduct.h"
#include "CredentialVault.h"
#include "JsonText.h"
#include "LinkTimings.h"
#include "LoggerSetup.h"
#include "PingTaskHandler.h"
#include "Registry.h"
#include "ServiceAppContext.h"
#include "ServiceConnectionHealth.h"
#include "ServicePayloads.h"
#include "ServiceRabbit.h"
#include "ServiceTerminals.h"
#include "ToolsEventBus.h"
#include "ToolsStorage.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {
Json realisticContext() {
    QFile file(QStringLiteral(GS_SOURCE_DIR "/tests/data/contexts/order_loyalty_client.json"));
    file.open(QIODevice::ReadOnly);
    Json context = JsonReader::parse(file.readAll().toStdString());
    Json& items = context["order"]["orderItems"];
    const Json first = items.at(0);
    while (items.size() < 200)
        items.push_back(first);
    context["terminalId"] = "pos-1";
    return context;
}

QByteArray message(const QString& terminalId, const Json& context) {
    Json data = Json::object();
    data["id"] = "t";
    data["terminal_id"] = terminalId.toStdString();
    data["component_key"] = "guest-screen-app";
    data["method"] = "gs_update_context";
    data["payload"] = context;
    Json envelope = Json::object();
    envelope["method"] = "create_task";
    envelope["data"] = data;
    return QByteArray::fromStdString(envelope.dump());
}

// The link's services as start-up registers them, paired with the till "pos-1"; returns a message
// that changes what the guest sees.
QByteArray registerPairedLink() {
    di.registerSingleton<Config>(std::make_shared<ConfigProduct>(DeploymentSettings()));
    di.registerSingleton<LinkTimings>(std::make_shared<LinkTimings>());
    di.registerSingleton<ToolsEventBus>(std::make_shared<ToolsEventBus>());
    di.registerSingleton(std::make_shared<ToolsStorage>(
        AppPaths::settingsStoreFile(), std::make_shared<CredentialVault>(QStringLiteral("bench"))));
    QCoro::waitFor(di.get<ToolsStorage>().init());
    di.registerSingleton(std::make_shared<ServicePayloads>());
    di.registerSingleton(std::make_shared<ServiceTerminals>());
    di.registerSingleton(std::make_shared<ServiceAppContext>());
    di.registerSingleton(std::make_shared<ServiceConnectionHealth>());
    di.registerSingleton(std::make_shared<ServiceRabbit>());
    di.registerSingleton(std::make_shared<PingTaskHandler>());
    di.get<ServiceTerminals>().init();
    RootPayload pairing;
    pairing.payload.connection.terminalId = QStringLiteral("pos-1");
    di.get<ServicePayloads>().setData(pairing);
    return message(di.get<ServiceTerminals>().terminalId(), realisticContext());
}

void BM_OnMessage(benchmark::State& state) {
    const BenchEnvironment environment;
    const QByteArray body = registerPairedLink();
    for (auto _ : state)
        di.get<ServiceRabbit>().onMessage(body);
    state.counters["messages_per_s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["bytes"] = double(body.size());
    if (di.get<ServiceConnectionHealth>().counters().contextUpdates != int(state.iterations()))
        state.SkipWithError("a message was not applied");
}
BENCHMARK(BM_OnMessage)->Unit(benchmark::kMicrosecond);

// The share of the AMQP worker: decoding the body, whole and for its envelope only (while more
// deliveries wait); beside them the floor, the bare parse of the same body by the same reader.
void BM_ReadMessage(benchmark::State& state) {
    const BenchEnvironment environment;
    const QByteArray body = registerPairedLink();
    const auto reading = CreateTaskData::Reading(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(ServiceRabbit::read(body, body.size(), reading));
    state.SetLabel(reading == CreateTaskData::Reading::whole ? "whole" : "envelope");
    state.counters["messages_per_s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["bytes"] = double(body.size());
}
BENCHMARK(BM_ReadMessage)
    ->Arg(int(CreateTaskData::Reading::whole))
    ->Arg(int(CreateTaskData::Reading::envelope))
    ->Unit(benchmark::kMicrosecond);

void BM_ParseMessageBare(benchmark::State& state) {
    const BenchEnvironment environment;
    const QByteArray body = registerPairedLink();
    for (auto _ : state) {
        const JsonText json(std::string_view(body.data(), std::size_t(body.size())));
        benchmark::DoNotOptimize(json.root().isObject());
    }
    state.counters["messages_per_s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ParseMessageBare)->Unit(benchmark::kMicrosecond);

// The share of the UI thread: the filter over a message the worker has read, and dropping it.
void BM_OnReadMessage(benchmark::State& state) {
    const BenchEnvironment environment;
    const QByteArray body = registerPairedLink();
    for (auto _ : state) {
        state.PauseTiming();
        auto inbound = std::make_unique<ServiceRabbit::Inbound>(ServiceRabbit::read(body));
        state.ResumeTiming();
        di.get<ServiceRabbit>().onMessage(*inbound);
        inbound.reset();
    }
    state.counters["messages_per_s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    if (di.get<ServiceConnectionHealth>().counters().contextUpdates != int(state.iterations()))
        state.SkipWithError("a message was not applied");
}
BENCHMARK(BM_OnReadMessage)->Unit(benchmark::kMicrosecond);

// A screen runs for months: once the log ring has filled (1001 lines), the peak resident memory of
// one stretch of messages must be that of the stretch before it. Peaks, because the ring's trims make
// the memory swing within a stretch.
void BM_OnMessageResidentMemory(benchmark::State& state) {
    const BenchEnvironment environment;
    const QByteArray body = registerPairedLink();
    const auto peakOver = [&body](std::int64_t count) {
        double peak = 0;
        for (std::int64_t i = 0; i < count; ++i) {
            di.get<ServiceRabbit>().onMessage(body);
            peak = std::max(peak, BenchEnvironment::residentKiB());
        }
        return peak;
    };
    peakOver(1500);
    double first = 0, second = 0;
    for (auto _ : state) {
        first = peakOver(state.range(0));
        second = peakOver(state.range(0));
    }
    state.counters["messages"] = double(2 * state.range(0));
    state.counters["peak_kib"] = second;
    state.counters["peak_growth_kib"] = second - first;
}
BENCHMARK(BM_OnMessageResidentMemory)->Arg(1500)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
