/*
 * A single-shot timer closes the toast, unless close is called first.
 */
#include "ToolsFlushbar.h"

ToolsFlushbar::ToolsFlushbar(std::chrono::milliseconds duration) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(duration);
    connect(&m_timer, &QTimer::timeout, this, &ToolsFlushbar::close);
}

void ToolsFlushbar::show(const QString& text, const QString& color) {
    m_text = text;
    m_color = color;
    m_visible = true;
    // Restarting gives a replacing toast the full duration again.
    m_timer.start();
    Q_EMIT changed();
}

void ToolsFlushbar::close() {
    m_timer.stop();
    // Closing a hidden toast emits nothing.
    if (!m_visible)
        return;
    m_visible = false;
    Q_EMIT changed();
}
