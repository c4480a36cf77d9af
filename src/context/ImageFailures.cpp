/*
 * Tracks picture addresses that failed to load lately. A hash gives the lookup, and an ordered map
 * from a rising counter back to the address keeps the oldest last failure first, for eviction and
 * for listing. add, forget and clear keep the two containers in step: each entry's order key
 * appears in m_order exactly once.
 */
#include "ImageFailures.h"

#include <algorithm>

namespace {
std::chrono::minutes backOff(ImageFailures::Cause cause, int failures) {
    // A refusal waits the longest back-off whatever the failure count.
    if (cause == ImageFailures::Cause::refused)
        return ImageFailures::longestRetry;
    // Failures 1, 2 and 3 give 1, 2 and 4 minutes; the seventh gives 64, capped at 60. Capping the
    // doublings at 6 keeps the shift small for any count.
    const int doublings = std::min(failures - 1, 6); // 2^6 minutes is past the longest already
    return std::min(ImageFailures::firstRetry * (1 << doublings), ImageFailures::longestRetry);
}
} // namespace

bool ImageFailures::add(const QString& url, Cause cause, Clock::time_point now) {
    auto found = m_entries.find(url);
    if (found != m_entries.end()) {
        // Still hidden: the failure is ignored and the back-off is not extended.
        if (found->until > now)
            return false;
        // A new failure after expiry keeps the count, so the back-off grows, and moves the entry
        // to the newest place in m_order.
        m_order.erase(found->order);
    } else {
        // When full, the address whose last failure is oldest (the smallest order key) is dropped.
        if (m_entries.size() >= capacity) {
            m_entries.remove(m_order.begin()->second);
            m_order.erase(m_order.begin());
        }
        found = m_entries.insert(url, Entry{});
    }
    // The count is capped at 1000 so the increment cannot overflow.
    found->failures = std::min(found->failures + 1, 1000);
    found->cause = cause;
    found->until = now + backOff(cause, found->failures);
    found->order = m_nextOrder++;
    m_order.emplace(found->order, url);
    return true;
}

bool ImageFailures::isHidden(const QString& url, Clock::time_point now) const {
    return hiddenBy(url, now).has_value();
}

std::optional<ImageFailures::Cause> ImageFailures::hiddenBy(const QString& url, Clock::time_point now) const {
    const auto found = m_entries.constFind(url);
    if (found == m_entries.constEnd() || found->until <= now)
        return std::nullopt;
    return found->cause;
}

void ImageFailures::forget(const QString& url) {
    const auto found = m_entries.constFind(url);
    if (found == m_entries.constEnd())
        return;
    m_order.erase(found->order);
    m_entries.erase(found);
}

void ImageFailures::clear() {
    m_entries.clear();
    m_order.clear();
}

QStringList ImageFailures::hidden(Clock::time_point now) const {
    QStringList urls;
    // Walking m_order yields the oldest failures first; expired entries are skipped but kept.
    for (const auto& [order, url] : m_order)
        if (m_entries.value(url).until > now)
            urls.append(url);
    return urls;
}

std::optional<ImageFailures::Clock::time_point> ImageFailures::nextExpiry(Clock::time_point now) const {
    std::optional<Clock::time_point> next;
    // A linear scan over all entries.
    for (const Entry& entry : m_entries)
        if (entry.until > now && (!next || entry.until < *next))
            next = entry.until;
    return next;
}
