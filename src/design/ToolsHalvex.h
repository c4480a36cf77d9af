#pragma once

#include "AppBuilderException.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <exception>
#include <source_location>

// The download and save tools of the design library and its link rule.
class ToolsHalvex {
public:
    enum class LinkForm {
        library,     // file downloads: a leading "/" is kept
        application, // design placeholder images: a base ending in "/" and a link starting with one join once
    };

    // Completes a relative link (one that does not start with "http" in any case) with `baseUrl`;
    // then every "///" becomes "//".
    static QString useGlobalLinkIfNeed(const QString& url, const QString& baseUrl,
                                       LinkForm form = LinkForm::library);

    // The bytes of a downloaded file; every failure is an AppBuilderException.
    static QCoro::Task<QByteArray> loadFile(QString baseUrl, QString url);
    // Writes `bytes` to `path` (its folder must exist) and returns the path.
    static QString saveFile(const QByteArray& bytes, const QString& path);
    // Raises an AppBuilderException; an AppBuilderException given as `error` passes on its own cause
    // and place, so nested raises keep the first cause.
    [[noreturn]] static void throwError(const QString& message, std::exception_ptr error,
                                        std::source_location where = std::source_location::current());
    [[noreturn]] static void throwError(const QString& message, const QString& error,
                                        std::source_location where = std::source_location::current());
    // A console line "[HALVEX SDK] {text}", not a line of the application log.
    static void log(const QString& text);
};
