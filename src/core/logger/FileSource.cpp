/*
 * Reads and writes the log file as whole UTF-8 lines and keeps a row count in step with what it
 * wrote. setLines replaces the file through QSaveFile and resets the count, addLines appends and
 * adds to it, and updateRowsCount recounts from disk. Failures are printed to stderr and reported
 * as false or an empty list.
 */
#include "FileSource.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <cstdio>

namespace {
QByteArray encodeLines(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += line.toUtf8();
        bytes += '\n';
    }
    return bytes;
}

// Log file failures go to the console only: logging them would write to the same file again.
void printFailure(const char* what, const QString& detail) {
    std::fprintf(stderr, "%s %s\n", what, detail.toLocal8Bit().constData());
}
} // namespace

FileSource::FileSource(QString path)
    : m_path(std::move(path)) {}

bool FileSource::isExist() const {
    return QFile::exists(m_path);
}

QStringList FileSource::readLines() const {
    if (!isExist())
        return {};
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        printFailure("Error while reading file:", file.errorString());
        return {};
    }
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = QString::fromUtf8(file.readAll()).split(lineBreak);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the text after the final line break
    return lines;
}

bool FileSource::setLines(const QStringList& lines) {
    QSaveFile file(m_path);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old log whole; the count changes only on success.
    if (!file.open(QIODevice::WriteOnly) || file.write(encodeLines(lines)) < 0 || !file.commit()) {
        printFailure("Error while writing file:", file.errorString());
        return false;
    }
    m_rowsCount = int(lines.size());
    return true;
}

bool FileSource::addLines(const QStringList& lines) {
    QFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(encodeLines(lines)) < 0 ||
        !file.flush()) {
        printFailure("Error while writing file:", file.errorString());
        return false;
    }
    m_rowsCount += int(lines.size());
    return true;
}

void FileSource::updateRowsCount() {
    m_rowsCount = int(readLines().size());
}
