#pragma once

#include <QHash>
#include <QString>
#include <optional>

// The translation table: a second source of UI texts after the build configuration.
class Translate {
public:
    static constexpr const char* defaultAssetPath = ":/assets/translate.txt";

    explicit Translate(QString assetPath = QString::fromLatin1(defaultAssetPath));

    // Reads the translation asset. A missing or unreadable asset is logged and start-up goes on:
    // the texts then come from the build configuration and the defaults.
    void init();
    std::optional<QString> getTranslate(const QString& key) const;
    QString languageCode() const { return QStringLiteral("ru"); }

private:
    QString m_assetPath;
    QHash<QString, QString> m_table;
};
