#pragma once

#include "Event.h"

#include <QString>

// The background colour of the dish picture at `url` has just been read.
class EventDishImageLoaded : public Event {
public:
    explicit EventDishImageLoaded(QString url)
        : url(std::move(url)) {}
    QString url;
};
