/*
 * A record of two text fields, "from" and "to", kept as given.
 */
#pragma once

#include "DesignRecord.h"

// A value of "category_schedule", carried unchanged.
class TimeInterval : public DesignRecord<TimeInterval> {
public:
    QString from;
    QString to;

    // Gives the visitor each field with its JSON key, "from" first.
    template <typename Self, typename Visit>
    static void forEachField(Self& model, Visit&& visit) {
        visit("from", model.from);
        visit("to", model.to);
    }
    QString typeName() const override { return QStringLiteral("TimeInterval"); }
};
