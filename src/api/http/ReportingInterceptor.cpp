/*
 * Records every finished call as an error-reporter breadcrumb without changing it: successes
 * through onResponse, failures through onError. onError heals nothing, so the error continues.
 */
#include "ReportingInterceptor.h"

#include "ErrorReporter.h"

namespace {
void leaveBreadcrumb(const HttpRequest& request, std::optional<int> status) {
    const QString url =
        request.url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString();
    ErrorBreadcrumb breadcrumb{
        QStringLiteral("http"), QString::fromLatin1(request.method) + QLatin1Char(' ') + url, {}};
    breadcrumb.data.emplace_back(QStringLiteral("url"), url);
    breadcrumb.data.emplace_back(QStringLiteral("method"), QString::fromLatin1(request.method));
    if (status)
        breadcrumb.data.emplace_back(QStringLiteral("status_code"), QString::number(*status));
    ErrorReporter::breadcrumb(breadcrumb);
}
} // namespace

QCoro::Task<void> ReportingInterceptor::onResponse(const HttpRequest& request, const HttpResponse& response) {
    leaveBreadcrumb(request, response.status);
    co_return;
}

QCoro::Task<std::optional<HttpResponse>> ReportingInterceptor::onError(HttpError& error) {
    // An error with no response leaves the breadcrumb without a status_code entry.
    leaveBreadcrumb(error.request(),
                    error.response() ? std::optional(error.response()->status) : std::optional<int>());
    co_return std::nullopt;
}
