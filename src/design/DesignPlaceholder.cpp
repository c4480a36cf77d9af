/*
 * Maps a placeholder value to a resource address, or to an address on the debug URL's host.
 */
#include "DesignPlaceholder.h"

#include "ToolsHalvex.h"

#include <QUrl>

QString DesignPlaceholder::assetPath(const QString& value) {
    // section(-1) keeps the text after the last "/": "a/b/c.png" gives "c.png", and a value with
    // no "/" is kept whole.
    return QStringLiteral("assets/images/") + value.section(QLatin1Char('/'), -1);
}

QString DesignPlaceholder::source(const QString& value, bool useBackEndConfig, const QString& debugUrl) {
    const QString host = QUrl(debugUrl).host();
    if (useBackEndConfig && !host.isEmpty())
        return ToolsHalvex::useGlobalLinkIfNeed(value, QStringLiteral("https://") + host,
                                                ToolsHalvex::LinkForm::application);
    return QStringLiteral("qrc:/") + assetPath(value);
}
