#pragma once

#include "JsonReader.h"

// Pairing identity: the POS terminal and the plug-in component to which tasks are addressed.
class Connection : public JsonSerializableModel {
public:
    QString terminalId;
    QString componentName;

    static Connection fromJson(const JsonReader& reader) {
        Connection model;
        model.terminalId = reader.string("terminal_id");
        model.componentName = reader.string("component_name");
        return model;
    }
    Json toJson() const override {
        Json json = Json::object();
        json["terminal_id"] = terminalId.toStdString();
        json["component_name"] = componentName.toStdString();
        return json;
    }
    QString typeName() const override { return QStringLiteral("Connection"); }
};
