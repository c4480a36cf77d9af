#pragma once

#include "ContextViewModel.h"

#include <QtQml/qqmlregistration.h>

// The identified client's panel: greeting and name, the point balance when the programme earns
// points, and below a divider the terminal's message, or the recommendations title when the order
// has recommendations but no promotions.
class WidgetClientState : public ContextViewModel {
    Q_OBJECT
    QML_ELEMENT
    /** @brief False when the order has no client: the panel shows nothing. */
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    /** @brief The panel's height in reference units: 208 with a message, else 100. */
    Q_PROPERTY(int panelHeight READ panelHeight NOTIFY changed)
    Q_PROPERTY(QString greeting READ greeting NOTIFY changed)
    /** @brief The client's name, in capitals unless the design turns them off. */
    Q_PROPERTY(QString name READ name NOTIFY changed)
    /** @brief The point balance is shown (the programme earns points). */
    Q_PROPERTY(bool showPoints READ showPoints NOTIFY changed)
    Q_PROPERTY(QString pointsLabel READ pointsLabel NOTIFY changed)
    /** @brief The balance, "12 500" with a no-break space. */
    Q_PROPERTY(QString pointsText READ pointsText NOTIFY changed)
    /** @brief The message under the divider, in capitals unless the design turns them off; empty: no divider,
     * no message. */
    Q_PROPERTY(QString message READ message NOTIFY changed)

public:
    explicit WidgetClientState(QObject* parent = nullptr);

    // At least one recommendation and no promotion.
    static bool showRecommendationsTitle(const Loyalty& loyalty);

    bool shown() const { return orderOf(*m_context).client.has_value(); }
    int panelHeight() const;
    QString greeting() const;
    QString name() const;
    bool showPoints() const { return loyalty().bonusEarnEnabled; }
    QString pointsLabel() const;
    QString pointsText() const;
    QString message() const;

Q_SIGNALS:
    void changed();

protected:
    void refresh() override;

private:
    const Loyalty& loyalty() const { return orderOf(*m_context).loyalty; }

    std::shared_ptr<const AppContext> m_context;
};
