/*
 * Turns termination signals into event-loop calls through a self-pipe. The handler writes one byte
 * per signal into a non-blocking pipe, a QSocketNotifier on the read end wakes the loop, and
 * readPending turns each byte back into a name for the callback. The pipe ends sit in a
 * namespace-level array because the handler cannot reach an instance.
 */
#include "TerminationSignals.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
int pipeEnds[2] = {-1, -1};
constexpr int terminationSignals[] = {SIGTERM, SIGINT, SIGHUP};

void onTerminationSignal(int number) {
    const int saved = errno; // the interrupted code may be about to read it
    const char byte = char(number);
    // The result is ignored. When the pipe is full, the byte is dropped rather than blocking
    // inside the handler.
    [[maybe_unused]] const auto written = ::write(pipeEnds[1], &byte, 1);
    errno = saved;
}

QString terminationName(int number) {
    switch (number) {
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    case SIGINT:
        return QStringLiteral("SIGINT");
    case SIGHUP:
        return QStringLiteral("SIGHUP");
    default:
        return QString::number(number);
    }
}
} // namespace

TerminationSignals::TerminationSignals(std::function<void(const QString& name)> onSignal)
    : m_onSignal(std::move(onSignal)) {
    // Without a pipe, no handler is installed and the signals keep their default action.
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPending);
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls interrupted by the signal resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (const int number : terminationSignals)
        sigaction(number, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
    // Default actions come back before the pipe closes, so a late signal never writes to a closed
    // descriptor.
    for (const int number : terminationSignals)
        std::signal(number, SIG_DFL);
    if (pipeEnds[0] >= 0) {
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        pipeEnds[0] = pipeEnds[1] = -1;
    }
}

void TerminationSignals::readPending() {
    char byte = 0;
    // The read end is non-blocking, so the loop drains every pending byte and stops once the pipe
    // is empty.
    while (::read(pipeEnds[0], &byte, 1) == 1)
        m_onSignal(terminationName(byte));
}
