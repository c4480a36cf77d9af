#pragma once

#include <QString>

// Where a placeholder picture named by the design configuration comes from (the avatar, dish and
// promotion placeholders): the build's asset "assets/images/{last path segment}", or, while the build
// configuration comes from the configuration service, the picture on that service's host.
class DesignPlaceholder {
public:
    // "assets/images/" and the value's last "/"-separated segment.
    static QString assetPath(const QString& value);
    // The picture's address for the views: the asset as "qrc:/assets/images/…", or, with
    // `useBackEndConfig` and a `debugUrl` that has a host, the value completed with "https://{host}".
    static QString source(const QString& value, bool useBackEndConfig, const QString& debugUrl);
};
