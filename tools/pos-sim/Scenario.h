#pragma once

#include "JsonReader.h"

#include <QString>
#include <QStringList>
#include <chrono>
#include <vector>

// What the simulated plug-in does at one step of a scenario, after waiting `delay`.
struct ScenarioStep {
    enum class Kind { context, config, fault };

    QString stage; // shown on the console and in the demo's screenshot names
    std::chrono::milliseconds delay{0};
    Kind kind = Kind::context;
    Json body;                             // the whole context, or the terminal configuration
    QString fault;                         // see SimPlugin::faultKinds()
    int repeat = 1;                        // a burst: the step published that many times,
    std::chrono::milliseconds interval{0}; // this far apart
};

// A scenario file: a JSON list of steps, each with "delay_ms" and one of "context" (a whole app
// context), "patch" (merged into the previous step's context), "config" (a terminal configuration
// update) or "fault". "{pictures}" in any text stands for pos-sim's picture address.
class Scenario {
public:
    QString name;
    std::vector<ScenarioStep> steps;

    // `source` is a file, or the name of a shipped scenario. Throws JsonDecodeError naming the step
    // and key of a mistake, including any context the guest screen could not read.
    static Scenario load(const QString& source, const QString& picturesUrl);
    static QStringList shippedNames();

private:
    static ScenarioStep readStep(const JsonReader& step, const Json& previousContext);
};
