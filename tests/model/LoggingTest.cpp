/*
 * Checks how the paths of the log files are worked out, how the debug logging switches act
 * together, and how switching the burner's logging on clears away its old log. Most tests point
 * the main log into the fixture's scratch folder, so the companion logs land there too and real
 * logs stay untouched. Message boxes are caught in a list, which lets a test assert that the model
 * reported an error by its return value alone.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "SettingsScope.h"
#include "TestSupport.h"
#include "model/Globals.h"
#include "model/ProjectTypes.h"
#include "platform/Dialogs.h"
#include "utility/FileRoutine.h"

namespace vtl {
namespace {

class LoggingTest : public test::TempDirTest
{
protected:
    // Settings whose main log lies in the scratch folder.
    TLoggingSettings InScratch()
    {
        TLoggingSettings settings;
        settings.LogFileName = path(QStringLiteral("VanteloLog.txt"));
        return settings;
    }

    // Records the message boxes shown while it lives.
    TScopedMessageHandler RecordMessages()
    {
        // The lambda holds the fixture's pointer, so a test keeps the returned handler in a local
        // that ends before the fixture does.
        return TScopedMessageHandler([this](const TMessageRequest &request) {
            messages << request.Text;
            return mrOk;
        });
    }

    QStringList messages;
};

TEST_F(LoggingTest, MainLogIsWorkedOutOnceInTheLogsFolder)
{
    TLoggingSettings settings;
    // The call also writes the path into the settings it is given, which is why the record is
    // compared afterwards.
    const QString main = GetLogFileName(settings, 0);
    EXPECT_EQ(main, IncludeTrailingSlash(GetLogsFolder()) + QStringLiteral("VanteloLog.txt"));
    EXPECT_EQ(settings.LogFileName, main);
    EXPECT_TRUE(QFileInfo(GetLogsFolder()).isDir());
    EXPECT_NE(QFileInfo(main).absolutePath(), QFileInfo(GetAppFolder()).absolutePath());

    // A path already worked out is kept as it is.
    settings = InScratch();
    EXPECT_EQ(GetLogFileName(settings, 0), path(QStringLiteral("VanteloLog.txt")));
}

TEST_F(LoggingTest, LogFileKinds)
{
    // Kinds 1 to 7 take the folder of the main log: moving LogFileName into the scratch folder
    // moves them all.
    const std::pair<int, const char *> cases[] = {
        {0, "VanteloLog.txt"}, {1, "VanteloLog_Old.txt"}, {2, "VanteloLog_Burn.txt"},
        {3, "SBDebugLog.txt"}, {4, "MissingFiles.txt"},   {5, "SlideshowLog.txt"},
        {6, "MclLog.txt"},     {7, "VideoConvert.txt"},
    };
    for (const auto &[kind, name] : cases) {
        TLoggingSettings settings = InScratch();
        EXPECT_EQ(GetLogFileName(settings, kind), path(QString::fromLatin1(name))) << kind;
    }
    TLoggingSettings settings = InScratch();
    // Kinds outside 0 to 7 give an empty name on both sides of the range, not the main log's.
    EXPECT_TRUE(GetLogFileName(settings, 8).isEmpty());
    EXPECT_TRUE(GetLogFileName(settings, -1).isEmpty());
}

TEST_F(LoggingTest, DebugLoggingSwitches)
{
    struct Case
    {
        bool sb, mcl, advanced, creation, on;
    };
    // Any one of the first three switches turns the result on. The second row sets just the
    // creation log and must stay off.
    const Case cases[] = {
        {false, false, false, false, false}, {false, false, false, true, false},
        {true, false, false, false, true},   {false, true, false, false, true},
        {false, false, true, false, true},   {true, true, true, true, true},
    };
    for (const Case &c : cases) {
        TLoggingSettings settings;
        settings.SBExtraLogging = c.sb;
        settings.MCLDebugLogging = c.mcl;
        settings.AdvancedDebugLogging = c.advanced;
        settings.LogCreation = c.creation;
        EXPECT_EQ(IsDebugLoggingOn(settings), c.on);
        DisableDebugLogging(settings);
        EXPECT_FALSE(IsDebugLoggingOn(settings));
        EXPECT_EQ(settings.LogCreation, c.creation); // the ordinary log is not a debug switch
    }
}

TEST_F(LoggingTest, BurnerLoggingOnDeletesTheOldLog)
{
    auto handler = RecordMessages();
    TLoggingSettings settings = InScratch();
    const QString old = path(QStringLiteral("SBDebugLog.txt"));
    // The file must exist beforehand, or its absence later would prove nothing.
    ASSERT_TRUE(SaveStringToFile(old, QStringLiteral("old run")));
    EXPECT_TRUE(SetBurnerSdkLogging(settings, true).isEmpty());
    EXPECT_TRUE(settings.SBExtraLogging);
    EXPECT_FALSE(QFile::exists(old));
    // Without an old log it switches on all the same.
    settings.SBExtraLogging = false;
    EXPECT_TRUE(SetBurnerSdkLogging(settings, true).isEmpty());
    EXPECT_TRUE(settings.SBExtraLogging);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(LoggingTest, BurnerLoggingStaysOffWhenTheOldLogCannotBeDeleted)
{
    // The inner folder keeps the blocking folder from being empty, so even a plain folder removal
    // would fail. The switch must then stay off, and the returned text names the path in the way.
    auto handler = RecordMessages();
    TLoggingSettings settings = InScratch();
    // A folder in the old log's place cannot be deleted as a file.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("SBDebugLog.txt/inner"))));
    const QString error = SetBurnerSdkLogging(settings, true);
    EXPECT_FALSE(settings.SBExtraLogging);
    // The model shows nothing: the text is the caller's to show.
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(error.startsWith(QStringLiteral("An error was encountered enabling logging:")));
    EXPECT_TRUE(error.contains(path(QStringLiteral("SBDebugLog.txt"))));

    // Switching off only clears the switch and touches no file.
    settings.SBExtraLogging = true;
    EXPECT_TRUE(SetBurnerSdkLogging(settings, false).isEmpty());
    EXPECT_FALSE(settings.SBExtraLogging);
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("SBDebugLog.txt"))).isDir());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(LoggingTest, BurnDefaultsArePALFollowsTheTVFormat)
{
    const test::TSettingsScope settings;
    // Formats 1 and 3 are PAL; 0, 2 and 4 are not. The function takes no argument, so each format
    // goes into the shared settings first.
    const std::pair<std::uint8_t, bool> cases[] = {{0, false}, {1, true}, {2, false}, {3, true}, {4, false}};
    for (const auto &[format, pal] : cases) {
        AppSettings().BurnDefaults.TVFormat = format;
        EXPECT_EQ(BurnDefaultsArePAL(), pal) << int(format);
    }
}

} // namespace
} // namespace vtl
