#pragma once

#include "JsonSerializableModel.h"
#include "RootPayload.h"

#include <QCoro/QCoroTask>
#include <functional>
#include <optional>

// What the home screen and its alerts need of the pairing, the token and the terminal link. Start-up
// binds it to the link's services; tests bind it to a scripted link.
struct ScreenHomeLink {
    std::function<bool()> isPaired;
    // Registered, the AMQP consumer running and a context present.
    std::function<bool()> isOperational;
    std::function<bool()> hasToken;
    std::function<QCoro::Task<void>()> getNewToken;
    std::function<QCoro::Task<void>()> sendConnect;
    std::function<QCoro::Task<void>()> sendSubscribe;
    std::function<void()> startSubscriptionTimer;
    // For the diagnostics payload: the local terminal id, the terminal configuration and the launch payload.
    std::function<QString()> terminalId;
    std::function<std::optional<Json>()> terminalConfig;
    std::function<std::optional<Json>()> startPayloadData;

    // The staff settings PIN; empty when none is asked.
    std::function<QString()> settingsPin;
    // The stored pairing, or nothing.
    std::function<std::optional<RootPayload>()> pairing;
    // The pairing dialog's steps. The payload of a code, with progress: nothing when the code is
    // unknown or expired; any other failure is shown by the default error display and thrown.
    std::function<QCoro::Task<std::optional<RootPayload>>(QString code)> fetchPayload;
    std::function<void(RootPayload)> setPairing;
    // Registration with progress and the default error display.
    std::function<QCoro::Task<void>()> connectPaired;
    // The subscription with progress and the default error display, started without waiting.
    std::function<void()> subscribePaired;
    // Drops the pairing, the registration and the current context; terminal id and token stay.
    std::function<void()> unpair;

    // The registered link's answer; false where none is registered.
    static bool operational();
    // Bound to the pairing, token and terminal services of the registry.
    static ScreenHomeLink fromServices(std::optional<Json> startPayloadData);
};
