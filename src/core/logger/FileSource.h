#pragma once

#include <QString>
#include <QStringList>

// The log file and the number of rows believed to be in it. Used by one thread at a time.
class FileSource {
public:
    explicit FileSource(QString path);

    const QString& path() const { return m_path; }
    int rowsCount() const { return m_rowsCount; }

    bool isExist() const;
    // The file's lines, split at "\n", "\r\n" or "\r"; empty when it is missing or unreadable.
    QStringList readLines() const;
    // Replaces the whole file with these lines.
    bool setLines(const QStringList& lines);
    // Appends lines, each followed by "\n", and flushes once.
    bool addLines(const QStringList& lines);
    void updateRowsCount();

private:
    QString m_path;
    int m_rowsCount = 0;
};
