#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The debug screen: forced preset and theme, the build configuration from the configuration service,
// the design mock-up controls, slow requests, the log file and the reset. Field values are read from
// the settings store when the screen opens (the stored access key excepted: it is never shown) and
// every change is written at once.
class ScreenDebugState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /** @brief "Current preset: {preset}" of the effective design. */
    Q_PROPERTY(QString currentPreset READ currentPreset NOTIFY changed)
    /** @brief "Current theme: {theme}", "null" without one. */
    Q_PROPERTY(QString currentTheme READ currentTheme NOTIFY changed)
    /** @brief The chip of the forced preset ("Default" when none is forced). */
    Q_PROPERTY(QString presetChip READ presetChip NOTIFY changed)
    Q_PROPERTY(QString themeChip READ themeChip NOTIFY changed)
    Q_PROPERTY(QStringList presetChips READ presetChips CONSTANT)
    Q_PROPERTY(QStringList themeChips READ themeChips CONSTANT)
    Q_PROPERTY(bool useDefaultConfig READ useDefaultConfig WRITE setUseDefaultConfig NOTIFY changed)
    /** @brief "Использовать встроенный конфиг" is offered. */
    Q_PROPERTY(bool canUseBuiltInConfig READ canUseBuiltInConfig NOTIFY changed)
    Q_PROPERTY(QString debugUrlField MEMBER m_debugUrlField NOTIFY fieldsChanged)
    /** @brief A key typed for this load; empty to use the one stored with the address's service. */
    Q_PROPERTY(QString debugSecretField MEMBER m_debugSecretField NOTIFY fieldsChanged)
    /** @brief Which service the stored key belongs to; empty when none is stored. */
    Q_PROPERTY(QString storedSecretHint READ storedSecretHint NOTIFY fieldsChanged)
    Q_PROPERTY(QString figmaUrl READ figmaUrl WRITE setFigmaUrl NOTIFY changed)
    Q_PROPERTY(bool figmaEnabled READ figmaEnabled WRITE setFigmaEnabled NOTIFY changed)
    Q_PROPERTY(bool slowRequests READ slowRequests WRITE setSlowRequests NOTIFY changed)
    Q_PROPERTY(QString slowUrlField READ slowUrlField WRITE setSlowUrlField NOTIFY changed)
    Q_PROPERTY(QString slowMsField READ slowMsField WRITE setSlowMsField NOTIFY changed)
    Q_PROPERTY(bool savedLogsInFile READ savedLogsInFile NOTIFY changed)

public:
    explicit ScreenDebugState(QObject* parent = nullptr);

    QString currentPreset() const;
    QString currentTheme() const;
    QString presetChip() const;
    QString themeChip() const;
    static QStringList presetChips();
    static QStringList themeChips();
    // "Default" clears the forced value.
    Q_INVOKABLE void choosePreset(const QString& chip);
    Q_INVOKABLE void chooseTheme(const QString& chip);

    bool useDefaultConfig() const;
    void setUseDefaultConfig(bool value);
    bool canUseBuiltInConfig() const;
    // Loads the build configuration of the address field from the configuration service behind the
    // progress overlay, with the key typed, or else the key stored with that same service: a stored
    // key never goes to another host. A failure is logged and shown as a toast, leaving everything
    // as it was.
    QCoro::Task<void> loadConfig();
    Q_INVOKABLE void startLoadConfig();
    // Back to the configuration of the program's asset, applied at once (design and texts); the
    // stored address and key are forgotten.
    Q_INVOKABLE void useBuiltInConfig();
    QString storedSecretHint() const;

    QString figmaUrl() const { return m_figmaUrl; }
    void setFigmaUrl(const QString& url);
    bool figmaEnabled() const;
    void setFigmaEnabled(bool value);

    bool slowRequests() const;
    void setSlowRequests(bool value);
    QString slowUrlField() const { return m_slowUrlField; }
    void setSlowUrlField(const QString& text);
    QString slowMsField() const { return m_slowMsField; }
    void setSlowMsField(const QString& text);

    bool savedLogsInFile() const;
    Q_INVOKABLE void switchSavedLogsInFile();
    // Forgets the token and the pairing at once.
    Q_INVOKABLE void reset();

Q_SIGNALS:
    void changed();
    void fieldsChanged();

private:
    static void designUpdated();
    std::optional<QString> secretFor(const QString& url) const;

    QString m_debugUrlField;
    QString m_debugSecretField;
    QString m_figmaUrl;
    QString m_slowUrlField;
    QString m_slowMsField;
};
