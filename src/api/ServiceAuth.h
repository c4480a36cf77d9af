#pragma once

#include "AuthData.h"

#include <QCoro/QCoroTask>
#include <functional>
#include <optional>
#include <vector>

// The program's access to the back end: the token set of the component account, restored at
// start-up, fetched on demand, persisted as a credential.
class ServiceAuth {
public:
    static const QString keyStorageAuthData;

    // Restores the stored token set. One that no longer decodes is dropped with an error line, so
    // the screen starts without a token instead of not at all.
    void init();
    void setAuthData(std::optional<AuthData> data);
    // Fetches and stores a new token set. Fails with the request's error; with the overlay, a
    // cancel by the user fails it at once with "Was Skip".
    QCoro::Task<AuthData> getNewToken(bool withProgress);
    bool isContainsToken() const;
    // True when the token service answered the last fetch by refusing the account's credentials
    // (400 or 401 to the password grant); false after a success or a fetch that got no such answer.
    bool isCredentialsRefused() const { return m_credentialsRefused; }
    void clear() { setAuthData(std::nullopt); }
    // Drops the token, then runs the clear-app hooks (the pairing lives above this library).
    void clearApp();
    void addClearAppHook(std::function<void()> hook) { m_clearAppHooks.push_back(std::move(hook)); }

    const std::optional<AuthData>& authData() const { return m_authData; }
    // "Bearer {access token}", when a token set is held.
    std::optional<QString> bearer() const;

private:
    std::optional<AuthData> m_authData;
    bool m_credentialsRefused = false;
    std::vector<std::function<void()>> m_clearAppHooks;
};
