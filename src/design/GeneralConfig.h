/*
 * Holds the brand-wide application settings under their JSON keys, together with the nested design
 * configuration and Firebase data. Fields held as std::optional tell an absent value apart from an
 * empty one, unlike the plain QString fields.
 */
#pragma once

#include "DesignConfig.h"
#include "DesignRecord.h"
#include "FirebaseConfig.h"

// Settings of the brand's applications; the guest screen uses its design configuration "config".
class GeneralConfig : public DesignRecord<GeneralConfig> {
public:
    QString title;
    QString slug;
    QString icon;
    QString iconBackgroundColor;
    QString appstoreAppId;
    QString googlePlayAppId;
    QString appGalleryAppId;
    QString intercomAppId;
    QString intercomIosApiKey;
    QString intercomAndroidApiKey;
    QString deepLinkSchema;
    QString vendorVersion;
    QString miniappAuthUrl;
    DesignConfig config;
    // Present or absent as a whole; when present, its three identifiers are kept as FirebaseConfig
    // holds them.
    std::optional<FirebaseConfig> firebaseConfig;
    std::optional<QString> googleServicesConfig;
    std::optional<QString> googleServiceInfo;
    std::optional<QString> agconnectServices;

    // The order of these calls is the order fields are visited in; a field left out is neither
    // read nor written under its key.
    template <typename Self, typename Visit>
    static void forEachField(Self& c, Visit&& visit) {
        visit("title", c.title);
        visit("slug", c.slug);
        visit("icon", c.icon);
        visit("icon_background_color", c.iconBackgroundColor);
        visit("appstore_app_id", c.appstoreAppId);
        visit("google_play_app_id", c.googlePlayAppId);
        visit("app_gallery_app_id", c.appGalleryAppId);
        visit("intercom_app_id", c.intercomAppId);
        visit("intercom_ios_api_key", c.intercomIosApiKey);
        visit("intercom_android_api_key", c.intercomAndroidApiKey);
        visit("deep_link_schema", c.deepLinkSchema);
        visit("vendor_version", c.vendorVersion);
        visit("miniapp_auth_url", c.miniappAuthUrl);
        visit("config", c.config);
        visit("firebase_config", c.firebaseConfig);
        visit("google_services_config", c.googleServicesConfig);
        visit("google_service_info", c.googleServiceInfo);
        visit("agconnect_services", c.agconnectServices);
    }

    QString typeName() const override { return QStringLiteral("GeneralConfig"); }
};
