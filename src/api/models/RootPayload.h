/*
 * Wraps the pairing identity with the "seconds_left" count from the payloads service. toJson
 * writes both keys back, so the stored pairing decodes again through fromJson.
 */
#pragma once

#include "PayloadData.h"

// The answer of the payloads service, stored whole as the pairing.
class RootPayload : public JsonSerializableModel {
public:
    qint64 secondsLeft = 0;
    PayloadData payload;

    static RootPayload fromJson(const JsonReader& reader) {
        RootPayload model;
        model.secondsLeft = reader.integer("seconds_left");
        model.payload = PayloadData::fromJson(reader.object("payload"));
        return model;
    }
    Json toJson() const override {
        Json json = Json::object();
        json["seconds_left"] = secondsLeft;
        json["payload"] = payload.toJson();
        return json;
    }
    QString typeName() const override { return QStringLiteral("RootPayload"); }
};
