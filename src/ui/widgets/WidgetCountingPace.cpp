#include "WidgetCountingPace.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <algorithm>

namespace {
// The clock of every counting figure: it ticks only while one counts.
class CountingClock : public QObject {
public:
    static CountingClock& instance() {
        // The application's child, so that it ends with the application's thread still there (and a
        // later application gets a clock of its own).
        static QPointer<CountingClock> clock;
        if (!clock)
            clock = new CountingClock(QCoreApplication::instance());
        return *clock;
    }

    // A count starts: its first figure is in the frame being made, so the next step of every figure
    // comes a whole interval later. While counts start more often than that, the figures that count
    // still step: in the frame of a count's start once a step is due.
    void join(WidgetCountingPace* pace) {
        m_paces.removeAll(pace);
        if (!m_timer.isActive())
            m_sinceTick.start();
        else if (m_sinceTick.elapsed() >= m_timer.interval())
            tick();
        m_paces.append(pace);
        m_timer.start();
    }
    void leave(WidgetCountingPace* pace) {
        m_paces.removeAll(pace);
        if (m_paces.isEmpty())
            m_timer.stop();
    }

private:
    explicit CountingClock(QObject* parent)
        : QObject(parent) {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1000 / WidgetCountingPace::framesPerSecond);
        connect(&m_timer, &QTimer::timeout, this, &CountingClock::tick);
    }

    void tick() {
        m_sinceTick.start();
        // A pace may leave while it steps (its count ends): step a copy.
        const QList<WidgetCountingPace*> paces = m_paces;
        for (WidgetCountingPace* pace : paces)
            if (m_paces.contains(pace))
                pace->step();
    }

    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    QList<WidgetCountingPace*> m_paces;
};
} // namespace

WidgetCountingPace::WidgetCountingPace(QObject* parent)
    : QObject(parent)
    , m_curve(QEasingCurve::BezierSpline) {
    // The design's ease: cubic-bezier(0.25, 0.1, 0.25, 1).
    m_curve.addCubicBezierSegment(QPointF(0.25, 0.1), QPointF(0.25, 1), QPointF(1, 1));
}

WidgetCountingPace::~WidgetCountingPace() {
    if (m_running)
        CountingClock::instance().leave(this);
}

void WidgetCountingPace::count(double from, double to) {
    m_from = from;
    m_to = to;
    m_clock.start();
    setValue(from);
    if (m_duration <= 0 || from == to) {
        show(to);
        return;
    }
    CountingClock::instance().join(this);
    setRunning(true);
}

void WidgetCountingPace::show(double figure) {
    if (m_running)
        CountingClock::instance().leave(this);
    setValue(figure);
    setRunning(false);
}

void WidgetCountingPace::step() {
    const double progress = double(m_clock.elapsed()) / m_duration;
    if (progress >= 1) {
        show(m_to);
        return;
    }
    setValue(m_from + (m_to - m_from) * m_curve.valueForProgress(std::clamp(progress, 0.0, 1.0)));
}

void WidgetCountingPace::setValue(double value) {
    if (value == m_value)
        return;
    m_value = value;
    Q_EMIT valueChanged();
}

void WidgetCountingPace::setRunning(bool running) {
    if (running == m_running)
        return;
    m_running = running;
    Q_EMIT runningChanged();
}
