#pragma once

#include <QString>
#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;

// Base of models backed by JSON: equal when their compact JSON texts are identical.
class JsonSerializableModel {
public:
    virtual ~JsonSerializableModel() = default;

    virtual Json toJson() const = 0;
    virtual QString typeName() const = 0;

    QString toJsonString() const;
    // "{typeName}: {compact JSON}"
    QString toString() const;
    bool equals(const JsonSerializableModel& other) const { return toJsonString() == other.toJsonString(); }
    bool operator==(const JsonSerializableModel& other) const { return equals(other); }
};
