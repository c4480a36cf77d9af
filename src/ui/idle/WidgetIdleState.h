#pragma once

#include "ContextViewModel.h"

#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The idle carousel's pictures: the context's greeting promo images without those that failed. A
// picture that cannot be shown is logged and left out until its back-off is over, so the carousel
// and its indicator shrink by one.
class WidgetIdleState : public ContextViewModel {
    Q_OBJECT
    QML_ELEMENT
    /** @brief Picture addresses in the order received. */
    Q_PROPERTY(QStringList images READ images NOTIFY changed)

public:
    explicit WidgetIdleState(QObject* parent = nullptr);

    QStringList images() const { return m_images; }
    // What the image element loads for a picture address.
    Q_INVOKABLE QString source(const QString& url) const;

    // A page's picture failed: logged as "errorWidget {url}"; the carousel drops it on the next turn
    // of the event loop.
    Q_INVOKABLE void onPageImageError(const QString& url, const QString& error);

Q_SIGNALS:
    void changed();

protected:
    void refresh() override;

private:
    void dropFailed();

    QStringList m_images;
};
