#pragma once

#include <QCoro/QCoroTask>

// The pairing dialog (dialogs/DialogConnect.qml with DialogConnectState).
class DialogConnect {
public:
    // Opens it as the dialog "connect"; completes when it closes. Not cancelable from the bootstrap
    // and after unpairing, cancelable from the staff settings.
    static QCoro::Task<void> show(bool isCancelable);
};
