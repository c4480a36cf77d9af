#pragma once

#include <QMarginsF>
#include <QObject>
#include <QSizeF>
#include <functional>
#include <memory>
#include <vector>

class QWindow;

// Views are laid out in reference units of a 1024 × 768 screen (768 × 768 for nearly square
// displays); this service turns them into real lengths: `w` for horizontal ones, `h` for vertical
// ones and `f` for font sizes. QML reads it as a singleton: Scale.w(20), Scale.isWideScreen.
class ServiceDisplayScale : public QObject {
    Q_OBJECT
    /** @brief Horizontal factor. */
    Q_PROPERTY(double scaleW READ scaleW NOTIFY scaleChanged)
    /** @brief Vertical factor. */
    Q_PROPERTY(double scaleH READ scaleH NOTIFY scaleChanged)
    /** @brief Font factor: the smaller of the two. */
    Q_PROPERTY(double scaleF READ scaleF NOTIFY scaleChanged)
    /** @brief True while the landscape reference is chosen. */
    Q_PROPERTY(bool isWideScreen READ isWideScreen NOTIFY scaleChanged)

public:
    // A change callback; it is removed by passing the same object back.
    using Listener = std::shared_ptr<const std::function<void()>>;

    static const std::vector<QSizeF>& defaultSizes();

    // Measures the window's display; a window that is gone leaves everything as it was.
    void init(const QWindow* window);
    // Measures a display of `logicalSize` at `devicePixelRatio` and notifies the listeners.
    Q_INVOKABLE void initWithSize(QSizeF logicalSize, double devicePixelRatio);

    double scaleW() const { return m_scaleW; }
    double scaleH() const { return m_scaleH; }
    double scaleF() const { return m_scaleF; }
    QSizeF defaultSize() const { return m_defaultSize; }
    bool isWideScreen() const;

    Q_INVOKABLE double w(double value) const { return value * m_scaleW; }
    Q_INVOKABLE double h(double value) const { return value * m_scaleH; }
    Q_INVOKABLE double f(double value) const { return value * m_scaleF; }
    // Left and right scaled with `w`, top and bottom with `h`.
    Q_INVOKABLE QMarginsF allDynamic(double value) const;

    Listener addListener(std::function<void()> callback);
    void removeListener(const Listener& listener);

Q_SIGNALS:
    void scaleChanged();

private:
    static QSizeF getDefaultSize(QSizeF size, double devicePixelRatio);
    void notifyListeners();

    std::vector<Listener> m_listeners;
    QSizeF m_defaultSize{1024, 768};
    double m_scaleW = 1;
    double m_scaleH = 1;
    double m_scaleF = 1;
};
