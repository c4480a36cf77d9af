#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>

// The message bar: a short toast at the top of the screen, closed by a tap or after the display
// duration. A new toast replaces the one shown. The view binds to its properties.
class ToolsFlushbar : public QObject {
    Q_OBJECT
    /** @brief The text of the toast shown. */
    Q_PROPERTY(QString text READ text NOTIFY changed)
    /** @brief Its background colour, "#RRGGBB". */
    Q_PROPERTY(QString color READ color NOTIFY changed)
    /** @brief True while a toast is shown. */
    Q_PROPERTY(bool visible READ isVisible NOTIFY changed)

public:
    static inline const QString errorColor = QStringLiteral("#E74C3C");

    explicit ToolsFlushbar(std::chrono::milliseconds duration = std::chrono::seconds(7));

    void showError(const QString& text) { show(text, errorColor); }
    void showMessage(const QString& text) { show(text, m_messageColor); }
    void show(const QString& text, const QString& color);
    // Start-up sets the product's message colour.
    void setMessageColor(const QString& color) { m_messageColor = color; }
    Q_INVOKABLE void close();

    const QString& text() const { return m_text; }
    const QString& color() const { return m_color; }
    bool isVisible() const { return m_visible; }

Q_SIGNALS:
    void changed();

private:
    QTimer m_timer;
    QString m_messageColor = QStringLiteral("#3CB670");
    QString m_text;
    QString m_color;
    bool m_visible = false;
};
