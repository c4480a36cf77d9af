#pragma once

#include "Scenario.h"

#include <QObject>
#include <QTimer>
#include <optional>

class SimPlugin;

// Plays a scenario through the plug-in: each step after its delay (divided by the speed), once or
// in a loop; in step mode a step is published only when asked with next(). Every published step
// is announced on standard output as "stage {n}/{count} {stage}".
class ScenarioPlayer : public QObject {
    Q_OBJECT
public:
    struct Mode {
        bool loop = false;
        bool step = false;
        double speed = 1.0;
    };

    ScenarioPlayer(SimPlugin& plugin, Mode mode);

    bool hasScenario() const { return m_scenario.has_value(); }
    // Replaces the scenario; it starts at its first step with the next start().
    void load(Scenario scenario);
    // Starts playing, unless it is playing already or has finished (a new subscription after a
    // lost link continues where it was).
    void start();
    void stop();
    // Publishes the next step now.
    void next();

Q_SIGNALS:
    void finished();

private:
    void schedule(std::chrono::milliseconds delay);
    void publishStep();
    bool publish(const ScenarioStep& step);

    SimPlugin& m_plugin;
    const Mode m_mode;
    std::optional<Scenario> m_scenario;
    std::size_t m_index = 0;
    int m_repeatDone = 0;
    bool m_started = false;
    QTimer m_timer;
};
