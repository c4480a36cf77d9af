/*
 * Backs the mock-up overlay's QML properties by reading ToolsFigma from the registry on every get,
 * and re-announces them all through one changed signal whenever the event bus delivers an
 * EventFigmaUpdate. The vertical shift is the only local state driven here: pressStart arms a
 * single-shot delay timer, whose expiry starts a repeating timer that moves the shift by 0.2 each
 * period until pressEnd. A release before the delay ends moves it once by 0.1 instead.
 */
#include "WidgetToolsFigmaState.h"

#include "AppPaths.h"
#include "EventFigmaUpdate.h"
#include "Registry.h"
#include "ToolsEventBus.h"
#include "ToolsFigma.h"

#include <QFile>
#include <QUrl>
#include <algorithm>

namespace {
ToolsFigma& figma() {
    return di.get<ToolsFigma>();
}
} // namespace

WidgetToolsFigmaState::Timings& WidgetToolsFigmaState::timings() {
    // One Timings for every instance, read at each press, so a change applies from the next press
    // on.
    static Timings value;
    return value;
}

WidgetToolsFigmaState::WidgetToolsFigmaState(QObject* parent)
    : QObject(parent) {
    m_pressTimer.setSingleShot(true);
    // A precise timer keeps the short repeat period close to its value, so a held button moves at
    // an even speed.
    m_repeatTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_pressTimer, &QTimer::timeout, this, [this] { m_repeatTimer.start(timings().repeatPeriod); });
    connect(&m_repeatTimer, &QTimer::timeout, this,
            [this] { setTopOffset(m_topOffset + (m_pressIncreases ? 0.2 : -0.2)); });
    m_subscription = di.get<ToolsEventBus>().subscribe<EventFigmaUpdate>(
        [this](const EventFigmaUpdate&) { Q_EMIT changed(); });
}

WidgetToolsFigmaState::~WidgetToolsFigmaState() {
    // Ends the subscription so the bus no longer calls the lambda that captures this destroyed
    // object.
    m_subscription->unsubscribe();
}

bool WidgetToolsFigmaState::isEnabled() const {
    return figma().isFigmaEnabled();
}

bool WidgetToolsFigmaState::isLoading() const {
    return figma().isLoading();
}

bool WidgetToolsFigmaState::hasImage() const {
    return figma().image().has_value();
}

// The picture is handed to the image view as a file in the cache folder, named anew for each
// download so that the view does not show a cached older one.
QString WidgetToolsFigmaState::imageSource() const {
    const auto& image = figma().image();
    if (!image)
        return QString();
    // The name carries the hash of the bytes: the same picture maps to the same file, while a new
    // download gets a new name.
    const QString path = AppPaths::cacheDir() + QStringLiteral("/figma_mockup_%1.png").arg(qHash(*image));
    QFile file(path);
    // An existing file is reused without writing; if opening or writing fails the view gets an
    // empty source, as with no picture.
    if (!file.exists() && (!file.open(QIODevice::WriteOnly) || file.write(*image) < 0))
        return QString();
    return QUrl::fromLocalFile(path).toString();
}

QString WidgetToolsFigmaState::errorText() const {
    return figma().error().value_or(QStringLiteral("null"));
}

void WidgetToolsFigmaState::setTopOffset(double value) {
    // Clamped first, then compared: while held at an edge, every further step clamps to the
    // current value and emits nothing.
    const double clamped = std::clamp(value, minTopOffset, maxTopOffset);
    if (clamped == m_topOffset)
        return;
    m_topOffset = clamped;
    Q_EMIT topOffsetChanged();
}

void WidgetToolsFigmaState::pressStart(bool increases) {
    m_pressIncreases = increases;
    // Stops a repeat still running, so a second pressStart without pressEnd starts over with the
    // full delay.
    m_repeatTimer.stop();
    m_pressTimer.start(timings().pressDelay);
}

void WidgetToolsFigmaState::pressEnd() {
    // Read before the timers stop. With a 500 ms delay, a release after 300 ms finds no repeat and
    // takes one 0.1 step; after 800 ms the repeat ran and no extra step is added.
    const bool repeated = m_repeatTimer.isActive();
    m_pressTimer.stop();
    m_repeatTimer.stop();
    if (!repeated)
        setTopOffset(m_topOffset + (m_pressIncreases ? 0.1 : -0.1));
}
