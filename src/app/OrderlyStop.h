#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <chrono>

// The program's stop on SIGTERM, SIGINT or SIGHUP (a service manager stops it at every update):
// the AMQP consumer is closed, the log file flushed, the pending log lines are pushed (waiting
// `logPushLimit` at most), then the event loop ends with exit code 0. A second signal during the
// stop changes nothing.
class OrderlyStop {
public:
    static constexpr std::chrono::seconds logPushLimit{3};

    static QCoro::Task<void> run(QString signalName);
};
