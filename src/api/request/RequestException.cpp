/*
 * Builds the printed form once, so what() points into a member that lives as long as the
 * exception.
 */
#include "RequestException.h"

RequestException::RequestException(HttpResponse response, QString displayText, std::optional<QString> key)
    : m_response(std::move(response))
    , m_displayText(std::move(displayText))
    , m_key(std::move(key)) {
    // A missing key prints as null.
    m_printed = QStringLiteral("RequestException displayText[%1] key[%2]")
                    .arg(m_displayText, m_key.value_or(QStringLiteral("null")))
                    .toStdString();
}
