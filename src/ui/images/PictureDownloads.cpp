/*
 * Runs the UI thread's picture downloads so that each address has at most one transfer, shared by
 * every PictureWait that asked for it. fetch either finishes a wait at once (hidden or cache-only)
 * or joins or starts a Transfer in m_transfers. Signals from the reply drive read, the size checks
 * and finish, and a timer drives the timeout. A transfer ends once: abortedFor stops repeated
 * aborts, and finish acts only while the hash still maps the address to that very transfer. Then
 * it removes the transfer, reports a failure through onFailure and hands one outcome to every live
 * waiter. The lambdas hold weak pointers, so a transfer that has already been released is ignored.
 */
#include "PictureDownloads.h"

#include "Log.h"

#include <QAbstractNetworkCache>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

namespace {
const QByteArray acceptedTypes = "image/png,image/bmp,image/jpg,image/tiff,image/gif,image/jpeg,image/webp";

PictureFailure failureOf(const QNetworkReply& reply) {
    // The status is 0 when no HTTP answer came, which falls through to network. For example, 503
    // gives serverError and 404 gives refused.
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 500)
        return PictureFailure::serverError;
    if (status >= 400)
        return PictureFailure::refused;
    return PictureFailure::network;
}
} // namespace

void PictureWait::finish(PictureOutcome outcome) {
    // A repeated finish is ignored, so each wait gets exactly one outcome and emits finished once.
    if (m_finished)
        return;
    m_outcome = std::move(outcome);
    m_finished = true;
    Q_EMIT finished();
}

PictureDownloads::PictureDownloads(QNetworkAccessManager& network, Bounds bounds, QObject* parent)
    : QObject(parent)
    , m_network(network)
    , m_bounds(bounds) {}

PictureDownloads::~PictureDownloads() {
    // Waiters still there hear of it; the replies go with their manager.
    const auto transfers = m_transfers;
    for (const auto& transfer : transfers)
        abort(transfer, PictureFailure::cancelled);
}

std::unique_ptr<PictureWait> PictureDownloads::fetch(const QUrl& url) {
    auto wait = std::make_unique<PictureWait>();
    // These early outcomes create no transfer, and onFailure is not called for them.
    if (isHidden && isHidden(url)) {
        wait->finish({{},
                      PictureFailure::hidden,
                      QStringLiteral("the picture failed lately and waits for its retry")});
        return wait;
    }
    if (m_bounds.cacheOnly) {
        wait->finish({{}, PictureFailure::notStored, QStringLiteral("the picture is not stored")});
        return wait;
    }
    // operator[] inserts an empty pointer for a new address, and it is filled right below.
    std::shared_ptr<Transfer>& transfer = m_transfers[url];
    const bool starting = !transfer;
    if (starting) {
        transfer = std::make_shared<Transfer>();
        transfer->url = url;
    }
    // Waiters are held as QPointers, so a wait its owner deletes is later skipped instead of
    // dangling.
    transfer->waiters.append(wait.get());
    if (starting)
        start(transfer);
    return wait;
}

void PictureDownloads::cancel(PictureWait* wait) {
    for (const std::shared_ptr<Transfer>& transfer : std::as_const(m_transfers)) {
        // removeAll returns how many were removed; a wait belongs to at most one transfer, so the
        // search stops at the first match.
        if (!transfer->waiters.removeAll(wait))
            continue;
        // Finishing the wait emits finished, and its handlers may change m_transfers. The local
        // shared pointer keeps the transfer alive for abortIfUnwanted.
        const std::shared_ptr<Transfer> kept = transfer;
        wait->finish({{}, PictureFailure::cancelled, QStringLiteral("cancelled")});
        abortIfUnwanted(kept);
        return;
    }
    // A wait found in no transfer is still finished as cancelled; if it had finished already,
    // finish ignores the call.
    wait->finish({{}, PictureFailure::cancelled, QStringLiteral("cancelled")});
}

void PictureDownloads::abortIfUnwanted(const std::shared_ptr<Transfer>& transfer) {
    // Waits deleted without cancel have become null through their QPointer and are dropped here.
    transfer->waiters.removeIf([](const QPointer<PictureWait>& wait) { return wait.isNull(); });
    if (!transfer->waiters.isEmpty() || transfer->unwanted)
        return;
    // A view rebuilt drops its load and asks again a moment later: it joins this transfer then.
    transfer->unwanted = true;
    const std::weak_ptr<Transfer> weak = transfer;
    // With a grace of 1000 ms, a view that drops its load and fetches again within a second joins
    // this transfer. The timer then finds a waiter and only clears unwanted.
    QTimer::singleShot(unwantedGrace, this, [this, weak] {
        const auto transfer = weak.lock();
        if (!transfer)
            return;
        transfer->unwanted = false;
        transfer->waiters.removeIf([](const QPointer<PictureWait>& wait) { return wait.isNull(); });
        if (transfer->waiters.isEmpty())
            abort(transfer, PictureFailure::cancelled);
    });
}

void PictureDownloads::start(const std::shared_ptr<Transfer>& transfer) {
    QNetworkRequest request(transfer->url);
    request.setRawHeader("Accept", acceptedTypes);
    // The answer may still be written to the manager's cache, which is why finish removes an
    // answer that turned out too large.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    QNetworkReply* reply = m_network.get(request);
    transfer->reply = reply;
    // The network thread fills no more than this ahead of what is read out and counted.
    reply->setReadBufferSize(readBufferBytes);
    const std::weak_ptr<Transfer> weak = transfer;
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, weak] {
        const auto transfer = weak.lock();
        if (!transfer || !transfer->reply)
            return;
        // A missing Content-Length reads as 0 and passes the check.
        const qint64 announced = transfer->reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (announced > m_bounds.maxBytes)
            abortTooLarge(transfer, announced);
    });
    connect(reply, &QIODevice::readyRead, this, [this, weak] {
        if (const auto transfer = weak.lock())
            read(transfer);
    });
    connect(reply, &QNetworkReply::finished, this, [this, weak] {
        if (const auto transfer = weak.lock())
            finish(transfer);
    });
    // The timer is parented to the reply, so it goes when the reply is deleted.
    QTimer::singleShot(m_bounds.timeout, reply, [this, weak] {
        const auto transfer = weak.lock();
        if (!transfer || !transfer->reply || transfer->reply->isFinished())
            return;
        logE(QStringLiteral("Загрузка изображения прервана: дольше timeout_ms[%1] url[%2]")
                 .arg(m_bounds.timeout.count())
                 .arg(transfer->url.toString()));
        abort(transfer, PictureFailure::timedOut);
    });
}

void PictureDownloads::read(const std::shared_ptr<Transfer>& transfer) {
    QNetworkReply* reply = transfer->reply;
    // The loop stops as soon as the transfer is aborted. For example, with a maxBytes of 16 MB the
    // body holds at most 16 MB plus 64 KB before the abort.
    while (reply && transfer->abortedFor == PictureFailure::none && reply->bytesAvailable() > 0) {
        transfer->body += reply->read(readBufferBytes);
        if (transfer->body.size() > m_bounds.maxBytes)
            abortTooLarge(transfer, transfer->body.size());
    }
    // Waiters that went away without a word leave it too.
    if (transfer->abortedFor == PictureFailure::none)
        abortIfUnwanted(transfer);
}

void PictureDownloads::abortTooLarge(const std::shared_ptr<Transfer>& transfer, qint64 size) {
    // Only the first abort logs; a transfer already ending stays silent.
    if (transfer->abortedFor != PictureFailure::none)
        return;
    logE(QStringLiteral("Загрузка изображения прервана: больше предела size[%1] limit[%2] url[%3]")
             .arg(size)
             .arg(m_bounds.maxBytes)
             .arg(transfer->url.toString()));
    abort(transfer, PictureFailure::tooLarge);
}

void PictureDownloads::abort(const std::shared_ptr<Transfer>& transfer, PictureFailure why) {
    if (transfer->abortedFor != PictureFailure::none)
        return;
    transfer->abortedFor = why;
    // Either the finished signal of the aborted reply or the call below ends the transfer; the
    // hash check in finish lets only the first one act.
    if (transfer->reply && !transfer->reply->isFinished())
        transfer->reply->abort();
    finish(transfer);
}

void PictureDownloads::finish(const std::shared_ptr<Transfer>& transfer) {
    const auto found = m_transfers.constFind(transfer->url);
    // A transfer already removed, or replaced by a newer one for the same address, is not finished
    // twice.
    if (found == m_transfers.constEnd() || *found != transfer)
        return;
    m_transfers.erase(found);
    QNetworkReply* reply = transfer->reply;
    PictureOutcome outcome;
    if (transfer->abortedFor != PictureFailure::none) {
        outcome.failure = transfer->abortedFor;
    } else if (reply && reply->error() != QNetworkReply::NoError) {
        outcome.failure = failureOf(*reply);
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        outcome.error = status > 0 ? QStringLiteral("HTTP %1: %2").arg(status).arg(reply->errorString())
                                   : reply->errorString();
    } else if (reply) {
        // Drains what is still buffered; this last read can still abort the transfer as too large.
        read(transfer);
        outcome.failure = transfer->abortedFor;
        // The body is moved into the outcome, and each waiter receives its own copy of that
        // outcome.
        outcome.bytes = std::move(transfer->body);
    }
    switch (outcome.failure) {
    case PictureFailure::timedOut:
        outcome.error = QStringLiteral("the download took longer than %1 ms").arg(m_bounds.timeout.count());
        break;
    case PictureFailure::tooLarge:
        outcome.error = QStringLiteral("the picture is larger than %1 bytes").arg(m_bounds.maxBytes);
        // Its whole answer may have been read before the count passed the bound.
        if (m_network.cache())
            m_network.cache()->remove(transfer->url);
        break;
    case PictureFailure::cancelled:
        outcome.error = QStringLiteral("cancelled");
        break;
    default:
        break;
    }
    if (reply) {
        // The reply is disconnected so its later signals no longer reach this object. It is
        // deleted later because this code may be running inside one of its own signals.
        reply->disconnect(this);
        reply->deleteLater();
    }
    // Cancellation is not reported, so a load that nobody wants any more starts no back-off;
    // timeouts, size and HTTP or network failures are reported.
    if (outcome.failure != PictureFailure::none && outcome.failure != PictureFailure::cancelled && onFailure)
        onFailure(transfer->url, outcome.failure);
    // Waiters that were deleted meanwhile are skipped.
    for (const QPointer<PictureWait>& wait : std::as_const(transfer->waiters))
        if (wait)
            wait->finish(outcome);
}
