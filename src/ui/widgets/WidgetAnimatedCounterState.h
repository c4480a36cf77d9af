#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// How an animated counter writes the number it shows on each frame.
class WidgetAnimatedCounterState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /** @brief The number of this frame. */
    Q_PROPERTY(double value MEMBER value NOTIFY changed)
    /** @brief Fraction digits, rounded to nearest. */
    Q_PROPERTY(int precision MEMBER precision NOTIFY changed)
    Q_PROPERTY(QString prefix MEMBER prefix NOTIFY changed)
    Q_PROPERTY(QString suffix MEMBER suffix NOTIFY changed)
    /** @brief Between groups of three integer digits. */
    Q_PROPERTY(QString separator MEMBER separator NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)

public:
    using QObject::QObject;

    // prefix, the value with `precision` fraction digits and its integer digits grouped, suffix:
    // 1234567 with "." reads "1.234.567", 1250.5 with precision 2 "1.250.50".
    static QString format(double value, int precision, const QString& prefix, const QString& suffix,
                          const QString& separator);
    QString text() const { return format(value, precision, prefix, suffix, separator); }

    double value = 0;
    int precision = 0;
    QString prefix;
    QString suffix;
    QString separator;

Q_SIGNALS:
    void changed();
};
