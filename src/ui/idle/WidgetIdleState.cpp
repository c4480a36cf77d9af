#include "WidgetIdleState.h"

#include "EventAppContextChanged.h"
#include "Log.h"
#include "Registry.h"
#include "ServiceAppContext.h"
#include "ServiceDishImages.h"
#include "ToolsEventBus.h"

#include <QTimer>

WidgetIdleState::WidgetIdleState(QObject* parent)
    : ContextViewModel(parent) {
    refresh();
}

void WidgetIdleState::refresh() {
    const QStringList images = di.get<ServiceAppContext>().getGreetingPromoImages();
    if (images == m_images)
        return;
    m_images = images;
    Q_EMIT changed();
}

QString WidgetIdleState::source(const QString& url) const {
    return ServiceDishImages::pictureSource(url);
}

void WidgetIdleState::dropFailed() {
    refresh();
    // With no picture left the home screen shows the order layout instead. It is told on the next
    // turn of the event loop, as choosing the layout destroys this view.
    if (m_images.isEmpty())
        QTimer::singleShot(0, [] { di.get<ToolsEventBus>().post(EventAppContextChanged()); });
}

void WidgetIdleState::onPageImageError(const QString& url, const QString& error) {
    logE(QStringLiteral("errorWidget %1").arg(url), error);
    // The picture source may have counted the failure already, with its cause.
    di.get<ServiceAppContext>().addFailedImageUrl(url);
    QTimer::singleShot(0, this, &WidgetIdleState::dropFailed);
}
