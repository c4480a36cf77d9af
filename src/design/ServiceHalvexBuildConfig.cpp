/*
 * Keeps the build configuration, either read from a JSON asset or fetched from the configuration
 * service. Each successful load passes through setBuildConfig, which stores it, lists the text
 * overrides that fail to convert, and asks ServiceHalvexDesign to recompose the design. The
 * service path checks the address, sends the key as the Authorization header with a size cap and a
 * timeout, and refuses non-2xx answers. initDev turns any failure there into the built-in
 * debugConfig. The log lines carry the step name through logStep.
 */
#include "ServiceHalvexBuildConfig.h"

#include "AppBuilderException.h"
#include "DeploymentSettings.h"
#include "DesignFormat.h"
#include "FontsLoader.h"
#include "Log.h"
#include "Registry.h"
#include "ServiceHalvexDesign.h"
#include "ToolsHalvex.h"
#include "UnhandledErrors.h"

#include <QFile>
#include <QHostAddress>
#include <QUrl>
#include <memory>

namespace {
// The first argument is the step name and the second is the message.
const QString tag = QStringLiteral("[ServiceHalvexBuildConfig.%1] %2");

// Lines of the coroutines name their step themselves: a coroutine frame has no readable caller name.
void logStep(const char* step, const QString& message, std::optional<QString> error = std::nullopt) {
    logMessage(LogLevel::info, tag.arg(QLatin1String(step), message), std::move(error));
}

// The scheme, host and port of the configuration service, as the server of the built-in localization.
QString serverOf(const QString& url) {
    const QUrl parsed(url);
    // Only a URL that parses with a host keeps its scheme, host and port, plus a trailing slash;
    // anything else yields "/".
    return parsed.isValid() && !parsed.host().isEmpty()
               ? parsed.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment).toString() +
                     QLatin1Char('/')
               : QStringLiteral("/");
}
} // namespace

ServiceHalvexBuildConfig::Options ServiceHalvexBuildConfig::optionsFrom(const DeploymentSettings& settings) {
    Options options;
    options.debugUrl = settings.value(DeploymentSettings::Key::configServiceUrl);
    options.debugSecret = settings.value(DeploymentSettings::Key::configServiceSecret);
    return options;
}

// debugUrl and debugSecret are declared before m_options, so they are copied before options is
// moved. Reordering the members would copy from a moved-from object. m_options keeps the
// deployment values for resetDebugAddress.
ServiceHalvexBuildConfig::ServiceHalvexBuildConfig(Options options)
    : debugUrl(options.debugUrl)
    , debugSecret(options.debugSecret)
    , m_options(std::move(options)) {}

QCoro::Task<void> ServiceHalvexBuildConfig::init() {
    logStep("init", QStringLiteral("вызван"));
    if (useBackEndConfig) {
        co_await initDev();
        co_return;
    }
    logStep("init", QStringLiteral("релизный режим"));
    // The result is not checked: a failed read leaves whatever configuration was held, or the
    // all-default one.
    initFromFile();
}

bool ServiceHalvexBuildConfig::initFromFile() {
    logStep("initFromFile", QStringLiteral("вызван"));
    try {
        QFile file(m_options.assetPath);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(
                QStringLiteral("%1: %2").arg(m_options.assetPath, file.errorString()).toStdString());
        const QString text = QString::fromUtf8(file.readAll());
        logStep("initFromFile", QStringLiteral("текст файла[%1]").arg(DesignFormat::forLog(text)));
        // setBuildConfig runs only after the file was read and parsed, so any throw leaves the
        // held configuration untouched.
        setBuildConfig(BuildConfig::fromJson(JsonReader(JsonReader::parse(text))));
        logStep("initFromFile", QStringLiteral("завершен"));
        return true;
    } catch (const std::exception& error) {
        logStep("initFromFile", QStringLiteral("Ошибка"), QString::fromUtf8(error.what()));
        return false;
    }
}

QCoro::Task<void> ServiceHalvexBuildConfig::initDev() {
    logStep("initDev", QStringLiteral("вызван"));
    // The exception is kept and rethrown later, so it can be both classified by type and described
    // in full by UnhandledErrors.
    std::exception_ptr failure;
    try {
        co_await initFromBackEnd();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    QString where = QStringLiteral("ServiceHalvexBuildConfig.initDev");
    try {
        std::rethrow_exception(failure);
    } catch (const AppBuilderException& error) {
        where = error.stackTrace().section(QLatin1Char('\n'), 0, 0);
    } catch (...) {
    }
    logStep("initDev", QStringLiteral("Ошибка загрузки, подстановка тестового конфига (in %1)").arg(where),
            DesignFormat::forLog(UnhandledErrors::describe(failure)));
    // This also runs when the configuration was fetched but the fonts failed, so the fetched
    // configuration is replaced by the built-in one.
    setBuildConfig(debugConfig());
}

QCoro::Task<void> ServiceHalvexBuildConfig::initFromBackEnd() {
    logStep("_initFromBackEnd", QStringLiteral("вызван"));
    // The configuration is applied before fonts are loaded. The fonts step then fetches the same
    // address a second time.
    setBuildConfig(co_await fetchFromBackEnd(debugSecret, debugUrl));
    logStep("_initFromBackEnd", QStringLiteral("Загрузка шрифтов"));
    co_await setupFonts(debugSecret, debugUrl);
    logStep("_initFromBackEnd", QStringLiteral("завершен"));
}

void ServiceHalvexBuildConfig::resetDebugAddress() {
    debugUrl = m_options.debugUrl;
    debugSecret = m_options.debugSecret;
}

QCoro::Task<BuildConfig> ServiceHalvexBuildConfig::fetchFromBackEnd(QString secret, QString url) {
    logStep("fetchFromBackEnd", QStringLiteral("вызван"));
    const QByteArray body = co_await get(secret, url);
    const QString text = QString::fromUtf8(body);
    logStep("fetchFromBackEnd", QStringLiteral("ответ[%1]").arg(DesignFormat::forLog(text)));
    // Parse errors from JsonReader propagate to the caller, as in initDev.
    co_return BuildConfig::fromJson(JsonReader(JsonReader::parse(text)));
}

QCoro::Task<void> ServiceHalvexBuildConfig::setupFonts(QString secret, QString url) {
    const QByteArray body = co_await get(secret, url);
    // The port belongs to the host: a service on a port of its own also serves its fonts there.
    const QUrl service(debugUrl);
    // QUrl::port() is -1 when none is given, so only the host is used; an explicit port such as
    // 8443 gives "host:8443".
    const QString host =
        service.port() < 0 ? service.host() : QStringLiteral("%1:%2").arg(service.host()).arg(service.port());
    co_await FontsLoader::download(host, JsonReader::parse(QString::fromUtf8(body)));
}

QCoro::Task<QByteArray> ServiceHalvexBuildConfig::get(QString secret, QString url) {
    if (!isAllowedUrl(url))
        throw std::runtime_error(
            QStringLiteral("configuration service address refused (https, or http on loopback only): %1")
                .arg(url)
                .toStdString());
    QNetworkRequest request{QUrl(secureUrl(url))};
    // Redirects stay on the service's own origin: the key goes nowhere else.
    request.setRawHeader("Authorization", secret.toUtf8());
    // The timeout is given in milliseconds; the 30-second default becomes 30000.
    request.setTransferTimeout(int(m_options.timeout.count()));
    // boundedGet is given maxAnswerBytes as its limit.
    const ToolsHalvex::Answer answer = co_await ToolsHalvex::boundedGet(request, maxAnswerBytes);
    // A transport error or any status outside 200–299 throws, including redirects left unfollowed
    // (3xx) and a status of 0.
    if (answer.error != QNetworkReply::NoError || answer.status < 200 || answer.status > 299) {
        throw std::runtime_error(QStringLiteral("configuration service answered %1: %2")
                                     .arg(answer.status)
                                     .arg(answer.errorString)
                                     .toStdString());
    }
    co_return answer.body;
}

// The order matters: ServiceHalvexDesign reads getBuildConfig during onBuildConfigUpdate, so the
// configuration and its broken keys must be stored first.
void ServiceHalvexBuildConfig::setBuildConfig(BuildConfig config) {
    m_buildConfig = std::move(config);
    m_brokenTexts = brokenTexts(*m_buildConfig);
    di.get<ServiceHalvexDesign>().onBuildConfigUpdate();
}

// A text override of the wrong type is a broken configuration: said once here, skipped by the
// lookups, which run for every text of every view.
QSet<QString> ServiceHalvexBuildConfig::brokenTexts(const BuildConfig& config) {
    // Each override is converted once here with the same getTranslate that lookups use, and each
    // key that throws is logged and remembered.
    QSet<QString> broken;
    for (const auto& [name, value] : config.textsModel.items()) {
        const QString key = QString::fromStdString(name);
        try {
            config.getTranslate(key);
        } catch (const std::exception& error) {
            logE(QStringLiteral("texts_model key[%1] ignored").arg(key), error);
            broken.insert(key);
        }
    }
    return broken;
}

std::optional<QString> ServiceHalvexBuildConfig::getTranslate(const QString& key) const {
    if (m_brokenTexts.contains(key))
        return std::nullopt;
    // Keys found broken at load time answer nothing instead of throwing again.
    return getBuildConfig().getTranslate(key);
}

const BuildConfig& ServiceHalvexBuildConfig::getBuildConfig() const {
    // A shared default-built configuration, so callers always get a reference, even before any
    // load.
    static const BuildConfig empty;
    return m_buildConfig ? *m_buildConfig : empty;
}

// The debug configuration has a single localization with a single brand, whose server is derived
// from the deployment's service address, not from the edited debugUrl.
BuildConfig ServiceHalvexBuildConfig::debugConfig() const {
    BuildConfig config;
    config.generalConfig.deepLinkSchema = QStringLiteral("halvex://");
    config.generalConfig.config.codeType = QStringLiteral("qr");
    Localization localization;
    localization.serverUrl = serverOf(m_options.debugUrl);
    Brand brand;
    brand.name = QStringLiteral("alpha");
    localization.brands.push_back(brand);
    config.localizations.push_back(localization);
    return config;
}

namespace {
bool isLoopback(const QUrl& url) {
    const QString host = url.host();
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}
} // namespace

QString ServiceHalvexBuildConfig::secureUrl(const QString& url) {
    if (isLoopback(QUrl(url)))
        return url;
    return QString(url).replace(QStringLiteral("http://"), QStringLiteral("https://"));
}

bool ServiceHalvexBuildConfig::isAllowedUrl(const QString& url) {
    // Strict parsing refuses malformed URLs that tolerant parsing would accept.
    const QUrl parsed(secureUrl(url), QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty())
        return false;
    return parsed.scheme() == QLatin1String("https") ||
           (parsed.scheme() == QLatin1String("http") && isLoopback(parsed));
}

QString ServiceHalvexBuildConfig::serviceOf(const QString& url) {
    const QUrl parsed(secureUrl(url));
    if (!parsed.isValid() || parsed.host().isEmpty())
        return QString();
    // User info is stripped and the result is lowercased, so addresses differing only in
    // credentials or letter case map to the same service.
    return parsed.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
        .toString()
        .toLower();
}
