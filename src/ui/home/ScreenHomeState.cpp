/*
 * Drives the home screen. It runs the start-up bootstrap once on the first frame, handles the
 * staff gestures that reveal settings, and exposes layout and visibility flags read from the
 * current context. The bootstrap goes through the registered ScreenHomeLink. Without a pairing it
 * opens the pairing dialog. Otherwise it fetches a token if one is missing, then connects and
 * subscribes, stopping at the first failure and offering a retry alert. Display scale, design and
 * context changes emit changed, and a cleared pairing drops the context and reopens the pairing
 * dialog.
 */
#include "ScreenHomeState.h"

#include "ContextChangeListener.h"
#include "DebugNavigation.h"
#include "DebugPayload.h"
#include "DialogConnect.h"
#include "DialogSettingsPin.h"
#include "DialogStatus.h"
#include "ErrorReporter.h"
#include "EventAppContextChanged.h"
#include "EventDesignUpdate.h"
#include "EventPairingCleared.h"
#include "Failure.h"
#include "Log.h"
#include "Registry.h"
#include "ScreenHomeLink.h"
#include "SecretMask.h"
#include "ServiceAppContext.h"
#include "ServiceHalvexDebug.h"
#include "ToolsEventBus.h"
#include "ToolsNavigator.h"
#include "UiTimings.h"
#include "UnhandledErrors.h"
#include "WidgetAlert.h"

#include <QPointer>

namespace {
ScreenHomeLink& link() {
    return di.get<ScreenHomeLink>();
}

std::shared_ptr<const AppContext> context() {
    return di.get<ServiceAppContext>().context();
}

// The pairing dialog, unless one is open already. It runs registration and subscription itself
// when it succeeds.
QCoro::Task<void> openConnectDialog() {
    // Looking for an open route named connect keeps a second pairing dialog from stacking when the
    // bootstrap and a cleared pairing both ask for one.
    for (const auto& route : di.get<ToolsNavigator>().routes()) {
        if (route.name == QLatin1String("connect"))
            co_return;
    }
    co_await DialogConnect::show(false);
}

// A failed step of the bootstrap: logged, reported, and its text kept for the retry alert.
QString stepFailed(const QString& message, std::exception_ptr error,
                   std::source_location caller = std::source_location::current()) {
    // A single Failure feeds the log line, the error report and the returned alert text, so all
    // three carry the same string.
    const Failure failure(std::move(error));
    logE(message, failure.toString(), caller);
    ErrorReporter::reportException(failure.typeName(), failure.toString(), failure.stackTrace());
    return failure.toString();
}
} // namespace

ScreenHomeState::ScreenHomeState(QObject* parent)
    : QObject(parent) {
    // The bug icon of the debug overlay is not for guests' eyes.
    di.get<ServiceHalvexDebug>().setDebugEnabled(false);
    m_hideTimer.setSingleShot(true);
    // The timer is single-shot: one timeout closes the settings controls, and onDoubleTap restarts
    // it each time they open.
    connect(&m_hideTimer, &QTimer::timeout, this, [this] { setShowSettings(false); });
    m_scaleListener = di.get<ServiceDisplayScale>().addListener([this] { Q_EMIT changed(); });
    auto& bus = di.get<ToolsEventBus>();
    m_designSubscription =
        bus.subscribe<EventDesignUpdate>([this](const EventDesignUpdate&) { Q_EMIT changed(); });
    new ContextChangeListener([this] { Q_EMIT changed(); }, this);
    m_pairingSubscription = bus.subscribe<EventPairingCleared>([](const EventPairingCleared&) {
        logI(QStringLiteral("привязка сброшена, открываем подключение"));
        // The previous guest's order and name must not stay on screen under the pairing dialog: the
        // context goes with the pairing, and the views rebuild without it.
        di.get<ServiceAppContext>().clear();
        di.get<ToolsEventBus>().post(EventAppContextChanged());
        launchGuarded(openConnectDialog());
    });
}

ScreenHomeState::~ScreenHomeState() {
    // The listener is removed only while the scale service is still registered, because the
    // registry may no longer hold it when this is destroyed.
    if (di.isRegistered<ServiceDisplayScale>())
        di.get<ServiceDisplayScale>().removeListener(m_scaleListener);
    m_designSubscription->unsubscribe();
    m_pairingSubscription->unsubscribe();
}

void ScreenHomeState::onFirstFrame() {
    // The first-frame hook can fire more than once. The flag limits the bootstrap to a single run.
    if (m_bootstrapStarted)
        return;
    m_bootstrapStarted = true;
    launchGuarded(checkConfig());
}

QCoro::Task<void> ScreenHomeState::checkConfig() {
    if (!link().isPaired()) {
        logI(QStringLiteral("checkConfig: нет привязки, открываем подключение"));
        launchGuarded(openConnectDialog());
        co_return;
    }
    // An operational link means the context is already arriving, so the token, connect and
    // subscribe steps are not repeated.
    if (skipBootstrapErrorIfOperational())
        co_return;
    // The screen can be destroyed while a step is awaited. The QPointer then turns null, and it is
    // checked before this is used again.
    QPointer<ScreenHomeState> self(this);
    std::optional<QString> failure;
    if (!link().hasToken()) {
        try {
            co_await link().getNewToken();
        } catch (...) {
            failure = stepFailed(QStringLiteral("Failed get new token"), std::current_exception());
        }
        if (!self)
            co_return;
    }
    // A step runs only if no earlier one failed, and the first failure's text is kept. Example: a
    // token failure skips both connect and subscribe and goes straight to the alert.
    if (!failure) {
        try {
            co_await link().sendConnect();
        } catch (...) {
            failure = stepFailed(QStringLiteral("Failed connect to terminals"), std::current_exception());
        }
    }
    if (!failure) {
        try {
            co_await link().sendSubscribe();
        } catch (...) {
            failure = stepFailed(QStringLiteral("Failed subscribe to updates"), std::current_exception());
        }
    }
    if (failure && self)
        co_await self->bootstrapFailure(*failure);
}

QCoro::Task<void> ScreenHomeState::bootstrapFailure(QString error) {
    // This is checked again because the link may have become operational while the steps ran; in
    // that case no alert is shown.
    if (skipBootstrapErrorIfOperational())
        co_return;
    QPointer<ScreenHomeState> self(this);
    // Retry reruns the whole bootstrap from checkConfig, but only while the screen still exists.
    const WidgetAlert alert = WidgetAlert::errorRetry(error, [self] {
        if (self)
            launchGuarded(self->checkConfig());
    });
    co_await alert.show(false);
}

bool ScreenHomeState::skipBootstrapErrorIfOperational() const {
    if (!link().isOperational())
        return false;
    logI(QStringLiteral("checkConfig: контекст уже обновляется, bootstrap-ошибку пропускаем"));
    link().startSubscriptionTimer();
    return true;
}

void ScreenHomeState::onDoubleTap() {
    // A double tap toggles the controls. Opening them arms the hide timer for staffControlsHide,
    // and closing them leaves it stopped.
    setShowSettings(!m_showSettings);
    m_hideTimer.stop();
    if (m_showSettings)
        m_hideTimer.start(di.get<UiTimings>().staffControlsHide);
}

void ScreenHomeState::onTapSettings() {
    launchGuarded(openSettings());
}

void ScreenHomeState::onTapDebug() {
    launchGuarded(DebugNavigation::openScreenDebug());
}

QCoro::Task<void> ScreenHomeState::openSettings() {
    QPointer<ScreenHomeState> self(this);
    // The PIN check comes first, and a refusal or a destroyed screen ends here. A paired terminal
    // then gets the status dialog, and an unpaired one gets the pairing dialog.
    const bool granted = co_await DialogSettingsPin::askAccess();
    if (!granted || !self)
        co_return;
    if (link().isPaired())
        co_await DialogStatus::show();
    else
        co_await DialogConnect::show(true);
}

void ScreenHomeState::setShowSettings(bool value) {
    if (m_showSettings == value)
        return;
    m_showSettings = value;
    Q_EMIT showSettingsChanged();
}

QVariant ScreenHomeState::onDebugTap() const {
    std::optional<Json> config = link().terminalConfig();
    // Secrets in the terminal configuration are masked before it goes into the debug payload.
    if (config)
        config = SecretMask::json(std::move(*config));
    const auto ctx = context();
    auto payload = std::make_shared<DebugPayload>(QStringLiteral("ScreenHomeState"));
    payload->put(QStringLiteral("terminalId"), link().terminalId());
    payload->put(QStringLiteral("config"), config);
    payload->put(QStringLiteral("context"), ctx ? std::optional<Json>(ctx->toJson()) : std::nullopt);
    payload->put(QStringLiteral("startPayloadData"), link().startPayloadData());
    return QVariant::fromValue(std::shared_ptr<const DebugPayload>(std::move(payload)));
}

void ScreenHomeState::logScreenParams(double width, double height) const {
    logI(QStringLiteral("ScreenParams isWideScreen[%1] width[%2] height[%3]")
             .arg(di.get<ServiceDisplayScale>().isWideScreen() ? QStringLiteral("true")
                                                               : QStringLiteral("false"))
             .arg(width)
             .arg(height));
}

bool ScreenHomeState::isIdle() const {
    const auto ctx = context();
    // Idle means a context exists, orderOpened is anything but true, and there are greeting promo
    // images to show.
    return ctx && ctx->orderOpened != true && !di.get<ServiceAppContext>().getGreetingPromoImages().isEmpty();
}

bool ScreenHomeState::hasClient() const {
    const auto ctx = context();
    return ctx && ctx->order && ctx->order->client;
}

bool ScreenHomeState::showPromoBar() const {
    const auto ctx = context();
    const bool recommendations = ctx && ctx->order && !ctx->order->loyalty.recommendations.isEmpty();
    // Promotions from the service show the bar even without a context. Recommendations count only
    // when there is an order.
    return !di.get<ServiceAppContext>().getPromotions().isEmpty() || recommendations;
}

bool ScreenHomeState::showPayment() const {
    const auto ctx = context();
    return ctx && (ctx->isPaymentScreen() || (ctx->order && ctx->order->isPayed()));
}

int ScreenHomeState::leftFlex() const {
    // Wide screens split the width 540 to 484, others 384 to 384. This is read together with
    // rightFlex.
    return di.get<ServiceDisplayScale>().isWideScreen() ? 540 : 384;
}

int ScreenHomeState::rightFlex() const {
    return di.get<ServiceDisplayScale>().isWideScreen() ? 484 : 384;
}
