/*
 * Checks the viewer's rules that work without a window: reading settings, accepting stored lengths
 * and addresses, finding media, writing the debug log and laying out the controls. The settings
 * tests fill an ini in memory and compare the record that ReadViewerSettings returns, while the
 * control tests set such a record by hand together with a play state. Most rules are tables of
 * input and expected result, traced by the input text. Two things outlive a single test, the
 * shared cache of media lengths and the debug log file, so the tests that depend on their content
 * clear or replace it first.
 */
#include "TestSupport.h"
#include "model/ProjectCaches.h"
#include "model/ProjectTypes.h"
#include "platform/IniFiles.h"
#include "viewer/MediaLookup.h"
#include "viewer/ViewerControls.h"
#include "viewer/ViewerSettings.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

namespace vtl {
namespace {

TEST(ViewerSettingsTest, MissingSectionGivesSectionDefaults)
{
    TMemIniFile ini;
    const TVtlViewerSettings s = ReadViewerSettings(ini);
    EXPECT_EQ(s.SlideshowLooping, 1);
    EXPECT_TRUE(s.SlideshowManualAdvanced);
    EXPECT_TRUE(s.SlideshowNavigationToolbar);
    EXPECT_TRUE(s.AccurateSlideshowTiming);
    EXPECT_EQ(s.MotionEffectMaxZoom, 0);
    EXPECT_EQ(s.VideoDisplaySize, 0);
    EXPECT_FALSE(s.RandomPlayOrder);
    // The quality is derived, not stored under its own name: 1 here, and 2 once
    // HighQualitySlideshow is true.
    EXPECT_EQ(PlaybackValuesOf(s).PreviewQuality, 1);
}

TEST(ViewerSettingsTest, BoolTextRule)
{
    struct TCase
    {
        const char *Text;
        bool Default;
        bool Expected;
    };
    // Words count in any case, and of the numbers "-1" is true and "0" is false. Other text leaves
    // the default standing, as "maybe" does with true; "1" is no word for true, so with a default
    // of false it stays false.
    const TCase cases[] = {{"yes", false, true},  {"TRUE", false, true},  {"-1", false, true},
                           {"No", true, false},   {"false", true, false}, {"0", true, false},
                           {"maybe", true, true}, {"", false, false},     {"1", false, false}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(ViewerBoolText(QString::fromLatin1(c.Text), c.Default), c.Expected);
    }
}

TEST(ViewerSettingsTest, SectionValuesAndQuality)
{
    TMemIniFile ini;
    ini.WriteString(QStringLiteral("Viewer"), QStringLiteral("SlideshowLooping"), QStringLiteral("2"));
    // The default of this value is true, so false can only come from the stored "No".
    ini.WriteString(QStringLiteral("Viewer"), QStringLiteral("SlideshowManualAdvanced"),
                    QStringLiteral("No"));
    ini.WriteString(QStringLiteral("Viewer"), QStringLiteral("HighQualitySlideshow"), QStringLiteral("True"));
    // Text that is no number must give 0 rather than an error.
    ini.WriteString(QStringLiteral("Viewer"), QStringLiteral("VideoDisplaySize"), QStringLiteral("x"));
    ini.WriteString(QStringLiteral("Viewer"), QStringLiteral("ButtonWebPageTo"), QStringLiteral("www.a.org"));
    const TVtlViewerSettings s = ReadViewerSettings(ini);
    EXPECT_EQ(s.SlideshowLooping, 2);
    EXPECT_FALSE(s.SlideshowManualAdvanced);
    EXPECT_EQ(s.VideoDisplaySize, 0);
    EXPECT_EQ(s.ButtonWebPageTo, QStringLiteral("www.a.org"));
    EXPECT_EQ(PlaybackValuesOf(s).PreviewQuality, 2);
    // The limit lies between 9 and 10: sizes up to 9 stretch the video, 10 does not.
    EXPECT_TRUE(StretchVideoToFit(9));
    EXPECT_FALSE(StretchVideoToFit(10));
}

TEST(ViewerSettingsTest, RemoveTextIgnoreCase)
{
    // Both occurrences go, whatever their case, but the blanks around them stay: two remain in the
    // middle and one at the end.
    EXPECT_EQ(RemoveTextIgnoreCase(QStringLiteral("Play ALL slides all"), QStringLiteral("all")),
              QStringLiteral("Play  slides "));
}

// A stored length is a decimal number of seconds written with "." or ","; anything else is no length.
TEST(ViewerMediaTest, StoredMediaLengthForms)
{
    struct TCase
    {
        const char *Text;
        float Expected;
    };
    // -1 stands for no length. Blanks around the number and an exponent are accepted, so "1.5e1"
    // gives 15, while a negative number is refused like plain text.
    const TCase cases[] = {{"12.5", 12.5F}, {"12,5", 12.5F}, {" 3 ", 3},   {"", -1},
                           {"abc", -1},     {"-2", -1},      {"1.5e1", 15}};
    const QString song = QStringLiteral("/disc/Song.mp3");
    TMemIniFile ini{QString()};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Text);
        // The cache is shared by the whole process. Without this the row with empty text would
        // still find the 3 seconds of the row before it.
        MultimediaLengthCache().Clear();
        // The ini names the file without its folder, while the cache is asked with the full path;
        // TakeStoredMediaLengths has to match the two.
        ini.WriteString(QStringLiteral("Multimedia_Length"), QStringLiteral("Song.mp3"),
                        QString::fromLatin1(c.Text));
        TakeStoredMediaLengths(ini, {}, {song});
        EXPECT_FLOAT_EQ(MultimediaLengthCache().GetAudioLength(song), c.Expected);
    }
    // Leaves no length behind for tests that use the same cache later.
    MultimediaLengthCache().Clear();
}

TEST(ViewerMediaTest, WebAddressTable)
{
    struct TCase
    {
        const char *Text;
        const char *Opened; // "" refused
    };
    const TCase cases[] = {
        {"www.example.com", "http://www.example.com"},
        {"HTTP://www.example.com/a", "http://www.example.com/a"},
        {"https://example.com/x?y=1", "https://example.com/x?y=1"},
        {"example.com:8080/p", "http://example.com:8080/p"},
        {"javascript:alert(1)", ""},
        {"file:///etc/passwd", ""},
        {"ftp://example.com", ""},
        {"mailto:a@b.c", ""},
        {"see http://example.com", ""},
        {"http://user:pw@example.com", ""},
        {"", ""},
        {"http://", ""},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(WebPageAddress(QString::fromLatin1(c.Text)).toString(), QString::fromLatin1(c.Opened));
    }
}

TEST(ViewerMediaTest, MailAddressTable)
{
    struct TCase
    {
        const char *Text;
        bool Accepted;
    };
    // The text must be one bare address with a dot in its domain. A "?" would start further fields
    // in a mailto link and a line break could start another header, so both are refused, as is
    // text that already carries the scheme.
    const TCase cases[] = {{"someone@example.com", true},
                           {"a.b+c@mail.example.org", true},
                           {"mailto:a@b.com", false},
                           {"a@b", false},
                           {"a b@c.com", false},
                           {"a@b.com?subject=x", false},
                           {"a@b.com\nBcc: c@d.com", false},
                           {"", false}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Text);
        const QUrl url = MailAddress(QString::fromLatin1(c.Text));
        EXPECT_EQ(!url.isEmpty(), c.Accepted);
        if (c.Accepted) {
            // An accepted address is taken over unchanged behind "mailto:", so "a.b+c" keeps its
            // plus sign.
            EXPECT_EQ(url.toString(), QStringLiteral("mailto:") + QString::fromLatin1(c.Text));
        }
    }
}

class ViewerLookupTest : public test::TempDirTest
{};

TEST_F(ViewerLookupTest, MediaBesideProjectThenStoredPath)
{
    QDir().mkpath(path(QStringLiteral("disc")));
    QDir().mkpath(path(QStringLiteral("orig")));
    // a.jpg exists just beside the project and b.jpg just in the other folder, so each result
    // below shows which step of the lookup found it.
    test::writeAll(path(QStringLiteral("disc/a.jpg")), "x");
    test::writeAll(path(QStringLiteral("orig/b.jpg")), "x");
    const QString disc = path(QStringLiteral("disc"));
    // Beside the project wins, whatever folder was stored (also a Windows one).
    EXPECT_EQ(LocateMediaFile(QStringLiteral("C:\\Photos\\a.jpg"), disc), path(QStringLiteral("disc/a.jpg")));
    EXPECT_EQ(LocateMediaFile(path(QStringLiteral("orig/a.jpg")), disc), path(QStringLiteral("disc/a.jpg")));
    // Not beside it: the stored path when it exists.
    EXPECT_EQ(LocateMediaFile(path(QStringLiteral("orig/b.jpg")), disc), path(QStringLiteral("orig/b.jpg")));
    // Missing everywhere: the path beside the project.
    EXPECT_EQ(LocateMediaFile(QStringLiteral("/nowhere/c.jpg"), disc), path(QStringLiteral("disc/c.jpg")));
    // Only the name is used: no way out of the project's folder.
    EXPECT_EQ(MediaFileName(QStringLiteral("../../etc/passwd")), QStringLiteral("passwd"));
    // The last part of the path is ".." here and "." in the next check. Neither names a file, so
    // the name is empty; the backslash separates parts on every platform.
    EXPECT_TRUE(MediaFileName(QStringLiteral("x/..")).isEmpty());
    EXPECT_TRUE(MediaFileName(QStringLiteral("x\\.")).isEmpty());
    // Without a usable name there is nothing to look for beside the project, so the stored text
    // comes back as it was.
    EXPECT_EQ(LocateMediaFile(QStringLiteral("a/.."), disc), QStringLiteral("a/.."));
}

TEST_F(ViewerLookupTest, DebugLogFolderIsPrivate)
{
    AppendViewerDebugLog(QStringLiteral("Routine"), QStringLiteral("text"));
    const QFileInfo folder(QFileInfo(ViewerDebugLogFile()).absolutePath());
    // The mask keeps the read and execute bits of the group and of others, and none of them may be
    // set.
    EXPECT_EQ(folder.permissions() &
                  (QFile::ReadGroup | QFile::ReadOther | QFile::ExeGroup | QFile::ExeOther),
              QFile::Permissions());
    // Looks for the line anywhere in the log, because earlier runs may have left lines in it and
    // each line starts with a changing number.
    EXPECT_TRUE(test::readAll(ViewerDebugLogFile()).contains("[Routine] text"));
}

// A log above 3 MB is first moved aside under its name with the date added; each line starts with the
// seconds since the system started, modulo 10000.
TEST_F(ViewerLookupTest, DebugLogMovesABigLogAsideAndCountsSecondsSinceStart)
{
    const QString log = ViewerDebugLogFile();
    const QString dir = QFileInfo(log).absolutePath();
    const QString aside = dir + QStringLiteral("/VTLDebugLog-") +
                          QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) +
                          QStringLiteral(".txt");
    // A file moved aside earlier on the same day would have this very name, and the size check
    // below could then measure the wrong file.
    QFile::remove(aside);
    // 3 * 1024 * 1024 + 10 = 3145738 bytes, ten more than 3 MB.
    const QByteArray old(3 * 1024 * 1024 + 10, 'x');
    test::writeAll(log, old);
    AppendViewerDebugLog(QStringLiteral("Routine"), QStringLiteral("after"));
    // The full size shows that the old log was moved whole, before the new line was written.
    EXPECT_EQ(QFileInfo(aside).size(), old.size());
    // The new log is expected to hold this one line and nothing else, so the entire file is read
    // as the line.
    const QString line = QString::fromUtf8(test::readAll(log)).trimmed();
    EXPECT_TRUE(line.endsWith(QStringLiteral(" [Routine] after"))) << line.toStdString();
    QElapsedTimer clock;
    clock.start();
    const qint64 now = (clock.msecsSinceReference() / 1000) % 10000;
    const qint64 logged = line.section(u' ', 0, 0).toLongLong();
    // The difference is taken modulo 10000 because the counter may wrap between the two readings:
    // logged at 9998 and read at 5 gives (5 - 9998 + 10000) % 10000 = 7 seconds.
    EXPECT_LE((now - logged + 10000) % 10000, 60) << line.toStdString();
    QFile::remove(aside);
}

TEST(ViewerControlsTest, PopupRules)
{
    // A command that has no item gives one with an empty caption, so the checks can read its
    // fields without testing for a miss.
    auto find = [](const QVector<TViewerMenuItem> &items, TViewerCommand command) {
        for (const TViewerMenuItem &item : items)
            if (item.Command == command)
                return item;
        return TViewerMenuItem{command, {}, false};
    };
    TVtlViewerSettings settings;
    TViewerPlayState state;
    // Three frames have the indexes 0 to 2. At 0 there is no previous frame, and at 2, set further
    // down, no next one.
    state.FrameCount = 3;
    state.CurrentIndex = 0;
    auto items = SlideshowPopupItems(state, settings);
    EXPECT_FALSE(find(items, TViewerCommand::PreviousFrame).Enabled);
    EXPECT_TRUE(find(items, TViewerCommand::NextFrame).Enabled);
    EXPECT_FALSE(find(items, TViewerCommand::PreviousChapter).Visible);
    EXPECT_FALSE(find(items, TViewerCommand::WebPage).Visible);
    EXPECT_FALSE(find(items, TViewerCommand::Email).Visible);
    EXPECT_FALSE(find(items, TViewerCommand::Loop).Visible);

    state.CurrentIndex = 2;
    state.HasChapters = true;
    state.SlideshowMode = true;
    state.Playing = true;
    state.CurrentIsImage = true;
    // Looping 3 leads to the menu, so the Loop item is shown without its check mark; the 2 set
    // later, which replays the show, checks it.
    settings.SlideshowLooping = 3;
    settings.ButtonWebPageTo = QStringLiteral("HTTP://a.org");
    settings.ButtonSendEmailTo = QStringLiteral("me@a.org");
    items = SlideshowPopupItems(state, settings);
    EXPECT_FALSE(find(items, TViewerCommand::NextFrame).Enabled);
    EXPECT_TRUE(find(items, TViewerCommand::NextChapter).Visible);
    EXPECT_FALSE(find(items, TViewerCommand::Loop).Checked);
    EXPECT_TRUE(find(items, TViewerCommand::Pause).Visible);
    // The current frame is an image, yet printing is not offered while the show plays.
    EXPECT_FALSE(find(items, TViewerCommand::Print).Visible);
    EXPECT_EQ(find(items, TViewerCommand::WebPage).Caption, QStringLiteral("Go to a.org"));
    EXPECT_EQ(find(items, TViewerCommand::Email).Caption, QStringLiteral("Email me@a.org"));
    // Only "http://" is dropped from the caption, in any case and wherever it stands.
    for (const auto &[address, caption] : {std::pair{"http://a.org/http://b", "Go to a.org/b"},
                                           std::pair{"https://a.org", "Go to https://a.org"}}) {
        settings.ButtonWebPageTo = QString::fromLatin1(address);
        EXPECT_EQ(find(SlideshowPopupItems(state, settings), TViewerCommand::WebPage).Caption,
                  QString::fromLatin1(caption));
    }
    // Random order hides the chapter items while the slideshow mode is on.
    settings.RandomPlayOrder = true;
    // Chapters are still present in the state, so the random order alone hides their items below.
    settings.SlideshowLooping = 2;
    items = SlideshowPopupItems(state, settings);
    EXPECT_FALSE(find(items, TViewerCommand::NextChapter).Visible);
    EXPECT_TRUE(find(items, TViewerCommand::Loop).Checked);
}

TEST(ViewerControlsTest, NavigationButtonPlacement)
{
    TVtlViewerSettings settings;
    settings.SlideshowNavigationToolbar = true;
    settings.AddDVDChapterButtons = true;
    settings.ButtonWebPageTo = QStringLiteral("a.org");
    TViewerPlayState state;
    state.HasChapters = false;
    // Buttons are placed from the right edge inwards, 1000 being the width and 24 the size of a
    // button. Each visible one takes 24 from the right, and the margin is 5.
    const auto placed = ArrangeNavigationButtons(1000, 24, state, settings);
    // Hidden buttons stay in the list, which keeps the indexes below fixed.
    ASSERT_EQ(placed.size(), 8);
    // close, (no next chapter), next frame, previous frame, (no previous chapter), gap, web page.
    EXPECT_EQ(placed[0].TopLeft, QPoint(1000 - 24 - 5, 5));
    EXPECT_TRUE(placed[0].Visible);
    EXPECT_FALSE(placed[1].Visible);
    EXPECT_EQ(placed[2].TopLeft.x(), 1000 - 48 - 5);
    EXPECT_EQ(placed[3].TopLeft.x(), 1000 - 72 - 5);
    EXPECT_FALSE(placed[4].Visible);
    EXPECT_FALSE(placed[5].Visible); // no e-mail address
    // The hidden chapter and e-mail buttons take no room: four visible buttons make 96, the gap
    // before the links 15 and the margin 5, so x is 884.
    EXPECT_EQ(placed[6].TopLeft.x(), 1000 - 96 - 15 - 5);
    EXPECT_TRUE(placed[6].Visible);
    EXPECT_FALSE(placed[7].Visible);
    // During automatic play only the link buttons show.
    state.Playing = true;
    const auto playing = ArrangeNavigationButtons(1000, 24, state, settings);
    EXPECT_FALSE(playing[0].Visible);
    EXPECT_TRUE(playing[6].Visible);
    // With the other buttons hidden the web page button moves out to 1000 - 24 - 15 - 5 = 956; the
    // gap of 15 stays although nothing stands before it.
    EXPECT_EQ(playing[6].TopLeft.x(), 1000 - 24 - 15 - 5);
}

} // namespace
} // namespace vtl
