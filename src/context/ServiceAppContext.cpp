/*
 * Keeps the current app context and the pictures that lately failed to load, and posts
 * EventAppContextChanged when the views must rebuild. The picture lists are served from the
 * context, capped at maxPicturesPerList, with failed greeting images and promotions left out. A
 * single-shot timer is armed for the earliest back-off end; when it fires, announceExpiredFailures
 * posts the event and scheduleExpiry arms it again. Every time check reads m_now, which setClock
 * can replace.
 */
#include "ServiceAppContext.h"

#include "EventAppContextChanged.h"
#include "Log.h"
#include "Registry.h"
#include "ToolsEventBus.h"

#include <QTimer>

ServiceAppContext::ServiceAppContext()
    : m_expiry(std::make_unique<QTimer>()) {
    m_expiry->setSingleShot(true);
    QObject::connect(m_expiry.get(), &QTimer::timeout, [this] { announceExpiredFailures(); });
}

ServiceAppContext::~ServiceAppContext() = default;

void ServiceAppContext::setContext(AppContext context) {
    // A fresh const object each time, so a reader still holding the previous pointer keeps an
    // unchanged context.
    m_context = std::make_shared<const AppContext>(std::move(context));
    // Counts what lies past the cap: 53 greeting images give 3, 20 give 0.
    const auto over = [](qsizetype size) { return std::max<qsizetype>(0, size - maxPicturesPerList); };
    const qsizetype images = over(m_context->greetingPromoImages.size());
    const qsizetype promotions = m_context->order ? over(m_context->order->loyalty.promotions.size()) : 0;
    const qsizetype dishes = m_context->order ? over(m_context->order->loyalty.recommendations.size()) : 0;
    if (images + promotions + dishes > 0)
        logI(QStringLiteral("Pictures left out beyond the first %1 of a list: greeting images[%2] "
                            "promotions[%3] recommendations[%4]")
                 .arg(maxPicturesPerList)
                 .arg(images)
                 .arg(promotions)
                 .arg(dishes));
    di.get<ToolsEventBus>().post(EventAppContextChanged());
}

void ServiceAppContext::clear() {
    m_context.reset();
    // Another terminal's pictures are no business of the next pairing.
    m_failedImages.clear();
    m_expiry->stop();
    // With the timer stopped and nothing pending, no event follows for pictures of the forgotten
    // context.
    m_pendingExpiry.reset();
}

QStringList ServiceAppContext::failedImageUrls() const {
    return m_failedImages.hidden(m_now());
}

bool ServiceAppContext::addFailedImageUrl(const QString& url, ImageFailures::Cause cause) {
    if (!m_failedImages.add(url, cause, m_now()))
        return false;
    scheduleExpiry();
    return true;
}

bool ServiceAppContext::isImageFailed(const QString& url) const {
    return m_failedImages.isHidden(url, m_now());
}

std::optional<ImageFailures::Cause> ServiceAppContext::imageFailure(const QString& url) const {
    return m_failedImages.hiddenBy(url, m_now());
}

QStringList ServiceAppContext::getGreetingPromoImages() const {
    QStringList images;
    if (!m_context)
        return images;
    const auto now = m_now();
    // The time is read once, so every address is judged at the same instant.
    for (const QString& url : m_context->greetingPromoImages.mid(0, maxPicturesPerList))
        if (!m_failedImages.isHidden(url, now))
            images.append(url);
    return images;
}

QList<Promotion> ServiceAppContext::getPromotions() const {
    QList<Promotion> promotions;
    if (!m_context || !m_context->order)
        return promotions;
    const auto now = m_now();
    for (const Promotion& promotion : m_context->order->loyalty.promotions.mid(0, maxPicturesPerList))
        if (!m_failedImages.isHidden(promotion.imageUrl, now))
            promotions.append(promotion);
    return promotions;
}

QList<Recommendation> ServiceAppContext::getRecommendations() const {
    if (!m_context || !m_context->order)
        return {};
    // Unlike the other two lists, failed pictures are not filtered out here.
    return m_context->order->loyalty.recommendations.mid(0, maxPicturesPerList);
}

void ServiceAppContext::setClock(std::function<Clock::time_point()> now) {
    m_now = std::move(now);
    announceExpiredFailures();
}

void ServiceAppContext::announceExpiredFailures() {
    // When the pending time is still ahead on the clock in use, nothing is posted and the timer is
    // only armed again.
    if (m_pendingExpiry && *m_pendingExpiry <= m_now()) {
        m_pendingExpiry.reset();
        di.get<ToolsEventBus>().post(EventAppContextChanged());
    }
    scheduleExpiry();
}

void ServiceAppContext::scheduleExpiry() {
    const auto next = m_failedImages.nextExpiry(m_now());
    if (!next) {
        m_expiry->stop();
        return;
    }
    // An armed timer due no later than the next expiry is kept; a later or stopped one is rearmed.
    if (m_pendingExpiry && *m_pendingExpiry <= *next && m_expiry->isActive())
        return;
    m_pendingExpiry = next;
    // Rounded up to whole milliseconds so the timer never fires before the expiry; a time already
    // past waits 0.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*next - m_now());
    m_expiry->start(std::max(wait, std::chrono::milliseconds(0)));
}
