#pragma once

#include <QString>
#include <chrono>
#include <functional>

// Wrong settings PINs in a row and the lock-out they earn, kept in the settings store so that a
// restart forgives nothing: the first four are free, the fifth locks the prompt for the first
// period, each further one doubles it up to the longest. The right PIN starts the count again.
class PinAttempts {
public:
    static constexpr int freeAttempts = 4;

    struct Periods {
        std::chrono::milliseconds first{30000};
        std::chrono::milliseconds longest{900000};
    };
    using Clock = std::function<qint64()>; // milliseconds since the epoch

    explicit PinAttempts(Periods periods, Clock now = defaultClock());

    // The lock-out that `failures` wrong PINs in a row earn; zero while they are free.
    static std::chrono::milliseconds lockoutAfter(int failures, Periods periods);

    int failures() const;
    // What is left of the current lock-out; zero when the prompt takes a PIN.
    std::chrono::milliseconds lockLeft() const;
    // Counts a wrong PIN; answers the lock-out it starts (zero for a free one).
    std::chrono::milliseconds fail();
    void succeed();

private:
    static Clock defaultClock();

    Periods m_periods;
    Clock m_now;
};
