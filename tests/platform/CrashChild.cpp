// Crashes on purpose, the way its second argument says, with the crash record handlers installed
// and the record going to the path given first.
#include "CrashRecord.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {
// Never returns: each call takes a kilobyte of stack until there is none.
[[gnu::noinline]] int overflow(int depth) {
    volatile char frame[1024];
    frame[0] = char(depth);
    return depth < 0 ? 0 : overflow(depth + 1) + frame[0]; // depth never goes negative
}

// Kept out of line, so that the backtrace has a frame of this program's own.
[[gnu::noinline]] void crash(const char* how) {
    if (std::strcmp(how, "unmapped") == 0) {
        // Not null: the sanitizer tree would report a null store as undefined behaviour first.
        volatile int* unmapped = reinterpret_cast<int*>(8);
        *unmapped = 1;
    } else if (std::strcmp(how, "abort") == 0) {
        std::abort();
    } else if (std::strcmp(how, "divide") == 0) {
        std::raise(SIGFPE); // a real division by zero is the sanitizer tree's to catch first
    } else if (std::strcmp(how, "bus") == 0) {
        std::raise(SIGBUS);
    } else if (std::strcmp(how, "illegal") == 0) {
        __builtin_trap();
    } else if (std::strcmp(how, "thread-overflow") == 0) {
        // A thread the program starts, prepared as the program's own threads are.
        std::thread thread([] {
            CrashRecord::prepareThread();
            overflow(0);
        });
        thread.join();
    }
}
} // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return 2;
    CrashRecord::install(QString::fromLocal8Bit(argv[1]));
    crash(argv[2]);
    return 0;
}
