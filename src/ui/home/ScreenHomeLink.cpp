/*
 * Binds the home screen's ScreenHomeLink functions to the registry's pairing, auth and terminal
 * services. Each lambda looks up its service at call time instead of capturing it, so calls reach
 * whatever the registry holds then. Two helpers serve the pairing dialog. One fetches a code's
 * payload and treats a 404 as an unknown code. The other subscribes and only logs a failure.
 */
#include "ScreenHomeLink.h"

#include "Log.h"
#include "PayloadsRestClient.h"
#include "Registry.h"
#include "Request.h"
#include "ServiceAppContext.h"
#include "ServiceAuth.h"
#include "ServicePayloads.h"
#include "ServiceTerminals.h"
#include "UnhandledErrors.h"

namespace {
// A pairing code is staff input, not a token: a 401 here is no reason to drop the token or the pairing.
QCoro::Task<std::optional<RootPayload>> requestPayload(QString code) {
    auto request = Request<RootPayload>::create(di.get<PayloadsRestClient>().getPayload(std::move(code)),
                                                {.isAutoCatchTokenError = false});
    request->withProgressDialog();
    bool unknownCode = false;
    // The 404 handler only raises the flag. The flag is tested before isError, so a 404 yields
    // nothing instead of throwing.
    request->onErrorApi([&unknownCode](const RequestException&) { unknownCode = true; }, 404);
    ResponseDetails<RootPayload> details = co_await request->send();
    if (unknownCode)
        co_return std::nullopt;
    // Any other error is rethrown with this message. On success, the parsed payload is moved out.
    if (details.isError)
        details.rethrowError(QStringLiteral("Failed payloads.getPayload"));
    co_return std::move(details.data);
}

// The default error display has shown a failure already; the log keeps it.
QCoro::Task<void> subscribeShowingErrors() {
    try {
        co_await di.get<ServiceTerminals>().sendSubscribe(QStringLiteral("ручной"), true, true);
    } catch (const std::exception& error) {
        logE(QStringLiteral("Failed subscribe to updates"), error);
    }
}
} // namespace

bool ScreenHomeLink::operational() {
    // The function is tested for being set before it is called, so a link with an empty
    // isOperational reads as not operational.
    return di.isRegistered<ScreenHomeLink>() && di.get<ScreenHomeLink>().isOperational &&
           di.get<ScreenHomeLink>().isOperational();
}

ScreenHomeLink ScreenHomeLink::fromServices(std::optional<Json> startPayloadData) {
    ScreenHomeLink link;
    link.isPaired = [] { return di.get<ServicePayloads>().data().has_value(); };
    link.isOperational = [] { return di.get<ServiceTerminals>().isOperational(); };
    link.hasToken = [] { return di.get<ServiceAuth>().isContainsToken(); };
    // The home screen shows its own alert: no default error display on these calls.
    link.getNewToken = []() -> QCoro::Task<void> { co_await di.get<ServiceAuth>().getNewToken(true); };
    link.sendConnect = []() -> QCoro::Task<void> {
        co_await di.get<ServiceTerminals>().sendConnect(true, false);
    };
    link.sendSubscribe = []() -> QCoro::Task<void> {
        co_await di.get<ServiceTerminals>().sendSubscribe(QStringLiteral("ручной"), false, false);
    };
    link.startSubscriptionTimer = [] { di.get<ServiceTerminals>().startSubscriptionTimer(); };
    link.terminalId = [] { return di.get<ServiceTerminals>().terminalId(); };
    link.terminalConfig = [] {
        const auto& data = di.get<ServiceTerminals>().connectData();
        return data ? std::optional<Json>(data->config.toJson()) : std::nullopt;
    };
    // The launch payload is captured by value, so every call returns the copy given to
    // fromServices.
    link.startPayloadData = [startPayloadData] { return startPayloadData; };
    link.settingsPin = [] { return di.get<ServiceTerminals>().getSettingsPin(); };
    link.pairing = [] { return di.get<ServicePayloads>().data(); };
    // A plain function pointer fits here: requestPayload already has the needed signature and
    // captures nothing.
    link.fetchPayload = &requestPayload;
    link.setPairing = [](RootPayload payload) { di.get<ServicePayloads>().setData(std::move(payload)); };
    link.connectPaired = []() -> QCoro::Task<void> { co_await di.get<ServiceTerminals>().sendConnect(true); };
    link.subscribePaired = [] { launchGuarded(subscribeShowingErrors()); };
    link.unpair = [] {
        di.get<ServicePayloads>().clear();
        di.get<ServiceTerminals>().clear();
        di.get<ServiceAppContext>().clear();
    };
    return link;
}
