#pragma once

#include "ContextViewModel.h"

#include <QColor>
#include <QList>
#include <QtQml/qqmlregistration.h>

// The anonymous guest's panel: the terminal's greeting, the loyalty invitation with its numbers
// standing out, and the QR code that joins the loyalty programme.
class WidgetAnonymState : public ContextViewModel {
    Q_OBJECT
    QML_ELEMENT
    /** @brief False without a context or when both texts are empty: the panel shows nothing. */
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    /** @brief The greeting, in capitals unless the design turns them off. */
    Q_PROPERTY(QString greeting READ greeting NOTIFY changed)
    /** @brief The loyalty text, in capitals unless the design turns them off. */
    Q_PROPERTY(QString loyaltyText READ loyaltyText NOTIFY changed)
    /** @brief What the QR code holds; empty: no code, the texts take the whole width. */
    Q_PROPERTY(QString qrData READ qrData NOTIFY changed)
    /** @brief The colour of the loyalty text's digit runs (the view's choice). */
    Q_PROPERTY(QColor digitsColor READ digitsColor WRITE setDigitsColor NOTIFY changed)
    /** @brief The loyalty text as styled text, its digit runs in `digitsColor`; the other runs keep
     *  the text's own colour. */
    Q_PROPERTY(QString styledLoyaltyText READ styledLoyaltyText NOTIFY changed)

public:
    // A piece of the loyalty text: a run of ASCII digits, or the text between such runs.
    struct Run {
        QString text;
        bool digits = false;
        bool operator==(const Run&) const = default;
    };

    explicit WidgetAnonymState(QObject* parent = nullptr);

    // The text cut at every run of ASCII digits; no empty runs.
    static QList<Run> styledTextRuns(const QString& text);

    bool shown() const;
    QString greeting() const;
    QString loyaltyText() const;
    QString qrData() const { return loyalty().anonymousQrData; }
    QColor digitsColor() const { return m_digitsColor; }
    void setDigitsColor(const QColor& color);
    QString styledLoyaltyText() const;

Q_SIGNALS:
    void changed();

protected:
    void refresh() override;

private:
    const Loyalty& loyalty() const;

    std::shared_ptr<const AppContext> m_context;
    QColor m_digitsColor;
};
