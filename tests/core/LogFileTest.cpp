/*
 * Checks the file log output: LimitedFileOutput appends printed lines to a file and keeps its size
 * bounded, and FileSource reads and rewrites that file line by line. Each test works in a fresh
 * temporary folder held by the fixture. It writes events, flushes or destroys the output, and then
 * reads the file back.
 */
#include "FileSource.h"
#include "LimitedFileOutput.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Builds an info event whose single printed line is the given text, so the file receives exactly
// that text.
OutputEvent event(const QString& line) {
    return OutputEvent{LogEvent{LogLevel::info, line, {}, {}}, {line}};
}

class LogFileTest : public ::testing::Test {
protected:
    QString path() const { return m_dir.path() + QStringLiteral("/app_logs.txt"); }
    QStringList lines() const { return FileSource(path()).readLines(); }
    // Seeds the file with count lines, "old 0" up to "old count-1", before any output opens it.
    void writeExisting(int count) {
        QStringList existing;
        for (int i = 0; i < count; ++i)
            existing.push_back(QStringLiteral("old %1").arg(i));
        FileSource(path()).setLines(existing);
    }
    QTemporaryDir m_dir;
};
} // namespace

TEST_F(LogFileTest, ALongLineIsCutToItsFirst5000Characters) {
    LimitedFileOutput output(path(), {});
    // 6000 characters go in and only the first 5000 are written.
    output.output(event(QString(6000, QLatin1Char('x'))));
    output.flush();
    ASSERT_EQ(lines().size(), 1);
    EXPECT_EQ(lines().front().size(), 5000);
}

TEST_F(LogFileTest, AnOversizedFileIsCutToTheNewest400RowsAtTheFirstAppend) {
    writeExisting(600);
    LimitedFileOutput output(path(), {});
    // With 600 lines on disk, the first append keeps 399 old lines plus the new one, so the first
    // line kept is "old 201" (600 − 399).
    output.output(event(QStringLiteral("new")));
    output.flush();
    const QStringList result = lines();
    ASSERT_EQ(result.size(), 400);
    EXPECT_EQ(result.front(), "old 201");
    EXPECT_EQ(result.back(), "new");
}

TEST_F(LogFileTest, ManyAppendsStayBoundedAndLoseNoRecentLine) {
    LimitedFileOutput output(path(), {});
    for (int i = 0; i < 2345; ++i)
        output.output(event(QString::number(i)));
    output.flush();
    const QStringList result = lines();
    // The file may grow past 400 rows before it is cut again, so a band of 400 to 500 is required
    // rather than an exact count.
    ASSERT_LE(result.size(), 500);
    ASSERT_GE(result.size(), 400);
    // The file holds an unbroken run of the newest lines.
    for (qsizetype i = 0; i < result.size(); ++i)
        EXPECT_EQ(result[i].toInt(), 2345 - result.size() + i);
}

TEST_F(LogFileTest, LinesSurviveTheOutputBeingDestroyed) {
    {
        LimitedFileOutput output(path(), {});
        output.output(event(QStringLiteral("last words")));
    }
    // The output was destroyed at the closing brace without a flush, yet the line is on disk, so
    // destruction writes what is pending.
    EXPECT_EQ(lines(), QStringList{QStringLiteral("last words")});
}

TEST_F(LogFileTest, ReadingSplitsAtEveryKindOfLineBreak) {
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // CRLF, a lone CR and a lone LF each end a line, and the byte 0xff is not valid UTF-8, so it
    // reads back as the replacement character.
    file.write("a\r\nb\rc\nd\xff\n");
    file.close();
    const QStringList result = lines();
    ASSERT_EQ(result.size(), 4);
    EXPECT_EQ(result[3], QStringLiteral("d\uFFFD"));
}

TEST_F(LogFileTest, AnUnwritableFileDropsLinesUntilItCanBeWrittenAgain) {
    const QString folder = m_dir.path() + QStringLiteral("/later");
    const QString later = folder + QStringLiteral("/app_logs.txt");
    LimitedFileOutput output(later, {});
    output.output(event(QStringLiteral("lost")));
    // The folder does not exist yet, so the write fails and the line is dropped rather than held
    // for later.
    output.flush();
    EXPECT_FALSE(QFile::exists(later));
    // Once the folder exists, the same output object writes again, and only the later line is
    // found.
    ASSERT_TRUE(QDir().mkpath(folder));
    output.output(event(QStringLiteral("kept")));
    output.flush();
    EXPECT_EQ(FileSource(later).readLines(), QStringList{QStringLiteral("kept")});
}
