#include "WidgetAnimatedCounterState.h"

#include <QRegularExpression>
#include <algorithm>

QString WidgetAnimatedCounterState::format(double value, int precision, const QString& prefix,
                                           const QString& suffix, const QString& separator) {
    // A separator after every digit followed by a multiple of three digits up to the next non-digit.
    static const QRegularExpression group(QStringLiteral("(\\d)(?=(\\d{3})+(?!\\d))"));
    QString number = QString::number(value, 'f', std::max(0, precision));
    number.replace(group, QStringLiteral("\\1") +
                              QString(separator).replace(QLatin1Char('\\'), QStringLiteral("\\\\")));
    return prefix + number + suffix;
}
