// Printing as a user prints: a slideshow of many photos sent to a PDF file from the print dialog, its
// progress window in front of the dialog where its Cancel takes a click, and the pages printed before
// the cancel kept in the file.
#include "JourneyProjects.h"
#include "JourneySupport.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace vtl::journey {
namespace {

// The progress window's Cancel button, from the window's bottom right corner as xdotool tells it.
const QPoint ProgressCancel(-52, -45);
// Enough large photos that the print still runs when the user reaches its Cancel.
constexpr int PhotoCount = 60;
const QSize PhotoSize(3200, 2400);

class PrintJourney : public JourneyTest
{
protected:
    void SetUp() override
    {
        JourneyTest::SetUp();
        WriteUsageTipsOff();
    }

    // The pages of a PDF file; -1 when pdfinfo cannot read it.
    int PdfPages(const QString &pdf)
    {
        QString info;
        if (RunTool(QStringLiteral("pdfinfo"), {pdf}, &info) != 0)
            return -1;
        const auto match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    }
};

// Every frame selected (Ctrl+A), Ctrl+P, OK, and the PDF file named: the "Printing Project" progress
// comes up in front of the print dialog; a click on its Cancel asks "Are you sure you want to cancel
// processing?", Yes ends the print, the print dialog closes, and the PDF file holds the pages printed
// before the cancel (more than none, fewer than the photos).
TEST_F(PrintJourney, CancelOfALongPrintKeepsThePagesPrinted)
{
    TJourneyProject project;
    for (int n = 0; n < PhotoCount; ++n)
        project.Frames << TJourneyFrame{WritePhoto(Path(QStringLiteral("show")), n, PhotoSize), QString(), 3,
                                        -2};
    const QString file = Path(QStringLiteral("show/Album.vtl"));
    ASSERT_TRUE(WriteProject(file, project));
    TJourneyProcess &editor = StartProgram(TJourneyProgram::Vantelo, {file});
    ASSERT_TRUE(editor.Started());
    const QString window = WaitForWindow(QStringLiteral("^DVD Vantelo - Album"), ProgramWindowMs);
    ASSERT_FALSE(window.isEmpty()) << "the main window did not come\n" << ProgramOutputs();
    ASSERT_FALSE(WaitForStillScreen(WindowGeometry(window), 1000, 30000).isNull());

    ASSERT_TRUE(Key(QStringLiteral("ctrl+a"), window));
    ASSERT_TRUE(Key(QStringLiteral("ctrl+p"), window));
    const QString print = WaitForWindow(QStringLiteral("^Print Slideshow$"), 20000);
    ASSERT_FALSE(print.isEmpty()) << "no print dialog: "
                                  << KeepGrab(GrabScreen(), QStringLiteral("no-print")).toStdString();
    ASSERT_FALSE(WaitForStillScreen(WindowGeometry(print), 500, 10000).isNull());
    ASSERT_TRUE(Key(QStringLiteral("Return"), print));
    const QString ask = WaitForWindow(QStringLiteral("^Print to PDF File$"), 15000);
    ASSERT_FALSE(ask.isEmpty()) << "the print did not ask for a PDF file: "
                                << KeepGrab(GrabScreen(), QStringLiteral("no-pdf-question")).toStdString();
    ASSERT_FALSE(WaitForStillScreen(WindowGeometry(ask), 500, 10000).isNull());
    const QString pdf = Path(QStringLiteral("out/album.pdf"));
    ASSERT_TRUE(Key(QStringLiteral("ctrl+a"), ask));
    ASSERT_TRUE(TypeText(pdf));
    ASSERT_TRUE(Key(QStringLiteral("Return")));

    const QString progress = WaitForWindow(QStringLiteral("^Printing Project$"), 30000);
    ASSERT_FALSE(progress.isEmpty()) << "no progress window: "
                                     << KeepGrab(GrabScreen(), QStringLiteral("no-progress")).toStdString();
    KeepGrab(GrabScreen(), QStringLiteral("printing"));
    ASSERT_TRUE(ClickInWindow(progress, ProgressCancel));
    const QString box = QStringLiteral("^DVD Vantelo$");
    const QString question = WaitForWindow(box, 15000);
    ASSERT_FALSE(question.isEmpty()) << "the click did not reach Cancel: "
                                     << KeepGrab(GrabScreen(), QStringLiteral("no-question")).toStdString();
    KeepGrab(GrabScreen(), QStringLiteral("cancel-question"));
    ASSERT_TRUE(AnswerWindow(box, QStringLiteral("alt+y"), 5000));
    ASSERT_TRUE(WaitUntil(
        [&] {
            return FindWindows(QStringLiteral("^Printing Project$")).isEmpty() &&
                   FindWindows(QStringLiteral("^Print Slideshow$")).isEmpty();
        },
        60000))
        << "the print went on or its dialog stayed: "
        << KeepGrab(GrabScreen(), QStringLiteral("print-stayed")).toStdString();
    KeepGrab(GrabScreen(), QStringLiteral("cancelled"));
    EXPECT_TRUE(FindWindows(box).isEmpty()) << "a box came after the cancel";

    ASSERT_TRUE(WaitUntil([&] { return QFileInfo(pdf).size() > 0; }, 30000))
        << "the pages printed before the cancel were thrown away";
    const int pages = PdfPages(pdf);
    EXPECT_GE(pages, 1) << "no page kept";
    EXPECT_LT(pages, PhotoCount) << "the print did not stop";
    EXPECT_TRUE(editor.Running()) << ProgramOutputs();
}

} // namespace
} // namespace vtl::journey
