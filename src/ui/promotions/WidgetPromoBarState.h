#pragma once

#include "DishNameSizeGroup.h"
#include "PromoBarPages.h"

#include <QAbstractListModel>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>
#include <memory>

class EventBusSubscriber;

// The promotions bar's pages from the current context: the order's recommendations in groups of
// four, then its promotions whose picture has not failed, one a page. A new context updates only
// the pages that differ. Each recommendations page lists its dishes with their texts and their
// cards' places in `dishArea`; all dish names share `dishNameSize`.
class WidgetPromoBarState : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    /** @brief Number of pages. */
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    /** @brief The bar has exactly one promotion. */
    Q_PROPERTY(bool singlePromotion READ singlePromotion NOTIFY countChanged)
    /** @brief The room of a recommendations page, in pixels (the view sets it). */
    Q_PROPERTY(QSizeF dishArea MEMBER m_dishArea WRITE setDishArea NOTIFY dishAreaChanged)
    /** @brief Grows with every change of a page, for views that read pages with pageAt. */
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)
    /** @brief The font size of every dish name in the bar. */
    Q_PROPERTY(double dishNameSize READ dishNameSize NOTIFY dishNameSizeChanged)

public:
    enum Role {
        IsPromotionRole = Qt::UserRole + 1,
        PromotionNameRole,
        PromotionTagsRole,
        PromotionTitleTagsRole,
        PromotionImageUrlRole,
        PromotionImageSourceRole,
        DishesRole,
    };

    explicit WidgetPromoBarState(QObject* parent = nullptr);
    ~WidgetPromoBarState() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // A promotion's picture cannot be shown: logged, and the promotion leaves the bar (and the context's
    // promotions) with the context change announced next.
    Q_INVOKABLE void onPromotionImageFailed(const QString& url, const QString& error);

    // The roles of one page by name (an endless pager shows page p mod count).
    Q_INVOKABLE QVariantMap pageAt(int row) const;

    int count() const { return int(m_pages.size()); }
    int revision() const { return m_revision; }
    bool singlePromotion() const;
    void setDishArea(QSizeF area);
    double dishNameSize() const { return m_dishNameSize; }

    // The card of each dish on a page of `count` in `area`, with the bar's gaps.
    QList<QRectF> cardRects(int count, QSizeF area) const;
    // The measures inside a dish card of `size`: u = width / 176.
    struct CardLayout {
        double unit;
        double padding;
        double pictureHeight;
        double priceSize;
        QSizeF nameBox;
    };
    static CardLayout cardLayout(QSizeF size, bool single);
    // The dish name as shown and the box it may fill on a card of `card` size.
    static DishNameSizeGroup::Name dishName(const Recommendation& dish, QSizeF card, bool single);
    // The dish name's font (family, weight and width; the size is the group's).
    static QFont dishNameFont();
    // The size and price row's font at `size` pixels.
    static QFont priceFont(double size);

Q_SIGNALS:
    void countChanged();
    void revisionChanged();
    void dishAreaChanged();
    void dishNameSizeChanged();

private:
    static QString webPicture(const QString& url);
    void initAllItems();
    // The shared name size again; every page's dishes are announced when it or the cards changed.
    void updateDishes(bool cardsChanged);
    QVariantList dishesOf(const PromoBarPage& page) const;

    QList<PromoBarPage> m_pages;
    QSizeF m_dishArea;
    double m_dishNameSize = DishNameSizeGroup::minSize;
    int m_revision = 0;
    std::shared_ptr<EventBusSubscriber> m_designSubscription;
};
