/*
 * Wraps a QTimer that UtilsTimer owns and recreates on every start, and registers a factory so
 * that instances come from the registry already running.
 */
#include "UtilsTimer.h"

#include "Registry.h"

UtilsTimer::UtilsTimer(std::chrono::milliseconds duration, Callback callback)
    : m_duration(duration)
    , m_callback(std::move(callback)) {}

void UtilsTimer::registerFactory() {
    di.registerFactory<UtilsTimer, std::chrono::milliseconds, Callback>(
        std::function<std::shared_ptr<UtilsTimer>(std::chrono::milliseconds, Callback)>(
            [](std::chrono::milliseconds duration, Callback callback) {
                auto timer = std::make_shared<UtilsTimer>(duration, std::move(callback));
                timer->start();
                return timer;
            }));
}

std::shared_ptr<UtilsTimer> UtilsTimer::create(std::chrono::milliseconds duration, Callback callback) {
    return di.create<UtilsTimer, std::chrono::milliseconds, Callback>(duration, std::move(callback));
}

void UtilsTimer::start() {
    // Cancelling first means a restart replaces the running QTimer rather than leaving two timers
    // calling back.
    cancel();
    m_timer = std::make_unique<QTimer>();
    m_timer->setInterval(m_duration);
    // A QTimer repeats unless set to single shot, so the callback fires every duration until
    // cancel is called.
    QObject::connect(m_timer.get(), &QTimer::timeout, [this] { m_callback(*this); });
    m_timer->start();
}

void UtilsTimer::cancel() {
    if (!m_timer)
        return;
    m_timer->stop();
    // The callback may cancel its own timer while the timer is emitting.
    m_timer.release()->deleteLater();
}
