/*
 * Builds the three kinds of failure and turns the carried error back into an exception object, a
 * thrown exception or a log text.
 */
#include "ResponseDetails.h"

#include "ApiUnknownError.h"

namespace {
// Must match the text RequestBase::send gives a cancelled request, or isSkipped no longer
// recognises it.
const QString wasSkip = QStringLiteral("Was Skip");
}

ResponseFailure ResponseFailure::network(Failure error) {
    ResponseFailure failure;
    failure.isError = true;
    failure.networkError = std::move(error);
    return failure;
}

ResponseFailure ResponseFailure::api(RequestException error) {
    ResponseFailure failure;
    failure.isError = true;
    failure.apiError = std::move(error);
    return failure;
}

ResponseFailure ResponseFailure::unhandled(Failure error) {
    ResponseFailure failure;
    failure.isError = true;
    failure.unhandledError = std::move(error);
    return failure;
}

std::optional<Failure> ResponseFailure::error() const {
    // The API error is copied into a new exception object on each call, so two calls give distinct
    // pointers.
    if (apiError)
        return Failure(std::make_exception_ptr(*apiError));
    if (networkError)
        return networkError;
    return unhandledError;
}

bool ResponseFailure::isSkipped() const {
    // Both checks are needed: a TextError with another text, or another error type printing "Was
    // Skip", is not a skip.
    return unhandledError && unhandledError->as<TextError>() && unhandledError->toString() == wasSkip;
}

std::exception_ptr ResponseFailure::errorPointer(const QString& fallbackMessage) const {
    if (const auto carried = error())
        return carried->pointer();
    // Reached on success or when no error is set: errorPointer("empty") gives an ApiUnknownError
    // whose what() is "Unknown error: empty".
    return std::make_exception_ptr(ApiUnknownError(fallbackMessage));
}

void ResponseFailure::rethrowError(const QString& fallbackMessage) const {
    std::rethrow_exception(errorPointer(fallbackMessage));
}

// Only the set fields are appended, so a success prints as "ResponseDetails(isError: false)".
QString ResponseFailure::toString() const {
    QString text = QStringLiteral("ResponseDetails(isError: %1")
                       .arg(isError ? QStringLiteral("true") : QStringLiteral("false"));
    if (networkError)
        text += QStringLiteral(", networkError: ") + networkError->toString();
    if (apiError)
        text += QStringLiteral(", apiError: ") + apiError->toString();
    if (unhandledError)
        text += QStringLiteral(", unhandledError: ") + unhandledError->toString();
    return text + QLatin1Char(')');
}
