#pragma once

#include <QString>
#include <QtGlobal>
#include <chrono>

// What the framework says (Qt's message handler). Critical and fatal messages and errors of the QML
// views are unhandled errors: logged as "Unhandled error: …" and reported, at most a few per
// window so that one error repeating cannot push real reports out of the bounded queue. Warnings
// are logged at warning level without a report. Messages of other threads are handled on the UI
// thread, where the logger, the shipper and the reporter live.
class FrameworkMessages {
public:
    struct Options {
        std::chrono::milliseconds reportWindow{std::chrono::minutes(1)};
        int reportsPerWindow = 5;
    };

    static void install() { install(Options()); }
    static void install(Options options);
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message);
};
