#include "CredentialFile.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {
constexpr QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;

// The folder's entry of a renamed file reaches the disk: after a power cut the folder names the new
// file (or still the old one), never a name whose data was not written.
void syncFolderOf(const QString& path) {
    const int folder =
        ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (folder < 0)
        return;
    ::fsync(folder);
    ::close(folder);
}
} // namespace

CredentialFile::CredentialFile(QString path)
    : CredentialVault(QString())
    , m_path(std::move(path)) {}

QString CredentialFile::place() const {
    return QStringLiteral("the file %1").arg(m_path);
}

QJsonObject CredentialFile::load(QString& error, bool& damaged) const {
    QFile file(m_path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return {};
    }
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parse);
    if (!document.isObject()) {
        error = QStringLiteral("not a JSON object (%1)").arg(parse.errorString());
        damaged = true;
    }
    return document.object();
}

QString CredentialFile::save(const QJsonObject& values) const {
    // A new file is made with the owner's rights only, then takes the old one's place.
    const QString temporary = m_path + QStringLiteral(".new");
    QFile::remove(temporary);
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly, ownerOnly))
        return file.errorString();
    const QByteArray text = QJsonDocument(values).toJson(QJsonDocument::Compact);
    // On the disk before it replaces the old file, so that a power cut leaves one or the other whole.
    if (file.write(text) != text.size() || !file.flush() || ::fsync(file.handle()) != 0) {
        const QString error = file.errorString();
        file.close();
        QFile::remove(temporary);
        return error;
    }
    file.close();
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(m_path).constData()) != 0) {
        QFile::remove(temporary);
        return QStringLiteral("cannot replace %1").arg(m_path);
    }
    syncFolderOf(m_path);
    return {};
}

QCoro::Task<CredentialVault::ReadResult> CredentialFile::read(QString key) {
    ReadResult result;
    bool damaged = false;
    const QJsonObject values = load(result.error, damaged);
    if (!result.error.isEmpty()) {
        result.status = Status::failed;
        co_return result;
    }
    const QJsonValue value = values.value(key);
    result.status = value.isString() ? Status::ok : Status::notFound;
    result.value = value.toString();
    co_return result;
}

QCoro::Task<QString> CredentialFile::update(QString key, std::optional<QString> value) {
    QString error;
    bool damaged = false;
    QJsonObject values = load(error, damaged);
    // A damaged file is replaced: what it held is lost either way.
    if (!error.isEmpty() && !damaged)
        co_return error;
    if (value)
        values.insert(key, *value);
    else if (!values.contains(key))
        co_return QString();
    else
        values.remove(key);
    co_return save(values);
}

QCoro::Task<QString> CredentialFile::write(QString key, QString value) {
    return update(std::move(key), std::move(value));
}

QCoro::Task<QString> CredentialFile::remove(QString key) {
    return update(std::move(key), std::nullopt);
}
