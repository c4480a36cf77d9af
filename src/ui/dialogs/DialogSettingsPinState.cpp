#include "DialogSettingsPinState.h"

#include "AppTranslates.h"
#include "Registry.h"
#include "ScreenHomeLink.h"
#include "ToolsNavigator.h"

DialogSettingsPinState::DialogSettingsPinState(QObject* parent)
    : QObject(parent)
    , m_lifecycleState(QGuiApplication::applicationState()) {
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            &DialogSettingsPinState::onApplicationStateChanged);
}

QString DialogSettingsPinState::filter(const QString& typed) {
    QString digits;
    for (const QChar c : typed) {
        if (digits.size() == length)
            break;
        if (c >= u'0' && c <= u'9')
            digits += c;
    }
    return digits;
}

QString DialogSettingsPinState::setInput(const QString& typed) {
    const QString kept = filter(typed);
    if (kept != m_text) {
        m_text = kept;
        setErrorText({});
        Q_EMIT textChanged();
    }
    return m_text;
}

void DialogSettingsPinState::confirm() {
    // A PIN of another length than four can never be entered: such settings stay closed.
    if (m_text.size() == length && m_text == di.get<ScreenHomeLink>().settingsPin()) {
        di.get<ToolsNavigator>().close(m_routeId, QStringLiteral("true"));
        return;
    }
    setErrorText(AppTranslates::toString(AppTranslates::Key::settingsPinErrorCode));
}

QStringList DialogSettingsPinState::cells() const {
    QStringList cells;
    for (int i = 0; i < length; ++i)
        cells.push_back(i < m_text.size() ? QStringLiteral("•") : QString());
    return cells;
}

QStringList DialogSettingsPinState::bars() const {
    QStringList bars;
    for (int i = 0; i < length; ++i) {
        if (i < m_text.size())
            bars.push_back(QStringLiteral("entered"));
        else if (i == m_text.size())
            bars.push_back(QStringLiteral("next"));
        else
            bars.push_back(QStringLiteral("empty"));
    }
    return bars;
}

void DialogSettingsPinState::setErrorText(const QString& text) {
    if (m_errorText == text)
        return;
    m_errorText = text;
    Q_EMIT errorTextChanged();
}

// Coming back to the foreground gives the input the focus again (the keyboard returns), except
// right after a passing interruption (inactive, then active again).
void DialogSettingsPinState::onApplicationStateChanged(Qt::ApplicationState state) {
    if (m_lifecycleState == Qt::ApplicationInactive && state == Qt::ApplicationActive)
        return;
    if (state == Qt::ApplicationActive)
        Q_EMIT refocusRequested();
    m_lifecycleState = state;
}
