#pragma once

#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <vector>

// The blocking progress overlay of back-end calls. Every caller holds its own entry (by key); the
// overlay is up exactly while at least one entry exists. The view binds to `visible`.
class ToolsProgressIndicator : public QObject {
    Q_OBJECT
    /** @brief True while the overlay is shown. */
    Q_PROPERTY(bool visible READ isVisible NOTIFY visibleChanged)

public:
    struct DialogParams {
        QString key;
        bool isCancelable = true;
        std::function<void()> onCancel;
    };

    explicit ToolsProgressIndicator(std::chrono::milliseconds hideDelay = std::chrono::milliseconds(100));

    // Adds an entry and returns its key.
    QString show(bool isCancelable = true, std::function<void()> onCancel = {});
    // Removes the entry after the hide delay, so that back-to-back calls do not make the overlay flicker.
    void hide(const QString& key);
    // The back action on the overlay: only the first entry decides, and only when it is cancelable.
    Q_INVOKABLE void backAction();

    bool isVisible() const { return m_visible; }
    const std::vector<DialogParams>& requests() const { return m_requests; }

Q_SIGNALS:
    void visibleChanged();

private:
    void update();

    std::chrono::milliseconds m_hideDelay;
    std::vector<DialogParams> m_requests;
    quint64 m_nextKey = 1;
    bool m_visible = false;
};
