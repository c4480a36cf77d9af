#pragma once

#include "JsonSerializableModel.h"

#include <QString>

// Texts of the design log lines.
namespace DesignFormat {
// A floating-point figure as the design log lines show it: "1080.0", "1.40625", "1.3333333333333333".
QString number(double value);
// Compact JSON with the values of keys whose names contain "key", "secret", "token" or "password"
// masked, so a configuration can be logged.
QString forLog(const Json& json);
// The same masking on a text that may not be JSON at all.
QString forLog(const QString& text);
} // namespace DesignFormat
