/*
 * Turns a window's size into the factors views multiply their reference lengths by. init or
 * initWithSize measures the display, picks the landscape or square reference size, and stores the
 * horizontal, vertical and font factors. It then runs every registered callback and emits
 * scaleChanged. Until the first measurement all three factors are 1 against the landscape
 * reference.
 */
#include "ServiceDisplayScale.h"

#include "DesignFormat.h"
#include "Log.h"

#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cmath>

// A function-local static, built on first use; index 0 is the landscape reference and index 1 the
// square one, which getDefaultSize relies on.
const std::vector<QSizeF>& ServiceDisplayScale::defaultSizes() {
    static const std::vector<QSizeF> sizes{{1024, 768}, {768, 768}};
    return sizes;
}

void ServiceDisplayScale::init(const QWindow* window) {
    if (!window) {
        logE(QStringLiteral("Error init context is Null or not mounted"));
        return;
    }
    // Until a window manager or compositor has given the window its real size, the screen's.
    const QScreen* screen = window->screen();
    const QSizeF size = window->size().isEmpty() && screen ? QSizeF(screen->size()) : QSizeF(window->size());
    initWithSize(size, window->devicePixelRatio());
}

// Both the reference size and the display size are multiplied by the same pixel ratio, so the
// factors compare logical sizes. For example, 1280 × 800 at ratio 2 gives 2560 × 1600 against 2048
// × 1536: w 1.25, h about 1.042, f about 1.042.
void ServiceDisplayScale::initWithSize(QSizeF logicalSize, double devicePixelRatio) {
    const QSizeF physical = logicalSize * devicePixelRatio;
    logI(QStringLiteral("Display size h[%1] w[%2]")
             .arg(DesignFormat::number(physical.height()), DesignFormat::number(physical.width())));
    m_defaultSize = getDefaultSize(physical, devicePixelRatio);
    logI(QStringLiteral("Default size Size(%1, %2)")
             .arg(m_defaultSize.width(), 0, 'f', 1)
             .arg(m_defaultSize.height(), 0, 'f', 1));
    m_scaleW = physical.width() / m_defaultSize.width();
    m_scaleH = physical.height() / m_defaultSize.height();
    // Fonts take the smaller factor, so text never outgrows the tighter dimension.
    m_scaleF = std::min(m_scaleW, m_scaleH);
    logI(QStringLiteral("ScaleFactor in app w[%1] h[%2] fs[%3]")
             .arg(DesignFormat::number(m_scaleW), DesignFormat::number(m_scaleH),
                  DesignFormat::number(m_scaleF)));
    // Callbacks run before the Qt signal, so C++ listeners have rebuilt before QML rebinds.
    notifyListeners();
    Q_EMIT scaleChanged();
}

QSizeF ServiceDisplayScale::getDefaultSize(QSizeF size, double devicePixelRatio) {
    const double ratio = size.width() / size.height();
    // Each distance is from the 4:3 or the 1:1 aspect ratio; for example, 1600 × 1600 gives a
    // ratio of 1, d43 of about 0.333 and d11 of 0, so the square reference wins.
    const double d43 = std::fabs(ratio - 1.3333333333333333);
    const double d11 = std::fabs(ratio - 1);
    // Ties and undefined ratios (an empty window) keep the landscape reference.
    const bool square = d43 > d11;
    return defaultSizes()[square ? 1 : 0] * devicePixelRatio;
}

bool ServiceDisplayScale::isWideScreen() const {
    // Both references are scaled by the same ratio, so only the square one has equal sides.
    return m_defaultSize.width() != m_defaultSize.height();
}

QMarginsF ServiceDisplayScale::allDynamic(double value) const {
    return {w(value), h(value), w(value), h(value)};
}

ServiceDisplayScale::Listener ServiceDisplayScale::addListener(std::function<void()> callback) {
    auto listener = std::make_shared<const std::function<void()>>(std::move(callback));
    m_listeners.push_back(listener);
    return listener;
}

void ServiceDisplayScale::removeListener(const Listener& listener) {
    // Erases by pointer identity. Each addListener call makes a fresh pointer, so only the
    // listener handed back is removed, and an unknown one changes nothing.
    std::erase(m_listeners, listener);
}

void ServiceDisplayScale::notifyListeners() {
    // A listener may remove itself (a view disposed by the rebuild it triggers): notify a snapshot.
    const auto listeners = m_listeners;
    for (const auto& listener : listeners)
        (*listener)();
}
