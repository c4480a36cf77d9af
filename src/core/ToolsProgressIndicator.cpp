/*
 * Requests are kept in order; visibleChanged fires only when the list turns empty or non-empty.
 */
#include "ToolsProgressIndicator.h"

#include <QTimer>

ToolsProgressIndicator::ToolsProgressIndicator(std::chrono::milliseconds hideDelay)
    : m_hideDelay(hideDelay) {}

QString ToolsProgressIndicator::show(bool isCancelable, std::function<void()> onCancel) {
    // Keys count up from 1: "progress-1", "progress-2".
    const QString key = QStringLiteral("progress-%1").arg(m_nextKey++);
    m_requests.push_back({key, isCancelable, std::move(onCancel)});
    update();
    return key;
}

void ToolsProgressIndicator::hide(const QString& key) {
    // A show within the delay keeps the list non-empty, so the overlay stays up; an unknown key
    // removes nothing.
    QTimer::singleShot(m_hideDelay, this, [this, key] {
        std::erase_if(m_requests, [&](const DialogParams& request) { return request.key == key; });
        update();
    });
}

void ToolsProgressIndicator::backAction() {
    if (m_requests.empty() || !m_requests.front().isCancelable)
        return;
    // Copied because hide only schedules removal; onCancel runs at once.
    const DialogParams first = m_requests.front();
    hide(first.key);
    if (first.onCancel)
        first.onCancel();
}

void ToolsProgressIndicator::update() {
    const bool visible = !m_requests.empty();
    if (visible == m_visible)
        return;
    m_visible = visible;
    Q_EMIT visibleChanged();
}
