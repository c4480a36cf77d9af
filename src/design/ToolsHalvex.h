#pragma once

#include "AppBuilderException.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QNetworkReply>
#include <QNetworkRequest>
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

    // What a bounded download brought.
    struct Answer {
        int status = 0;
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        QString errorString;
        QString reason;
        QByteArray body;
    };
    // A GET that follows redirects within the same scheme, host and port only (a key in its headers
    // never reaches another host) and takes at most `maxBytes`, counted as they are read out of a
    // small read buffer; throws for a larger answer.
    static QCoro::Task<Answer> boundedGet(QNetworkRequest request, qint64 maxBytes);
    // Font files are large, but not larger.
    static constexpr qint64 maxFileBytes = 32LL * 1024 * 1024;
    // The bytes of a downloaded file: over https, or http on loopback (an http address is asked over
    // https), within `maxFileBytes`; every failure is an AppBuilderException.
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
