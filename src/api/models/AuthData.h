/*
 * Maps the token service's answer field by field. toJson writes every key fromJson reads, so the
 * stored copy decodes back to the same values. The three counters default to zero and the rest to
 * empty text.
 */
#pragma once

#include "JsonReader.h"

// The token set of the token service; stored whole as a credential.
class AuthData : public JsonSerializableModel {
public:
    QString accessToken;
    qint64 expiresIn = 0;
    qint64 refreshExpiresIn = 0;
    QString refreshToken;
    QString tokenType;
    qint64 notBeforePolicy = 0;
    QString sessionState;
    QString scope;

    static AuthData fromJson(const JsonReader& reader) {
        AuthData model;
        model.accessToken = reader.string("access_token");
        model.expiresIn = reader.integer("expires_in");
        model.refreshExpiresIn = reader.integer("refresh_expires_in");
        model.refreshToken = reader.string("refresh_token");
        model.tokenType = reader.string("token_type");
        // This key uses hyphens where all others use underscores; fromJson and toJson must keep
        // the same spelling.
        model.notBeforePolicy = reader.integer("not-before-policy");
        model.sessionState = reader.string("session_state");
        model.scope = reader.string("scope");
        return model;
    }
    Json toJson() const override {
        Json json = Json::object();
        // access_token and refresh_token are among the keys SecretMask masks when this JSON is
        // logged.
        json["access_token"] = accessToken.toStdString();
        json["expires_in"] = expiresIn;
        json["refresh_expires_in"] = refreshExpiresIn;
        json["refresh_token"] = refreshToken.toStdString();
        json["token_type"] = tokenType.toStdString();
        json["not-before-policy"] = notBeforePolicy;
        json["session_state"] = sessionState.toStdString();
        json["scope"] = scope.toStdString();
        return json;
    }
    QString typeName() const override { return QStringLiteral("AuthData"); }
};
