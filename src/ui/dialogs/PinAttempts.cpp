#include "PinAttempts.h"

#include "Registry.h"
#include "ToolsStorage.h"

#include <QDateTime>
#include <algorithm>
#include <cstdlib>

namespace {
const QString keyFailures = QStringLiteral("DialogSettingsPin.keyFailedAttempts");
const QString keyLockedUntil = QStringLiteral("DialogSettingsPin.keyLockedUntil");

// How far the two clocks may drift apart before the wall clock counts as set.
constexpr qint64 clockSetTolerance = 2000;

ToolsStorage& storage() {
    return di.get<ToolsStorage>();
}
} // namespace

qint64 PinAttempts::Clock::wallMs() const {
    return QDateTime::currentMSecsSinceEpoch();
}

qint64 PinAttempts::Clock::steadyMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

namespace {
std::shared_ptr<PinAttempts::Clock>& currentClock() {
    static auto clock = std::make_shared<PinAttempts::Clock>();
    return clock;
}
} // namespace

std::shared_ptr<PinAttempts::Clock> PinAttempts::processClock() {
    return currentClock();
}

void PinAttempts::setProcessClock(std::shared_ptr<Clock> clock) {
    currentClock() = std::move(clock);
}

PinAttempts::PinAttempts(Periods periods, std::shared_ptr<Clock> clock)
    : m_periods(periods)
    , m_clock(std::move(clock)) {}

std::chrono::milliseconds PinAttempts::lockoutAfter(int failures, Periods periods) {
    if (failures <= freeAttempts)
        return std::chrono::milliseconds(0);
    auto lockout = periods.first;
    for (int doubling = failures - freeAttempts - 1; doubling > 0 && lockout < periods.longest; --doubling)
        lockout *= 2;
    return std::min(lockout, periods.longest);
}

int PinAttempts::failures() const {
    return std::max(0, storage().getString(keyFailures).toInt());
}

std::chrono::milliseconds PinAttempts::lockLeft() const {
    QString stored = storage().getString(keyLockedUntil);
    if (stored.isEmpty())
        return std::chrono::milliseconds(0);
    const auto earned = lockoutAfter(failures(), m_periods);
    const qint64 now = m_clock->wallMs();
    if (auto& end = m_clock->m_lockEnd; end && end->stored == stored) {
        const auto left = std::clamp(std::chrono::milliseconds(end->steadyMs - m_clock->steadyMs()),
                                     std::chrono::milliseconds(0), earned);
        // The wall clock was set meanwhile: the end moves with it, for a restart.
        if (left.count() > 0 && std::abs(stored.toLongLong() - now - left.count()) > clockSetTolerance) {
            end->stored = QString::number(now + left.count());
            storage().putString(keyLockedUntil, end->stored);
        }
        return left;
    }
    // A lock of an earlier run: from its wall-clock end, then on the monotonic clock of this run. An
    // end beyond the period earned (the clock was set back meanwhile) is moved in, so that the next
    // restart does not stretch the lock again.
    auto left = std::max(std::chrono::milliseconds(stored.toLongLong() - now), std::chrono::milliseconds(0));
    if (left > earned) {
        left = earned;
        stored = QString::number(now + earned.count());
        storage().putString(keyLockedUntil, stored);
    }
    m_clock->m_lockEnd = Clock::LockEnd{stored, m_clock->steadyMs() + left.count()};
    return left;
}

std::chrono::milliseconds PinAttempts::fail() {
    const int count = failures() + 1;
    storage().putString(keyFailures, QString::number(count));
    const auto lockout = lockoutAfter(count, m_periods);
    if (lockout.count() > 0) {
        const QString stored = QString::number(m_clock->wallMs() + lockout.count());
        storage().putString(keyLockedUntil, stored);
        m_clock->m_lockEnd = Clock::LockEnd{stored, m_clock->steadyMs() + lockout.count()};
    }
    return lockout;
}

void PinAttempts::succeed() {
    storage().remove(keyFailures);
    storage().remove(keyLockedUntil);
    m_clock->m_lockEnd.reset();
}
