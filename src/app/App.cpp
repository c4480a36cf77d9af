/*
 * Wires the application together. It registers every service and tool in the global registry as a
 * lazy singleton or a factory, initialises them in a fixed order and reads an optional pairing
 * payload from the arguments. start() runs init() (Config, registrations, error hooks, storage,
 * services), stores the parsed payload and hands it to ServicePayloads. It then initialises error
 * reporting with the UI runner, reports a previous crash and starts log shipping. Registration
 * creates nothing; each object is built on its first get, so Config is registered before setupDI
 * and is read inside the factories.
 */
#include "App.h"

#include "AppPaths.h"
#include "AppTranslates.h"
#include "AuthRestClient.h"
#include "CrashReport.h"
#include "CredentialFile.h"
#include "CredentialVault.h"
#include "ErrorReportingClient.h"
#include "FrameworkMessages.h"
#include "HttpClientSettings.h"
#include "LinkTimings.h"
#include "Log.h"
#include "LogSenderOutput.h"
#include "LoggerSetup.h"
#include "PayloadsRestClient.h"
#include "PingTaskHandler.h"
#include "Registry.h"
#include "RequestTexts.h"
#include "ServiceAppContext.h"
#include "ServiceAssets.h"
#include "ServiceAuth.h"
#include "ServiceConnectionHealth.h"
#include "ServiceDevice.h"
#include "ServiceDisplayScale.h"
#include "ServiceHalvexBaseUrl.h"
#include "ServiceHalvexBuildConfig.h"
#include "ServiceHalvexDebug.h"
#include "ServiceHalvexDesign.h"
#include "ServiceLogSender.h"
#include "ServicePayloads.h"
#include "ServiceRabbit.h"
#include "ServiceTerminals.h"
#include "TerminalsRestClient.h"
#include "ToolsDevice.h"
#include "ToolsErrorDisplay.h"
#include "ToolsEventBus.h"
#include "ToolsFigma.h"
#include "ToolsFlushbar.h"
#include "ToolsMapper.h"
#include "ToolsMapperDecimal.h"
#include "ToolsProgressIndicator.h"
#include "ToolsStorage.h"
#include "Translate.h"
#include "UnhandledErrors.h"
#include "UtilsTimer.h"
#include "WrapperPackageInfo.h"

namespace {
// A function-local static, so the payload from the command line outlives start() and is read later
// through startPayloadData().
std::optional<PayloadData>& startPayload() {
    static std::optional<PayloadData> payload;
    return payload;
}

// The credential store the `credential_store` setting asks for: "keyring" the protected store only,
// "file" the file only, anything else the protected store with the file where it cannot be reached.
std::shared_ptr<ToolsStorage> makeStorage() {
    // Both stores are built whatever the choice; only the ones passed to ToolsStorage are used.
    const QString choice = di.get<Config>().settings().value(DeploymentSettings::Key::credentialStore);
    auto keyring = std::make_shared<CredentialVault>(AppPaths::credentialScope());
    auto file = std::make_shared<CredentialFile>(AppPaths::credentialFile());
    if (choice == QLatin1String("keyring"))
        return std::make_shared<ToolsStorage>(AppPaths::settingsStoreFile(), keyring);
    if (choice == QLatin1String("file"))
        return std::make_shared<ToolsStorage>(AppPaths::settingsStoreFile(), file);
    return std::make_shared<ToolsStorage>(AppPaths::settingsStoreFile(), keyring, file);
}

// Registers T to be default-constructed on its first get.
template <typename T>
void lazy() {
    di.registerLazySingleton<T>([] { return std::make_shared<T>(); });
}
} // namespace

const std::optional<PayloadData>& App::startPayloadData() {
    return startPayload();
}

QCoro::Task<void> App::start(std::shared_ptr<Config> config, QStringList args, UiRunner runUi) {
    co_await init(std::move(config));
    startPayload() = tryParsePayloadData(args);
    // A payload given on the command line is handed to ServicePayloads wrapped in a RootPayload,
    // the same type the payloads service answers with.
    if (startPayload()) {
        RootPayload root;
        root.secondsLeft = 1;
        root.payload = *startPayload();
        di.get<ServicePayloads>().setData(root);
    }
    const auto& settings = di.get<Config>().settings();
    // The version comes from a fresh WrapperPackageInfo, since that type is registered as a
    // factory.
    auto options = SentryOptions::from(settings, di.create<WrapperPackageInfo>()->getVersion());
    // The UI runner is handed to the reporting client's initialisation, and start() awaits it, so
    // a failure there comes out of start().
    auto reporting = ErrorReportingClient::init(std::move(options), std::move(runUi));
    co_await std::move(reporting);
    CrashReport::reportPrevious(AppPaths::crashRecordFile());
    // Shipping starts with the UI; the lines logged before are already buffered.
    di.get<ServiceLogSender>().init();
}

void App::installErrorHooks() {
    FrameworkMessages::install();
}

QCoro::Task<void> App::init(std::shared_ptr<Config> config) {
    // Registered first because the lazy factories below read Config when they are first resolved.
    di.registerSingleton<Config>(config);
    co_await setupDI();
    installErrorHooks();
    auto& device = di.get<ToolsDevice>();
    device.lockScreenLandscape();
    device.setStatusBarDark();
    co_await di.get<ToolsStorage>().init();
    logI(QStringLiteral("version[%1] settings[%2] %3")
             .arg(di.create<WrapperPackageInfo>()->getVersion(), config->settings().path(),
                  config->settings().describe()));
    // Settings problems are only logged; start-up goes on with the values there are.
    for (const QString& problem : config->settings().problems())
        logE(QStringLiteral("settings problem"), problem);
    di.get<Translate>().init();
    co_await di.get<ServiceHalvexBuildConfig>().init();
    di.get<ServiceAssets>().init();
    di.get<ToolsFlushbar>().setMessageColor(QStringLiteral("#8FC056"));
    di.get<ToolsFigma>().init(config->settings().value(DeploymentSettings::Key::designToolToken));
    auto& auth = di.get<ServiceAuth>();
    auth.init();
    // When authentication clears the app, the stored payload is cleared too.
    auth.addClearAppHook([] { di.get<ServicePayloads>().clear(); });
    di.get<ServiceDevice>().init();
    // The device name is awaited before payloads and terminals start.
    co_await di.get<ServiceDevice>().getDeviceName();
    di.get<ServicePayloads>().init();
    di.get<ServiceTerminals>().init();
    // Resolving it is enough: the get builds ServiceAppContext, and no init call follows.
    di.get<ServiceAppContext>();
    di.get<ServiceConnectionHealth>().init();
    auto& debug = di.get<ServiceHalvexDebug>();
    // Set on every start, right after the service is built.
    debug.setDebugEnabled(true);
    debug.startupOverride = false;
}

QCoro::Task<void> App::setupDI() {
    di.registerLazySingleton<ServiceLogSender>([] {
        auto options = LogSenderOptions::from(di.get<Config>().settings());
        // Read at each push: the terminal id is made during start-up, after the first lines.
        options.guestId = [] {
            // isRegistered covers lines logged before ServiceTerminals is registered; those go
            // with an empty id.
            return di.isRegistered<ServiceTerminals>() ? di.get<ServiceTerminals>().terminalId() : QString();
        };
        return std::make_shared<ServiceLogSender>(std::move(options));
    });
    // Support tools and the logger are registered here, with LogSenderOutput as an extra log
    // output.
    setupSupportDI({std::make_shared<LogSenderOutput>()});
    lazy<ServiceDisplayScale>();
    lazy<ServiceHalvexDebug>();
    lazy<ServiceHalvexBaseUrl>();
    lazy<ServiceHalvexDesign>();
    lazy<Translate>();
    di.registerLazySingleton<ServiceHalvexBuildConfig>([] {
        return std::make_shared<ServiceHalvexBuildConfig>(
            ServiceHalvexBuildConfig::optionsFrom(di.get<Config>().settings()));
    });
    lazy<ServiceAssets>();
    lazy<HttpClientSettings>();
    // A factory, not a singleton: each get reads the three texts from AppTranslates again.
    di.registerFactory<RequestTexts>(std::function<std::shared_ptr<RequestTexts>()>([] {
        using Key = AppTranslates::Key;
        auto texts = std::make_shared<RequestTexts>();
        texts->errorConnection = AppTranslates::toString(Key::errorConnection);
        texts->errorUnknown = AppTranslates::toString(Key::errorUnknown);
        texts->authErrorTitle = AppTranslates::toString(Key::authErrorTitle);
        return texts;
    }));
    // Each client's create() reads its base URL from Config on first use.
    di.registerLazySingleton<AuthRestClient>(&AuthRestClient::create);
    di.registerLazySingleton<TerminalsRestClient>(&TerminalsRestClient::create);
    di.registerLazySingleton<PayloadsRestClient>(&PayloadsRestClient::create);
    lazy<ServiceAuth>();
    lazy<ServicePayloads>();
    lazy<ServiceTerminals>();
    lazy<ServiceAppContext>();
    lazy<ToolsMapperDecimal>();
    lazy<ServiceConnectionHealth>();
    lazy<ServiceDevice>();
    lazy<ServiceRabbit>();
    lazy<PingTaskHandler>();
    // healthSummaryPeriod keeps the struct's default unless the settings give
    // healthSummaryPeriodMs.
    di.registerLazySingleton<LinkTimings>([] {
        auto timings = std::make_shared<LinkTimings>();
        timings->subscriptionTimerPeriod = di.get<Config>().subscriptionTimerPeriod();
        timings->healthSummaryPeriod = di.get<Config>().settings().period(
            DeploymentSettings::Key::healthSummaryPeriodMs, timings->healthSummaryPeriod);
        return timings;
    });
    co_return;
}

void App::setupSupportDI(std::vector<std::shared_ptr<LogOutput>> extraOutputs) {
    // makeStorage runs once, on the first get of ToolsStorage.
    di.registerLazySingleton<ToolsStorage>(&makeStorage);
    lazy<ToolsDevice>();
    lazy<ToolsEventBus>();
    lazy<ToolsMapper>();
    di.registerLazySingleton<ToolsFigma>([] {
        ToolsFigma::Options options;
        options.figmaApiBaseUrl =
            di.get<Config>().settings().value(DeploymentSettings::Key::designToolApiUrl);
        return std::make_shared<ToolsFigma>(options);
    });
    lazy<ToolsProgressIndicator>();
    lazy<ToolsFlushbar>();
    lazy<ToolsErrorDisplay>();
    // A factory: each create gives a new WrapperPackageInfo.
    di.registerFactory<WrapperPackageInfo>(std::function<std::shared_ptr<WrapperPackageInfo>()>(
        [] { return std::make_shared<WrapperPackageInfo>(); }));
    UtilsTimer::registerFactory();
    LoggerSetup::Options options;
    options.additional = std::move(extraOutputs);
    // extraOutputs go into the logger options as additional outputs.
    LoggerSetup::registerLogger(std::move(options));
}

// The arguments are joined by single blanks before parsing, so JSON split over several arguments
// is read whole: ["{\"a\":", "1}"] becomes {"a": 1}. Empty arguments give nullopt without parsing.
// Any std::exception from parsing or from PayloadData::fromJson is logged and also gives nullopt.
std::optional<PayloadData> App::tryParsePayloadData(const QStringList& args) {
    logI(QStringLiteral("tryParsePayloadData in args [%1]").arg(args.join(QStringLiteral(", "))));
    if (args.isEmpty()) {
        logI(QStringLiteral("Args is empty skip"));
        return std::nullopt;
    }
    try {
        const Json json = JsonReader::parse(args.join(QLatin1Char(' ')));
        const JsonReader reader(json);
        logI(QStringLiteral("step1 json ") + QString::fromStdString(JsonReader::dump(json)));
        PayloadData payload = PayloadData::fromJson(reader);
        logI(QStringLiteral("step2 payload ") + payload.toJsonString());
        return payload;
    } catch (const std::exception& error) {
        logE(QStringLiteral("Error parse args"), error);
        return std::nullopt;
    }
}
