/*
 * Groups the three location parts of the pairing, each decoded by its own model from the nested
 * objects "terminal", "terminal_group" and "restaurant". toJson nests them under the same keys, so
 * the stored identity decodes back through fromJson.
 */
#pragma once

#include "IikoRestaurant.h"
#include "IikoTerminal.h"
#include "IikoTerminalGroup.h"

// Pairing identity: where the paired POS terminal stands.
class TerminalInfo : public JsonSerializableModel {
public:
    IikoTerminal terminal;
    IikoTerminalGroup terminalGroup;
    IikoRestaurant restaurant;

    static TerminalInfo fromJson(const JsonReader& reader) {
        TerminalInfo model;
        model.terminal = IikoTerminal::fromJson(reader.object("terminal"));
        model.terminalGroup = IikoTerminalGroup::fromJson(reader.object("terminal_group"));
        model.restaurant = IikoRestaurant::fromJson(reader.object("restaurant"));
        return model;
    }
    Json toJson() const override {
        Json json = Json::object();
        json["terminal"] = terminal.toJson();
        json["terminal_group"] = terminalGroup.toJson();
        json["restaurant"] = restaurant.toJson();
        return json;
    }
    QString typeName() const override { return QStringLiteral("TerminalInfo"); }
};
