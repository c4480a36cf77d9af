/*
 * Drives a loaded scenario with one single-shot timer whose timeout publishes the current step,
 * and keeps its place with a step index and a count of repeats done. publishStep publishes, then
 * either schedules the next repeat, moves on to the next step, wraps around in loop mode, or emits
 * finished. In step mode nothing is scheduled and next() drives every publish.
 */
#include "ScenarioPlayer.h"

#include "SimConsole.h"
#include "SimPlugin.h"

ScenarioPlayer::ScenarioPlayer(SimPlugin& plugin, Mode mode)
    : m_plugin(plugin)
    , m_mode(mode) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &ScenarioPlayer::publishStep);
}

void ScenarioPlayer::load(Scenario scenario) {
    m_timer.stop();
    m_scenario = std::move(scenario);
    m_index = 0;
    m_repeatDone = 0;
    m_started = false;
}

void ScenarioPlayer::start() {
    if (!m_scenario || m_started)
        return;
    m_started = true;
    SimConsole::announce(QStringLiteral("scenario %1: %2 steps%3")
                             .arg(m_scenario->name)
                             .arg(m_scenario->steps.size())
                             .arg(m_mode.step ? QStringLiteral(", type \"next\" for each") : QString()));
    // In step mode the first step waits for next().
    if (!m_mode.step)
        schedule(m_scenario->steps.front().delay);
}

void ScenarioPlayer::stop() {
    m_timer.stop();
}

void ScenarioPlayer::next() {
    if (!m_scenario) {
        SimConsole::announce(QStringLiteral("no scenario loaded"));
        return;
    }
    m_started = true;
    // A pending timer is cancelled so the step is not published twice; outside step mode the
    // published step still schedules the following one.
    m_timer.stop();
    publishStep();
}

void ScenarioPlayer::schedule(std::chrono::milliseconds delay) {
    // Delays shrink with speed: 1500 ms at speed 2 becomes 750 ms.
    m_timer.start(std::chrono::milliseconds(qint64(double(delay.count()) / m_mode.speed)));
}

void ScenarioPlayer::publishStep() {
    // After the last step of a non-looping play the index stays past the end, so a later next()
    // publishes nothing.
    if (!m_scenario || m_index >= m_scenario->steps.size())
        return;
    const ScenarioStep& step = m_scenario->steps[m_index];
    const bool delivered = publish(step);
    // A step with repeat 3 publishes three times, `interval` apart, and is announced once after
    // the third; `delivered` reflects only that last send.
    if (++m_repeatDone < step.repeat) {
        if (!m_mode.step)
            schedule(step.interval);
        return;
    }
    SimConsole::announce(
        QStringLiteral("stage %1/%2 %3%4%5")
            .arg(m_index + 1)
            .arg(m_scenario->steps.size())
            .arg(step.stage)
            .arg(step.repeat > 1 ? QStringLiteral(" (%1 messages)").arg(step.repeat) : QString())
            .arg(delivered ? QString() : QStringLiteral(" (not delivered)")));
    m_repeatDone = 0;
    if (++m_index < m_scenario->steps.size()) {
        if (!m_mode.step)
            schedule(m_scenario->steps[m_index].delay);
        return;
    }
    // Looping leaves m_started set, so start() does not begin the play a second time.
    if (m_mode.loop) {
        m_index = 0;
        schedule(m_scenario->steps.front().delay);
        return;
    }
    SimConsole::announce(QStringLiteral("scenario finished"));
    Q_EMIT finished();
}

bool ScenarioPlayer::publish(const ScenarioStep& step) {
    switch (step.kind) {
    case ScenarioStep::Kind::context:
        return m_plugin.publishContext(step.body);
    case ScenarioStep::Kind::config:
        return m_plugin.publishConfig(step.body);
    case ScenarioStep::Kind::fault:
        return m_plugin.publishFault(step.fault);
    }
    return false;
}
