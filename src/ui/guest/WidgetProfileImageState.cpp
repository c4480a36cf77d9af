/*
 * Supplies the client picture's address and load source from the context's order. It also supplies
 * a placeholder, chosen on each refresh from the design configuration and the build's back-end and
 * debug settings.
 */
#include "WidgetProfileImageState.h"

#include "DesignConfig.h"
#include "DesignPlaceholder.h"
#include "Registry.h"
#include "ServiceDishImages.h"
#include "ServiceHalvexBuildConfig.h"
#include "ServiceHalvexDesign.h"

WidgetProfileImageState::WidgetProfileImageState(QObject* parent)
    : ContextViewModel(parent) {
    refresh();
}

void WidgetProfileImageState::refresh() {
    m_context = context();
    const auto& buildConfig = di.get<ServiceHalvexBuildConfig>();
    m_placeholder = placeholderFor(di.get<ServiceHalvexDesign>().designConfig(), buildConfig.useBackEndConfig,
                                   buildConfig.debugUrl);
    Q_EMIT changed();
}

QString WidgetProfileImageState::placeholderFor(const DesignConfig& design, bool useBackEndConfig,
                                                const QString& debugUrl) {
    const auto& neutral = design.avatarPlaceholderNeutral;
    // When no avatar placeholder is set at all, the result is an empty source, which leaves the
    // view's built-in tinted outline.
    if (!design.avatarPlaceholderFemale && !design.avatarPlaceholderMale && !neutral)
        return {};
    // Only the neutral avatar is drawn; the others only say that the design has avatars.
    if (!neutral)
        return QStringLiteral("qrc:/") + defaultAsset();
    return DesignPlaceholder::source(*neutral, useBackEndConfig, debugUrl);
}

QString WidgetProfileImageState::imageUrl() const {
    const auto& client = orderOf(*m_context).client;
    return client ? client->imageUrl : QString();
}

QString WidgetProfileImageState::imageSource() const {
    const QString url = imageUrl();
    // Only web addresses go to pictureSource. A local path or an empty address gives an empty
    // source.
    return ServiceDishImages::isWebAddress(QUrl(url)) ? ServiceDishImages::pictureSource(url) : QString();
}
