#pragma once

#include "AppContext.h"
#include "ImageFailures.h"

#include <functional>
#include <memory>

class QTimer;

// Holds the one current app context and announces each new one with EventAppContextChanged.
// Views read it at every rebuild and keep no copy.
class ServiceAppContext {
public:
    using Clock = ImageFailures::Clock;
    // A context may list thousands of picture addresses; the lists use the first ones only.
    static constexpr qsizetype maxPicturesPerList = 50;

    ServiceAppContext();
    ~ServiceAppContext();

    // Absent at start, after clear() and until the first context arrives.
    std::shared_ptr<const AppContext> context() const { return m_context; }
    // Replaces the context as a whole and posts one EventAppContextChanged, also for an equal context.
    // Logs once how many picture addresses of its lists are left out.
    void setContext(AppContext context);
    // Forgets the context and the failed pictures (on unpairing); posts nothing.
    void clear();

    // Image addresses hidden now because they failed to load lately, those that failed first first.
    QStringList failedImageUrls() const;
    // Hides the address for its back-off (ImageFailures); false when it was hidden already. Once the
    // back-off is over EventAppContextChanged is posted, so that the views try it again.
    bool addFailedImageUrl(const QString& url, ImageFailures::Cause cause = ImageFailures::Cause::passing);
    bool isImageFailed(const QString& url) const;
    // Why the address is hidden, if it is.
    std::optional<ImageFailures::Cause> imageFailure(const QString& url) const;
    // The picture loaded: a later failure is back-off's first step again.
    void imageLoaded(const QString& url) { m_failedImages.forget(url); }

    // The idle screen's promo images without those that failed, in order.
    QStringList getGreetingPromoImages() const;
    // The order's promotions without those whose picture failed, in order.
    QList<Promotion> getPromotions() const;
    // The order's recommended dishes, in order.
    QList<Recommendation> getRecommendations() const;

    // Replaces the clock the back-offs are measured on (tests); then announces what has expired.
    void setClock(std::function<Clock::time_point()> now);
    // Posts EventAppContextChanged when a back-off has ended since the last look, and waits for the
    // next one.
    void announceExpiredFailures();

private:
    void scheduleExpiry();

    std::shared_ptr<const AppContext> m_context;
    ImageFailures m_failedImages;
    std::function<Clock::time_point()> m_now = [] { return Clock::now(); };
    std::unique_ptr<QTimer> m_expiry;
    std::optional<Clock::time_point> m_pendingExpiry;
};
