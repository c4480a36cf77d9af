/*
 * Builds a model's text forms from toJson; equals compares the compact form.
 */
#include "JsonSerializableModel.h"

#include "JsonReader.h"

QString JsonSerializableModel::toJsonString() const {
    return QString::fromStdString(JsonReader::dump(toJson()));
}

QString JsonSerializableModel::toString() const {
    return typeName() + QStringLiteral(": ") + toJsonString();
}
