/*
 * Derives the identified client's panel from the context's order: the name, the point balance and
 * the message under the divider. refresh stores the new context and emits changed, and every
 * property is then re-read together.
 */
#include "WidgetClientState.h"

#include "AppTranslates.h"
#include "Registry.h"
#include "ServiceHalvexDesign.h"
#include "ToolsMapper.h"

WidgetClientState::WidgetClientState(QObject* parent)
    : ContextViewModel(parent) {
    refresh();
}

void WidgetClientState::refresh() {
    m_context = context();
    Q_EMIT changed();
}

bool WidgetClientState::showRecommendationsTitle(const Loyalty& loyalty) {
    return !loyalty.recommendations.isEmpty() && loyalty.promotions.isEmpty();
}

int WidgetClientState::panelHeight() const {
    // Example: with no greeting message, two recommendations and no promotions, the result is the
    // tall 208. With no message and a promotion, it is 100.
    const bool tall = !loyalty().clientGreetingMessage.isEmpty() || showRecommendationsTitle(loyalty());
    return tall ? 208 : 100;
}

QString WidgetClientState::greeting() const {
    return AppTranslates::toString(AppTranslates::Key::profileGreeting);
}

QString WidgetClientState::name() const {
    const auto& client = orderOf(*m_context).client;
    return client ? di.get<ServiceHalvexDesign>().toUpperCaseIfDefault(client->name) : QString();
}

QString WidgetClientState::pointsLabel() const {
    return AppTranslates::toString(AppTranslates::Key::pluralBonusZero);
}

QString WidgetClientState::pointsText() const {
    return ToolsMapper::roundPrice_optionalDot(double(loyalty().clientPointsTotal));
}

QString WidgetClientState::message() const {
    // Whenever showRecommendationsTitle holds, the recommendations title takes the place of the
    // terminal's greeting message.
    const QString text = showRecommendationsTitle(loyalty())
                             ? AppTranslates::toString(AppTranslates::Key::recommendationsTitle)
                             : loyalty().clientGreetingMessage;
    return di.get<ServiceHalvexDesign>().toUpperCaseIfDefault(text);
}
