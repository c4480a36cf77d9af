/*
 * Masks known secret values in plain text and in JSON strings at any depth, using a list filtered
 * and ordered once at construction.
 */
#include "SecretScrubber.h"

#include <algorithm>

SecretScrubber::SecretScrubber(QStringList secrets, qsizetype minimumLength) {
    for (const QString& secret : secrets) {
        // Short values and repeats are dropped, so each secret is replaced once per pass.
        if (secret.size() >= minimumLength && !m_secrets.contains(secret))
            m_secrets.push_back(secret);
    }
    // A longer secret that contains a shorter one is masked whole.
    std::sort(m_secrets.begin(), m_secrets.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
}

// Replacement runs longest first. Given "password1" and "password12", "password12" becomes "***"
// instead of "***2".
QString SecretScrubber::scrub(QString text) const {
    for (const QString& secret : m_secrets)
        text.replace(secret, mask);
    return text;
}

// Only values are visited; object keys stay as they are, and a string is reassigned only when
// something was masked.
void SecretScrubber::scrub(Json& json) const {
    if (m_secrets.isEmpty())
        return;
    if (json.is_string()) {
        const QString text = QString::fromStdString(json.get<std::string>());
        const QString scrubbed = scrub(text);
        if (scrubbed != text)
            json = scrubbed.toStdString();
        return;
    }
    if (json.is_structured()) {
        for (auto& item : json)
            scrub(item);
    }
}
