#pragma once

#include "HttpResponse.h"

#include <QString>
#include <exception>
#include <optional>
#include <string>

// An error answer of the back end, with the text to show and the machine-readable key.
class RequestException : public std::exception {
public:
    RequestException(HttpResponse response, QString displayText, std::optional<QString> key);

    const HttpResponse& response() const { return m_response; }
    const QString& displayText() const { return m_displayText; }
    const std::optional<QString>& key() const { return m_key; }
    // "RequestException displayText[{displayText}] key[{key}]"
    QString toString() const { return QString::fromStdString(m_printed); }
    const char* what() const noexcept override { return m_printed.c_str(); }

private:
    HttpResponse m_response;
    QString m_displayText;
    std::optional<QString> m_key;
    std::string m_printed;
};
