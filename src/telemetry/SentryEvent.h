#pragma once

#include "ErrorReporter.h"
#include "JsonSerializableModel.h"

#include <QDateTime>
#include <QString>

// The error-reporting service's wire format: one event as JSON, and the envelope that carries it.
class SentryEvent {
public:
    struct Source {
        QString release;
        QString environment;
        QString sdkName;
        QString sdkVersion;
    };

    static Json build(const ErrorReport& report, const QString& eventId, const QDateTime& time,
                      const Source& source, const Json& breadcrumbs);
    static Json breadcrumb(const ErrorBreadcrumb& breadcrumb, const QDateTime& time);
    // The frames of a printed stack trace, one per non-empty line, outermost call first (the text
    // lists the innermost first); "file:line" at the end of a line fills the frame's place.
    static Json stackFrames(const QString& stackTrace);
    // Header line, item header line and the event, each ended by "\n".
    static QByteArray envelope(const Json& event, const QDateTime& sentAt, const Source& source);
    // RFC 3339 in UTC with milliseconds: "2024-05-01T10:00:00.000Z".
    static std::string timestamp(const QDateTime& time);
};
