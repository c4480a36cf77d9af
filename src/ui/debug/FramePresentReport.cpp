#include "FramePresentReport.h"

#include "ContextChangeListener.h"
#include "EventAppContextChanged.h"
#include "Log.h"
#include "Registry.h"
#include "ToolsEventBus.h"

#include <QQuickWindow>
#include <chrono>

namespace {
qint64 steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

FramePresentReport::FramePresentReport(QQuickWindow* window)
    : QObject(window) {
    m_subscription = di.get<ToolsEventBus>().subscribe<EventAppContextChanged>(
        [this](const EventAppContextChanged&) { onContext(); });
    new ContextChangeListener([this] { m_pending = m_applied; }, this);
    connect(window, &QQuickWindow::afterSynchronizing, this, &FramePresentReport::onSynchronized,
            Qt::DirectConnection);
    connect(window, &QQuickWindow::frameSwapped, this, &FramePresentReport::onPresented,
            Qt::DirectConnection);
}

FramePresentReport::~FramePresentReport() {
    m_subscription->unsubscribe();
}

void FramePresentReport::onContext() {
    m_applied = {++m_count, steadyNs()};
}

void FramePresentReport::onSynchronized() {
    if (m_pending.context == 0)
        return;
    m_inFrame = m_pending;
    m_pending = {};
}

void FramePresentReport::onPresented() {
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
