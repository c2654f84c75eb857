// The file type check answered by Qt Multimedia's decoders.
#include "output/widgets/PlaybackFormatProbe.h"

#include <QList>
#include <QMediaFormat>
#include <gtest/gtest.h>
#include <utility>

using namespace vtl;

namespace {

class QtPlaybackFormatProbeTest : public ::testing::Test
{
protected:
    void SetUp() override { previous = InstallQtPlaybackFormatProbe(); }
    void TearDown() override { (void)SetPlaybackFormatProbe(previous); }
    TPlaybackFormatProbe previous;
};

} // namespace

TEST_F(QtPlaybackFormatProbeTest, AnswersByTheBackendsDecoders)
{
    // What every backend lists: sound in WAV, video in AVI; never a picture, text or unknown type.
    struct TCase
    {
        const char *Extension;
        TPlaybackSupport Support;
    };
    const TCase cases[] = {
        {".WAV", TPlaybackSupport::Playable},   {"avi", TPlaybackSupport::Playable},
        {"txt", TPlaybackSupport::NotPlayable}, {"jpg", TPlaybackSupport::NotPlayable},
        {"pdf", TPlaybackSupport::NotPlayable}, {"zzq", TPlaybackSupport::NotPlayable},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Extension);
        EXPECT_EQ(GetPlaybackSupport(QString::fromLatin1(c.Extension)), c.Support);
    }
    // Files of one sound stream play when the backend decodes their codec, though it lists no such file.
    QMediaFormat formats;
    const QList<QMediaFormat::AudioCodec> decoded = formats.supportedAudioCodecs(QMediaFormat::Decode);
    for (const auto &[ext, codec] :
         {std::pair{"mp3", QMediaFormat::AudioCodec::MP3}, std::pair{"wma", QMediaFormat::AudioCodec::WMA}}) {
        SCOPED_TRACE(ext);
        if (decoded.contains(codec)) {
            EXPECT_EQ(GetPlaybackSupport(QString::fromLatin1(ext)), TPlaybackSupport::Playable);
        }
    }
    // A video container the backend plays is never called unplayable, listed or not.
    for (const char *ext : {"mp4", "mkv", "mpg", "mp3"}) {
        SCOPED_TRACE(ext);
        EXPECT_NE(GetPlaybackSupport(QString::fromLatin1(ext)), TPlaybackSupport::NotPlayable);
    }
}

TEST_F(QtPlaybackFormatProbeTest, TheReportSaysWhatThePlayerCanOpen)
{
    QString report;
    EXPECT_FALSE(CheckMCIExtension("wav", report));
    EXPECT_TRUE(report.contains("Playback:  The media player can open this format")) << report.toStdString();
    EXPECT_TRUE(report.endsWith("This format can be played!"));
    EXPECT_FALSE(CheckMCIExtension("txt", report));
    EXPECT_TRUE(report.contains("Playback:  The media player cannot open this format"))
        << report.toStdString();
}
