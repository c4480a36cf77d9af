/*
 * Loads a scenario from a file or a built-in resource, expands "{pictures}" to the given picture
 * address, and turns each JSON step into a ScenarioStep. Steps are read in order, and the most
 * recent whole context is carried forward so that a "patch" step can be merged onto it. Errors are
 * thrown as JsonDecodeError naming the scenario and the step index.
 */
#include "Scenario.h"

#include "AppContext.h"
#include "SimPlugin.h"
#include "TerminalConfigData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// Shipped scenarios live in the Qt resource folder, so "burst" maps to :/scenarios/burst.json.
QString shippedPath(const QString& name) {
    return QStringLiteral(":/scenarios/%1.json").arg(name);
}

// Every "{pictures}" in every text of `json`, replaced.
void substitute(Json& json, const std::string& picturesUrl) {
    // Walks arrays and objects recursively and rewrites only string values; object keys, numbers,
    // booleans and null stay as they are.
    if (json.is_string()) {
        std::string text = json.get<std::string>();
        for (auto at = text.find("{pictures}"); at != std::string::npos; at = text.find("{pictures}", at))
            text.replace(at, 10, picturesUrl);
        json = text;
        return;
    }
    if (json.is_structured())
        for (auto& item : json)
            substitute(item, picturesUrl);
}
} // namespace

QStringList Scenario::shippedNames() {
    QStringList names;
    for (const QFileInfo& file :
         QDir(QStringLiteral(":/scenarios")).entryInfoList({QStringLiteral("*.json")}))
        names.push_back(file.completeBaseName());
    return names;
}

Scenario Scenario::load(const QString& source, const QString& picturesUrl) {
    // An existing file wins over a shipped scenario of the same name.
    const QString path = QFileInfo::exists(source) ? source : shippedPath(source);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw JsonDecodeError(QStringLiteral("no scenario file or shipped scenario named %1 (shipped: %2)")
                                  .arg(source, shippedNames().join(QStringLiteral(", "))));
    Json json = JsonReader::parse(file.readAll().toStdString());
    if (!json.is_array())
        JsonReader::fail(source, "a list of steps", &json);
    substitute(json, picturesUrl.toStdString());

    Scenario scenario;
    // The name is the source's base name, so "dir/my.json" and "my" both give "my".
    scenario.name = QFileInfo(source).completeBaseName();
    // The context a later "patch" merges into. It starts empty, so a patch before any context step
    // is merged into an empty object, and config and fault steps leave it unchanged.
    Json context = Json::object();
    for (std::size_t i = 0; i < json.size(); ++i) {
        const QString where = QStringLiteral("%1[%2]").arg(scenario.name).arg(i);
        if (!json[i].is_object())
            JsonReader::fail(where, "a step object", &json[i]);
        ScenarioStep step = readStep(JsonReader(json[i], where), context);
        if (step.kind == ScenarioStep::Kind::context)
            context = step.body;
        scenario.steps.push_back(std::move(step));
    }
    if (scenario.steps.empty())
        throw JsonDecodeError(scenario.name + QStringLiteral(": no steps"));
    return scenario;
}

ScenarioStep Scenario::readStep(const JsonReader& reader, const Json& previousContext) {
    ScenarioStep step;
    step.stage = reader.optionalString("stage").value_or(QString());
    // Absent keys mean no delay, one message and no interval.
    step.delay = std::chrono::milliseconds(reader.optionalInteger("delay_ms").value_or(0));
    step.repeat = int(reader.optionalInteger("repeat").value_or(1));
    step.interval = std::chrono::milliseconds(reader.optionalInteger("interval_ms").value_or(0));
    if (step.delay.count() < 0 || step.interval.count() < 0 || step.repeat < 1)
        throw JsonDecodeError(reader.path() +
                              QStringLiteral(": delays must not be negative, repeat at least 1"));
    // When a step has several of these keys, the first in this order decides its kind and the
    // others are ignored.
    if (const auto context = reader.optionalObject("context")) {
        step.body = context->json();
    } else if (const auto patch = reader.optionalObject("patch")) {
        step.body = previousContext;
        // merge_patch follows JSON Merge Patch: a null removes a key, objects merge key by key,
        // and any other value, arrays included, replaces the old one.
        step.body.merge_patch(patch->json());
    } else if (const auto config = reader.optionalObject("config")) {
        step.kind = ScenarioStep::Kind::config;
        // Its result is discarded, so the call only runs its checks on the configuration.
        TerminalConfigData::fromJson(*config);
        step.body = config->json();
        return step;
    } else if (const auto fault = reader.optionalString("fault")) {
        step.kind = ScenarioStep::Kind::fault;
        step.fault = *fault;
        if (!SimPlugin::faultKinds().contains(step.fault))
            throw JsonDecodeError(reader.pathOf("fault") + QStringLiteral(": one of ") +
                                  SimPlugin::faultKinds().join(QStringLiteral(", ")));
        return step;
    } else {
        throw JsonDecodeError(reader.path() +
                              QStringLiteral(": a step has \"context\", \"patch\", \"config\" or \"fault\""));
    }
    // The screen drops a context it cannot read; a scenario with one is a mistake, found here.
    AppContext::fromJson(JsonReader(step.body, reader.path() + QStringLiteral(".context")));
    return step;
}
