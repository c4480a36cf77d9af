#pragma once

#include <QGuiApplication>

// The Qt application object: an exception escaping an event handler is logged as an unhandled
// error and the event loop goes on.
class GuestApplication : public QGuiApplication {
public:
    using QGuiApplication::QGuiApplication;
    bool notify(QObject* receiver, QEvent* event) override;
};
