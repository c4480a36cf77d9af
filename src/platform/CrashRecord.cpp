#include "CrashRecord.h"

#include <QFile>
#include <array>
#include <csignal>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {
constexpr int crashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
// Everything the handler needs is prepared before a crash: it may not allocate.
std::array<char, 4096> recordPath{};
std::array<char, 64 * 1024> alternateStack{}; // a stack overflow leaves no room on the normal stack

void put(int fd, const char* text) {
    [[maybe_unused]] const auto written = ::write(fd, text, std::strlen(text));
}

void putNumber(int fd, long long value) {
    char digits[24];
    int at = sizeof digits;
    digits[--at] = '\0';
    const bool negative = value < 0;
    unsigned long long rest = negative ? 0ULL - static_cast<unsigned long long>(value) : value;
    do {
        digits[--at] = char('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (negative)
        digits[--at] = '-';
    put(fd, digits + at);
}

const char* crashName(int number) {
    switch (number) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGABRT:
        return "SIGABRT";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    default:
        return "?";
    }
}

void onCrash(int number, siginfo_t*, void*) {
    const int fd = ::open(recordPath.data(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        put(fd, "signal ");
        putNumber(fd, number);
        put(fd, " ");
        put(fd, crashName(number));
        put(fd, "\ntime ");
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        putNumber(fd, now.tv_sec);
        put(fd, "\nbacktrace\n");
        void* frames[64];
        backtrace_symbols_fd(frames, backtrace(frames, 64), fd);
        ::close(fd);
    }
    // The handler was reset to the default on entry: the signal raised again ends the process as
    // it would have without us (a core dump where those are on).
    raise(number);
}
} // namespace

namespace {
constexpr std::size_t threadStackSize = 64 * 1024;

// A thread's alternate stack, given up before its memory when the thread ends.
struct ThreadStack {
    std::unique_ptr<char[]> memory;
    ThreadStack() = default;
    ThreadStack(const ThreadStack&) = delete;
    ThreadStack& operator=(const ThreadStack&) = delete;
    ~ThreadStack() {
        if (!memory)
            return;
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
    }
};
thread_local ThreadStack threadStack;
} // namespace

void CrashRecord::prepareThread() {
    if (threadStack.memory)
        return;
    threadStack.memory = std::make_unique<char[]>(threadStackSize);
    stack_t stack{};
    stack.ss_sp = threadStack.memory.get();
    stack.ss_size = threadStackSize;
    sigaltstack(&stack, nullptr);
}

void CrashRecord::install(const QString& path) {
    const QByteArray encoded = QFile::encodeName(path);
    if (encoded.size() >= qsizetype(recordPath.size()))
        return;
    std::memcpy(recordPath.data(), encoded.constData(), encoded.size() + 1);
    // The first backtrace loads the unwinder, which allocates: done here, not in the handler.
    void* warmUp[4];
    backtrace(warmUp, 4);
    stack_t stack{};
    stack.ss_sp = alternateStack.data();
    stack.ss_size = alternateStack.size();
    sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_sigaction = onCrash;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND | SA_NODEFER;
    for (const int number : crashSignals)
        sigaction(number, &action, nullptr);
}

std::optional<QString> CrashRecord::read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(file.readAll());
}
