/*
 * Stores the role map and reads one role out of it, as a map for text styles or as a colour.
 */
#include "DesignRoles.h"

void DesignRoles::setRoles(QVariantMap roles) {
    m_roles = std::move(roles);
    Q_EMIT changed();
}

QVariantMap DesignRoles::style(const char* role) const {
    return m_roles.value(QString::fromLatin1(role)).toMap();
}

QColor DesignRoles::color(const char* role) const {
    return m_roles.value(QString::fromLatin1(role)).value<QColor>();
}
