#pragma once

#include <QCoro/QCoroTask>
#include <QVariant>

// The staff PIN prompt (dialogs/DialogSettingsPin.qml with DialogSettingsPinState) and the gate in
// front of every staff path.
class DialogSettingsPin {
public:
    // Opens the prompt, cancelable. Completes with its close value: the text "true" after the right
    // PIN; anything else (backdrop, close icon, back action) means no access.
    static QCoro::Task<QVariant> show();
    // Asks the settings PIN; true when access is granted, directly true when no PIN is set.
    static QCoro::Task<bool> askAccess();
};
