#pragma once

#include "AuthData.h"
#include "HttpClient.h"

#include <memory>

// The OpenID-Connect token service.
class AuthRestClient {
public:
    explicit AuthRestClient(std::shared_ptr<HttpClient> client)
        : m_client(std::move(client)) {}

    // Request configuration (nothing to add), compact log, reporting; at the deployment's authBaseUrl.
    static std::shared_ptr<AuthRestClient> create();

    // Password grant of the component account.
    QCoro::Task<AuthData> getToken(QString password, QString realm, QString username);

private:
    std::shared_ptr<HttpClient> m_client;
};
