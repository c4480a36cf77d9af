/*
 * Serves the simulated back end over Qt's HTTP server. Routes are registered once in addRoutes
 * from the constructor, and each handler turns a request into a JSON answer built by answer or
 * problem. A client first gets a bearer token from token, which is kept in m_tokens; the
 * terminals, tasks and payload handlers each check it through authorised before anything else.
 * Tasks live in TaskStore: createTask hands each new one either to the screen queues or to
 * SimPlugin, and readTask and completeTask look tasks up by id. The pairing code, its expiry and
 * the pairing payload are set in the constructor and renewed by renewPairingCode.
 */
#include "SimBackend.h"

#include "AuthData.h"
#include "ConnectData.h"
#include "ConnectResponse.h"
#include "Log.h"
#include "PictureLibrary.h"
#include "PosSimOptions.h"
#include "RootPayload.h"
#include "ScreenQueues.h"
#include "SimPlugin.h"
#include "TaskData.h"
#include "TaskStore.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMetaEnum>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrlQuery>
#include <QUuid>

namespace {
using Status = QHttpServerResponder::StatusCode;
using Method = QHttpServerRequest::Method;

// Pairing codes stay valid for 900 seconds after renewPairingCode sets them; payload compares
// against this expiry.
constexpr qint64 pairingCodeLifetimeSeconds = 15 * 60;

// Serialises body with JsonReader::dump and sends it as application/json with the given status,
// 200 when none is given.
QHttpServerResponse answer(const Json& body, Status status = Status::Ok) {
    return QHttpServerResponse(QByteArrayLiteral("application/json"),
                               QByteArray::fromStdString(JsonReader::dump(body)), status);
}

// The error shape used by every handler except token, whose failures carry error and
// error_description instead.
QHttpServerResponse problem(Status status, const char* error, const QString& detail) {
    return answer(Json{{"error", error}, {"detail", detail.toStdString()}}, status);
}

QString uuid() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Builds count decimal digits, each drawn from the system random generator as 0 to 9 and added to
// '0'. It gives the 4-digit settings PIN and the 6-digit pairing codes.
QString digits(int count) {
    QString text;
    for (int i = 0; i < count; ++i)
        text += QChar(u'0' + QRandomGenerator::system()->bounded(10));
    return text;
}

// Header names are matched case-insensitively and the first match wins; an empty array means the
// header is absent.
QByteArray header(const QHttpServerRequest& request, const QByteArray& name) {
    for (const auto& [key, value] : request.headers())
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

QString methodName(Method method) {
    // Turns the request method into its enum key from Qt's meta-object data, upper-cased for the
    // log lines.
    return QString::fromLatin1(QMetaEnum::fromType<Method>().valueToKey(int(method))).toUpper();
}

// The text fields of a multipart/form-data body, by name.
QHash<QString, QString> multipartFields(const QHttpServerRequest& request) {
    // The boundary comes from the Content-Type parameter, with or without quotes; the name pattern
    // takes the field name from a part's headers.
    static const QRegularExpression boundaryPattern(QStringLiteral("boundary=\"?([^\";]+)\"?"));
    static const QRegularExpression namePattern(QStringLiteral("name=\"([^\"]*)\""),
                                                QRegularExpression::CaseInsensitiveOption);
    QHash<QString, QString> fields;
    const auto boundary = boundaryPattern.match(QString::fromLatin1(header(request, "Content-Type")));
    if (!boundary.hasMatch())
        return fields;
    // Parts are separated by two dashes plus the boundary. For example, boundary abc gives the
    // delimiter --abc, and --abc-- closes the body.
    const QByteArray delimiter = "--" + boundary.captured(1).toLatin1();
    const QByteArray body = request.body();
    qsizetype at = body.indexOf(delimiter);
    while (at >= 0) {
        const qsizetype start = at + delimiter.size();
        // Two dashes right after a delimiter mark the closing delimiter, so parsing stops there.
        if (body.mid(start, 2) == "--")
            break;
        const qsizetype next = body.indexOf(delimiter, start);
        // A part with no delimiter after it is incomplete and is dropped.
        if (next < 0)
            break;
        const QByteArray part = body.mid(start, next - start);
        // A part's headers end at its first blank line. The CRLF right after the delimiter stays
        // at the start of the header text, where the name pattern still finds the name.
        const qsizetype headEnd = part.indexOf("\r\n\r\n");
        if (headEnd >= 0) {
            const auto name = namePattern.match(QString::fromUtf8(part.left(headEnd)));
            QByteArray value = part.mid(headEnd + 4);
            // The CRLF before the next delimiter belongs to the framing, not to the value.
            if (value.endsWith("\r\n"))
                value.chop(2);
            // Parts without a name are skipped. A repeated name keeps its last value, because
            // QHash::insert replaces the earlier one.
            if (name.hasMatch())
                fields.insert(name.captured(1), QString::fromUtf8(value));
        }
        at = next;
    }
    return fields;
}
} // namespace

// An empty settingsPin option means a random 4-digit PIN, fixed for this object's life and sent to
// every screen in connect. The pairing payload gets the plug-in's terminal id both as connection
// and as terminal id, plus a terminal group id that is a fresh UUID on each construction.
SimBackend::SimBackend(const PosSimOptions& options, TaskStore& tasks, ScreenQueues& queues,
                       SimPlugin& plugin, const PictureLibrary& pictures)
    : m_options(options)
    , m_tasks(tasks)
    , m_queues(queues)
    , m_plugin(plugin)
    , m_pictures(pictures)
    , m_settingsPin(options.settingsPin.isEmpty() ? digits(4) : options.settingsPin) {
    // An empty pairingCode option makes renewPairingCode draw 6 random digits.
    renewPairingCode(options.pairingCode);
    m_pairing.connection.terminalId = plugin.posTerminalId();
    m_pairing.connection.componentName = options.pluginComponent;
    m_pairing.terminalInfo.terminal.id = plugin.posTerminalId();
    m_pairing.terminalInfo.terminal.name = QStringLiteral("Касса 1");
    m_pairing.terminalInfo.terminalGroup.id = uuid();
    m_pairing.terminalInfo.terminalGroup.name = QStringLiteral("Основной зал");
    m_pairing.terminalInfo.restaurant.name = QStringLiteral("Тёплый очаг");
    m_pairing.terminalInfo.restaurant.companyName = QStringLiteral("ООО «Тёплый очаг»");
    m_pairing.terminalInfo.restaurant.address = QStringLiteral("Москва, ул. Пятницкая, 12");
    // Routes are in place before listen can be called, so the server can answer its first request.
    addRoutes();
}

// Binds only the loopback interface. The port QHttpServer reports, 0 on failure, is kept for
// baseUrl and picturesUrl.
quint16 SimBackend::listen(quint16 port) {
    m_port = m_server.listen(QHostAddress::LocalHost, port);
    return m_port;
}

// Built from m_port, so before a successful listen it carries port 0.
QString SimBackend::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

QString SimBackend::picturesUrl() const {
    // publicHost, when set, replaces the loopback host in the address handed to screens; the port
    // stays the listening one.
    const QString host = m_options.publicHost.isEmpty() ? QStringLiteral("127.0.0.1") : m_options.publicHost;
    return QStringLiteral("http://%1:%2/pictures").arg(host).arg(m_port);
}

void SimBackend::renewPairingCode(QString code) {
    // An empty code means a random 6-digit one. In either case the expiry restarts at now plus 900
    // seconds.
    m_pairingCode = code.isEmpty() ? digits(6) : std::move(code);
    m_pairingCodeExpires = QDateTime::currentDateTimeUtc().addSecs(pairingCodeLifetimeSeconds);
}

void SimBackend::addRoutes() {
    // Each <arg> placeholder is passed to the handler as a QString, in path order, before the
    // request.
    m_server.route(
        QStringLiteral("/realms/<arg>/protocol/openid-connect/token"), Method::Post,
        [this](const QString& realm, const QHttpServerRequest& request) { return token(realm, request); });
    m_server.route(
        QStringLiteral("/api/v1/terminals/<arg>/components/<arg>/connect"), Method::Put,
        [this](const QString& terminalId, const QString& componentKey, const QHttpServerRequest& request) {
            return connect(terminalId, componentKey, request);
        });
    m_server.route(
        QStringLiteral("/api/v1/terminals/<arg>/components/<arg>/tasks"), Method::Post,
        [this](const QString& terminalId, const QString& componentKey, const QHttpServerRequest& request) {
            return createTask(terminalId, componentKey, request);
        });
    // One route serves both methods on a task: GET reads it and PUT completes it.
    m_server.route(QStringLiteral("/api/v1/tasks/<arg>"), Method::Get | Method::Put,
                   [this](const QString& id, const QHttpServerRequest& request) {
                       return request.method() == Method::Get ? readTask(id, request)
                                                              : completeTask(id, request);
                   });
    m_server.route(
        QStringLiteral("/api/v1/payload/<arg>"), Method::Get,
        [this](const QString& code, const QHttpServerRequest& request) { return payload(code, request); });
    m_server.route(QStringLiteral("/pictures/<arg>"), Method::Get, [this](const QString& name) {
        const QByteArray png = m_pictures.png(name);
        // An empty PNG from the library counts as an unknown picture name.
        return png.isEmpty() ? problem(Status::NotFound, "not_found", QStringLiteral("no such picture"))
                             : QHttpServerResponse(QByteArrayLiteral("image/png"), png);
    });
    // A picture the back end fails to serve, so that the screens' failure paths can be seen.
    m_server.route(QStringLiteral("/pictures/broken/<arg>"), Method::Get, [](const QString&) {
        return problem(Status::InternalServerError, "picture_unavailable",
                       QStringLiteral("the picture cannot be served"));
    });
    // Runs after each routed handler: it logs the method, the path and the final status, then
    // returns the response unchanged.
    m_server.afterRequest([](QHttpServerResponse&& response, const QHttpServerRequest& request) {
        TaggedLogger::info(QStringLiteral("HTTP"),
                           QStringLiteral("%1 %2 -> %3")
                               .arg(methodName(request.method()), request.url().path())
                               .arg(int(response.statusCode())));
        return std::move(response);
    });
    // Requests that no route matches are logged here and answered with a fixed 404 JSON body.
    m_server.setMissingHandler([](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
        TaggedLogger::info(
            QStringLiteral("HTTP"),
            QStringLiteral("%1 %2 -> 404").arg(methodName(request.method()), request.url().path()));
        responder.write(QByteArray(R"({"error":"not_found","detail":"no such endpoint"})"),
                        QByteArrayLiteral("application/json"), Status::NotFound);
    });
}

bool SimBackend::authorised(const QHttpServerRequest& request) const {
    const QByteArray authorization = header(request, "Authorization");
    // The token is everything after the 7-character "Bearer " prefix. Any token that token() has
    // issued is accepted, and nothing in this file removes one from m_tokens.
    return authorization.startsWith("Bearer ") &&
           m_tokens.contains(QString::fromLatin1(authorization.mid(7)));
}

// Password grant in three checks. The realm must equal authRealm, else 404. The form must carry
// grant_type password and client_id services-cli, else 400. Username and password must match the
// options, else 401.
QHttpServerResponse SimBackend::token(const QString& realm, const QHttpServerRequest& request) {
    if (realm != m_options.authRealm)
        return problem(Status::NotFound, "realm_not_found", QStringLiteral("Realm does not exist"));
    // The body is read as a URL-encoded form. Items are fully decoded, so user%40x yields user@x.
    const QUrlQuery form(QString::fromUtf8(request.body()));
    const auto field = [&form](const char* name) {
        return form.queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded);
    };
    if (field("grant_type") != QLatin1String("password") ||
        field("client_id") != QLatin1String("services-cli"))
        return answer(
            Json{{"error", "unauthorized_client"}, {"error_description", "Invalid client or grant"}},
            Status::BadRequest);
    if (field("username") != m_options.authUser || field("password") != m_options.authPassword)
        return answer(Json{{"error", "invalid_grant"}, {"error_description", "Invalid user credentials"}},
                      Status::Unauthorized);
    AuthData data;
    // Each token is two UUIDs joined together, 72 characters. The lifetimes are only reported to
    // the client; authorised looks up the token alone.
    data.accessToken = uuid() + uuid();
    data.expiresIn = 300;
    data.refreshExpiresIn = 1800;
    data.refreshToken = uuid() + uuid();
    data.tokenType = QStringLiteral("Bearer");
    data.notBeforePolicy = 0;
    data.sessionState = uuid();
    data.scope = QStringLiteral("profile email");
    // Only the access token is remembered; the refresh token is not stored.
    m_tokens.insert(data.accessToken);
    return answer(data.toJson());
}

QHttpServerResponse SimBackend::connect(const QString& terminalId, const QString& componentKey,
                                        const QHttpServerRequest& request) {
    // Registers a screen component. It checks the token, decodes the ConnectData body (decode
    // errors give 400) and makes sure the component's queue exists (else 503). It then answers
    // with the registration, the broker settings and the terminal config.
    if (!authorised(request))
        return problem(Status::Unauthorized, "invalid_token", QStringLiteral("Not authenticated"));
    ConnectData data;
    try {
        const Json body = JsonReader::parse(request.body().toStdString());
        data = ConnectData::fromJson(JsonReader(body));
    } catch (const JsonDecodeError& error) {
        return problem(Status::BadRequest, "bad_request", QString::fromUtf8(error.what()));
    }
    if (!m_queues.declare(terminalId, componentKey))
        return problem(Status::ServiceUnavailable, "broker_unavailable",
                       QStringLiteral("message broker unavailable"));
    const QString key = ScreenQueues::queueName(terminalId, componentKey);
    // Registrations are keyed by queue name and numbered in order of first connect: the first
    // component gets 1, the second 2. Reconnecting returns the same id and number.
    if (!m_registrations.contains(key))
        m_registrations.insert(key, Registration{uuid(), m_registrations.size() + 1});
    const Registration& registration = m_registrations[key];

    ConnectResponse response;
    response.id = registration.id;
    response.number = registration.number;
    response.rabbitMqConfig.user = m_options.amqpUser;
    response.rabbitMqConfig.password = m_options.amqpPassword;
    response.rabbitMqConfig.vhost = m_options.amqpVhost;
    // Screens are sent publicHost when it is set, otherwise amqpHost. A screenAmqpPort above 0
    // overrides amqpPort, and the port is sent as a string.
    response.rabbitMqConfig.host = m_options.publicHost.isEmpty() ? m_options.amqpHost : m_options.publicHost;
    response.rabbitMqConfig.port =
        QString::number(m_options.screenAmqpPort > 0 ? m_options.screenAmqpPort : m_options.amqpPort);
    TerminalConfigData config;
    // Every screen gets a 15-minute session timeout and the same settings PIN.
    config.sessionTimeoutMinutes = 15;
    config.settingsPin = m_settingsPin;
    response.config.data = config;
    // The attributes are echoed back as the decoded ConnectData serialises them again.
    response.attributes = data.toJson()["attributes"];
    logI(QStringLiteral("registered terminal[%1] component[%2] number[%3] attributes[%4]")
             .arg(terminalId, componentKey)
             .arg(registration.number)
             .arg(data.attributes.size()));
    return answer(response.toJson());
}

// Creates a task in the store, then routes it by who it is addressed to.
QHttpServerResponse SimBackend::createTask(const QString& terminalId, const QString& componentKey,
                                           const QHttpServerRequest& request) {
    if (!authorised(request))
        return problem(Status::Unauthorized, "invalid_token", QStringLiteral("Not authenticated"));
    TaskData data;
    try {
        const Json body = JsonReader::parse(request.body().toStdString());
        data = TaskData::fromJson(JsonReader(body));
    } catch (const JsonDecodeError& error) {
        return problem(Status::BadRequest, "bad_request", QString::fromUtf8(error.what()));
    }
    // The store assigns the id and the in-process status; relativeExpiration and the payload come
    // from the request.
    const TaskResponse task =
        m_tasks.create(terminalId, componentKey, data.method, data.relativeExpiration, data.payload.toJson());
    logI(QStringLiteral("task created taskId[%1] method[%2] to[%3]")
             .arg(task.id, task.method, ScreenQueues::queueName(terminalId, componentKey)));
    // Only tasks for the plug-in's own terminal and component are handled in-process. Every other
    // task goes to its component's queue.
    const bool toPlugin = terminalId == m_plugin.posTerminalId() && componentKey == m_options.pluginComponent;
    if (!toPlugin) {
        // Any other component receives its tasks on its queue and completes them itself.
        m_queues.sendTask(task);
    } else if (task.method == QLatin1String("guest_screen_subscribe")) {
        // SimPlugin completes the subscription later from a timer, so this answer still shows the
        // task in process.
        m_plugin.acceptSubscription(task);
    } else {
        // Any other method addressed to the plug-in fails at once, so the caller already gets a
        // final failed task in this answer.
        m_tasks.complete(task.id, TaskStore::failed,
                         Json{{"message", "the plug-in does not support " + task.method.toStdString()}});
    }
    // The task is looked up again so the answer shows any completion or expiry applied just above.
    return answerTask(*m_tasks.find(task.id));
}

// Each task sent to its creator passes through SimPlugin::onTaskAnswered first. This is how the
// plug-in learns that its subscription result has reached the screen.
QHttpServerResponse SimBackend::answerTask(const TaskResponse& task) {
    m_plugin.onTaskAnswered(task);
    return answer(task.toJson());
}

QHttpServerResponse SimBackend::readTask(const QString& id, const QHttpServerRequest& request) {
    if (!authorised(request))
        return problem(Status::Unauthorized, "invalid_token", QStringLiteral("Not authenticated"));
    // find applies expiry, so an overdue in-process task is answered as failed.
    const TaskResponse* task = m_tasks.find(id);
    if (!task)
        return problem(Status::NotFound, "not_found", QStringLiteral("task not found"));
    return answerTask(*task);
}

QHttpServerResponse SimBackend::completeTask(const QString& id, const QHttpServerRequest& request) {
    if (!authorised(request))
        return problem(Status::Unauthorized, "invalid_token", QStringLiteral("Not authenticated"));
    // Expects a multipart form with status 1 or 2 and a result field; anything else gets 400.
    const QHash<QString, QString> fields = multipartFields(request);
    const QString status = fields.value(QStringLiteral("status"));
    if (!fields.contains(QStringLiteral("result")) ||
        (status != QLatin1String("1") && status != QLatin1String("2")))
        return problem(Status::BadRequest, "bad_request",
                       QStringLiteral("a multipart form with \"status\" 1 or 2 and \"result\" is expected"));
    const std::string resultText = fields.value(QStringLiteral("result")).toStdString();
    // This parse does not throw. A result that is not valid JSON is stored as a JSON string, so ok
    // becomes "ok", while {"a":1} stays an object.
    Json result = Json::parse(resultText, nullptr, false);
    if (result.is_discarded())
        result = resultText;
    // complete expires the task first, so completing an overdue task gives 409, the same as for
    // one already final.
    switch (m_tasks.complete(id, status.toLongLong(), std::move(result))) {
    case TaskStore::Completion::unknown:
        return problem(Status::NotFound, "not_found", QStringLiteral("task not found"));
    case TaskStore::Completion::alreadyFinal:
        return problem(Status::Conflict, "conflict", QStringLiteral("task is already final"));
    case TaskStore::Completion::done:
        break;
    }
    const TaskResponse* task = m_tasks.find(id);
    // Completion succeeded, so find returns the stored entry.
    logI(QStringLiteral("task completed taskId[%1] method[%2] status[%3]").arg(id, task->method, status));
    return answer(task->toJson());
}

QHttpServerResponse SimBackend::payload(const QString& code, const QHttpServerRequest& request) {
    if (!authorised(request))
        return problem(Status::Unauthorized, "invalid_token", QStringLiteral("Not authenticated"));
    // Seconds from now until the code expires. For example, 600 seconds after renewal 300 are
    // left, and from 900 seconds on the code is refused.
    const qint64 secondsLeft = QDateTime::currentDateTimeUtc().secsTo(m_pairingCodeExpires);
    if (code != m_pairingCode || secondsLeft <= 0)
        return problem(Status::NotFound, "not_found", QStringLiteral("unknown or expired code"));
    RootPayload root;
    // The screen receives the code's remaining lifetime together with the pairing payload.
    root.secondsLeft = secondsLeft;
    root.payload = m_pairing;
    return answer(root.toJson());
}
