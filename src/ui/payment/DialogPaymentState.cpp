/*
 * Backs the payment card from each context. refresh keeps the context and always emits changed,
 * and every property reads the order through it. showPointsFor and messageFor are static and take
 * the order as an argument.
 */
#include "DialogPaymentState.h"

#include "AppTranslates.h"

DialogPaymentState::DialogPaymentState(QObject* parent)
    : ContextViewModel(parent) {
    refresh();
}

void DialogPaymentState::refresh() {
    m_context = context();
    Q_EMIT changed();
}

bool DialogPaymentState::showPointsFor(const Order& order) {
    // All three conditions are needed: 0.5 points earned, or no client, means no points line.
    return order.isPayed() && order.loyalty.orderPointsEarned >= 1 && order.client.has_value();
}

QString DialogPaymentState::messageFor(const Order& order) {
    using Key = AppTranslates::Key;
    if (!order.isPayed())
        return AppTranslates::toString(Key::dialogPaymentMessage);
    if (order.client && !order.client->name.isEmpty()) {
        // Only the first "%s" is the name; a text without one is shown as it is.
        QString text = AppTranslates::toString(Key::dialogPaymentSuccessMessageClientName);
        // replace swaps only the two characters of the first "%s"; any later "%s" is left as
        // written.
        const qsizetype at = text.indexOf(QStringLiteral("%s"));
        return at < 0 ? text : text.replace(at, 2, order.client->name);
    }
    return AppTranslates::toString(Key::dialogPaymentSuccessMessageAnonym);
}

QString DialogPaymentState::title() const {
    return AppTranslates::toUpperCaseIfDefault(paid() ? AppTranslates::Key::dialogPaymentSuccessTitle
                                                      : AppTranslates::Key::dialogPaymentTitle);
}

QString DialogPaymentState::pointsFigure() const {
    return QStringLiteral("+%1").arg(order().loyalty.orderPointsEarned);
}

QString DialogPaymentState::pointsWord() const {
    // The cast truncates the points, so 2.7 earned points are counted as 2 when choosing the word.
    return AppTranslates::pluralBonus(int(order().loyalty.orderPointsEarned)).toLower();
}
