/*
 * Static entry points that pass reports and breadcrumbs on to the registered ErrorReporter;
 * reportException wraps its three texts in an ErrorReport that keeps the default level and has no
 * tags.
 */
#include "ErrorReporter.h"

#include "Registry.h"

void ErrorReporter::report(const ErrorReport& report) {
    if (di.isRegistered<ErrorReporter>())
        di.get<ErrorReporter>().capture(report);
}

void ErrorReporter::reportException(const QString& errorType, const QString& errorText,
                                    const QString& stackTrace) {
    ErrorReport event;
    event.errorType = errorType;
    event.errorText = errorText;
    event.stackTrace = stackTrace;
    report(event);
}

void ErrorReporter::breadcrumb(const ErrorBreadcrumb& breadcrumb) {
    if (di.isRegistered<ErrorReporter>())
        di.get<ErrorReporter>().addBreadcrumb(breadcrumb);
}
