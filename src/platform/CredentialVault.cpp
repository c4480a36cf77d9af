#include "CredentialVault.h"

#include <QCoro/QCoroSignal>
#include <QFileInfo>
#ifdef Q_OS_LINUX
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#endif
#include <memory>
#include <qt6keychain/keychain.h>

namespace {
struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};
template <typename JobType>
std::unique_ptr<JobType, DeleteLater> makeJob(const QString& scope, const QString& key) {
    std::unique_ptr<JobType, DeleteLater> job(new JobType(scope));
    job->setAutoDelete(false);
    job->setInsecureFallback(false); // never fall back to a plain-text file
    job->setKey(key);
    return job;
}
// A locked store may wait for a person to unlock it; the screen must not wait with it.
constexpr std::chrono::seconds answerTimeout{5};

// Starts the job from the event loop, so that a job finishing at once still reaches the awaiter.
// Answers false when the store did not answer in time.
QCoro::Task<bool> finished(QKeychain::Job* job) {
    QMetaObject::invokeMethod(job, &QKeychain::Job::start, Qt::QueuedConnection);
    const auto answer = co_await qCoro(job, &QKeychain::Job::finished, answerTimeout);
    co_return answer.has_value();
}

const QString noAnswer = QStringLiteral("the protected store did not answer");
} // namespace

CredentialVault::CredentialVault(QString scope)
    : m_scope(std::move(scope)) {}

QString CredentialVault::place() const {
    return QStringLiteral("the protected store");
}

QString CredentialVault::unreachable() {
#ifdef Q_OS_LINUX
    // Asked before the store itself: without a session bus the library would try to start one
    // (dbus-launch) and report that as a failure of the key.
    const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS").isEmpty() &&
        (runtimeDir.isEmpty() || !QFileInfo::exists(runtimeDir + QStringLiteral("/bus"))))
        return QStringLiteral("no D-Bus session bus");
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return QStringLiteral("the D-Bus session bus does not answer: ") + bus.lastError().message();
    const QString secrets = QStringLiteral("org.freedesktop.secrets");
    const QDBusConnectionInterface* names = bus.interface();
    if (!names->isServiceRegistered(secrets).value() &&
        !names->activatableServiceNames().value().contains(secrets))
        return QStringLiteral("no Secret Service on the D-Bus session bus");
#endif
    return {};
}

QCoro::Task<CredentialVault::ReadResult> CredentialVault::read(QString key) {
    ReadResult result;
    result.error = unreachable();
    if (!result.error.isEmpty())
        co_return result;
    auto job = makeJob<QKeychain::ReadPasswordJob>(m_scope, key);
    if (!co_await finished(job.get())) {
        result.error = noAnswer;
        co_return result;
    }
    switch (job->error()) {
    case QKeychain::NoError:
        result.status = Status::ok;
        result.value = job->textData();
        break;
    case QKeychain::EntryNotFound:
        result.status = Status::notFound;
        break;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        result.status = Status::noStore;
        result.error = job->errorString();
        break;
    default:
        result.status = Status::failed;
        result.error = job->errorString();
    }
    co_return result;
}

QCoro::Task<QString> CredentialVault::write(QString key, QString value) {
    auto job = makeJob<QKeychain::WritePasswordJob>(m_scope, key);
    job->setTextData(value);
    if (!co_await finished(job.get()))
        co_return noAnswer;
    co_return job->error() == QKeychain::NoError ? QString() : job->errorString();
}

QCoro::Task<QString> CredentialVault::remove(QString key) {
    auto job = makeJob<QKeychain::DeletePasswordJob>(m_scope, key);
    if (!co_await finished(job.get()))
        co_return noAnswer;
    const auto error = job->error();
    co_return error == QKeychain::NoError || error == QKeychain::EntryNotFound ? QString()
                                                                               : job->errorString();
}
