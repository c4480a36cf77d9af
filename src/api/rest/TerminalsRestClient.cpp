/*
 * Builds the HTTP client for the terminals service and maps the component connect call and the
 * task calls to REST requests. Each public method builds an HttpRequest with makeRequest and
 * componentPath, sends it through the one shared HttpClient and decodes the response. The three
 * task calls share fetchTask. Identifiers enter paths only through HttpRequest::pathSegment, one
 * segment each.
 */
#include "TerminalsRestClient.h"

#include "AnswerDecoder.h"
#include "CompactLogInterceptor.h"
#include "Config.h"
#include "HttpClientBuilder.h"
#include "RefreshTokenInterceptor.h"
#include "Registry.h"
#include "ReportingInterceptor.h"

namespace {
// Terminal "T1", key "k" and action "connect" give /api/v1/terminals/T1/components/k/connect. The
// action is inserted as given, without encoding.
QString componentPath(const QString& terminalId, const QString& componentKey, const char* action) {
    return QStringLiteral("/api/v1/terminals/%1/components/%2/%3")
        .arg(HttpRequest::pathSegment(terminalId), HttpRequest::pathSegment(componentKey),
             QLatin1String(action));
}

// A call without a body argument gets a default HttpBody, as the GET in getTask does.
HttpRequest makeRequest(const char* method, QString path, HttpBody body = HttpBody()) {
    HttpRequest request;
    request.method = method;
    request.path = std::move(path);
    request.body = std::move(body);
    return request;
}
} // namespace

std::shared_ptr<TerminalsRestClient> TerminalsRestClient::create() {
    const QUrl base(di.get<Config>().settings().value(DeploymentSettings::Key::terminalsBaseUrl));
    // Log type 1: the compact log is added here, so that it records a 401 before the healing runs.
    auto client = HttpClientBuilder::instanceClient(
        base,
        [&base](HttpClient& client) {
            client.addInterceptor(
                std::make_shared<CompactLogInterceptor>(di.getShared<HttpClientSettings>()));
            client.addInterceptor(RefreshTokenInterceptor::withRetryClient(base));
            client.addInterceptor(std::make_shared<ReportingInterceptor>());
        },
        RequestConfigureInterceptor::attachBearerToken, 1);
    return std::make_shared<TerminalsRestClient>(std::move(client));
}

QCoro::Task<ConnectResponse> TerminalsRestClient::sendConnect(QString componentKey, ConnectData data,
                                                              QString terminalId) {
    const HttpResponse response = co_await m_client->fetch(makeRequest(
        "PUT", componentPath(terminalId, componentKey, "connect"), HttpBody::json(data.toJson())));
    co_return AnswerDecoder::decode<ConnectResponse>(response);
}

// This is not a coroutine itself: the request is built at once and the task from fetchTask is
// returned.
QCoro::Task<TaskResponse> TerminalsRestClient::sendTask(QString componentKey, TaskData data,
                                                        QString terminalId) {
    return fetchTask(
        makeRequest("POST", componentPath(terminalId, componentKey, "tasks"), HttpBody::json(data.toJson())));
}

QCoro::Task<TaskResponse> TerminalsRestClient::getTask(QString id) {
    return fetchTask(makeRequest("GET", QStringLiteral("/api/v1/tasks/") + HttpRequest::pathSegment(id)));
}

// The arguments come as result, status, id, but the form lists status first.
QCoro::Task<TaskResponse> TerminalsRestClient::completeTask(QString result, QString status, QString id) {
    return fetchTask(makeRequest(
        "PUT", QStringLiteral("/api/v1/tasks/") + HttpRequest::pathSegment(id),
        HttpBody::multipart({{QStringLiteral("status"), status}, {QStringLiteral("result"), result}})));
}

// The request is taken by value, so it lives in the coroutine frame for the whole fetch.
QCoro::Task<TaskResponse> TerminalsRestClient::fetchTask(HttpRequest request) {
    const HttpResponse response = co_await m_client->fetch(std::move(request));
    co_return AnswerDecoder::decode<TaskResponse>(response);
}
