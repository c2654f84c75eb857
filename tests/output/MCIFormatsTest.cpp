// The file type check: the default device table and the report of what the media player can do.
#include "output/MCIFormats.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace vtl::test {
namespace {

TEST(MCIFormatsTest, DefaultDeviceTable)
{
    // Case and a leading dot make no difference, so ".WAV" finds the same device as "wav". The
    // whole extension has to match: "mp" is not enough for mp3, and a filter list such as
    // "mp3;*.wav" finds nothing. An empty device name stands for an extension outside the table.
    const std::pair<const char *, const char *> cases[] = {{"wav", "WaveAudio"},
                                                           {".WAV", "WaveAudio"},
                                                           {"mid", "Sequencer"},
                                                           {"rmi", "Sequencer"},
                                                           {"avi", "AVIVideo"},
                                                           {"MOV", "MPEGVideo"},
                                                           {".mp3", "MPEGVideo"},
                                                           {"m4v", "MPEGVideo"},
                                                           {"mkv", ""},
                                                           {"mp", ""},
                                                           {"", ""},
                                                           {".", ""},
                                                           {"mp3;*.wav", ""}};
    for (const auto &[ext, device] : cases) {
        EXPECT_EQ(GetDefaultMCIDevice(ext).toStdString(), device) << ext;
        // The first character of the device name is zero only for an empty name, so an extension
        // must count as known exactly when it has a device.
        EXPECT_EQ(IsKnownMCIExtension(ext), *device != 0) << ext;
    }
}

// Puts a scripted probe in place of the real player question, so the reports do not depend on the
// codecs of the machine: wav is playable, everything else is not.
class MCIReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Setting a probe hands back the one it replaces, which is kept for TearDown. The new one
        // captures this fixture, so it must not stay installed after the fixture is gone.
        previous = SetPlaybackFormatProbe([this](const QString &ext, const QString &mime) {
            Asked << ext + u' ' + mime;
            return ext == QStringLiteral("wav") ? TPlaybackSupport::Playable : TPlaybackSupport::NotPlayable;
        });
    }
    // Also undoes the empty probe that a test may have set in the meantime.
    void TearDown() override { (void)SetPlaybackFormatProbe(previous); }

    TPlaybackFormatProbe previous;
    QStringList Asked;
};

TEST_F(MCIReportTest, ReportsWhatThePlayerCanOpen)
{
    struct TCase
    {
        const char *Extension;
        const char *Heading;
        const char *Device;
        const char *Playback;
        const char *Closing;
    };
    // The extensions go in as ".WAV" and "mpg", while both headings show them in capitals without
    // a dot. Closing is only the start of the last line.
    const TCase cases[] = {
        {".WAV", "Results for WAV Format Check:", "MCI Device:  WaveAudio",
         "Playback:  The media player can open this format", "This format can be played!"},
        {"mpg", "Results for MPG Format Check:", "MCI Device:  MPEGVideo",
         "Playback:  The media player cannot open this format", "This format cannot be played.  Installing"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Extension);
        QString report;
        // The result is false even for the playable wav, so a caller learns whether the format
        // plays from the report's text, not from the return value.
        EXPECT_FALSE(CheckMCIExtension(c.Extension, report));
        const QStringList lines = report.split(QStringLiteral("\r\n"));
        // Stops the test here if the report has another shape, because the checks below index
        // lines up to 6.
        ASSERT_EQ(lines.size(), 7) << report.toStdString();
        EXPECT_EQ(lines.at(0), c.Heading);
        EXPECT_TRUE(lines.at(1).isEmpty());
        EXPECT_TRUE(lines.at(2).startsWith("File Type:  ")) << lines.at(2).toStdString();
        EXPECT_EQ(lines.at(3), c.Device);
        EXPECT_EQ(lines.at(4), c.Playback);
        EXPECT_TRUE(lines.at(6).startsWith(c.Closing)) << lines.at(6).toStdString();
    }
    // The player is asked with the bare lower-case extension and the type's MIME name.
    ASSERT_EQ(Asked.size(), 2);
    EXPECT_TRUE(Asked.at(0).startsWith("wav audio/")) << Asked.at(0).toStdString();
    EXPECT_TRUE(Asked.at(1).startsWith("mpg video/mpeg")) << Asked.at(1).toStdString();
}

TEST_F(MCIReportTest, WithoutAPlayerOrAnExtension)
{
    (void)SetPlaybackFormatProbe({});
    // Old text shows that the report is cleared when a lone dot leaves no extension to check.
    QString report = QStringLiteral("old");
    EXPECT_FALSE(CheckMCIExtension(".", report));
    EXPECT_TRUE(report.isEmpty());
    EXPECT_FALSE(CheckMCIExtension("zzq", report));
    EXPECT_TRUE(report.contains("File Type:  Not a known file type"));
    EXPECT_TRUE(report.contains("MCI Device:  Not a known MCI extension"));
    EXPECT_TRUE(report.endsWith("This is not a known MCI format"));
    // avi has a device in the table, but with no probe set nobody can say whether it plays: the
    // report says so, and the support is Unknown rather than NotPlayable.
    EXPECT_FALSE(CheckMCIExtension("avi", report));
    EXPECT_TRUE(report.contains("Playback:  Not checked"));
    EXPECT_EQ(GetPlaybackSupport("avi"), TPlaybackSupport::Unknown);
}

} // namespace
} // namespace vtl::test
