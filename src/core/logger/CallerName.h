#pragma once

#include <QString>

// "Class.method" from a compiler's function signature, for example
// "QCoro::Task<void> ServiceTerminals::sendSubscribe(QString)" -> "ServiceTerminals.sendSubscribe".
// A lambda keeps its enclosing name followed by ".<anonymous closure>".
QString callerName(const char* signature);
