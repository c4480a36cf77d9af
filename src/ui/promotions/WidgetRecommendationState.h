#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <memory>

class EventBusSubscriber;

// A dish card's background: the colour read from the dish picture (or fixed by the design), which
// arrives once the picture has been processed.
class WidgetRecommendationState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /** @brief The dish picture's address. */
    Q_PROPERTY(QString imageUrl MEMBER m_imageUrl WRITE setImageUrl NOTIFY imageUrlChanged)
    /** @brief The picture's address for the image element ("image://dish/..."), empty without a picture. */
    Q_PROPERTY(QString imageSource READ imageSource NOTIFY imageUrlChanged)
    Q_PROPERTY(bool imageRefused READ imageRefused NOTIFY imageUrlChanged)
    /** @brief The card background from the picture or the design; invalid: the preset's colour. */
    Q_PROPERTY(QColor backgroundColor READ backgroundColor NOTIFY backgroundColorChanged)

public:
    explicit WidgetRecommendationState(QObject* parent = nullptr);
    ~WidgetRecommendationState() override;

    void setImageUrl(const QString& url);
    QString imageSource() const;
    bool imageRefused() const;
    QColor backgroundColor() const;

Q_SIGNALS:
    void imageUrlChanged();
    void backgroundColorChanged();

private:
    QString m_imageUrl;
    std::shared_ptr<EventBusSubscriber> m_loadedSubscription;
    std::shared_ptr<EventBusSubscriber> m_designSubscription;
};
