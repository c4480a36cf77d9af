#pragma once

#include "ContextViewModel.h"

#include <QtQml/qqmlregistration.h>

// The payment card: while the guest pays, the request with a spinner; once the order is paid, the
// thanks (naming the client when there is one), the points credited and a check mark.
class DialogPaymentState : public ContextViewModel {
    Q_OBJECT
    QML_ELEMENT
    /** @brief The order is paid (closed). */
    Q_PROPERTY(bool paid READ paid NOTIFY changed)
    /** @brief Paid by a client who earned at least one point: the points line is shown. */
    Q_PROPERTY(bool showPoints READ showPoints NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    /** @brief "+150". */
    Q_PROPERTY(QString pointsFigure READ pointsFigure NOTIFY changed)
    /** @brief The word for that many points, in lower case. */
    Q_PROPERTY(QString pointsWord READ pointsWord NOTIFY changed)
    /** @brief The gaps under the title and under the message, in reference units. */
    Q_PROPERTY(int titleGap READ titleGap NOTIFY changed)
    Q_PROPERTY(int messageGap READ messageGap NOTIFY changed)

public:
    explicit DialogPaymentState(QObject* parent = nullptr);

    static bool showPointsFor(const Order& order);
    static QString messageFor(const Order& order);

    bool paid() const { return order().isPayed(); }
    bool showPoints() const { return showPointsFor(order()); }
    QString title() const;
    QString message() const { return messageFor(order()); }
    QString pointsFigure() const;
    QString pointsWord() const;
    int titleGap() const { return showPoints() ? 18 : 10; }
    int messageGap() const { return showPoints() ? 26 : 40; }

Q_SIGNALS:
    void changed();

protected:
    void refresh() override;

private:
    const Order& order() const { return orderOf(*m_context); }

    std::shared_ptr<const AppContext> m_context;
};
