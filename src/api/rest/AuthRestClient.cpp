/*
 * Client for the token service. create reads the base address from the deployment settings and
 * adds a reporting interceptor. getToken posts a password grant as a form and decodes the answer
 * as AuthData.
 */
#include "AuthRestClient.h"

#include "AnswerDecoder.h"
#include "Config.h"
#include "HttpClientBuilder.h"
#include "Registry.h"
#include "ReportingInterceptor.h"

std::shared_ptr<AuthRestClient> AuthRestClient::create() {
    const QUrl base(di.get<Config>().settings().value(DeploymentSettings::Key::authBaseUrl));
    return std::make_shared<AuthRestClient>(HttpClientBuilder::instanceClient(
        base, [](HttpClient& client) { client.addInterceptor(std::make_shared<ReportingInterceptor>()); },
        RequestConfigureInterceptor::ConfigureRequest()));
}

QCoro::Task<AuthData> AuthRestClient::getToken(QString password, QString realm, QString username) {
    HttpRequest request;
    request.method = QByteArrayLiteral("POST");
    // The realm enters the path through HttpRequest::pathSegment, between fixed segments.
    request.path =
        QStringLiteral("/realms/%1/protocol/openid-connect/token").arg(HttpRequest::pathSegment(realm));
    request.body = HttpBody::form({
        {QStringLiteral("grant_type"), QStringLiteral("password")},
        {QStringLiteral("client_id"), QStringLiteral("services-cli")},
        {QStringLiteral("username"), username},
        {QStringLiteral("password"), password},
    });
    const HttpResponse response = co_await m_client->fetch(std::move(request));
    // An answer that does not parse or does not fit AuthData throws from decode, which fails the
    // returned task.
    co_return AnswerDecoder::decode<AuthData>(response);
}
