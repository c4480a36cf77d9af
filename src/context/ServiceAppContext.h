#pragma once

#include "AppContext.h"

#include <memory>

// Holds the one current app context and announces each new one with EventAppContextChanged.
// Views read it at every rebuild and keep no copy.
class ServiceAppContext {
public:
    // Absent at start, after clear() and until the first context arrives.
    std::shared_ptr<const AppContext> context() const { return m_context; }
    // Replaces the context as a whole and posts one EventAppContextChanged, also for an equal context.
    void setContext(AppContext context);
    // Forgets the context (on unpairing); posts nothing.
    void clear() { m_context.reset(); }

    // Image addresses that failed to load in the views; only ever grows.
    const QStringList& failedImageUrls() const { return m_failedImageUrls; }
    // False when the address was already known.
    bool addFailedImageUrl(const QString& url);

    // The idle screen's promo images without those that failed, in order.
    QStringList getGreetingPromoImages() const;
    // The order's promotions without those whose picture failed, in order.
    QList<Promotion> getPromotions() const;

private:
    std::shared_ptr<const AppContext> m_context;
    QStringList m_failedImageUrls;
};
