#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP (a service manager stopping the program, Ctrl+C, a closed terminal)
// brought into the event loop: the handler only writes the signal's number into a pipe, and the
// loop reads it and calls `onSignal` with the signal's name. One instance per process.
class TerminationSignals : public QObject {
public:
    explicit TerminationSignals(std::function<void(const QString& name)> onSignal);
    ~TerminationSignals() override;

private:
    void readPending();

    std::function<void(const QString&)> m_onSignal;
    QSocketNotifier* m_notifier = nullptr;
};
