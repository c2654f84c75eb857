/*
 * Checks a text log by writing lines and comparing what reaches the disk. A line passes the
 * handler first, which may alter or drop it, then waits in a buffer until the line count exceeds
 * the flush frequency or the log is closed. For that reason the tests close the log, switch to
 * another file name or set the frequency to 0 before they read the content back. Opening, moving
 * an oversized log and error reporting are tested on the same class.
 */
#include "utility/LogFile.h"
#include "TestSupport.h"
#include "utility/FileRoutine.h"
#include "utility/Routine.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

using namespace vtl;
using vtl::test::readAll;

class LogFile : public vtl::test::TempDirTest
{
protected:
    // Builds the name an oversized log is moved to today; the suffix "_2" gives
    // Job-yyyy-MM-dd_2.txt.
    QString dated(const QString &suffix = {}) const
    {
        return path("Job-" + QDate::currentDate().toString("yyyy-MM-dd") + suffix + ".txt");
    }
};

TEST_F(LogFile, OnLogMayChangeOrDropLines)
{
    TQLogFile log;
    QStringList seen;
    // The original text is recorded and tested before the change to capitals. In the other order
    // "DROP ME" would no longer match the lower-case prefix and would be kept.
    log.SetOnLog([&](TQLogFile *, QString &text, bool &keep) {
        seen << text;
        keep = !text.startsWith("drop");
        text = text.toUpper();
    });
    log.Log("drop without a file"); // the handler runs even without a file name
    log.SetEnabled(false);
    log.SetFilename(path("Job.txt"));
    log.Log("drop while disabled");
    log.SetEnabled(true);
    log.Log("drop me");
    log.Log("keep me");
    log.Close();
    EXPECT_EQ(seen, QStringList({"drop without a file", "drop while disabled", "drop me", "keep me"}));
    EXPECT_EQ(readAll(path("Job.txt")), "KEEP ME\n");
}

TEST_F(LogFile, FlushesWhenTheLineCountExceedsTheFrequency)
{
    TQLogFile log;
    log.SetFilename(path("Job.txt"));
    for (int i = 1; i <= 30; ++i)
        log.Log("line");
    EXPECT_EQ(QFileInfo(path("Job.txt")).size(), 0); // still in the buffer
    EXPECT_EQ(log.LineCount(), 30);
    log.Log("line 31");
    EXPECT_EQ(QFileInfo(path("Job.txt")).size(), 30 * 5 + 8);
    EXPECT_EQ(log.LineCount(), 0);

    TQLogFile every;
    every.SetFilename(path("Every.txt"));
    // With frequency 0 a count of 1 is already too high, so a line is on disk as soon as Log
    // returns.
    every.SetFlushFrequency(0);
    every.Log("a");
    EXPECT_EQ(readAll(path("Every.txt")), "a\n");
    every.Log("b");
    EXPECT_EQ(readAll(path("Every.txt")), "a\nb\n");
}

TEST_F(LogFile, OversizedLogMovesToADatedName)
{
    vtl::test::writeAll(path("Job.txt"), QByteArray(2048, 'x'));
    // Today's dated name is already taken, so the move must fall back to "_2" and leave the older
    // file untouched. The line that finds the log too large still goes into the old file; the next
    // one starts a new Job.txt.
    vtl::test::writeAll(dated(), "an older log of today");
    TQLogFile log;
    log.SetFilename(path("Job.txt"));
    log.SetMaxLogSize(1);
    log.SetFlushFrequency(0);
    log.Log("over the limit");
    EXPECT_FALSE(QFileInfo::exists(path("Job.txt")));
    EXPECT_EQ(readAll(dated("_2")), QByteArray(2048, 'x') + "over the limit\n");
    EXPECT_EQ(readAll(dated()), "an older log of today");
    log.Log("fresh");
    log.Close();
    EXPECT_EQ(readAll(path("Job.txt")), "fresh\n");
}

TEST_F(LogFile, StampsAndSeparators)
{
    TQLogFile log;
    log.SetFilename(path("Job.txt"));
    log.LogHeader("Burning", false);
    log.SetAppendSeconds(true);
    log.Log("sec");
    log.SetAppendDate(true);
    log.Log("both");
    log.Close();
    const QString text = QString::fromUtf8(readAll(path("Job.txt")));
    const QString stars(87, '*');
    EXPECT_TRUE(text.startsWith("\n" + stars + "\n\nBurning\n\n" + stars + "\n\n0: sec\n"))
        << text.toStdString();
    // Skipping empty parts drops the piece after the final newline, so last() is the "both" line.
    // The date stands before the seconds, and the pattern accepts it with or without a time.
    const QString last = text.split('\n', Qt::SkipEmptyParts).last();
    EXPECT_TRUE(
        QRegularExpression("^\\d{4}-\\d\\d-\\d\\d( \\d\\d:\\d\\d:\\d\\d)?: 0: both$").match(last).hasMatch())
        << last.toStdString();

    TQLogFile system;
    system.SetFilename(path("Sys.txt"));
    system.LogHeader("Title", true);
    system.Close();
    // Only the newlines are counted, because the system and time lines differ between machines and
    // runs.
    EXPECT_EQ(QString::fromUtf8(readAll(path("Sys.txt"))).count('\n'),
              9); // separator, title, system, date and time, separator
}

TEST_F(LogFile, OpenCloseAndClearErrors)
{
    TQLogFile log;
    // The first argument of Open decides whether a failure throws, the second whether an existing
    // file is overwritten instead of continued. ADD_FAILURE is reached only when the expected
    // exception does not come.
    try {
        log.Open(true, false);
        ADD_FAILURE() << "no error";
    } catch (const EError &e) {
        EXPECT_EQ(e.Message(), "Log filename is not specified");
    }
    log.Open(false, false); // quietly nothing
    EXPECT_FALSE(log.GetActive());
    log.SetFilename(path("no/such/folder/Job.txt"));
    try {
        log.Open(true, false);
        ADD_FAILURE() << "no error";
    } catch (const EError &e) {
        EXPECT_EQ(e.Message(), "Error creating log file");
    }
    log.Log("lost, without an error");
    EXPECT_FALSE(log.GetActive());

    vtl::test::writeAll(path("Job.txt"), "old\n");
    log.SetFilename(path("Job.txt"));
    // Activating this way appends, so "old" survives. The new line is still buffered until the
    // change of name below closes the log and writes it out.
    log.SetActive(true);
    EXPECT_TRUE(log.GetActive());
    log.Log("appended");
    log.SetFilename(path("Other.txt")); // closes the open log
    EXPECT_FALSE(log.GetActive());
    EXPECT_EQ(readAll(path("Job.txt")), "old\nappended\n");
    log.SetFilename(path("Job.txt"));
    log.Open(true, true);
    log.Log("overwritten");
    log.Close();
    EXPECT_EQ(readAll(path("Job.txt")), "overwritten\n");
    log.SetExceptionOnError(true);
    log.Clear();
    EXPECT_FALSE(QFileInfo::exists(path("Job.txt")));
}

TEST(LogFileFolder, NamesWithoutFolderGoToTheLogsFolder)
{
    TQLogFile log;
    // This log lands in the real Logs folder, not in a temporary one, so Clear has to remove it at
    // the end. Comparing only the end of the content tolerates lines left by an earlier run.
    log.SetFilename("UtilityTestLog.txt");
    EXPECT_EQ(log.GetFullFileName(), GetLogsFolder() + "UtilityTestLog.txt");
    log.SetFlushFrequency(0);
    log.Log("into the Logs folder");
    EXPECT_TRUE(readAll(GetLogsFolder() + "UtilityTestLog.txt").endsWith("into the Logs folder\n"));
    log.Clear();
    EXPECT_FALSE(QFileInfo::exists(GetLogsFolder() + "UtilityTestLog.txt"));
}
