/*
 * Drives Vantelo's burn wizard and title page editor by keys and clicks, and measures the results
 * with lsdvd, ffmpeg and pixel counts. A burn runs in a fixed order: OpenWizardOnTheDestination
 * leaves the wizard on its third step, then SaveFromTheDestination or BurnFromTheDestination makes
 * its choice there, and both end through FinishAndClose and the program's own exit. A fatal
 * assertion leaves just the function it stands in, so calls to these steps are wrapped in
 * ASSERT_NO_FATAL_FAILURE to stop the caller too.
 */
#include "JourneyWizard.h"

#include "JourneyProjects.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QRgb>
#include <string>

namespace vtl::journey {

void WizardJourney::OpenWizardOnTheDestination(const QString &project, const QString &formatTyped,
                                               TJourneyProcess *&vantelo, QString &wizard)
{
    // With /AUTO the wizard comes up without a key being sent for it, and the program is expected
    // to end by itself after the burn.
    vantelo = &StartProgram(TJourneyProgram::Vantelo, {project, QStringLiteral("/AUTO")});
    ASSERT_TRUE(vantelo->Started()) << ProgramOutputs();
    wizard = WaitForWindow(QStringLiteral("Burn Wizard - Step 1"), 60000, WizardBoxes);
    ASSERT_FALSE(wizard.isEmpty()) << "the burn wizard did not open";
    ASSERT_TRUE(ActivateWindow(wizard));
    // The format list has the focus: typing picks the entry.
    ASSERT_TRUE(TypeText(formatTyped));
    KeepGrab(GrabScreen(), QStringLiteral("wizard-format"));
    ASSERT_TRUE(ClickInWindow(wizard, WizardNext));
    // The step shows in the title alone: the wizard stays one window, so the id found at step 1
    // serves for the later clicks too.
    ASSERT_FALSE(WaitForWindow(QStringLiteral("Burn Wizard - Step 2"), 20000, WizardBoxes).isEmpty())
        << WindowTitle(wizard).toStdString();
    KeepGrab(GrabScreen(), QStringLiteral("wizard-settings"));
    ASSERT_TRUE(ClickInWindow(wizard, WizardNext));
    ASSERT_FALSE(WaitForWindow(QStringLiteral("Burn Wizard - Step 3"), 20000, WizardBoxes).isEmpty())
        << WindowTitle(wizard).toStdString();
}

void WizardJourney::SaveFromTheDestination(TJourneyProcess &vantelo, const QString &wizard,
                                           const QString &target, QPoint saveChoice, QPoint field,
                                           QPoint fieldEdge, int generationMs)
{
    ASSERT_NO_FATAL_FAILURE(TypeDestination(wizard, target, saveChoice, field, fieldEdge));
    ASSERT_NO_FATAL_FAILURE(FinishAndClose(wizard, generationMs));
    ASSERT_TRUE(vantelo.WaitForExit(30000)) << "Vantelo did not end after the automatic burn";
}

// Leaves the wizard on the destination step with target typed; FinishAndClose presses Next.
void WizardJourney::TypeDestination(const QString &wizard, const QString &target, QPoint saveChoice,
                                    QPoint field, QPoint fieldEdge)
{
    ASSERT_TRUE(ClickInWindow(wizard, saveChoice));
    // The field takes clicks once the choice above has enabled it: it is clicked until it shows the
    // focus, then its text is replaced.
    const QPoint edge = WindowPoint(wizard, fieldEdge);
    // The focus shows as a blue edge: blue must exceed red by more than 60. A white pixel (255 and
    // 255) fails, one with red 0 and blue 215 passes. The edge point is worked out once, so the
    // wizard must not move meanwhile.
    const auto focused = [&](const QImage &grab) {
        const QRgb pixel = grab.pixel(edge);
        return qBlue(pixel) > qRed(pixel) + 60;
    };
    // A click that comes too early is lost, so each round clicks again and watches up to 1.5
    // seconds for the focus, for about 15 seconds in all.
    ASSERT_TRUE(WaitUntil(
        [&] { return ClickInWindow(wizard, field) && !WaitForGrab(focused, 1500).isNull(); }, 15000, 100))
        << "the destination field did not take the focus: "
        << KeepGrab(GrabScreen(), QStringLiteral("no-focus")).toStdString();
    // Selecting everything first makes the typed path replace the text already there instead of
    // being added to it.
    ASSERT_TRUE(Key(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(TypeText(target));
}

void WizardJourney::BurnFromTheDestination(TJourneyProcess &vantelo, const QString &wizard, int generationMs)
{
    ASSERT_TRUE(ClickInWindow(wizard, WizardBurnToDisc));
    ASSERT_NO_FATAL_FAILURE(FinishAndClose(wizard, generationMs));
    ASSERT_TRUE(vantelo.WaitForExit(30000)) << "Vantelo did not end after the automatic burn";
}

// generationMs bounds just the wait for the completion box. The grab after it is kept before the
// check, so a failed run leaves a picture too.
void WizardJourney::FinishAndClose(const QString &wizard, int generationMs)
{
    KeepGrab(GrabScreen(), QStringLiteral("wizard-destination"));
    ASSERT_TRUE(ClickInWindow(wizard, WizardNext));
    const QString done = WaitForWindow(QStringLiteral("Generation Completed"), generationMs, WizardBoxes);
    KeepGrab(GrabScreen(), QStringLiteral("wizard-done"));
    ASSERT_FALSE(done.isEmpty()) << "the wizard did not finish: " << WindowTitle(wizard).toStdString() << "\n"
                                 << ProgramOutputs();
    // The box has to be answered before the callers wait for the program's exit.
    ASSERT_TRUE(Key(QStringLiteral("Return"), done));
}

// Gives each title's length in seconds, in lsdvd's order. When lsdvd fails the list is empty and
// listing also names the folder's entries, for the failure message.
QList<double> WizardJourney::DvdTitleLengths(const QString &dvd, QString &listing)
{
    QList<double> lengths;
    if (RunTool(QStringLiteral("lsdvd"), {QStringLiteral("-v"), dvd}, &listing) != 0) {
        listing += QStringLiteral("\n") + QDir(dvd).entryList().join(u' ');
        return lengths;
    }
    // "Title: 01, Length: hh:mm:ss.fff ..."
    static const QRegularExpression title(QStringLiteral("Title: \\d+, Length: (\\d+):(\\d+):([\\d.]+)"));
    for (QRegularExpressionMatchIterator it = title.globalMatch(listing); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // "00:01:30.500" gives 0 * 3600 + 1 * 60 + 30.5 = 90.5 seconds.
        lengths << match.captured(1).toInt() * 3600 + match.captured(2).toInt() * 60 +
                       match.captured(3).toDouble();
    }
    return lengths;
}

QImage WizardJourney::VideoFrameAt(const QString &video, double seconds)
{
    const QString picture = Path(QStringLiteral("frame-%1.png").arg(seconds, 0, 'f', 1));
    // The name keeps one decimal, so 2.51 and 2.54 seconds share a file; removing it keeps an
    // earlier frame from being taken for this one and ffmpeg from meeting an existing output.
    QFile::remove(picture);
    if (RunTool(QStringLiteral("ffmpeg"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-ss"),
                 QString::number(seconds), QStringLiteral("-i"), video, QStringLiteral("-frames:v"),
                 QStringLiteral("1"), picture}) != 0)
        return {};
    return QImage(picture);
}

void WizardJourney::StartOnASavedShow(TJourneyProcess *&vantelo, QString &file, QString &window,
                                      QImage &opened)
{
    TJourneyProject project;
    project.Frames = CaptionedFrames(Path(QStringLiteral("photos")), 2, 4);
    file = Path(QStringLiteral("photos/Trip.vtl"));
    ASSERT_TRUE(WriteProject(file, project));
    vantelo = &StartProgram(TJourneyProgram::Vantelo, {file});
    ASSERT_TRUE(vantelo->Started());
    window = WaitForWindow(QStringLiteral("^DVD Vantelo - Trip"), ProgramWindowMs, WizardBoxes);
    ASSERT_FALSE(window.isEmpty()) << "the main window did not come\n" << ProgramOutputs();
    // The still grab is the settled starting picture, taken once the window has finished drawing.
    opened = WaitForStillScreen(WindowGeometry(window), 1000, 20000);
    ASSERT_FALSE(opened.isNull());
}

void WizardJourney::OpenTitlePageEditor(TJourneyProcess *&vantelo, QString &file, QString &window,
                                        QString &page, QImage &shown)
{
    QImage opened;
    ASSERT_NO_FATAL_FAILURE(StartOnASavedShow(vantelo, file, window, opened));
    ASSERT_TRUE(Key(QStringLiteral("ctrl+t"), window));
    page = WaitForWindow(QStringLiteral("^Create Title Frame$"), 20000);
    ASSERT_FALSE(page.isEmpty()) << "the page editor did not open\n" << ProgramOutputs();
    shown = WaitForStillScreen(WindowGeometry(page), 1000, 20000);
    ASSERT_FALSE(shown.isNull());
}

// The pattern matches the bare program name, so a main window titled "DVD Vantelo - Trip" does not
// count. besides is a box already known, to be passed over; the result is empty when no other
// comes within ms.
QString WizardJourney::WaitForProgramBox(const QString &besides, int ms)
{
    QString box;
    (void)WaitUntil(
        [&] {
            for (const QString &found : FindWindows(QStringLiteral("^DVD Vantelo$")))
                if (found != besides)
                    box = found;
            return !box.isEmpty();
        },
        ms);
    return box;
}

void WizardJourney::ExpectCircleShape(const QImage &frame)
{
    ASSERT_FALSE(frame.isNull());
    KeepGrab(frame, QStringLiteral("circle-frame"));
    // Tolerance 70 takes in channels from 185 up, so the circle's softened edge counts. Anything
    // else that light in the frame would widen the bounds.
    const QRect bounds = ColourBounds(frame, frame.rect(), QColor(255, 255, 255), 70);
    ASSERT_GE(bounds.height(), 20) << "no circle in the frame";
    // The frame is shown at 4:3 whatever its pixel count.
    const double pixelAspect = (4.0 / 3.0) / (double(frame.width()) / frame.height());
    const std::string facts = "circle " + std::to_string(bounds.width()) + "x" +
                              std::to_string(bounds.height()) + " in " + std::to_string(frame.width()) + "x" +
                              std::to_string(frame.height());
    EXPECT_NEAR(double(bounds.width()) * pixelAspect / bounds.height(), 1.0, 0.04) << facts;
    // The circle has to fill half the frame's height: 271 to 305 of 576 lines pass.
    EXPECT_NEAR(double(bounds.height()) / frame.height(), 0.5, 0.03) << facts;
}

} // namespace vtl::journey
