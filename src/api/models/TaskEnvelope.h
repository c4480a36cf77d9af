#pragma once

#include "JsonReader.h"

// The fields every task carries, whether the terminals service reports it or the POS plug-in
// sends it through the broker. The service's answers must carry them all; a broker message may
// leave any out, and the missing ones read as empty.
struct TaskEnvelope {
    enum class Missing { Fails, ReadsEmpty };

    QString id;
    QString terminalId;
    QString componentKey;
    qint64 relativeExpiration = 0;
    QString method;

    void readEnvelope(const JsonReader& reader, Missing missing) {
        const auto text = [&](const char* key) {
            return missing == Missing::Fails ? reader.string(key)
                                             : reader.optionalString(key).value_or(QString());
        };
        id = text("id");
        terminalId = text("terminal_id");
        componentKey = text("component_key");
        relativeExpiration = missing == Missing::Fails
                                 ? reader.integer("relative_expiration")
                                 : reader.optionalInteger("relative_expiration").value_or(0);
        method = text("method");
    }
    void writeEnvelope(Json& json) const {
        json["id"] = id.toStdString();
        json["terminal_id"] = terminalId.toStdString();
        json["component_key"] = componentKey.toStdString();
        json["relative_expiration"] = relativeExpiration;
        json["method"] = method.toStdString();
    }
};
