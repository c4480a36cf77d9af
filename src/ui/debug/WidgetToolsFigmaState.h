#pragma once

#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <memory>

class EventBusSubscriber;

// The design mock-up overlay over every page: whether it is on, the downloaded picture, its vertical
// shift and opacity, and the control panel. The plus and minus buttons nudge the shift once on a
// tap and keep moving it while held.
class WidgetToolsFigmaState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isEnabled READ isEnabled NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool hasImage READ hasImage NOTIFY changed)
    /** @brief The picture as a file URL, or empty. */
    Q_PROPERTY(QString imageSource READ imageSource NOTIFY changed)
    /** @brief The last download error, "null" when there is none. */
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(double topOffset READ topOffset WRITE setTopOffset NOTIFY topOffsetChanged)
    Q_PROPERTY(double alpha MEMBER m_alpha NOTIFY alphaChanged)
    Q_PROPERTY(bool isPanelShown MEMBER m_isPanelShown NOTIFY panelChanged)
    Q_PROPERTY(double panelHeight MEMBER m_panelHeight NOTIFY panelChanged)

public:
    static constexpr double minTopOffset = -2000;
    static constexpr double maxTopOffset = 4000;

    struct Timings {
        std::chrono::milliseconds pressDelay{500};
        std::chrono::milliseconds repeatPeriod{15};
    };
    static Timings& timings(); // tests shorten them

    explicit WidgetToolsFigmaState(QObject* parent = nullptr);
    ~WidgetToolsFigmaState() override;

    bool isEnabled() const;
    bool isLoading() const;
    bool hasImage() const;
    QString imageSource() const;
    QString errorText() const;
    double topOffset() const { return m_topOffset; }
    // Kept within minTopOffset … maxTopOffset.
    void setTopOffset(double value);

    // Plus (`increases`) or minus pressed, and released or cancelled.
    Q_INVOKABLE void pressStart(bool increases);
    Q_INVOKABLE void pressEnd();

Q_SIGNALS:
    void changed();
    void topOffsetChanged();
    void alphaChanged();
    void panelChanged();

private:
    QTimer m_pressTimer;
    QTimer m_repeatTimer;
    bool m_pressIncreases = true;
    double m_topOffset = 0;
    double m_alpha = 0.7;
    bool m_isPanelShown = true;
    double m_panelHeight = 0;
    std::shared_ptr<EventBusSubscriber> m_subscription;
};
