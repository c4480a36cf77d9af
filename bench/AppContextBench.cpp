// Reading a large realistic context and making it current, against the floor of parsing the same
// text with the same reader, reading nothing of it: 200 order lines, modifiers on most, a two-part line every
// fifth, a loyalty block with promotions and recommendations.
#include "AppContext.h"
#include "JsonText.h"
#include "Registry.h"
#include "ServiceAppContext.h"
#include "ToolsEventBus.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>

namespace {
// Ten names picked modulo 10, with Cyrillic and punctuation as multibyte UTF-8.
const char* const dishes[] = {"Борщ с пампушками",     "Пельмени домашние",   "Салат «Цезарь» с курицей",
                              "Пицца Маргарита",       "Сырники со сметаной", "Капучино 0,3 л",
                              "Морс клюквенный 0,5 л", "Блины с икрой",       "Котлета по-киевски",
                              "Солянка мясная сборная"};
const char* const extras[] = {"Сметана", "Сырный борт", "Овсяное молоко", "Соус барбекю", "Лук фри"};

Json product(int line, int part) {
    const std::string price = std::to_string(150 + (line * 37 + part * 11) % 900) + (line % 3 ? ".50" : "");
    Json modifiers = Json::array();
    for (int m = 0; m < (line % 5 == 4 ? 0 : 1 + line % 3); ++m)
        modifiers.push_back(
            {{"name", extras[(line + m) % 5]}, {"quantity", 1}, {"price", 45.5}, {"cost", "45.50"}});
    return {{"name", std::string(dishes[(line + part) % 10]) + (part ? " ½" : "")},
            {"quantity", line % 7 == 0 ? Json("0.125") : Json(1 + line % 3)},
            {"price", price},
            {"cost", Json::parse(price)},
            {"modifiers", modifiers}};
}

// Builds 200 order lines, 40 of them two-part with an extra garlic sauce modifier on the line,
// plus 6 promotions carrying inline markup and 8 recommendations.
std::string largeContext() {
    Json lines = Json::array();
    for (int line = 0; line < 200; ++line) {
        Json item = {{"itemType", 1}, {"primary", product(line, 0)}, {"modifiers", Json::array()}};
        if (line % 5 == 4) {
            item["secondary"] = product(line, 1);
            item["modifiers"].push_back(
                {{"name", "Соус чесночный"}, {"quantity", 1}, {"price", 40}, {"cost", 40}});
        }
        lines.push_back(item);
    }
    Json promotions = Json::array();
    for (int i = 0; i < 6; ++i)
        promotions.push_back(
            {{"name", "!code!LETO2" + std::to_string(i) + "!code! Скидка @GENERAL@15%@GENERAL@\\nна всё"},
             {"tags", {"Акция", "Промокод"}},
             {"imageUrl", "https://cdn.example.ru/promo/" + std::to_string(i) + ".jpg"}});
    Json recommendations = Json::array();
    for (int i = 0; i < 8; ++i)
        recommendations.push_back({{"name", std::string(dishes[i]) + " 1 250 ₽"},
                                   {"tags", {"Хит"}},
                                   {"imageUrl", "https://cdn.example.ru/menu/" + std::to_string(i) + ".png"},
                                   {"price", 320 + i},
                                   {"weight", 0.25},
                                   {"weightType", "кг"}});
    const Json loyalty = {{"recommendations", recommendations},
                          {"promotions", promotions},
                          {"clientGreetingMessage", "Добрый вечер, Анна!"},
                          {"clientPointsTotal", 1520},
                          {"clientPointsAvailable", 1200},
                          {"orderPointsSpent", 100.5},
                          {"orderPointsEarned", 87},
                          {"promotionsApplied", 2},
                          {"bonusEarnEnabled", true},
                          {"loyaltyEnabled", true}};
    const Json context = {
        {"terminalId", "3f2a9c4e-1b7d-4e8a-9c3f-2a1b7d4e8a9c"},
        {"roundingRule", "Down"},
        {"greetingPromoImages", Json::array()},
        {"currentIikoScreen", "OrderEditScreen"},
        {"orderOpened", true},
        {"order",
         {{"orderItems", lines},
          {"id", "7b1e4d2a-90c3-4f5e-8a6b-1c2d3e4f5a6b"},
          {"number", "128"},
          {"loyalty", loyalty},
          {"client", {{"name", "Анна"}, {"surname", "Смирнова"}, {"phoneNumber", "+79161234567"}}},
          {"discountAmount", 150.5},
          {"status", "New"}}}};
    // Indented by 2, so the text measured includes the whitespace of a pretty-printed document.
    return context.dump(2);
}

// This thread's CPU time: the figures of one core, also on a shared machine, where the wall clock
// would count the waits for a core as well.
struct Clock {
    using time_point = std::chrono::duration<double>;
    // Reads this thread's CPU time and returns it as seconds in a double duration, so two readings
    // subtract straight into a duration.
    static time_point now() {
        timespec time{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
        return time_point(double(time.tv_sec) + double(time.tv_nsec) * 1e-9);
    }
};

// Times two phases per iteration, the bare parse and the context phase (parse, make current, read
// the total), but reports only the second through SetIterationTime; the counters give both as
// per-iteration averages in microseconds.
void BM_ReadContextAgainstBareParse(benchmark::State& state) {
    // ToolsEventBus is registered before the service is built; di.reset() at the end empties the
    // registry for the next benchmark.
    di.registerLazySingleton<ToolsEventBus>([] { return std::make_shared<ToolsEventBus>(); });
    ServiceAppContext service;
    const std::string text = largeContext();
    std::chrono::duration<double> bare{}, context{};
    for (auto _ : state) {
        const auto start = Clock::now();
        {
            const JsonText json(text);
            benchmark::DoNotOptimize(json.root().isObject());
        }
        const auto parsed = Clock::now();
        service.setContext(AppContext::parse(text));
        Decimal total = service.context()->order->getTotalPrice();
        // DoNotOptimize keeps the total, so computing it cannot be dropped.
        benchmark::DoNotOptimize(total);
        const auto done = Clock::now();
        bare += parsed - start;
        context += done - parsed;
        state.SetIterationTime(std::chrono::duration<double>(done - parsed).count());
    }
    const double iterations = double(state.iterations());
    state.counters["context_us"] = context.count() / iterations * 1e6;
    state.counters["bare_parse_us"] = bare.count() / iterations * 1e6;
    // ratio is context time over bare time: 300 µs against 100 µs gives 3.0.
    state.counters["ratio"] = context.count() / bare.count();
    state.counters["text_kb"] = double(text.size()) / 1024;
    // All 200 lines must survive parsing into the current context.
    if (service.context()->order->orderItems.size() != 200)
        state.SkipWithError("the context lost lines");
    di.reset();
}
BENCHMARK(BM_ReadContextAgainstBareParse)->UseManualTime()->Unit(benchmark::kMicrosecond);
} // namespace
