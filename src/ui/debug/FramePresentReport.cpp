#include "FramePresentReport.h"

#include "ContextChangeListener.h"
#include "EventAppContextChanged.h"
#include "Log.h"
#include "Registry.h"
#include "ServiceAppContext.h"
#include "ToolsEventBus.h"

#include <QQuickWindow>
#include <QTimer>
#include <chrono>

namespace {
qint64 steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

FramePresentReport::FramePresentReport(QQuickWindow* window, std::chrono::milliseconds period)
    : QObject(window)
    , m_period(period) {
    m_subscription = di.get<ToolsEventBus>().subscribe<EventAppContextChanged>(
        [this](const EventAppContextChanged&) { onContext(); });
    new ContextChangeListener(
        [this] {
            if (m_applied.context == 0)
                return;
            m_pending = m_applied;
            m_applied = {};
        },
        this);
    connect(window, &QQuickWindow::afterSynchronizing, this, &FramePresentReport::onSynchronized,
            Qt::DirectConnection);
    connect(window, &QQuickWindow::frameSwapped, this, &FramePresentReport::onPresented,
            Qt::DirectConnection);
    auto* periods = new QTimer(this);
    connect(periods, &QTimer::timeout, this, &FramePresentReport::countPeriod);
    periods->start(period);
}

void FramePresentReport::countPeriod() {
    logI(QStringLiteral("Frames presented count[%1] periodMs[%2]")
             .arg(m_framesInPeriod.exchange(0))
             .arg(m_period.count()));
}

FramePresentReport::~FramePresentReport() {
    m_subscription->unsubscribe();
}

void FramePresentReport::onContext() {
    // The views also announce a rebuild with this event (after a picture failed): only a context set
    // anew counts. The weak pointer tells a new context from an old one at a reused address.
    const std::shared_ptr<const AppContext> context = di.get<ServiceAppContext>().context();
    if (!context || (!m_lastContext.owner_before(context) && !context.owner_before(m_lastContext)))
        return;
    m_lastContext = context;
    m_applied = {++m_count, steadyNs()};
}

void FramePresentReport::onSynchronized() {
    if (m_pending.context == 0)
        return;
    m_inFrame = m_pending;
    m_pending = {};
}

void FramePresentReport::onPresented() {
    ++m_framesInPeriod;
    if (m_inFrame.context == 0)
        return;
    const QString line = QStringLiteral("Frame presented context[%1] appliedNs[%2] presentedNs[%3]")
                             .arg(m_inFrame.context)
                             .arg(m_inFrame.appliedNs)
                             .arg(steadyNs());
    m_inFrame = {};
    // The logger belongs to the UI thread; the time is taken here, where the frame ends.
    QMetaObject::invokeMethod(this, [line] { logI(line); });
}
