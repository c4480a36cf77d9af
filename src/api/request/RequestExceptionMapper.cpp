/*
 * Turns an HTTP error answer into a RequestException. The body is decoded once; the key comes from
 * error_code or otherwise from the whole body's printed form; the display text comes from error,
 * then detail, then the unknown-error text.
 */
#include "RequestExceptionMapper.h"

#include "JsonReader.h"
#include "PrintedForm.h"
#include "RequestTexts.h"

#include <stdexcept>

namespace {
std::optional<QString> nonBlankText(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    const QString text = QString::fromStdString(it->get<std::string>());
    // Whitespace-only texts count as absent, so a body with "error" set to " " falls through to
    // "detail".
    return text.trimmed().isEmpty() ? std::nullopt : std::optional(text);
}
} // namespace

RequestException RequestExceptionMapper::instanceException(const HttpResponse& response) const {
    const auto body = decodedBody(response);
    const auto key = _getErrorKey(body);
    const QString displayText = _getApiErrorMessages(body).value_or(RequestTexts::current().errorUnknown);
    return RequestException(response, displayText, key);
}

std::optional<Json> RequestExceptionMapper::decodedBody(const HttpResponse& response) {
    // An empty body gives no body at all: no key, and the unknown-error text.
    if (response.body.isEmpty())
        return std::nullopt;
    // A text that is not JSON stays text.
    return response.json().value_or(Json(response.body.toStdString()));
}

std::optional<QString> RequestExceptionMapper::_getApiErrorMessages(const std::optional<Json>& body) {
    if (!body || !body->is_object())
        return std::nullopt;
    if (auto error = nonBlankText(*body, "error"))
        return error;
    return nonBlankText(*body, "detail");
}

std::optional<QString> RequestExceptionMapper::_getErrorKey(const std::optional<Json>& body) {
    if (!body)
        return std::nullopt;
    // Without error_code, any decoded body, object or plain text, yields its PrintedForm as the
    // key.
    if (body->is_object() && body->contains("error_code")) {
        const Json& code = body->at("error_code");
        if (code.is_null())
            return std::nullopt;
        // This escapes instanceException; inside classify the outer handler catches it, and the
        // answer becomes an internal failure instead of an API one.
        if (!code.is_string())
            throw std::invalid_argument("error_code: expected a text, got " + JsonReader::dump(code));
        return QString::fromStdString(code.get<std::string>());
    }
    return PrintedForm::of(*body);
}
