#pragma once

#include "ChildProgram.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>
#include <chrono>
#include <optional>

// A pattern for the lines of a program; `literal` escapes a text to match as it is.
inline QRegularExpression pattern(const QString& text) {
    return QRegularExpression(text);
}
inline QString literal(const QString& text) {
    return QRegularExpression::escape(text);
}

// The standard output of a helper program (xdotool, xwininfo, import), or a test failure.
QString runTool(const QString& program, const QStringList& arguments);

// The POS terminal of the contexts in tests/data/contexts, played by pos-sim.
inline const QString posTerminal = QStringLiteral("3f2a9c4e-1b7d-4e8a-9c3f-2a1b7d4e8a9c");

// The guest screen's environment against pos-sim's back end at `baseUrl`: its data under `dataDir`,
// no settings file, drawn by the software renderer on the Qt platform given.
QProcessEnvironment screenEnvironment(const QString& platform, const QString& dataDir, const QString& baseUrl,
                                      const QString& authPassword);

// One of the product's programs run as a child process; the test sees only what it shows to the
// outside: every line it writes to standard output and standard error, in order.
class ProductProcess {
public:
    explicit ProductProcess(QString name);

    void start(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment);
    void write(const QString& line) { m_child.write(line); }
    // Ends the process (terminate, then kill) and waits for it.
    void stop() { m_child.stop(); }
    bool isRunning() const { return m_child.isRunning(); }
    qint64 pid() const { return m_child.pid(); }
    ChildProgram& child() { return m_child; }

    const QStringList& lines() const { return m_lines; }
    // The first line from `from` on that matches, waiting for it up to `timeout`.
    struct Found {
        qsizetype index;
        QRegularExpressionMatch match;
        QString captured(int n) const { return match.captured(n); }
    };
    std::optional<Found> waitFor(const QRegularExpression& pattern, qsizetype from = 0,
                                 std::chrono::milliseconds timeout = std::chrono::seconds(60));
    // The index of that line, or -1.
    qsizetype indexOf(const QRegularExpression& pattern, qsizetype from = 0) const;
    // The last lines, for a failure message.
    QString tail(int count = 40) const;

private:
    QString m_name;
    ChildProgram m_child;
    QStringList m_lines;
};
