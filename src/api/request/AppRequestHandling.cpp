/*
 * Adds failure reporting and token handling to the generic request handling. Network and internal
 * failures go to ErrorReporter before the base class sorts them, and every HTTP error answer
 * passes the failed-request reporter. A 401 while a token is held hides the overlay, shows the
 * sign-in alert and then either clears the pairing or keeps it. When default errors are on, the
 * constructor installs default rules that store the failure's text in debugMessage and show one
 * alert.
 */
#include "AppRequestHandling.h"

#include "ErrorReporter.h"
#include "Log.h"
#include "Registry.h"
#include "RequestTexts.h"
#include "ServiceAuth.h"
#include "ToolsErrorDisplay.h"

namespace {
// Only a token service that refused the account's credentials makes the pairing worthless. When it
// was merely unreachable, the token and the pairing stay: the next 401 fetches a token again and
// the bootstrap's retry goes on.
void onTokenRejected(ServiceAuth& auth) {
    if (auth.isCredentialsRefused()) {
        logE(QStringLiteral(
            "401: the token service refused the account, the token and the pairing are cleared"));
        auth.clearApp();
        return;
    }
    logE(QStringLiteral("401: no token could be fetched, the token and the pairing are kept"));
}
} // namespace

// The texts are read once, here, into const members, so a later change of texts does not reach a
// request that already exists.
AppRequestHandling::AppRequestHandling(RequestOptions options)
    : isAutoCatchTokenError(options.isAutoCatchTokenError)
    , isShowDefaultErrors(options.isShowDefaultErrors)
    , errorConnectionText(RequestTexts::current().errorConnection)
    , errorUnknownText(RequestTexts::current().errorUnknown) {
    // With defaults off, no default rule exists and the base message-bar display stays, so a
    // failure that no caller rule takes is not displayed.
    if (isShowDefaultErrors)
        installDefaultRules();
}

void AppRequestHandling::installDefaultRules() {
    onErrorNetworkDefault([this](const Failure& error) {
        debugMessage = error.toString();
        displayError(errorConnectionText);
    });
    onErrorApiDefault([this](const RequestException& error) {
        debugMessage = error.toString();
        displayError(error.displayText());
    });
    onErrorUnhandledDefault([this](const Failure& error) {
        debugMessage = error.toString();
        displayError(errorUnknownText);
    });
    // This replaces the base message-bar display; each default rule sets debugMessage before
    // calling displayError, so the alert gets the detail of the same failure.
    displayErrorFunction = [this](const std::optional<QString>& text) {
        if (!text || !di.isRegistered<ToolsErrorDisplay>())
            return;
        try {
            di.get<ToolsErrorDisplay>().showError(*text, debugMessage);
        } catch (...) {
            // An alert that cannot be shown must not turn into a second failure.
        }
    };
}

ResponseFailure AppRequestHandling::catchErrorNetwork(const Failure& error) {
    ErrorReporter::reportException(error.typeName(), error.toString(), error.stackTrace());
    return RequestHandling::catchErrorNetwork(error);
}

ResponseFailure AppRequestHandling::catchErrorApiResponse(const HttpError& error) {
    failedRequestReporter.onError(error);
    // Runs only when the token holder is registered and holds a token; the base class still maps
    // the answer afterwards, so the API rules run as well.
    if (isAutoCatchTokenError && error.response()->status == 401 && di.isRegistered<ServiceAuth>() &&
        di.get<ServiceAuth>().isContainsToken()) {
        hideProgress();
        displayError(RequestTexts::current().authErrorTitle);
        onTokenRejected(di.get<ServiceAuth>());
    }
    return RequestHandling::catchErrorApiResponse(error);
}

ResponseFailure AppRequestHandling::catchInternalError(const Failure& error, const QString& trace) {
    // The failure's own trace wins; the passed trace is used only when the failure carries none.
    ErrorReporter::reportException(error.typeName(), error.toString(),
                                   error.stackTrace().isEmpty() ? trace : error.stackTrace());
    return RequestHandling::catchInternalError(error, trace);
}
