/*
 * Runs one of the product's programs as a child and keeps every line it prints, decoded as UTF-8,
 * in arrival order, so a test can search them or wait for one. `waitFor` polls `indexOf` through
 * `waitUntil` until a line matches or the child stops, and `tail` formats the last lines for a
 * failure message. Two free helpers sit beside it: `screenEnvironment` builds the guest screen's
 * environment on top of the system one, and `runTool` runs a helper program to its end and returns
 * its trimmed standard output.
 */
#include "ProductProcess.h"

#include "TestEnvironment.h"

#include <QProcess>

// `m_name` is declared before `m_child`, so it copies `name` before the second initializer moves
// it away.
ProductProcess::ProductProcess(QString name)
    : m_name(name)
    , m_child(std::move(name)) {
    // The listener's second argument is ignored, so all lines land in one list in the order they
    // arrive.
    m_child.setListener([this](const QByteArray& line, auto) { m_lines.push_back(QString::fromUtf8(line)); });
}

void ProductProcess::start(const QString& program, const QStringList& arguments,
                           const QProcessEnvironment& environment) {
    // `ADD_FAILURE` marks the test failed but does not return, so the caller goes on with a child
    // that is not running.
    if (!m_child.start(program, arguments, environment))
        ADD_FAILURE() << m_name.toStdString() << " did not start";
}

qsizetype ProductProcess::indexOf(const QRegularExpression& pattern, qsizetype from) const {
    // A negative `from` starts at 0; a `from` at or past the end finds nothing and returns -1.
    for (qsizetype i = std::max<qsizetype>(from, 0); i < m_lines.size(); ++i)
        if (pattern.match(m_lines[i]).hasMatch())
            return i;
    return -1;
}

std::optional<ProductProcess::Found> ProductProcess::waitFor(const QRegularExpression& pattern,
                                                             qsizetype from,
                                                             std::chrono::milliseconds timeout) {
    qsizetype found = -1;
    // The assignment inside the condition keeps the last index seen, and the wait also ends once
    // the process stops, so a dead program does not cost the whole timeout.
    waitUntil([&] { return (found = indexOf(pattern, from)) >= 0 || !isRunning(); }, timeout);
    if (found < 0)
        found = indexOf(pattern, from); // the last lines of a process that ended
    if (found < 0)
        return std::nullopt;
    // The pattern is matched again on the found line to hand back its captures.
    return Found{found, pattern.match(m_lines[found])};
}

QString ProductProcess::tail(int count) const {
    // With 10 lines and `count` 40, the start clamps to 0 and all 10 lines are joined.
    return m_name + QStringLiteral(" (last lines):\n") +
           m_lines.mid(std::max<qsizetype>(0, m_lines.size() - count)).join(QLatin1Char('\n'));
}

QProcessEnvironment screenEnvironment(const QString& platform, const QString& dataDir, const QString& baseUrl,
                                      const QString& authPassword) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    environment.insert(QStringLiteral("GS_DATA_DIR"), dataDir + QStringLiteral("/screen"));
    environment.insert(QStringLiteral("GUEST_SCREEN_CONFIG"), dataDir + QStringLiteral("/no-settings.json"));
    // All three base URLs point at the same back end.
    for (const char* name : {"GS_AUTH_BASE_URL", "GS_TERMINALS_BASE_URL", "GS_PAYLOADS_BASE_URL"})
        environment.insert(QString::fromLatin1(name), baseUrl);
    environment.insert(QStringLiteral("GS_AUTH_PASSWORD"), authPassword);
    return environment;
}

QString runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // Waits at most 20 s; `EXPECT_TRUE` lets the test go on, so the trimmed output is returned
    // even after a failure or a timeout.
    const bool finished = process.waitForFinished(20000);
    EXPECT_TRUE(finished && process.exitCode() == 0)
        << program.toStdString() << ' ' << arguments.join(u' ').toStdString() << ": "
        << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}
