#pragma once

#include <QString>

// The application's version, taken from the build.
class WrapperPackageInfo {
public:
    QString getVersion() const;
};
