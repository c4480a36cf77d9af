/*
 * Returns the GS_VERSION macro's string, fixed at compile time.
 */
#include "WrapperPackageInfo.h"

QString WrapperPackageInfo::getVersion() const {
    return QStringLiteral(GS_VERSION);
}
