/*
 * Holds three Firebase identifiers as plain strings under their JSON keys, with no checks or
 * conversion of their values.
 */
#pragma once

#include "DesignRecord.h"

// Firebase identifiers of the brand's other applications, carried unchanged.
class FirebaseConfig : public DesignRecord<FirebaseConfig> {
public:
    QString androidPackageName;
    QString iosAppId;
    QString iosBundleId;

    // Self is deduced as a const or non-const FirebaseConfig, so this single key list serves
    // callers that only read the fields and callers that assign them; a field left out here is
    // neither read nor written.
    template <typename Self, typename Visit>
    static void forEachField(Self& model, Visit&& visit) {
        visit("android_package_name", model.androidPackageName);
        visit("ios_app_id", model.iosAppId);
        visit("ios_bundle_id", model.iosBundleId);
    }
    QString typeName() const override { return QStringLiteral("FirebaseConfig"); }
};
