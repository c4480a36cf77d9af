#pragma once

#include "Registry.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class EventBusSubscriber;

// The images and fonts a white-label build brings. Views ask whether a designed asset exists before
// they choose it over the built-in one; "assets/build_assets.json" maps the paths views ask for to
// the assets that serve them. Assets are the program's resources (":/assets/...").
class ServiceAssets : public QObject, public Disposable {
    Q_OBJECT

public:
    static inline const QString buildAssetsPath = QStringLiteral("assets/build_assets.json");

    // Loads the declared assets and the design's preloader image, then the fonts. Runs once.
    void init();
    // Whether `path` (or the asset it is an alias of) loaded.
    Q_INVOKABLE bool isAssetExists(const QString& path) const;
    // Reads one asset and records whether it exists.
    std::optional<QByteArray> loadAsset(const QString& path);
    const QHash<QString, QString>& aliases() const { return m_aliases; }

    void onDispose() override;

    // Where an asset path is read from; tests point it at a folder of their own.
    void setRoot(const QString& root) { m_root = root; }

private:
    void loadBuildAssets();

    QString m_root = QStringLiteral(":/");
    QHash<QString, bool> m_loaded;
    QHash<QString, QString> m_aliases;
    bool m_initialised = false;
    std::shared_ptr<EventBusSubscriber> m_designSubscription;
};
