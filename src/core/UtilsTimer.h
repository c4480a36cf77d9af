#pragma once

#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>

// A restartable periodic timer: every `duration` it calls `callback` with itself. The registry's
// factory starts it before handing it out (UtilsTimer::create).
class UtilsTimer {
public:
    using Callback = std::function<void(UtilsTimer&)>;

    UtilsTimer(std::chrono::milliseconds duration, Callback callback);

    // Looks the factory up in the registry.
    static std::shared_ptr<UtilsTimer> create(std::chrono::milliseconds duration, Callback callback);
    static void registerFactory();

    void start();
    void cancel();
    bool isActive() const { return m_timer && m_timer->isActive(); }
    std::chrono::milliseconds duration() const { return m_duration; }

private:
    std::chrono::milliseconds m_duration;
    Callback m_callback;
    std::unique_ptr<QTimer> m_timer;
};
