#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// What a carousel's page indicator shows: nothing for one page, a dot per page for two to five, the
// counter "{position} / {count}" for six or more.
class WidgetSliderIndicatorState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count WRITE setCount NOTIFY changed)
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY changed)
    Q_PROPERTY(Kind kind READ kind NOTIFY changed)
    Q_PROPERTY(QString counterText READ counterText NOTIFY changed)

public:
    enum class Kind { None, Dots, Counter };
    Q_ENUM(Kind)

    using QObject::QObject;

    static Kind kindFor(int count);
    // One-based position, a space, a slash, a space and the count.
    static QString counterTextFor(int currentIndex, int count);

    int count() const { return m_count; }
    void setCount(int count);
    int currentIndex() const { return m_currentIndex; }
    void setCurrentIndex(int index);
    Kind kind() const { return kindFor(m_count); }
    QString counterText() const { return counterTextFor(m_currentIndex, m_count); }

Q_SIGNALS:
    void changed();

private:
    int m_count = 0;
    int m_currentIndex = 0;
};
