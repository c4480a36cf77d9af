#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <chrono>
#include <map>
#include <optional>

// Picture addresses that failed lately, each hidden until its back-off is over. A passing fault (a
// time-out, a 5xx answer, a network error) is tried again after 1, 2, 4, … minutes up to an hour; a
// refusal (a 4xx answer, a body that is not a picture) after an hour. At most `capacity` addresses
// are kept: beyond it the one that failed longest ago goes.
class ImageFailures {
public:
    using Clock = std::chrono::steady_clock;
    enum class Cause { passing, refused };
    static constexpr qsizetype capacity = 1000;
    static constexpr std::chrono::minutes firstRetry{1};
    static constexpr std::chrono::minutes longestRetry{60};

    // Records a failure of `url` at `now`; false (and nothing changes) while it is hidden already.
    bool add(const QString& url, Cause cause, Clock::time_point now);
    bool isHidden(const QString& url, Clock::time_point now) const;
    // The cause of the failure that hides `url` at `now`, if one does.
    std::optional<Cause> hiddenBy(const QString& url, Clock::time_point now) const;
    // The picture loaded: its next failure starts the back-off again from the first step.
    void forget(const QString& url);
    void clear();
    // The addresses hidden at `now`, those that failed longest ago first.
    QStringList hidden(Clock::time_point now) const;
    // The earliest end of a back-off still running at `now`.
    std::optional<Clock::time_point> nextExpiry(Clock::time_point now) const;
    qsizetype size() const { return m_entries.size(); }

private:
    struct Entry {
        int failures = 0;
        Cause cause = Cause::passing;
        Clock::time_point until;
        quint64 order = 0;
    };
    QHash<QString, Entry> m_entries;
    // The addresses by the time of their last failure.
    std::map<quint64, QString> m_order;
    quint64 m_nextOrder = 0;
};
