/*
 * Catches any exception from event dispatch, hands it to UnhandledErrors and reports the event as
 * unhandled.
 */
#include "GuestApplication.h"

#include "UnhandledErrors.h"

bool GuestApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QGuiApplication::notify(receiver, event);
    } catch (...) {
        UnhandledErrors::handle(std::current_exception());
        return false;
    }
}
