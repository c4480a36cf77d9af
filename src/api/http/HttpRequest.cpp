#include "HttpRequest.h"

#include <stdexcept>

QString HttpRequest::pathSegment(const QString& value) {
    // "." and ".." would address another path, and no encoding of them survives QUrl.
    if (value.isEmpty() || value == QLatin1String(".") || value == QLatin1String(".."))
        throw std::invalid_argument("not a path segment: \"" + value.toStdString() + '"');
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}
