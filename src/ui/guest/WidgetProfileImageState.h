#pragma once

#include "ContextViewModel.h"

#include <QtQml/qqmlregistration.h>

class DesignConfig;

// The client's picture, and the placeholder drawn without one or when it fails: the design's neutral
// avatar when the design names any avatar placeholder, else the built-in profile outline tinted in
// the preset's colours.
class WidgetProfileImageState : public ContextViewModel {
    Q_OBJECT
    QML_ELEMENT
    /** @brief The client's picture address; empty without one. */
    Q_PROPERTY(QString imageUrl READ imageUrl NOTIFY changed)
    /** @brief What the image element loads for it: the plain picture source, web addresses only; empty
     * for anything else. */
    Q_PROPERTY(QString imageSource READ imageSource NOTIFY changed)
    /** @brief The design's placeholder picture; empty: the built-in tinted outline. */
    Q_PROPERTY(QString placeholderSource READ placeholderSource NOTIFY changed)
    /** @brief The built-in outline's asset path. */
    Q_PROPERTY(QString defaultAsset READ defaultAsset CONSTANT)

public:
    explicit WidgetProfileImageState(QObject* parent = nullptr);

    static QString placeholderFor(const DesignConfig& design, bool useBackEndConfig, const QString& debugUrl);

    // The built-in outline, also the local placeholder when the design names no neutral avatar.
    static QString defaultAsset() { return QStringLiteral("assets/images/profile_male.svg"); }
    QString imageUrl() const;
    QString imageSource() const;
    QString placeholderSource() const { return m_placeholder; }

Q_SIGNALS:
    void changed();

protected:
    void refresh() override;

private:
    std::shared_ptr<const AppContext> m_context;
    QString m_placeholder;
};
