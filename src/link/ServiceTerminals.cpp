/*
 * Registers this guest screen with the terminals back end, keeps that registration in storage,
 * subscribes to the paired till and keeps checking the link with pings. `init` loads the stored
 * registration and a persistent terminal id. `sendConnect` gathers device attributes, registers,
 * stores the response and waits for the broker consumer to start. `sendSubscribe` posts a
 * subscribe task to the paired till and polls it until it is final; on success it records health,
 * arms a single-shot timer and applies the returned context. Each time that timer fires it runs a
 * ping validation through `m_pingValidation` and then re-arms itself, and a ping that fails or
 * stays in process past its deadline triggers broker recovery.
 */
#include "ServiceTerminals.h"

#include "ApiUnknownError.h"
#include "Config.h"
#include "FailedSubscribeError.h"
#include "LinkTimings.h"
#include "Log.h"
#include "PlatformDevice.h"
#include "Request.h"
#include "ServiceAppContext.h"
#include "ServiceConnectionHealth.h"
#include "ServiceDevice.h"
#include "ServicePayloads.h"
#include "ServiceRabbit.h"
#include "TaskData.h"
#include "TerminalsRestClient.h"
#include "ToolsStorage.h"
#include "UnhandledErrors.h"
#include "WrapperPackageInfo.h"

#include <QCoro/QCoroTimer>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTimer>
#include <QUuid>

// Two storage keys: one holds the generated terminal id, the other the registration serialized as
// JSON.
const QString ServiceTerminals::keyTerminalId = QStringLiteral("ServiceTerminals.keyTerminalId");
const QString ServiceTerminals::keyStorage = QStringLiteral("ServiceTerminals.keyStorage");

namespace {
// Task statuses as numbers from the back end. The polling code treats any other value as
// unexpected.
enum TaskStatus : qint64 { inProcess = 0, success = 1, failed = 2 };

ServiceConnectionHealth& health() {
    return di.get<ServiceConnectionHealth>();
}
LinkTimings& timings() {
    return LinkTimings::current();
}
QString componentKey() {
    return di.get<Config>().componentKey();
}

// Sends one back-end call through the request framework; fails with the error carried by the
// outcome, or with ApiUnknownError(fallback) when it carries none.
template <typename T>
QCoro::Task<T> requested(QCoro::Task<T> call, bool isShowDefaultErrors, bool withProgressDialog,
                         QString fallback) {
    auto request =
        Request<T>::create(std::move(call), RequestOptions{.isShowDefaultErrors = isShowDefaultErrors});
    if (withProgressDialog)
        request->withProgressDialog();
    ResponseDetails<T> details = co_await request->send();
    if (details.isError)
        details.rethrowError(fallback);
    // The data is dereferenced only on the branch with no error, because an error has already been
    // rethrown above.
    co_return std::move(*details.data);
}

// An absent result prints as the literal "null", so log lines and health messages always carry
// some text.
QString printedResult(const std::optional<Json>& result) {
    return result ? QString::fromStdString(JsonReader::dump(*result)) : QStringLiteral("null");
}
} // namespace

ServiceTerminals::ServiceTerminals() = default;
ServiceTerminals::~ServiceTerminals() = default;

void ServiceTerminals::init() {
    auto& storage = di.get<ToolsStorage>();
    // Only a JSON decode error is caught here. With no stored value, the registration simply stays
    // empty.
    if (const auto stored = storage.getStringNullable(keyStorage)) {
        try {
            const Json json = JsonReader::parse(*stored);
            m_connectData = ConnectResponse::fromJson(JsonReader(json));
        } catch (const JsonDecodeError& error) {
            // A registration that no longer reads is made again by the bootstrap.
            logE(QStringLiteral("stored registration does not decode, registering anew"), error);
        }
    }
    // The id is generated once and persisted, so it stays the same across restarts. An empty
    // stored value counts as no id.
    m_terminalId = storage.getString(keyTerminalId);
    if (!m_terminalId.isEmpty())
        return;
    m_terminalId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    storage.putString(keyTerminalId, m_terminalId);
}

// Works on a copy, so the caller's JSON is untouched. The "settings_pin" is looked for in exactly
// one place: "config.data", then "config", then "data", then the top level, following whichever
// objects exist. For example, a registration {config:{data:{settings_pin}}} and a bare config data
// {settings_pin} are both masked.
QString ServiceTerminals::maskedForLog(const Json& source) {
    Json json = source;
    if (json.contains("rabbit_mq_config") && json["rabbit_mq_config"].is_object() &&
        json["rabbit_mq_config"].contains("password"))
        json["rabbit_mq_config"]["password"] = "***";
    Json* data = json.contains("config") && json["config"].is_object() ? &json["config"] : &json;
    if (data->contains("data") && (*data)["data"].is_object())
        data = &(*data)["data"];
    if (data->contains("settings_pin"))
        (*data)["settings_pin"] = "***";
    return QString::fromStdString(JsonReader::dump(json));
}

// The log line is masked first. A value is persisted as JSON, and nullopt erases the stored key,
// so `init` finds nothing next time.
void ServiceTerminals::setData(std::optional<ConnectResponse> response) {
    logI(QStringLiteral("Вызван ") + (response ? maskedForLog(response->toJson()) : QStringLiteral("null")));
    m_connectData = std::move(response);
    auto& storage = di.get<ToolsStorage>();
    if (m_connectData)
        storage.putString(keyStorage, m_connectData->toJsonString());
    else
        storage.remove(keyStorage);
}

// Destroying the timer also cancels its pending fire, so no ping runs after a clear.
void ServiceTerminals::clear() {
    setData(std::nullopt);
    m_subscriptionTimer.reset();
}

// Operational needs all three: a registration, a connected broker consumer and a current app
// context.
bool ServiceTerminals::isOperational() const {
    return m_connectData && di.get<ServiceRabbit>().isConnected() && di.get<ServiceAppContext>().context();
}

// Precedence: the pin from the registration's config data, then the deployment default, then the
// unguessable value below.
QString ServiceTerminals::getSettingsPin() const {
    if (m_connectData && m_connectData->config.data && m_connectData->config.data->settingsPin)
        return *m_connectData->config.data->settingsPin;
    const QString fallback = di.get<Config>().settings().value(DeploymentSettings::Key::defaultSettingsPin);
    if (!fallback.isEmpty())
        return fallback;
    // Without a configured default the staff screens stay locked rather than open.
    static const QString unreachable = QUuid::createUuid().toString(QUuid::Id128);
    // The static is created once per process, so repeated calls return the same value for the
    // whole run.
    return unreachable;
}

// Without a registration the update is dropped. Only the in-memory copy changes; storage keeps the
// earlier JSON until the next `setData`.
void ServiceTerminals::updateConfig(const TerminalConfigData& data) {
    logI(QStringLiteral("data [%1]").arg(maskedForLog(data.toJson())));
    if (!m_connectData)
        return;
    // Only `config.data` is replaced. The rest of the config and of the registration is carried
    // over by `copyWith`.
    TerminalConfig config = m_connectData->config.copyWith({.data = std::optional(data)});
    m_connectData = m_connectData->copyWith({.config = std::move(config)});
}

// Any std::exception from reading the version is logged and yields an empty label.
QString ServiceTerminals::_resolveAppVersionLabel() const {
    QString label;
    try {
        label = di.create<WrapperPackageInfo>()->getVersion();
    } catch (const std::exception& error) {
        logE(QStringLiteral("Connect: не удалось прочитать версию приложения"), error);
    }
    // An empty label is then dropped by `_connectAttributes`, whose `add` skips empty values.
    if (label.isEmpty())
        logI(QStringLiteral("Connect: версия приложения недоступна, атрибут App.*.Version пропущен"));
    return label;
}

QCoro::Task<ConnectData> ServiceTerminals::_connectAttributes() {
    ConnectData data;
    // Empty values are skipped, so the back end only receives attributes that are actually known.
    auto add = [&data](const QString& key, const QString& value) {
        if (!value.isEmpty())
            data.attributes.emplace_back(key, value);
    };
    add(QStringLiteral("Device.os"), PlatformDevice::osName());
    add(QStringLiteral("Device.name"), co_await di.get<ServiceDevice>().getDeviceName());
    add(QStringLiteral("App.GuestScreen.Version"), _resolveAppVersionLabel());
    add(QStringLiteral("Device.DeviceGuid"), m_terminalId);
    // The restaurant and terminal attributes are added only when this screen has pairing data.
    if (const auto& pairing = di.get<ServicePayloads>().data()) {
        const TerminalInfo& info = pairing->payload.terminalInfo;
        add(QStringLiteral("Iiko.Restaurant.Address"), info.restaurant.address);
        add(QStringLiteral("Iiko.Restaurant.CompanyName"), info.restaurant.companyName);
        add(QStringLiteral("Iiko.Restaurant.Name"), info.restaurant.name);
        add(QStringLiteral("Iiko.Terminal.Name"), info.terminal.name);
        add(QStringLiteral("Iiko.Terminal.Group.Id"), info.terminalGroup.id);
        add(QStringLiteral("Iiko.Terminal.Group.Name"), info.terminalGroup.name);
    }
    co_return data;
}

QCoro::Task<ConnectResponse> ServiceTerminals::sendConnect(bool withProgressDialog,
                                                           bool isShowDefaultErrors) {
    // If the request fails, `requested` throws before `setData`, so the previous registration
    // stays stored.
    const ConnectData attributes = co_await _connectAttributes();
    auto call = di.get<TerminalsRestClient>().sendConnect(componentKey(), attributes, m_terminalId);
    ConnectResponse response = co_await requested(std::move(call), isShowDefaultErrors, withProgressDialog,
                                                  QStringLiteral("Failed terminals connect"));
    // Stored before listening starts, so the registration survives even if `startListen` throws.
    setData(response);
    // Awaited, so a returned response means the consumer for the new broker account is running.
    co_await di.get<ServiceRabbit>().startListen(response.rabbitMqConfig);
    co_return response;
}

// Examples: "oops" gives "oops"; {"message":"x"} gives "x"; {"message":{"code":1}} gives that
// object dumped; {"message":null} or a null result gives nullopt; {"a":1} gives the whole object
// dumped.
std::optional<QString> ServiceTerminals::_extractTaskErrorMessage(const std::optional<Json>& result) {
    if (!result || result->is_null())
        return std::nullopt;
    if (result->is_string())
        return QString::fromStdString(result->get<std::string>());
    if (result->is_object() && result->contains("message")) {
        const Json& message = (*result)["message"];
        if (message.is_null())
            return std::nullopt;
        return message.is_string() ? QString::fromStdString(message.get<std::string>())
                                   : QString::fromStdString(JsonReader::dump(message));
    }
    return QString::fromStdString(JsonReader::dump(*result));
}

// Reads a task quietly: no default error display and no progress dialog. Failures still throw.
QCoro::Task<TaskResponse> ServiceTerminals::_readTask(QString taskId) {
    auto call = di.get<TerminalsRestClient>().getTask(taskId);
    co_return co_await requested(std::move(call), false, false, QStringLiteral("Failed get task"));
}

// A task in process is read at once, then again after each poll interval until it is final or the
// deadline passes.
QCoro::Task<TaskResponse> ServiceTerminals::_resolveFinalTask(TaskResponse task) {
    // A task that is already final is returned without any extra read.
    if (task.status == success || task.status == failed)
        co_return task;
    if (task.status != inProcess)
        throw FailedSubscribeError(QStringLiteral("Неожиданный статус задачи: %1").arg(task.status));
    // The deadline starts once, before the first read. Errors from `_readTask` propagate out of
    // the loop unchanged.
    const QDeadlineTimer deadline(timings().subscribeDeadline);
    const QString taskId = task.id;
    while (true) {
        TaskResponse current = co_await _readTask(taskId);
        if (current.status == success || current.status == failed)
            co_return current;
        co_await QCoro::sleepFor(timings().subscribePollInterval);
        // The deadline is checked after the sleep, so at least one read always happens. For
        // example, with a 10 s deadline and 2 s polls, the reads come at about 0, 2, 4, 6 and 8 s,
        // and the sleep that ends past 10 s throws without another read.
        if (deadline.hasExpired())
            throw FailedSubscribeError(QStringLiteral("Таймаут ожидания задачи taskId[%1]").arg(taskId));
    }
}

QCoro::Task<std::optional<TaskResponse>>
ServiceTerminals::sendSubscribe(QString source, bool isShowDefaultErrors, bool withProgressDialog) {
    const QString deviceName = co_await di.get<ServiceDevice>().getDeviceName();
    const auto& pairing = di.get<ServicePayloads>().data();
    // Without pairing there is no till to subscribe to. This is reported as nullopt and a health
    // error, not as an exception.
    if (!pairing) {
        logE(QStringLiteral("sendSubscribe[%1] пропущен: pluginConnectionData == null").arg(source));
        health().markSubscribeError(QStringLiteral("pluginConnectionData == null"), source);
        co_return std::nullopt;
    }
    const Connection plugin = pairing->payload.connection;
    QElapsedTimer elapsed;
    elapsed.start();
    logI(QStringLiteral(
             "sendSubscribe[%1] старт terminalIdПлагина[%2] componentПлагина[%3] terminalIdЛокальный[%4]")
             .arg(source, plugin.terminalId, plugin.componentName, m_terminalId));
    TaskData data;
    data.method = QStringLiteral("guest_screen_subscribe");
    data.relativeExpiration = 60;
    data.payload.terminalId = m_terminalId;
    data.payload.deviceName = deviceName;
    data.payload.componentKey = componentKey();

    // The task goes to the paired till's component and terminal id. Our own id travels in the
    // payload.
    auto request = Request<TaskResponse>::create(
        di.get<TerminalsRestClient>().sendTask(plugin.componentName, data, plugin.terminalId),
        RequestOptions{.isShowDefaultErrors = isShowDefaultErrors});
    if (withProgressDialog)
        request->withProgressDialog();
    const ResponseDetails<TaskResponse> details = co_await request->send();
    // A request failure is logged and counted in health, then rethrown with the fallback text.
    if (details.isError) {
        logE(QStringLiteral("sendSubscribe[%1] ошибка запроса elapsedMs[%2] details[%3]")
                 .arg(source, QString::number(elapsed.elapsed()), details.toString()));
        health().markSubscribeError(details.toString(), source);
        details.rethrowError(QStringLiteral("Failed guest_screen_subscribe"));
    }
    // Captured right after the POST, so later log lines report the POST time, not the time spent
    // polling.
    const qint64 elapsedMs = elapsed.elapsed();
    // Logs and marks health. Each caller rethrows afterwards, so the error still reaches whoever
    // called `sendSubscribe`.
    const auto processingFailed = [&](const std::exception& error) {
        logE(QStringLiteral("sendSubscribe[%1] ошибка обработки elapsedMs[%2]")
                 .arg(source, QString::number(elapsedMs)),
             error);
        health().markSubscribeError(QString::fromUtf8(error.what()), source);
    };
    std::optional<TaskResponse> final;
    try {
        final = co_await _resolveFinalTask(*details.data);
    } catch (const std::exception& error) {
        processingFailed(error);
        throw;
    }
    logI(QStringLiteral("sendSubscribe[%1] финальный ответ status[%2] elapsedMs[%3]")
             .arg(source, QString::number(final->status), QString::number(elapsedMs)));
    // A failed task throws `FailedSubscribeError` with the extracted message, which may be nullopt
    // when the result carries none.
    if (final->status == failed) {
        const QString text =
            QStringLiteral("status[%1] result[%2]").arg(final->status).arg(printedResult(final->result));
        logE(QStringLiteral("sendSubscribe[%1] завершился неуспешно %2").arg(source, text));
        health().markSubscribeError(text, source);
        throw FailedSubscribeError(_extractTaskErrorMessage(final->result));
    }
    try {
        _applySubscription(*final, source);
    } catch (const std::exception& error) {
        processingFailed(error);
        throw;
    }
    co_return final;
}

// A successful subscription: counted, the link validation starts, and its context becomes current.
void ServiceTerminals::_applySubscription(const TaskResponse& task, const QString& source) {
    health().markSubscribeSuccess(source);
    updateSubscribedAt();
    startSubscriptionTimer();
    // Health, the subscribed time and the timer are updated even when the result is not an object.
    // In that case the current context is left as it was.
    if (!task.result || !task.result->is_object())
        return;
    // A decode failure here propagates to `sendSubscribe`, which logs it as a processing error.
    const AppContext context = AppContext::fromJson(JsonReader(*task.result, QStringLiteral("result")));
    di.get<ServiceAppContext>().setContext(context);
    logI(QStringLiteral("sendSubscribe[%1] контекст применен terminalIdКонтекста[%2] currentIikoScreen[%3] "
                        "orderOpened[%4]")
             .arg(source, context.terminalId.value_or(QStringLiteral("null")),
                  context.currentIikoScreen.value_or(QStringLiteral("null")),
                  context.orderOpened ? (*context.orderOpened ? u"true" : u"false") : u"null"));
}

void ServiceTerminals::startSubscriptionTimer() {
    const auto period = timings().subscriptionTimerPeriod;
    logI(QStringLiteral("Запуск таймера подписки через [%1] сек последнееОбновление[%2]")
             .arg(std::chrono::duration_cast<std::chrono::seconds>(period).count())
             .arg(m_subscribedAt ? m_subscribedAt->toString(Qt::ISODateWithMs) : QStringLiteral("null")));
    // The new timer replaces any previous one, whose destruction cancels it, so at most one fire
    // is ever pending.
    m_subscriptionTimer = std::make_unique<QTimer>();
    m_subscriptionTimer->setSingleShot(true);
    m_subscriptionTimer->setInterval(period);
    QObject::connect(m_subscriptionTimer.get(), &QTimer::timeout,
                     [this] { launchGuarded(_onSubscriptionTimerFire()); });
    m_subscriptionTimer->start();
}

bool ServiceTerminals::isSubscriptionTimerActive() const {
    // False before the first subscription and after `clear` or `onDispose`.
    return m_subscriptionTimer && m_subscriptionTimer->isActive();
}

QCoro::Task<void> ServiceTerminals::_onSubscriptionTimerFire() {
    // Without a registration the timer is not re-armed, so the chain of pings stops here.
    if (!m_connectData) {
        logE(QStringLiteral("_onSubscriptionTimerFire пропущен: connectData == null"));
        co_return;
    }
    // Taken before the await. If `onDispose` resets `m_alive` while the ping is in flight, the
    // timer is not restarted.
    const std::weak_ptr<bool> alive = m_alive;
    try {
        co_await sendPing();
    } catch (const std::exception& error) {
        // A ping error is only logged, and the timer is still re-armed below.
        logE(QStringLiteral("_onSubscriptionTimerFire: ошибка ping-валидации"), error);
    }
    if (!alive.expired())
        startSubscriptionTimer();
}

QCoro::Task<void> ServiceTerminals::sendPing() {
    if (!m_connectData) {
        logI(QStringLiteral("sendPing пропущен: connectData == null"));
        co_return;
    }
    // An overlapping call is only logged, and the same work is still handed to `run`.
    if (m_pingValidation.isRunning())
        logI(QStringLiteral("sendPing: воркер валидации уже выполняется"));
    const SharedOperation::Work validation = [this] { return _runPingValidation(); };
    co_await m_pingValidation.run(validation);
}

QCoro::Task<void> ServiceTerminals::_recover() {
    co_await di.get<ServiceRabbit>().recoverConnection();
}

QCoro::Task<void> ServiceTerminals::_runPingValidation() {
    QElapsedTimer elapsed;
    elapsed.start();
    logI(QStringLiteral("PingValidationWorker старт terminalId[%1] componentKey[%2]")
             .arg(m_terminalId, componentKey()));
    std::optional<TaskResponse> created;
    try {
        // The ping task goes to our own component key and terminal id, not to the till.
        auto call =
            di.get<TerminalsRestClient>().sendTask(componentKey(), TaskData::guestScreenPing(), m_terminalId);
        created =
            co_await requested(std::move(call), false, false, QStringLiteral("Failed guest_screen_ping"));
    } catch (const std::exception& error) {
        // A POST failure only marks health. Recovery is not attempted here.
        health().markPingError(QString::fromUtf8(error.what()));
        logE(QStringLiteral("PingValidationWorker: ошибка POST guest_screen_ping"), error);
        co_return;
    }
    const QString taskId = created->id;
    logI(QStringLiteral("PingValidationWorker POST taskId[%1] status[%2] elapsedMs[%3]")
             .arg(taskId, QString::number(created->status), QString::number(elapsed.elapsed())));
    // Failed at creation: health error plus recovery. Success: done. In process: poll. Any other
    // status: health error with no recovery.
    switch (created->status) {
    case failed:
        health().markPingError(
            _extractTaskErrorMessage(created->result).value_or(printedResult(created->result)));
        logE(QStringLiteral("PingValidationWorker: задача отклонена при создании taskId[%1] result[%2]")
                 .arg(taskId, printedResult(created->result)));
        co_await _recover();
        co_return;
    case success:
        health().markPingSuccess();
        logI(QStringLiteral("PingValidationWorker: успех сразу после POST taskId[%1]").arg(taskId));
        co_return;
    case inProcess:
        co_await _pollPingTask(taskId);
        co_return;
    default:
        health().markPingError(QStringLiteral("неожиданный status[%1]").arg(created->status));
    }
}

QCoro::Task<void> ServiceTerminals::_pollPingTask(QString taskId) {
    // The deadline is checked before each read. A GET error is logged and treated like "still in
    // process", so polling continues until the deadline.
    const QDeadlineTimer deadline(timings().pingDeadline);
    for (;;) {
        if (deadline.hasExpired()) {
            logE(QStringLiteral("PingValidationWorker: таймаут, статус всё ещё InProcess taskId[%1]")
                     .arg(taskId));
            health().markPingError(QStringLiteral("validation_timeout_in_process"));
            // Staying in process past the deadline counts as a lost link, so the broker connection
            // is recovered.
            co_await _recover();
            co_return;
        }
        std::optional<TaskResponse> task;
        try {
            task = co_await _readTask(taskId);
        } catch (const std::exception& error) {
            logE(QStringLiteral("PingValidationWorker: ошибка GET taskId[%1]").arg(taskId), error);
        }
        if (task) {
            logI(QStringLiteral("PingValidationWorker GET taskId[%1] status[%2]")
                     .arg(taskId, QString::number(task->status)));
            if (task->status == success) {
                health().markPingSuccess();
                logI(QStringLiteral("PingValidationWorker: валидация успешна taskId[%1]").arg(taskId));
                co_return;
            }
            if (task->status == failed) {
                health().markPingError(
                    _extractTaskErrorMessage(task->result).value_or(printedResult(task->result)));
                logE(
                    QStringLiteral("PingValidationWorker: задача завершилась с ошибкой taskId[%1] result[%2]")
                        .arg(taskId, printedResult(task->result)));
                co_await _recover();
                co_return;
            }
        }
        co_await QCoro::sleepFor(timings().pingPollInterval);
    }
}

QCoro::Task<void> ServiceTerminals::completeGuestScreenPingTask(QString taskId) {
    // Completes the task with an empty JSON object as its result. Failures throw from `requested`.
    auto call = di.get<TerminalsRestClient>().completeTask(QStringLiteral("{}"), QStringLiteral("1"), taskId);
    co_await requested(std::move(call), false, false, QStringLiteral("Failed complete task"));
}

void ServiceTerminals::onDispose() {
    // Cancels the pending timer fire.
    m_subscriptionTimer.reset();
    // Expires the weak pointers held by any ping in flight, so that ping will not re-arm the
    // timer.
    m_alive.reset();
}
