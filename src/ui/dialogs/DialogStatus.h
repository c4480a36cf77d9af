#pragma once

#include "RootPayload.h"

#include <QCoro/QCoroTask>
#include <optional>

// The status dialog: which POS terminal and restaurant the screen is paired with, and unpairing.
class DialogStatus {
public:
    // Opens it as the dialog "status", cancelable; its button closes it and starts the unpairing.
    static QCoro::Task<void> show();
    // After its confirmation: drops pairing, registration and context, clears the routes and opens
    // the pairing dialog, not cancelable. The token and the terminal id stay.
    static QCoro::Task<void> unpair();

    // "Терминал №{terminal id}", a line separator, "в ресторане {name}"; empty texts when unpaired.
    static QString message(const std::optional<RootPayload>& pairing);
    static QString disconnectMessage(const std::optional<RootPayload>& pairing);
};
