#pragma once

#include <QString>
#include <optional>
#include <utility>
#include <vector>

using ErrorReportFields = std::vector<std::pair<QString, QString>>;

// The failed HTTP request an error report describes.
struct ErrorReportRequest {
    QString url; // without its query
    std::optional<QString> query;
    QString method;
    ErrorReportFields headers;
    std::optional<QString> data;
};

// The answer to that request.
struct ErrorReportResponse {
    int statusCode = 0;
    std::optional<QString> body;
    std::optional<qint64> bodySize;
};

// One error event: the error's type and text, its stack trace when there is one, tags and, for a
// failed HTTP call, the request and response contexts. Never holds a secret in the clear.
struct ErrorReport {
    QString level = QStringLiteral("error"); // "fatal" for a crash
    QString errorType;
    QString errorText;
    QString stackTrace;
    std::optional<QString> mechanismType;
    std::optional<QString> mechanismDescription;
    std::optional<ErrorReportRequest> request;
    std::optional<ErrorReportResponse> response;
    std::optional<QString> transaction;
    ErrorReportFields tags;
};

// A trail entry sent along with later reports, such as one finished HTTP call.
struct ErrorBreadcrumb {
    QString category;
    QString message;
    ErrorReportFields data;
};

// The error-reporting service as the program sees it. The sender is registered in the registry;
// while none is registered, reports are dropped.
class ErrorReporter {
public:
    virtual ~ErrorReporter() = default;

    virtual void capture(const ErrorReport& report) = 0;
    virtual void addBreadcrumb(const ErrorBreadcrumb& breadcrumb) {}

    // Hand a report or a breadcrumb to the registered reporter, if any.
    static void report(const ErrorReport& report);
    static void reportException(const QString& errorType, const QString& errorText,
                                const QString& stackTrace = {});
    static void breadcrumb(const ErrorBreadcrumb& breadcrumb);
};
