#pragma once

#include "HttpClient.h"
#include "RootPayload.h"

#include <memory>

// The payloads service: pairing codes.
class PayloadsRestClient {
public:
    explicit PayloadsRestClient(std::shared_ptr<HttpClient> client)
        : m_client(std::move(client)) {}

    // Token healing first, then bearer token, compact log, reporting; at the deployment's payloadsBaseUrl.
    static std::shared_ptr<PayloadsRestClient> create();

    // The code goes as one percent-encoded path segment.
    QCoro::Task<RootPayload> getPayload(QString code);

private:
    std::shared_ptr<HttpClient> m_client;
};
