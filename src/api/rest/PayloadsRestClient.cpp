/*
 * Builds the HTTP client for the payloads service from the deployment's payloadsBaseUrl and
 * fetches a pairing payload by its code. create() reads Config from the registry, so Config must
 * already be registered. getPayload sends one GET and decodes the answer into a RootPayload.
 */
#include "PayloadsRestClient.h"

#include "AnswerDecoder.h"
#include "Config.h"
#include "HttpClientBuilder.h"
#include "RefreshTokenInterceptor.h"
#include "Registry.h"
#include "ReportingInterceptor.h"

std::shared_ptr<PayloadsRestClient> PayloadsRestClient::create() {
    const QUrl base(di.get<Config>().settings().value(DeploymentSettings::Key::payloadsBaseUrl));
    auto client = HttpClientBuilder::instanceClient(
        base,
        [&base](HttpClient& client) {
            // prependInterceptor rather than addInterceptor. The terminals client appends the same
            // interceptor after its compact log; here it goes ahead of the others.
            client.prependInterceptor(RefreshTokenInterceptor::withRetryClient(base));
            client.addInterceptor(std::make_shared<ReportingInterceptor>());
        },
        RequestConfigureInterceptor::attachBearerToken);
    return std::make_shared<PayloadsRestClient>(std::move(client));
}

QCoro::Task<RootPayload> PayloadsRestClient::getPayload(QString code) {
    HttpRequest request;
    request.method = QByteArrayLiteral("GET");
    request.path = QStringLiteral("/api/v1/payload/") + HttpRequest::pathSegment(code);
    const HttpResponse response = co_await m_client->fetch(std::move(request));
    co_return AnswerDecoder::decode<RootPayload>(response);
}
