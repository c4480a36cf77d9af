#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

// Why a picture download gave no picture.
enum class PictureFailure {
    none,
    timedOut,    // not done within the time bound
    tooLarge,    // announced or brought more than the size bound
    serverError, // a 5xx answer
    refused,     // a 4xx answer or another answer that is not a picture
    network,     // the connection failed
    hidden,      // failed lately; not asked again before its back-off is over
    notStored,   // not in the cache of a screen that asks no one
    cancelled,   // nobody waits for it any more
};

// What one wait for a picture brought: its bytes, or why there are none.
struct PictureOutcome {
    QByteArray bytes;
    PictureFailure failure = PictureFailure::none;
    QString error;
};

// One wait for a picture: finished once, with the outcome of the transfer it joined.
class PictureWait : public QObject {
    Q_OBJECT
public:
    bool isFinished() const { return m_finished; }
    const PictureOutcome& outcome() const { return m_outcome; }
    void finish(PictureOutcome outcome);

Q_SIGNALS:
    void finished();

private:
    PictureOutcome m_outcome;
    bool m_finished = false;
};

// The picture downloads of the UI thread: one transfer per address however many wait for it, and
// one outcome for all its waiters. A transfer is bounded in time and in bytes (counted as they are
// read out of a small read buffer, so it never passes the bound by more than one read), ends when no
// one waits any more (after a short grace), and its failure is reported once, through `onFailure`, for the
// back-off that `isHidden` then answers: an address hidden there fails at once, without a request.
class PictureDownloads : public QObject {
    Q_OBJECT

public:
    struct Bounds {
        std::chrono::milliseconds timeout{30000};
        qint64 maxBytes = 16LL * 1024 * 1024;
        // Stored pictures only: nothing is asked of any server.
        bool cacheOnly = false;
    };
    // Bytes read from the reply at a time: the transfer's overshoot past `maxBytes` at most.
    static constexpr qint64 readBufferBytes = 64 * 1024;
    // How long a transfer nobody waits for any more goes on, for a waiter that comes back.
    static constexpr std::chrono::milliseconds unwantedGrace{1000};

    PictureDownloads(QNetworkAccessManager& network, Bounds bounds, QObject* parent = nullptr);
    ~PictureDownloads() override;

    std::function<bool(const QUrl&)> isHidden;
    std::function<void(const QUrl&, PictureFailure)> onFailure;

    // Joins the transfer of `url`, starting it when none runs; the wait may be finished already. The
    // caller owns it.
    std::unique_ptr<PictureWait> fetch(const QUrl& url);
    // Finishes the wait as cancelled; a transfer left without waiters ends.
    void cancel(PictureWait* wait);
    // Transfers running now.
    int transfers() const { return int(m_transfers.size()); }

private:
    struct Transfer {
        QUrl url;
        QPointer<QNetworkReply> reply;
        QByteArray body;
        QList<QPointer<PictureWait>> waiters;
        PictureFailure abortedFor = PictureFailure::none;
        // Nobody waits; it ends after the grace unless someone comes.
        bool unwanted = false;
    };
    void start(const std::shared_ptr<Transfer>& transfer);
    // Takes what the read buffer holds and counts it against the bound.
    void read(const std::shared_ptr<Transfer>& transfer);
    void abortTooLarge(const std::shared_ptr<Transfer>& transfer, qint64 size);
    void abortIfUnwanted(const std::shared_ptr<Transfer>& transfer);
    void abort(const std::shared_ptr<Transfer>& transfer, PictureFailure why);
    // Hands the transfer's one outcome to every waiter.
    void finish(const std::shared_ptr<Transfer>& transfer);

    QNetworkAccessManager& m_network;
    Bounds m_bounds;
    QHash<QUrl, std::shared_ptr<Transfer>> m_transfers;
};
