#pragma once

#include "TextItemType.h"

#include <QString>

// One styled run of rich text.
struct TextItem {
    QString text;
    TextItemType type = TextItemType::text;
    // The target of a link run.
    QString args;

    // "TextItem(text[...] type[TextItemType....] args[...])"
    QString toString() const {
        return QStringLiteral("TextItem(text[%1] type[%2] args[%3])")
            .arg(text, TextItemTypes::toString(type), args);
    }
    bool operator==(const TextItem&) const = default;
};
