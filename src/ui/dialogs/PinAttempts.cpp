#include "PinAttempts.h"

#include "Registry.h"
#include "ToolsStorage.h"

#include <QDateTime>
#include <algorithm>

namespace {
const QString keyFailures = QStringLiteral("DialogSettingsPin.keyFailedAttempts");
const QString keyLockedUntil = QStringLiteral("DialogSettingsPin.keyLockedUntil");

ToolsStorage& storage() {
    return di.get<ToolsStorage>();
}
} // namespace

PinAttempts::PinAttempts(Periods periods, Clock now)
    : m_periods(periods)
    , m_now(std::move(now)) {}

PinAttempts::Clock PinAttempts::defaultClock() {
    return [] { return QDateTime::currentMSecsSinceEpoch(); };
}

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

// A clock set back cannot stretch a lock-out beyond what the count earns.
std::chrono::milliseconds PinAttempts::lockLeft() const {
    const qint64 left = storage().getString(keyLockedUntil).toLongLong() - m_now();
    const auto earned = lockoutAfter(failures(), m_periods);
    return std::clamp(std::chrono::milliseconds(left), std::chrono::milliseconds(0), earned);
}

std::chrono::milliseconds PinAttempts::fail() {
    const int count = failures() + 1;
    storage().putString(keyFailures, QString::number(count));
    const auto lockout = lockoutAfter(count, m_periods);
    if (lockout.count() > 0)
        storage().putString(keyLockedUntil, QString::number(m_now() + lockout.count()));
    return lockout;
}

void PinAttempts::succeed() {
    storage().remove(keyFailures);
    storage().remove(keyLockedUntil);
}
