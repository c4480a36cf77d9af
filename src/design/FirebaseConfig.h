#pragma once

#include "DesignJson.h"

// Firebase identifiers of the brand's other applications, carried unchanged.
class FirebaseConfig : public JsonSerializableModel {
public:
    QString androidPackageName;
    QString iosAppId;
    QString iosBundleId;

    static FirebaseConfig fromJson(const JsonReader& reader) {
        FirebaseConfig model;
        DesignJson::read(reader, "android_package_name", model.androidPackageName);
        DesignJson::read(reader, "ios_app_id", model.iosAppId);
        DesignJson::read(reader, "ios_bundle_id", model.iosBundleId);
        return model;
    }
    Json toJson() const override {
        Json json = Json::object();
        json["android_package_name"] = androidPackageName.toStdString();
        json["ios_app_id"] = iosAppId.toStdString();
        json["ios_bundle_id"] = iosBundleId.toStdString();
        return json;
    }
    QString typeName() const override { return QStringLiteral("FirebaseConfig"); }
};
