/*
 * Assembles a client for a base address from the registry's shared HttpClientSettings, in a fixed
 * order of links: request configuration first, the compact log only when logType is 2, then
 * whatever configureClient adds or prepends.
 */
#include "HttpClientBuilder.h"

#include "CompactLogInterceptor.h"
#include "Registry.h"

std::shared_ptr<HttpClient>
HttpClientBuilder::instanceClient(const QUrl& baseUrl, const ConfigureClient& configureClient,
                                  RequestConfigureInterceptor::ConfigureRequest configureRequest,
                                  int logType) {
    const auto settings = di.getShared<HttpClientSettings>();
    auto client = std::make_shared<HttpClient>(baseUrl, *settings);
    client->addInterceptor(std::make_shared<RequestConfigureInterceptor>(std::move(configureRequest)));
    // Any other log type leaves the client without this builder's log link.
    if (logType == 2)
        client->addInterceptor(std::make_shared<CompactLogInterceptor>(settings));
    if (configureClient)
        configureClient(*client);
    return client;
}
