/*
 * Tracks a dish card's picture address and tells the view when its background colour may have
 * changed: on a new address, when a load of that same picture is reported on the event bus, and on
 * a design update. The colour itself is read from ServiceDishImages on demand, so each signal only
 * asks the view to read it again.
 */
#include "WidgetRecommendationState.h"

#include "EventDesignUpdate.h"
#include "EventDishImageLoaded.h"
#include "Registry.h"
#include "ServiceDishImages.h"
#include "ToolsEventBus.h"

WidgetRecommendationState::WidgetRecommendationState(QObject* parent)
    : QObject(parent) {
    auto& bus = di.get<ToolsEventBus>();
    m_loadedSubscription = bus.subscribe<EventDishImageLoaded>([this](const EventDishImageLoaded& event) {
        // Loads of other pictures are ignored; only the address this card shows triggers a new
        // read.
        if (event.url == m_imageUrl)
            Q_EMIT backgroundColorChanged();
    });
    m_designSubscription = bus.subscribe<EventDesignUpdate>(
        [this](const EventDesignUpdate&) { Q_EMIT backgroundColorChanged(); });
}

WidgetRecommendationState::~WidgetRecommendationState() {
    // Both callbacks capture this, so they are removed from the bus together with the object.
    m_loadedSubscription->unsubscribe();
    m_designSubscription->unsubscribe();
}

void WidgetRecommendationState::setImageUrl(const QString& url) {
    if (url == m_imageUrl)
        return;
    m_imageUrl = url;
    Q_EMIT imageUrlChanged();
    Q_EMIT backgroundColorChanged();
}

// Only a web address reaches the picture loader: another one is refused before any request, as a
// picture that failed.
QString WidgetRecommendationState::imageSource() const {
    // An empty address and a refused one both give an empty source, so the image element requests
    // nothing.
    return imageRefused() || m_imageUrl.isEmpty() ? QString() : QStringLiteral("image://dish/") + m_imageUrl;
}

bool WidgetRecommendationState::imageRefused() const {
    return !m_imageUrl.isEmpty() && !ServiceDishImages::isWebAddress(QUrl(m_imageUrl));
}

QColor WidgetRecommendationState::backgroundColor() const {
    // While the service has no colour for the address, an invalid QColor is returned.
    return di.get<ServiceDishImages>().getColor(m_imageUrl).value_or(QColor());
}
