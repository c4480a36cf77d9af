#pragma once

#include "JsonSerializableModel.h"

#include <QString>
#include <QStringList>

// The last guard before anything leaves the machine: every known secret value (passwords, keys of
// the installation) found in a shipped text is replaced by "***". Secrets are masked where they are
// logged; this catches the line that forgot to.
class SecretScrubber {
public:
    static inline const QString mask = QStringLiteral("***");

    SecretScrubber() = default;
    // Values shorter than `minimumLength` are ignored: masking every "1234" in every line would
    // garble prices and counts, and such values are masked where they are used.
    explicit SecretScrubber(QStringList secrets, qsizetype minimumLength = 6);

    QString scrub(QString text) const;
    // Every text value of `json`, at any depth.
    void scrub(Json& json) const;

private:
    QStringList m_secrets;
};
