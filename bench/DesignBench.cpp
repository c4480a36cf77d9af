// Recomputing the effective design from a full build configuration: it runs on every design change.
#include "AppPaths.h"
#include "BenchEnvironment.h"
#include "LoggerSetup.h"
#include "NoVault.h"
#include "Registry.h"
#include "ServiceDisplayScale.h"
#include "ServiceHalvexBaseUrl.h"
#include "ServiceHalvexBuildConfig.h"
#include "ServiceHalvexDebug.h"
#include "ServiceHalvexDesign.h"
#include "ToolsStorage.h"

#include <benchmark/benchmark.h>

namespace {

// Registers T as a lazy singleton made by its default constructor.
template <typename T>
void lazy() {
    di.registerLazySingleton<T>([] { return std::make_shared<T>(); });
}

// Every preset object filled, overrides of every kind and a Russian language override.
Json fullDesign() {
    // One text style reused for every style role, for the overrides and for both language entries.
    Json style{{"font_family", "fonts/Brand Sans.ttf"},
               {"size", 18},
               {"height", 1.2},
               {"letter_spacing", 2},
               {"weight", 600},
               {"width", 80}};
    Json design{{"preset", "classic"}, {"color_theme", "dark"}, {"caps", "no"}, {"rounded_card", 16}};
    // Each preset is filled from its own schema: every style role gets the style, every color role
    // the same color, and ru and en carry one override each.
    const std::vector<std::pair<const char*, const PresetSchema*>> presets{
        {"design_config_basic", &BasicPreset::schema()},
        {"design_config_classic", &ClassicPreset::schema()},
        {"design_config_modern", &ModernPreset::schema()}};
    for (const auto& [key, schema] : presets) {
        Json preset = Json::object();
        for (const auto& role : schema->styles)
            preset[role.key] = style;
        preset["languages"] = {{"ru", {{"small", style}}}, {"en", {{"big", style}}}};
        for (const auto& role : schema->colors)
            preset[role.key] = "#FF336699";
        design[key] = preset;
    }
    design["color_styles"] = {{"general", "#00FF00"}, {"hint", "#FFEEDD"}, {"order_error", "#FF0000"}};
    design["font_styles"] = {{"title", style}, {"small", style}};
    return design;
}

// Builds the services in the registry, storage first and initialized synchronously, sets one full
// build configuration, then times only the recomputation; BenchEnvironment's teardown empties the
// registry.
void BM_OnBuildConfigUpdate(benchmark::State& state) {
    const BenchEnvironment environment;
    di.registerLazySingleton<ToolsStorage>([] {
        return std::make_shared<ToolsStorage>(AppPaths::settingsStoreFile(), std::make_shared<NoVault>());
    });
    // waitFor blocks until the storage's init coroutine has finished, before any service is
    // registered.
    QCoro::waitFor(di.get<ToolsStorage>().init());
    lazy<ServiceDisplayScale>();
    lazy<ServiceHalvexDebug>();
    lazy<ServiceHalvexBaseUrl>();
    lazy<ServiceHalvexDesign>();
    di.registerLazySingleton<ServiceHalvexBuildConfig>(
        [] { return std::make_shared<ServiceHalvexBuildConfig>(ServiceHalvexBuildConfig::Options{}); });

    // The JSON is read into a DesignConfig once, outside the timed loop.
    BuildConfig config;
    config.generalConfig.config = DesignConfig::fromJson(JsonReader(fullDesign()));
    auto& buildConfig = di.get<ServiceHalvexBuildConfig>();
    buildConfig.setBuildConfig(config);
    auto& design = di.get<ServiceHalvexDesign>();
    for (auto _ : state)
        design.onBuildConfigUpdate();
    // fullDesign asks for the classic preset and the dark theme, so the recomputed design must
    // report both.
    if (!design.designConfig().isClassic() || design.isDark() == false)
        state.SkipWithError("unexpected design");
}
BENCHMARK(BM_OnBuildConfigUpdate)->Unit(benchmark::kMicrosecond);
} // namespace
