/*
 * Downloads and saves files for the design library. loadFile completes the link with
 * useGlobalLinkIfNeed, checks the address and fetches it through boundedGet with a size cap. It
 * turns every failure into an AppBuilderException through throwError, whether the failure was
 * thrown or came back as an HTTP or network error. saveFile reports write failures the same way,
 * and log prints progress lines to standard output.
 */
#include "ToolsHalvex.h"

#include "ServiceHalvexBuildConfig.h"

#include <QCoro/QCoroSignal>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <cstdio>
#include <memory>

namespace {
// Gives "file:line" with only the file's own name, such as "Name.cpp:12".
QString placeOf(const std::source_location& where) {
    return QStringLiteral("%1:%2")
        .arg(QFileInfo(QString::fromUtf8(where.file_name())).fileName())
        .arg(where.line());
}

// The body as text when it is valid UTF-8.
std::optional<QString> asText(const QByteArray& body) {
    // A decoder error means the bytes were not valid UTF-8, so the text is dropped rather than
    // shown with replacement characters.
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(body);
    return decoder.hasError() ? std::nullopt : std::optional(text);
}
} // namespace

QString ToolsHalvex::useGlobalLinkIfNeed(const QString& url, const QString& baseUrl, LinkForm form) {
    QString result = url;
    if (!url.isEmpty() && !url.toLower().startsWith(QStringLiteral("http"))) {
        const bool doubled = baseUrl.endsWith(QLatin1Char('/')) && url.startsWith(QLatin1Char('/'));
        result = baseUrl + (form == LinkForm::application && doubled ? url.mid(1) : url);
    }
    return result.replace(QStringLiteral("///"), QStringLiteral("//"));
}

QCoro::Task<ToolsHalvex::Answer> ToolsHalvex::boundedGet(QNetworkRequest request, qint64 maxBytes) {
    // Reads in 64 KiB steps, and the reply buffers no more than that, so the cap is checked before
    // much more data arrives.
    constexpr qint64 readBytes = 64 * 1024;
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    // Declared before the reply, whose handlers use them until it goes.
    Answer answer;
    bool tooLarge = false;
    QNetworkAccessManager network;
    const std::unique_ptr<QNetworkReply> reply(network.get(request));
    reply->setReadBufferSize(readBytes);
    const auto take = [&answer, &tooLarge, &reply, maxBytes] {
        // The body can pass maxBytes by up to one read before tooLarge stops the loop.
        while (!tooLarge && reply->bytesAvailable() > 0) {
            answer.body += reply->read(readBytes);
            tooLarge = answer.body.size() > maxBytes;
        }
        if (tooLarge && !reply->isFinished())
            reply->abort();
    };
    QObject::connect(reply.get(), &QIODevice::readyRead, reply.get(), take);
    QObject::connect(
        reply.get(), &QNetworkReply::metaDataChanged, reply.get(), [&tooLarge, &reply, maxBytes] {
            // A declared Content-Length over the cap aborts the reply before any body is read. A
            // missing header reads as 0 and passes.
            tooLarge =
                tooLarge || reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > maxBytes;
            if (tooLarge && !reply->isFinished())
                reply->abort();
        });
    if (!reply->isFinished())
        co_await qCoro(reply.get(), &QNetworkReply::finished);
    // Reads whatever arrived after the last readyRead before the reply finished.
    take();
    if (tooLarge)
        throw std::runtime_error(
            QStringLiteral("the answer is larger than %1 bytes").arg(maxBytes).toStdString());
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    answer.error = reply->error();
    answer.errorString = reply->errorString();
    co_return answer;
}

QCoro::Task<QByteArray> ToolsHalvex::loadFile(QString baseUrl, QString url) {
    url = useGlobalLinkIfNeed(url, baseUrl);
    log(QStringLiteral("loading file from url: [%1]").arg(url));
    const QString message =
        QStringLiteral("CAN NOT LOAD FILE WITH URL[%1]. PLEASE CHECK URL GETTING").arg(url);
    // The service part is checked: a file's own name may hold blanks.
    const QString service = ServiceHalvexBuildConfig::serviceOf(url);
    if (service.isEmpty() || !ServiceHalvexBuildConfig::isAllowedUrl(service))
        throwError(message, QStringLiteral("only https addresses (or http on loopback) are loaded"));
    QNetworkRequest request{QUrl(ServiceHalvexBuildConfig::secureUrl(url))};
    request.setTransferTimeout(30000);
    Answer answer;
    try {
        answer = co_await boundedGet(request, maxFileBytes);
    } catch (...) {
        throwError(message, std::current_exception());
    }
    // Any status from 400 up fails. The HTTP check comes before the network error check, so its
    // message names the status and reason.
    if (answer.status > 399)
        throwError(message, QStringLiteral("%1 - %2 %3").arg(url).arg(answer.status).arg(answer.reason));
    if (answer.error != QNetworkReply::NoError)
        throwError(message, answer.errorString);
    const QByteArray body = answer.body;
    const auto text = asText(body);
    // A text of at least 100 characters is logged by its first 100. Shorter text and non-UTF-8
    // bodies are logged by their byte length.
    if (text && text->size() >= 100)
        log(QStringLiteral("loaded response[%1]: %2").arg(url, text->left(100)));
    else
        log(QStringLiteral("loaded response[%1] length %2").arg(url).arg(body.size()));
    co_return body;
}

QString ToolsHalvex::saveFile(const QByteArray& bytes, const QString& path) {
    log(QStringLiteral("saving file with path [%1]").arg(path));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throwError(QStringLiteral("CAN NOT SAVE FILE [%1]").arg(path), file.errorString());
    return path;
}

void ToolsHalvex::throwError(const QString& message, std::exception_ptr error, std::source_location where) {
    try {
        // Rethrowing is how the stored exception's type is inspected. The outer message replaces
        // the inner one, while the inner cause and stack trace are kept.
        std::rethrow_exception(error);
    } catch (const AppBuilderException& inner) {
        throw AppBuilderException(message, inner.error(), inner.stackTrace());
    } catch (const std::exception& other) {
        throw AppBuilderException(message, QString::fromUtf8(other.what()), placeOf(where));
    } catch (...) {
        throw AppBuilderException(message, QStringLiteral("unknown error"), placeOf(where));
    }
}

void ToolsHalvex::throwError(const QString& message, const QString& error, std::source_location where) {
    throw AppBuilderException(message, error, placeOf(where));
}

void ToolsHalvex::log(const QString& text) {
    // Flushing makes each line appear at once, even when stdout is a pipe.
    std::fprintf(stdout, "[HALVEX SDK] %s\n", text.toUtf8().constData());
    std::fflush(stdout);
}
