#pragma once

#include "JsonSerializableModel.h"

#include <QString>

// How a decoded value reads in log lines and error keys: maps as "{key: value, …}", lists as
// "[a, b]", texts without quotes, null as "null".
class PrintedForm {
public:
    static QString of(const Json& value);
};
