/*
 * Builds a ScreenHomeLink whose callbacks look up the registered services each time they are
 * called, not when the link is built, so the services need only be registered by first use.
 */
#include "ScreenHomeLink.h"

#include "Registry.h"
#include "ServiceAuth.h"
#include "ServicePayloads.h"
#include "ServiceTerminals.h"

bool ScreenHomeLink::operational() {
    // False when no link is registered or when its isOperational callback is empty.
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
        // Empty when the terminal has no connect data yet.
        return data ? std::optional<Json>(data->config.toJson()) : std::nullopt;
    };
    // The start payload is captured by value when the link is built and returned unchanged on each
    // call.
    link.startPayloadData = [startPayloadData] { return startPayloadData; };
    return link;
}
