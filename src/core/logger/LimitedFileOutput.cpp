/*
 * Hands log lines to a worker thread that appends them to the file in batches and trims the file
 * to its row limit. output queues under the mutex and wakes the worker. The worker takes the whole
 * queue, writes without the lock, then signals m_idle, which flush waits on. The destructor sets
 * m_stopping and joins once the queue is empty.
 */
#include "LimitedFileOutput.h"

#include "FileSource.h"

#include <optional>

LimitedFileOutput::LimitedFileOutput(QString path, Limits limits)
    : m_path(std::move(path))
    , m_limits(limits)
    , m_thread([this] { run(); }) {}

LimitedFileOutput::~LimitedFileOutput() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void LimitedFileOutput::output(const OutputEvent& event) {
    QString text = event.joinedLines();
    // Truncation happens on the caller's thread, so the worker only sees lines of at most
    // maxLineLength characters.
    if (text.size() > m_limits.maxLineLength)
        text.truncate(m_limits.maxLineLength);
    {
        std::lock_guard lock(m_mutex);
        m_pending.push_back(std::move(text));
    }
    m_wake.notify_one();
}

void LimitedFileOutput::flush() {
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_pending.empty() && !m_writing; });
}

void LimitedFileOutput::run() {
    std::optional<FileSource> source;
    for (;;) {
        QStringList batch;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_pending.empty(); });
            if (m_pending.empty())
                return; // stopping, and everything is written
            for (QString& line : m_pending)
                batch.push_back(std::move(line));
            m_pending.clear();
            m_writing = true;
        }
        if (!source) {
            source.emplace(m_path);
            source->updateRowsCount();
        }
        if (source->addLines(batch) && source->rowsCount() > m_limits.maxRows) {
            QStringList lines = source->readLines();
            // With maxRows 500 and trimRatio 0.2, reaching 501 rows reads the file back and keeps
            // its last 400 lines.
            const double keep = m_limits.maxRows * (1.0 - m_limits.trimRatio);
            const qsizetype drop = std::max<qsizetype>(0, lines.size() - qsizetype(keep));
            source->setLines(lines.mid(drop));
        }
        {
            std::lock_guard lock(m_mutex);
            m_writing = false;
        }
        m_idle.notify_all();
    }
}
