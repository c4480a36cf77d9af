/*
 * Keeps the PIN input as at most four digits, derives the cells and bars from its length, and on
 * confirm compares it with ScreenHomeLink's settings PIN. Failures go to PinAttempts, which keeps
 * the count and the lock end in storage and answers the lock-out left. updateLock reads that,
 * re-announces the error text and re-arms a single-shot timer, so the countdown in errorText
 * refreshes on each second until the lock ends. The constructor calls it at once, so a lock still
 * running from earlier shows as soon as the prompt opens.
 */
#include "DialogSettingsPinState.h"

#include "AppTranslates.h"
#include "Log.h"
#include "Registry.h"
#include "ScreenHomeLink.h"
#include "ToolsNavigator.h"
#include "UiTimings.h"
#include "WidgetAlertState.h"

namespace {
PinAttempts::Periods lockoutPeriods() {
    const auto& timings = di.get<UiTimings>();
    // The first lock-out period and the longest one it may grow to.
    return {timings.pinLockout, timings.pinLockoutLongest};
}

// Whole seconds left, rounded up so that "0:00" is never shown.
QString timeLeft(std::chrono::milliseconds left) {
    // 1500 ms left gives (1500 + 999) / 1000 = 2 seconds; 1 ms left still gives 1.
    return WidgetAlertState::formatCountdown(int((left.count() + 999) / 1000));
}
} // namespace

DialogSettingsPinState::DialogSettingsPinState(QObject* parent)
    : QObject(parent)
    , m_attempts(lockoutPeriods())
    , m_lifecycleState(QGuiApplication::applicationState()) {
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            &DialogSettingsPinState::onApplicationStateChanged);
    m_lockTick.setSingleShot(true);
    connect(&m_lockTick, &QTimer::timeout, this, &DialogSettingsPinState::updateLock);
    updateLock();
}

QString DialogSettingsPinState::filter(const QString& typed) {
    QString digits;
    for (const QChar c : typed) {
        // Checked before appending, so four kept digits end the scan; skipped characters do not
        // count. "1a2 3456" keeps "1234".
        if (digits.size() == length)
            break;
        if (c >= u'0' && c <= u'9')
            digits += c;
    }
    return digits;
}

QString DialogSettingsPinState::setInput(const QString& typed) {
    const QString kept = filter(typed);
    // Only a real change clears the error and signals: a letter typed after "12" still gives "12",
    // and the error stays shown.
    if (kept != m_text) {
        m_text = kept;
        setErrorText({});
        Q_EMIT textChanged();
    }
    return m_text;
}

void DialogSettingsPinState::confirm() {
    // The lock is read afresh, since the stored state may have changed since the last tick.
    updateLock();
    if (isLocked())
        return;
    // A PIN of another length than four can never be entered: such settings stay closed.
    if (m_text.size() == length && m_text == di.get<ScreenHomeLink>().settingsPin()) {
        // Clears the stored failures and lock, so the next wrong PIN starts the count again.
        m_attempts.succeed();
        di.get<ToolsNavigator>().close(m_routeId, QStringLiteral("true"));
        return;
    }
    // Set before a lock starts; while locked, errorText shows the countdown instead, and this text
    // returns once the lock ends.
    setErrorText(AppTranslates::toString(AppTranslates::Key::settingsPinErrorCode));
    const auto lockout = m_attempts.fail();
    // A zero lock-out means the failure was within the free attempts: only the error text shows.
    if (lockout.count() > 0) {
        logI(QStringLiteral("DialogSettingsPin: wrong PIN, attempts in a row[%1], locked for[%2 ms]")
                 .arg(m_attempts.failures())
                 .arg(lockout.count()));
        // Starts the countdown and announces the lock text at once, without waiting for the next
        // confirm.
        updateLock();
    }
}

QString DialogSettingsPinState::errorText() const {
    if (isLocked())
        return AppTranslates::toString(AppTranslates::Key::settingsPinLocked, {timeLeft(m_lockLeft)});
    return m_errorText;
}

// The next tick comes when the shown second changes.
void DialogSettingsPinState::updateLock() {
    m_lockLeft = m_attempts.lockLeft();
    Q_EMIT errorTextChanged();
    if (isLocked())
        m_lockTick.start(int(m_lockLeft.count() % 1000 == 0 ? 1000 : m_lockLeft.count() % 1000));
}

QStringList DialogSettingsPinState::cells() const {
    QStringList cells;
    // "12" gives "•", "•", "", "".
    for (int i = 0; i < length; ++i)
        cells.push_back(i < m_text.size() ? QStringLiteral("•") : QString());
    return cells;
}

QStringList DialogSettingsPinState::bars() const {
    QStringList bars;
    for (int i = 0; i < length; ++i) {
        // "12" gives entered, entered, next, empty; with four digits no bar is "next".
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
    // Returning here leaves the stored state inactive, so only the first return from inactive is
    // skipped.
    if (m_lifecycleState == Qt::ApplicationInactive && state == Qt::ApplicationActive)
        return;
    if (state == Qt::ApplicationActive)
        Q_EMIT refocusRequested();
    m_lifecycleState = state;
}
