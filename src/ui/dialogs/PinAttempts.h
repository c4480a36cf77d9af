#pragma once

#include <QString>
#include <chrono>
#include <memory>
#include <optional>

// Wrong settings PINs in a row and the lock-out they earn, kept in the settings store so that a
// restart forgives nothing: the first four are free, the fifth locks the prompt for the first
// period, each further one doubles it up to the longest. The right PIN starts the count again.
//
// The store keeps the lock's end on the wall clock (for a restart); a running program counts the
// time left on a monotonic clock, so that a clock set back or forward neither freezes nor shortens
// a lock, and moves the stored end when it sees the wall clock set. Read after a restart, an end
// further away than the period earned is taken as the period earned and written back. (A clock set
// forward while the program is stopped cannot be told from time passing: that lock ends early.)
class PinAttempts {
public:
    static constexpr int freeAttempts = 4;

    struct Periods {
        std::chrono::milliseconds first{30000};
        std::chrono::milliseconds longest{900000};
    };

    // The wall clock and the monotonic clock of one run of the program, in milliseconds, and where
    // the current lock ends on the monotonic one.
    class Clock {
    public:
        virtual ~Clock() = default;
        virtual qint64 wallMs() const;
        virtual qint64 steadyMs() const;

    private:
        friend class PinAttempts;
        struct LockEnd {
            QString stored; // the store's text of the end, for which this holds
            qint64 steadyMs = 0;
        };
        std::optional<LockEnd> m_lockEnd;
    };
    // The program's own: shared by every prompt of this run. A test sets its own to drive the time.
    static std::shared_ptr<Clock> processClock();
    static void setProcessClock(std::shared_ptr<Clock> clock);

    explicit PinAttempts(Periods periods, std::shared_ptr<Clock> clock = processClock());

    // The lock-out that `failures` wrong PINs in a row earn; zero while they are free.
    static std::chrono::milliseconds lockoutAfter(int failures, Periods periods);

    int failures() const;
    // What is left of the current lock-out; zero when the prompt takes a PIN. Never more than the
    // period earned, never growing.
    std::chrono::milliseconds lockLeft() const;
    // Counts a wrong PIN; answers the lock-out it starts (zero for a free one).
    std::chrono::milliseconds fail();
    void succeed();

private:
    Periods m_periods;
    std::shared_ptr<Clock> m_clock;
};
