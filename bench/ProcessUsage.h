#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <algorithm>
#include <unistd.h>

// What a running process has used so far, from /proc: its CPU time (all its threads, those ended
// included, user and system) and its resident memory now and at its peak. CPU time, not the wall
// clock, so that the figure holds on a machine that others load too.
namespace ProcessUsage {

// The CPU time the process has used since it started, in milliseconds (10 ms steps); -1 when it is gone.
inline double cpuMs(qint64 pid) {
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = file.readAll();
    // The fields after the command's name, which is in parentheses and may hold spaces: state is
    // field 3, utime 14 and stime 15.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    const double ticks = fields[11].toDouble() + fields[12].toDouble();
    return ticks * 1000 / double(sysconf(_SC_CLK_TCK));
}

struct Memory {
    double residentKiB = 0; // VmRSS
    double peakKiB = 0;     // VmHWM: the most it was resident at any moment
};

inline Memory memory(qint64 pid) {
    Memory result;
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return result;
    for (const QByteArray& line : status.readAll().split('\n')) {
        const auto kib = [&] { return line.mid(6).trimmed().split(' ').first().toDouble(); };
        if (line.startsWith("VmRSS:"))
            result.residentKiB = kib();
        else if (line.startsWith("VmHWM:"))
            result.peakKiB = kib();
    }
    return result;
}

// The machine's load average over the last minute, to print beside a figure.
inline double loadAverage() {
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().split(' ').first().toDouble() : -1;
}

// CPU milliseconds per second of the wall clock between two moments.
class CpuMeter {
public:
    explicit CpuMeter(qint64 pid)
        : m_pid(pid)
        , m_startMs(cpuMs(pid))
        , m_startLoad(loadAverage()) {
        m_wall.start();
    }
    double wallSeconds() const { return double(m_wall.nsecsElapsed()) / 1e9; }
    double msPerSecond() const { return (cpuMs(m_pid) - m_startMs) / std::max(wallSeconds(), 1e-9); }
    double startLoad() const { return m_startLoad; }

private:
    qint64 m_pid;
    double m_startMs;
    double m_startLoad;
    QElapsedTimer m_wall;
};

} // namespace ProcessUsage
