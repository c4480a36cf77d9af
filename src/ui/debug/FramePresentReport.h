#pragma once

#include "EventBusSubscriber.h"

#include <QObject>
#include <atomic>
#include <chrono>
#include <memory>

class QQuickWindow;
class AppContext;

// For measurements on the running screen: logs the first frame presented after each new context,
// "Frame presented context[N] appliedNs[…] presentedNs[…]", with steady-clock times in nanoseconds
// (CLOCK_MONOTONIC, comparable between processes of one machine). Contexts are numbered from 1 in
// the order they are set; when several arrive between two frames, the line names the last of them.
// A context counts for a frame once the views have rebuilt for it, which they do from the event
// loop. Every `period` it also says how many frames were presented in it, new context or not,
// "Frames presented count[N] periodMs[60000]": on a screen where nothing moves, none. Lives as long as
// the window it watches (its parent).
class FramePresentReport : public QObject {
    Q_OBJECT
public:
    explicit FramePresentReport(QQuickWindow* window,
                                std::chrono::milliseconds period = std::chrono::minutes(1));
    ~FramePresentReport() override;

private:
    struct Mark {
        qint64 context = 0;
        qint64 appliedNs = 0;
    };

    void onContext();
    void onSynchronized();
    void onPresented();
    void countPeriod();

    std::shared_ptr<EventBusSubscriber> m_subscription;
    qint64 m_count = 0;
    std::weak_ptr<const AppContext> m_lastContext;
    Mark m_applied; // the newest context set, not yet rebuilt for
    // Set on the UI thread; taken while the UI thread waits for the scene to synchronise, so that
    // it goes with the frame which draws the new state.
    Mark m_pending;
    // Touched only by the render thread (the UI thread in the single-threaded render loops).
    Mark m_inFrame;
    std::atomic<qint64> m_framesInPeriod = 0; // counted on the render thread
    std::chrono::milliseconds m_period;
};
