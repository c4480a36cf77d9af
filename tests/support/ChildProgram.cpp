#include "ChildProgram.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace {
constexpr std::size_t keptLines = 4000;
// Kept lines are cut there: a logged message body can be 50 KB.
constexpr qsizetype keptLength = 500;
} // namespace

ChildProgram::ChildProgram(QString name)
    : m_name(std::move(name)) {
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &ChildProgram::collect);
}

ChildProgram::~ChildProgram() {
    m_listener = nullptr; // what it reports to may be gone already
    stop();
}

bool ChildProgram::start(const QString& program, const QStringList& arguments,
                         const QProcessEnvironment& environment) {
    m_process.setProcessEnvironment(environment);
    m_process.start(program, arguments);
    if (m_process.waitForStarted(10000))
        return true;
    std::fprintf(stderr, "%s did not start: %s\n", qPrintable(m_name), qPrintable(m_process.errorString()));
    return false;
}

void ChildProgram::write(const QString& line) {
    m_process.write((line + QLatin1Char('\n')).toUtf8());
}

bool ChildProgram::waitForExit(std::chrono::milliseconds timeout) {
    return m_process.state() == QProcess::NotRunning || m_process.waitForFinished(int(timeout.count()));
}

void ChildProgram::stop() {
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

void ChildProgram::collect() {
    const auto arrived = std::chrono::steady_clock::now();
    m_partial += m_process.readAllStandardOutput();
    qsizetype start = 0;
    for (qsizetype end = m_partial.indexOf('\n'); end >= 0; end = m_partial.indexOf('\n', start)) {
        const QByteArray line = m_partial.mid(start, end - start);
        start = end + 1;
        ++m_count;
        if (m_listener)
            m_listener(line, arrived);
        m_kept.push_back(QString::fromUtf8(line.left(keptLength)));
        if (m_kept.size() > keptLines)
            m_kept.pop_front();
    }
    m_partial.remove(0, start);
}

std::optional<QRegularExpressionMatch> ChildProgram::find(const QRegularExpression& pattern,
                                                          qint64 from) const {
    const qint64 first = m_count - qint64(m_kept.size());
    for (qint64 i = std::max(from, first); i < m_count; ++i)
        if (auto match = pattern.match(m_kept[std::size_t(i - first)]); match.hasMatch())
            return match;
    return std::nullopt;
}

std::optional<QRegularExpressionMatch> ChildProgram::waitFor(const QRegularExpression& pattern, qint64 from,
                                                             std::chrono::milliseconds timeout) {
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    const auto check = connect(&m_process, &QProcess::readyReadStandardOutput, &loop, [&] {
        if (find(pattern, from))
            loop.quit();
    });
    const auto ended = connect(&m_process, &QProcess::finished, &loop, &QEventLoop::quit);
    deadline.start(timeout);
    if (!find(pattern, from) && isRunning())
        loop.exec();
    disconnect(check);
    disconnect(ended);
    return find(pattern, from);
}

QString ChildProgram::tail(int count) const {
    QStringList lines;
    for (auto it = m_kept.end() - std::min<qsizetype>(count, qsizetype(m_kept.size())); it != m_kept.end();
         ++it)
        lines.push_back(*it);
    return m_name + QStringLiteral(" (last lines):\n") + lines.join(QLatin1Char('\n'));
}
