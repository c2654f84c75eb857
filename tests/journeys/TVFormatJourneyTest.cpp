// The TV format as users choose it in the burn wizard: Vantelo started on a saved show with "/AUTO", a
// format picked, the settings page's TV Format and PC Slideshow Options opened through the X server;
// judged from grabs of the dialogs and from the video files the wizard writes (ffprobe).
#include "JourneyProjects.h"
#include "JourneySupport.h"
#include "JourneyWizard.h"

#include "utility/StoredCodes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <string>

namespace vtl::journey {
namespace {

class TVFormatJourney : public WizardJourney
{
protected:
    void SetUp() override
    {
        WizardJourney::SetUp();
        WriteSetting(QStringLiteral("DisableBurnerSupport"), QStringLiteral("True"));
    }

    // A saved show of two captioned photos of 3 s each; its file.
    QString WriteShow()
    {
        TJourneyProject project;
        project.Frames = CaptionedFrames(Path(QStringLiteral("photos")), 2, 3);
        const QString file = Path(QStringLiteral("photos/Trip.vtl"));
        return WriteProject(file, project) ? file : QString();
    }

    // Vantelo started on file with "/AUTO" until its burn wizard shows the settings (step 2) of the format
    // whose name begins with formatTyped.
    void OpenWizardOnTheSettings(const QString &file, const QString &formatTyped, TJourneyProcess *&vantelo,
                                 QString &wizard)
    {
        vantelo = &StartProgram(TJourneyProgram::Vantelo, {file, QStringLiteral("/AUTO")});
        ASSERT_TRUE(vantelo->Started()) << ProgramOutputs();
        wizard = WaitForWindow(QStringLiteral("Burn Wizard - Step 1"), ProgramWindowMs, WizardBoxes);
        ASSERT_FALSE(wizard.isEmpty()) << "the burn wizard did not open\n" << ProgramOutputs();
        ASSERT_NO_FATAL_FAILURE(ChooseFormat(wizard, formatTyped));
    }

    // On the wizard's first page: the format whose name begins with formatTyped typed into the list, and
    // Next up to its settings.
    void ChooseFormat(const QString &wizard, const QString &formatTyped)
    {
        ASSERT_TRUE(ActivateWindow(wizard));
        ASSERT_TRUE(TypeText(formatTyped));
        ASSERT_TRUE(ClickInWindow(wizard, WizardNext));
        ASSERT_FALSE(WaitForWindow(QStringLiteral("Burn Wizard - Step 2"), 20000, WizardBoxes).isEmpty())
            << WindowTitle(wizard).toStdString();
        ASSERT_FALSE(WaitForStillScreen(WindowGeometry(wizard), 500, 20000).isNull());
        KeepGrab(GrabScreen(), QStringLiteral("wizard-settings"));
    }

    void ExpectWholeAtItsSmallest(const QString &wizard, QPoint opener, const QString &title, int steadyRows,
                                  const QString &name);
    [[nodiscard]] double DisplayAspect(const QString &video);
};

// The settings page's "Change..." (TV Format) and "Other Settings..." (PC Slideshow Options), and the
// OK of TV Format, from their windows' corners.
const QPoint ChangeTVFormat(-62, 58);
const QPoint OtherPCSettings(83, 167);
const QPoint TVFormatOk(-133, -44);
// A widescreen TV's aspect.
constexpr double Wide = 16.0 / 9.0;

// The highlight of selected text.
const QColor SelectionColour(48, 140, 198);

// How many pixels of area are text: dark in every channel, away from the selected text of the focused
// field (whose cursor blinks beside it).
int TextPixels(const QImage &grab, const QRect &area)
{
    const auto dark = [](QRgb p) { return qRed(p) < 90 && qGreen(p) < 90 && qBlue(p) < 90; };
    const QRect focused = ColourBounds(grab, area, SelectionColour, 30).adjusted(-4, -2, 4, 2);
    return CountPixels(grab, area, dark) - (focused.isEmpty() ? 0 : CountPixels(grab, focused & area, dark));
}

// The text pixels of each row of text in area, from the top: runs of pixel rows with text in them.
QList<int> TextRows(const QImage &grab, const QRect &area)
{
    const QRect focused = ColourBounds(grab, area, SelectionColour, 30).adjusted(-4, -2, 4, 2);
    const auto dark = [](QRgb p) { return qRed(p) < 90 && qGreen(p) < 90 && qBlue(p) < 90; };
    QList<int> rows;
    bool inRow = false;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const QRect line(area.left(), y, area.width(), 1);
        const int count =
            CountPixels(grab, line, dark) - (focused.isEmpty() ? 0 : CountPixels(grab, focused & line, dark));
        if (count > 0 && !inRow)
            rows << 0;
        if (count > 0)
            rows.last() += count;
        inRow = count > 0;
    }
    return rows;
}

std::string SizeText(const QRect &r)
{
    return std::to_string(r.width()) + "x" + std::to_string(r.height());
}

// The dialog titled title, opened with a click at opener in the wizard, made as small as the window
// manager lets a user make it: every text it showed when it opened still shows whole (the same text
// pixels), nothing cut by a box too narrow or a window too low; its first steadyRows rows of text, which
// wrap at no width, each to the pixel. Closed with Escape.
void TVFormatJourney::ExpectWholeAtItsSmallest(const QString &wizard, QPoint opener, const QString &title,
                                               int steadyRows, const QString &name)
{
    ASSERT_TRUE(ClickInWindow(wizard, opener));
    const QString dialog = WaitForWindow(QStringLiteral("^") + title + QStringLiteral("$"), 20000);
    ASSERT_FALSE(dialog.isEmpty())
        << title.toStdString()
        << " did not open: " << KeepGrab(GrabScreen(), name + QStringLiteral("-not-open")).toStdString();
    const QImage opened = WaitForStillScreen(WindowGeometry(dialog), 500, 20000);
    ASSERT_FALSE(opened.isNull());
    KeepGrab(opened, name + QStringLiteral("-opened"));
    const QRect openArea = WindowGeometry(dialog);
    const int text = TextPixels(opened, openArea);
    ASSERT_GT(text, 500) << title.toStdString() << " shows no text";

    ASSERT_EQ(RunTool(QStringLiteral("xdotool"),
                      {QStringLiteral("windowsize"), dialog, QStringLiteral("40"), QStringLiteral("40")}),
              0);
    ASSERT_FALSE(WaitForStillScreen(QRect(QPoint(0, 0), ScreenSize), 1000, 20000).isNull());
    const QImage smallest = GrabScreen();
    const QRect area = WindowGeometry(dialog);
    KeepGrab(smallest, name + QStringLiteral("-smallest"));
    EXPECT_LE(area.width(), openArea.width()) << SizeText(area) << " from " << SizeText(openArea);
    EXPECT_LE(area.height(), openArea.height()) << SizeText(area) << " from " << SizeText(openArea);
    // The texts may wrap otherwise at another width; none loses a letter.
    EXPECT_GE(TextPixels(smallest, area), text - text / 50)
        << title.toStdString() << " at " << SizeText(area) << " (opened at " << SizeText(openArea)
        << ") cuts its texts";
    // The rows above the first that wraps keep every pixel of their texts and values.
    const QList<int> openRows = TextRows(opened, openArea);
    const QList<int> smallRows = TextRows(smallest, area);
    ASSERT_GE(openRows.size(), steadyRows);
    ASSERT_GE(smallRows.size(), steadyRows);
    for (int row = 0; row < steadyRows; ++row)
        EXPECT_EQ(smallRows.at(row), openRows.at(row))
            << title.toStdString() << " at " << SizeText(area) << " cuts its row " << row + 1;
    ASSERT_TRUE(Key(QStringLiteral("Escape"), dialog));
    ASSERT_TRUE(WaitUntil(
        [&] { return FindWindows(QStringLiteral("^") + title + QStringLiteral("$")).isEmpty(); }, 20000));
}

// TV Format and PC Slideshow Options made as small as they go still show every text whole: the spin
// edits show their whole values, the notes all their lines.
TEST_F(TVFormatJourney, TVFormatAndPCSlideshowOptionsShowEveryTextWholeAtTheirSmallest)
{
    const QString file = WriteShow();
    ASSERT_FALSE(file.isEmpty());
    TJourneyProcess *vantelo = nullptr;
    QString wizard;
    ASSERT_NO_FATAL_FAILURE(OpenWizardOnTheSettings(file, QStringLiteral("PC F"), vantelo, wizard));
    ASSERT_NO_FATAL_FAILURE(ExpectWholeAtItsSmallest(
        wizard, OtherPCSettings, QStringLiteral("PC Slideshow Options"), 3, QStringLiteral("pc")));
    // Back to the formats: a DVD's settings change the TV format.
    ASSERT_TRUE(ClickInWindow(wizard, WizardPrevious));
    ASSERT_FALSE(WaitForWindow(QStringLiteral("Burn Wizard - Step 1"), 20000, WizardBoxes).isEmpty());
    ASSERT_NO_FATAL_FAILURE(ChooseFormat(wizard, QStringLiteral("DVD F")));
    ASSERT_NO_FATAL_FAILURE(ExpectWholeAtItsSmallest(wizard, ChangeTVFormat, QStringLiteral("TV Format"), 3,
                                                     QStringLiteral("tv")));
    EXPECT_TRUE(vantelo->Running()) << ProgramOutputs();
}

// The display aspect ratio ffprobe reads from a video's first picture stream (16:9 as 1.78), 0 when none.
double TVFormatJourney::DisplayAspect(const QString &video)
{
    QString facts;
    EXPECT_EQ(RunTool(QStringLiteral("ffprobe"),
                      {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                       QStringLiteral("v:0"), QStringLiteral("-show_entries"),
                       QStringLiteral("stream=display_aspect_ratio,width,height"), QStringLiteral("-of"),
                       QStringLiteral("default=noprint_wrappers=1"), video},
                      &facts),
              0)
        << facts.toStdString();
    KeepGrab(VideoFrameAt(video, 1.0), QStringLiteral("frame-of-") + QFileInfo(video).fileName());
    const QRegularExpressionMatch aspect =
        QRegularExpression(QStringLiteral("display_aspect_ratio=(\\d+):(\\d+)")).match(facts);
    EXPECT_TRUE(aspect.hasMatch()) << facts.toStdString();
    return aspect.hasMatch() && aspect.captured(2).toInt() > 0
               ? aspect.captured(1).toDouble() / aspect.captured(2).toDouble()
               : 0.0;
}

// PAL widescreen chosen in TV Format for a DVD gives a 16:9 DVD, and the next wizard starts with it: the
// video file it makes is 16:9 too, and it keeps PAL widescreen for the one after.
TEST_F(TVFormatJourney, PALWidescreenChosenInTheWizardGivesTheNextVideoFile16By9)
{
    const QString file = WriteShow();
    ASSERT_FALSE(file.isEmpty());
    TJourneyProcess *vantelo = nullptr;
    QString wizard;
    ASSERT_NO_FATAL_FAILURE(OpenWizardOnTheSettings(file, QStringLiteral("DVD F"), vantelo, wizard));
    ASSERT_TRUE(ClickInWindow(wizard, ChangeTVFormat));
    const QString tv = WaitForWindow(QStringLiteral("^TV Format$"), 20000);
    ASSERT_FALSE(tv.isEmpty()) << "TV Format did not open: "
                               << KeepGrab(GrabScreen(), QStringLiteral("no-tv-format")).toStdString();
    ASSERT_FALSE(WaitForStillScreen(WindowGeometry(tv), 500, 20000).isNull());
    // PAL below NTSC, then the aspect's group, Widescreen below Standard.
    ASSERT_TRUE(Key(QStringLiteral("Down"), tv));
    ASSERT_TRUE(Key(QStringLiteral("Tab")));
    ASSERT_TRUE(Key(QStringLiteral("Down")));
    ASSERT_FALSE(WaitForStillScreen(WindowGeometry(tv), 500, 20000).isNull());
    KeepGrab(GrabScreen(), QStringLiteral("pal-widescreen"));
    ASSERT_TRUE(ClickInWindow(tv, TVFormatOk));
    ASSERT_TRUE(WaitUntil([&] { return FindWindows(QStringLiteral("^TV Format$")).isEmpty(); }, 20000));
    ASSERT_FALSE(WaitForStillScreen(WindowGeometry(wizard), 500, 20000).isNull());
    KeepGrab(GrabScreen(), QStringLiteral("dvd-settings"));
    ASSERT_TRUE(ClickInWindow(wizard, WizardNext));
    ASSERT_FALSE(WaitForWindow(QStringLiteral("Burn Wizard - Step 3"), 20000, WizardBoxes).isEmpty())
        << WindowTitle(wizard).toStdString();
    const QString folder = Path(QStringLiteral("Trip DVD"));
    ASSERT_NO_FATAL_FAILURE(SaveFromTheDestination(*vantelo, wizard, folder, WizardSaveToFolder,
                                                   WizardFolderField, WizardFolderFieldEdge, 100000));
    EXPECT_NEAR(DisplayAspect(QDir(folder).absoluteFilePath(QStringLiteral("VIDEO_TS/VTS_01_1.VOB"))), Wide,
                0.01);

    // The next wizard: "Other Video File" with the TV format it starts with.
    const QString video = Path(QStringLiteral("Trip.mpg"));
    ASSERT_NO_FATAL_FAILURE(OpenWizardOnTheDestination(file, QStringLiteral("Other V"), vantelo, wizard));
    ASSERT_NO_FATAL_FAILURE(SaveFromTheDestination(*vantelo, wizard, video, WizardSaveToFolder,
                                                   WizardFolderField, WizardFolderFieldEdge, 100000));
    // An MPEG-1 file marks 16:9 with its nearest aspect code: 49:27 at 352 x 288.
    EXPECT_NEAR(DisplayAspect(video), Wide, 0.05);
    // And the one after it starts with PAL widescreen again.
    QFile registry(RegistryFile());
    ASSERT_TRUE(registry.open(QIODevice::ReadOnly));
    const QString stored = QString::fromUtf8(registry.readAll());
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("(^|\\n)TVFormat=%1\\s").arg(TVFormatCode(TTVFormat::PALWide)))
            .match(stored)
            .hasMatch())
        << stored.toStdString();
}

} // namespace
} // namespace vtl::journey
