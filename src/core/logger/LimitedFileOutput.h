#pragma once

#include "LogOutput.h"

#include <QString>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// The bounded log file "app_logs.txt". Lines are written by one background thread, appends and
// trims strictly in the order of the logged events, so a trim never loses an appended line.
class LimitedFileOutput : public LogOutput {
public:
    struct Limits {
        int maxRows = 500;
        int maxLineLength = 5000;
        double trimRatio = 0.2;
    };

    LimitedFileOutput(QString path, Limits limits);
    ~LimitedFileOutput() override;

    void output(const OutputEvent& event) override;
    const Limits& limits() const { return m_limits; }
    // Blocks until every line handed in so far is in the file. For tests and shutdown.
    void flush();

private:
    void run();

    const QString m_path;
    const Limits m_limits;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<QString> m_pending;
    bool m_writing = false;
    bool m_stopping = false;
    std::thread m_thread;
};
