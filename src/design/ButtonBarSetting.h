/*
 * One button bar item: a link text and labels kept as raw JSON, passed to the visitor under "link"
 * and "labels".
 */
#pragma once

#include "DesignRecord.h"

// An item of "button_bar_settings", carried unchanged.
class ButtonBarSetting : public DesignRecord<ButtonBarSetting> {
public:
    QString link;
    std::optional<Json> labels;

    template <typename Self, typename Visit>
    static void forEachField(Self& model, Visit&& visit) {
        visit("link", model.link);
        visit("labels", model.labels);
    }
    QString typeName() const override { return QStringLiteral("ButtonBarSetting"); }
};
