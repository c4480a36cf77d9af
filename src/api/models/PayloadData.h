/*
 * Combines the two halves of the pairing identity, each decoded by its own model from the nested
 * objects "connection" and "terminal_info". toJson nests them under the same keys, so the stored
 * pairing reads back through fromJson.
 */
#pragma once

#include "Connection.h"
#include "TerminalInfo.h"

// The pairing identity, from the payloads service or the command line.
class PayloadData : public JsonSerializableModel {
public:
    Connection connection;
    TerminalInfo terminalInfo;

    static PayloadData fromJson(const JsonReader& reader) {
        PayloadData model;
        model.connection = Connection::fromJson(reader.object("connection"));
        model.terminalInfo = TerminalInfo::fromJson(reader.object("terminal_info"));
        return model;
    }
    Json toJson() const override {
        Json json = Json::object();
        json["connection"] = connection.toJson();
        json["terminal_info"] = terminalInfo.toJson();
        return json;
    }
    QString typeName() const override { return QStringLiteral("PayloadData"); }
};
