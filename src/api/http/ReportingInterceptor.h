#pragma once

#include "HttpInterceptor.h"

// The error reporter's view of a client: every finished call leaves an "http" breadcrumb
// (method, address without query, status), so that later reports show the calls before them.
class ReportingInterceptor : public HttpInterceptor {
public:
    QCoro::Task<void> onResponse(const HttpRequest& request, const HttpResponse& response) override;
    QCoro::Task<std::optional<HttpResponse>> onError(HttpError& error) override;
};
