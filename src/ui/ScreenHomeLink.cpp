#include "ScreenHomeLink.h"

#include "Registry.h"
#include "ServicePayloads.h"
#include "ServiceTerminals.h"

#include <stdexcept>

namespace {
// Registration and subscription arrive with the terminal link's task protocol; until then every
// attempt fails, so the home screen shows its retrying alert.
QCoro::Task<void> linkUnavailable() {
    throw std::runtime_error("the terminal link is not available in this build");
    co_return;
}
} // namespace

bool ScreenHomeLink::operational() {
    return di.isRegistered<ScreenHomeLink>() && di.get<ScreenHomeLink>().isOperational &&
           di.get<ScreenHomeLink>().isOperational();
}

ScreenHomeLink ScreenHomeLink::fromServices(std::optional<Json> startPayloadData) {
    ScreenHomeLink link;
    link.isPaired = [] { return di.get<ServicePayloads>().data().has_value(); };
    link.isOperational = [] { return false; };
    link.hasToken = [] { return false; };
    link.getNewToken = linkUnavailable;
    link.sendConnect = linkUnavailable;
    link.sendSubscribe = linkUnavailable;
    link.startSubscriptionTimer = [] {};
    link.terminalId = [] { return di.get<ServiceTerminals>().terminalId(); };
    link.terminalConfig = [] { return std::optional<Json>(); };
    link.startPayloadData = [startPayloadData] { return startPayloadData; };
    return link;
}
