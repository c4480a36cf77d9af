#pragma once

#include "RequestException.h"

// Reads an error answer: the text to show from "error" or "detail", the key from "error_code".
class RequestExceptionMapper {
public:
    // Fails (with a programming fault) when "error_code" holds neither a text nor null.
    RequestException instanceException(const HttpResponse& response) const;

private:
    static std::optional<Json> decodedBody(const HttpResponse& response);
    static std::optional<QString> _getApiErrorMessages(const std::optional<Json>& body);
    static std::optional<QString> _getErrorKey(const std::optional<Json>& body);
};
