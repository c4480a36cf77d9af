#pragma once

#include <QEasingCurve>
#include <QElapsedTimer>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The figure of a counter that counts from one number to another with the design's ease curve, a
// step at a time: at `framesPerSecond`, well below the screen's 60, on a clock that every counting
// figure shares, so that figures counting at once change in the same frame. Each step is a frame of
// its own to draw and show, and a large figure's glyphs are filled from their outlines each time it
// changes (above 64 px Qt caches no glyph images), so steps are what counting costs. A count starts
// with a context, whose frame shows its first figure: the clock then starts its interval again, so
// that its steps do not fall just after the frames of contexts that come at its pace. The first and
// the last figure are exact.
class WidgetCountingPace : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /** @brief The figure of this step. */
    Q_PROPERTY(double value READ value NOTIFY valueChanged)
    /** @brief How long a count takes, in milliseconds. */
    Q_PROPERTY(int duration MEMBER m_duration NOTIFY durationChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)

public:
    // Steps a second while counting: still read as counting, a sixth of the frames.
    static constexpr int framesPerSecond = 10;

    explicit WidgetCountingPace(QObject* parent = nullptr);
    ~WidgetCountingPace() override;

    double value() const { return m_value; }
    bool running() const { return m_running; }

    // Counts from `from` to `to`; the first step shows `from`.
    Q_INVOKABLE void count(double from, double to);
    // Shows `figure` at once and ends a count under way.
    Q_INVOKABLE void show(double figure);
    // The step due now; the shared clock calls it on each tick while this counts.
    void step();

Q_SIGNALS:
    void valueChanged();
    void durationChanged();
    void runningChanged();

private:
    void setValue(double value);
    void setRunning(bool running);

    QEasingCurve m_curve;
    QElapsedTimer m_clock;
    double m_from = 0;
    double m_to = 0;
    double m_value = 0;
    int m_duration = 2000;
    bool m_running = false;
};
