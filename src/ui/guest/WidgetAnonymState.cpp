/*
 * Builds the anonymous guest's panel texts from the current context's order loyalty. The greeting
 * and loyalty text go through the design's capitalisation. The loyalty text is also split at ASCII
 * digit runs and rebuilt as rich text with those runs coloured. refresh re-reads the context and
 * emits changed, which every property uses as its notification.
 */
#include "WidgetAnonymState.h"

#include "Registry.h"
#include "ServiceAppContext.h"
#include "ServiceHalvexDesign.h"

#include <QRegularExpression>

WidgetAnonymState::WidgetAnonymState(QObject* parent)
    : ContextViewModel(parent) {
    refresh();
}

void WidgetAnonymState::refresh() {
    m_context = di.get<ServiceAppContext>().context();
    Q_EMIT changed();
}

const Loyalty& WidgetAnonymState::loyalty() const {
    // A default Loyalty stands in when there is no context or no order, so the getters read its
    // default-constructed fields and never dereference a null order.
    static const Loyalty none;
    return m_context && m_context->order ? m_context->order->loyalty : none;
}

QList<WidgetAnonymState::Run> WidgetAnonymState::styledTextRuns(const QString& text) {
    static const QRegularExpression digitRun(QStringLiteral("[0-9]+"));
    QList<Run> runs;
    qsizetype from = 0;
    // Example: "Earn 5 points, 10%" gives the runs "Earn ", "5" (digits), " points, ", "10"
    // (digits) and "%". Text before a match, or after the last one, is added only when it is not
    // empty.
    for (const QRegularExpressionMatch& match : digitRun.globalMatch(text)) {
        if (match.capturedStart() > from)
            runs.push_back({text.mid(from, match.capturedStart() - from), false});
        runs.push_back({match.captured(), true});
        from = match.capturedEnd();
    }
    if (from < text.size())
        runs.push_back({text.mid(from), false});
    return runs;
}

bool WidgetAnonymState::shown() const {
    return m_context && !(greeting().isEmpty() && loyaltyText().isEmpty());
}

QString WidgetAnonymState::greeting() const {
    return di.get<ServiceHalvexDesign>().toUpperCaseIfDefault(loyalty().anonymousGreetingText);
}

QString WidgetAnonymState::loyaltyText() const {
    return di.get<ServiceHalvexDesign>().toUpperCaseIfDefault(loyalty().anonymousLoyaltyText);
}

void WidgetAnonymState::setDigitsColor(const QColor& color) {
    if (color == m_digitsColor)
        return;
    m_digitsColor = color;
    Q_EMIT changed();
}

QString WidgetAnonymState::styledLoyaltyText() const {
    QString styled;
    for (const Run& run : styledTextRuns(loyaltyText())) {
        // Escaping happens before the <br> and font tags are added, so markup in the terminal's
        // text shows literally.
        const QString text = run.text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
        styled += run.digits ? QStringLiteral("<font color=\"%1\">%2</font>").arg(m_digitsColor.name(), text)
                             : text;
    }
    return styled;
}
