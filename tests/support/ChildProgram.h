#pragma once

#include <QObject>
#include <QProcess>
#include <QRegularExpression>
#include <chrono>
#include <deque>
#include <functional>
#include <optional>

// One of the product's programs run as a child by a test or a measurement: its standard output and
// error read line by line as they come (a listener sees each with its arrival time), the
// beginnings of the last lines kept for waiting and for a failure message.
class ChildProgram : public QObject {
public:
    using Listener =
        std::function<void(const QByteArray& line, std::chrono::steady_clock::time_point arrived)>;

    explicit ChildProgram(QString name);
    ~ChildProgram() override;

    void setListener(Listener listener) { m_listener = std::move(listener); }
    // False, said on standard error, when it does not start.
    bool start(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment);
    void write(const QString& line);
    // Ends the program (terminate, then kill) and waits for it.
    void stop();
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    qint64 pid() const { return m_process.processId(); }
    // Waits up to `timeout` for the program to end by itself; false when it still runs.
    bool waitForExit(std::chrono::milliseconds timeout);
    // How it ended: the exit code, or the signal's number when it was killed by one.
    int exitCode() const { return m_process.exitCode(); }
    bool crashed() const { return m_process.exitStatus() == QProcess::CrashExit; }

    // How many lines came so far: a mark to wait from.
    qint64 lineCount() const { return m_count; }
    // The first kept line from `from` on that matches, waiting for it up to `timeout`.
    std::optional<QRegularExpressionMatch> waitFor(const QRegularExpression& pattern, qint64 from,
                                                   std::chrono::milliseconds timeout);
    // The last lines, for a failure message.
    QString tail(int count = 30) const;

private:
    void collect();
    std::optional<QRegularExpressionMatch> find(const QRegularExpression& pattern, qint64 from) const;

    QString m_name;
    QProcess m_process;
    Listener m_listener;
    QByteArray m_partial;
    std::deque<QString> m_kept;
    qint64 m_count = 0;
};
