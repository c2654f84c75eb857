// Round trips a user walks in Vantelo: what one step leaves is what the next finds. A title page whose
// texture gave way to a colour opens again in that colour and keeps it; the printer chosen for one print
// is the printer of the next; the print size chosen last time (thumbnail sheets) prints small photos
// framed and shadowed.
#include "JourneyProjects.h"
#include "JourneySupport.h"

#include "pages/PageFile.h"
#include "pages/PageSurface.h"
#include "platform/Dialogs.h"
#include "platform/Graphics.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>

namespace vtl::journey {
namespace {

// The page's own colour (teal) and the texture it named before (dark yellow).
const QColor PageColour(0, 128, 128);
const QColor TextureColour(128, 128, 0);
// The page editor's OK button, from its window's bottom right corner.
const QPoint EditorOk(-138, -43);

class RoundTripJourney : public JourneyTest
{
protected:
    void SetUp() override
    {
        JourneyTest::SetUp();
        WriteUsageTipsOff();
    }

    // Ctrl+P in the main window, OK (the default button) in the print dialog, and pdf typed into the
    // question for the PDF file that the printer "PDF file" asks; true once the file is written and both
    // windows are gone.
    void PrintToPdf(const QString &window, const QString &pdf)
    {
        ASSERT_TRUE(Key(QStringLiteral("ctrl+p"), window));
        const QString print = WaitForWindow(QStringLiteral("^Print Slideshow$"), 20000);
        ASSERT_FALSE(print.isEmpty())
            << "no print dialog: " << KeepGrab(GrabScreen(), QStringLiteral("no-print")).toStdString();
        ASSERT_FALSE(WaitForStillScreen(WindowGeometry(print), 500, 10000).isNull());
        KeepGrab(GrabScreen(), QStringLiteral("print-dialog"));
        ASSERT_TRUE(Key(QStringLiteral("Return"), print));
        const QString ask = WaitForWindow(QStringLiteral("^Print to PDF File$"), 15000);
        ASSERT_FALSE(ask.isEmpty())
            << "the print did not ask for a PDF file (another printer chosen): "
            << KeepGrab(GrabScreen(), QStringLiteral("no-pdf-question")).toStdString();
        ASSERT_FALSE(WaitForStillScreen(WindowGeometry(ask), 500, 10000).isNull());
        ASSERT_TRUE(Key(QStringLiteral("ctrl+a"), ask));
        ASSERT_TRUE(TypeText(pdf));
        ASSERT_TRUE(Key(QStringLiteral("Return")));
        ASSERT_TRUE(WaitUntil([&] { return QFileInfo(pdf).size() > 0; }, 30000)) << "no PDF written";
        ASSERT_TRUE(WaitUntil(
            [&] {
                return FindWindows(QStringLiteral("^Print Slideshow$")).isEmpty() &&
                       FindWindows(QStringLiteral("^Print to PDF File$")).isEmpty();
            },
            20000))
            << KeepGrab(GrabScreen(), QStringLiteral("print-stayed")).toStdString();
    }

    TJourneyProcess *FEditor = nullptr;
};

// A title page that had a texture, then took a colour ("Color", teal) instead: the page file names the
// texture still, with the picture off. Its path.
QString WriteColouredPageWithTexture(const QString &folder)
{
    QDir().mkpath(folder);
    QImage tile(32, 32, QImage::Format_RGB32);
    tile.fill(TextureColour);
    const QString texture = QDir(folder).absoluteFilePath(QStringLiteral("Tile.png"));
    if (!tile.save(texture))
        return {};
    TPageSurface page(720, 540);
    page.Style.BackgroundFile = texture;
    page.Style.ShowTexture = false;
    page.Style.BackgroundColor1 = page.Style.BackgroundColor2 = QColorToColor(PageColour);
    const QString file = QDir(folder).absoluteFilePath(QStringLiteral("Cover.kvg"));
    SavePageFile(page, file);
    return file;
}

// The page opened again in the editor (Edit Text, Alt+T, on the title frame) shows its teal, and OK keeps
// the teal in the page file.
TEST_F(RoundTripJourney, AReopenedTitlePageKeepsItsColour)
{
    const QString page = WriteColouredPageWithTexture(Path(QStringLiteral("show")));
    ASSERT_FALSE(page.isEmpty());
    TJourneyProject project;
    project.Frames = CaptionedFrames(Path(QStringLiteral("show")), 1, 4);
    project.Frames.prepend(TJourneyFrame{page, QString(), 4, -2});
    const QString file = Path(QStringLiteral("show/Cover.vtl"));
    ASSERT_TRUE(WriteProject(file, project));

    const QString window = StartEditorOn(file, QStringLiteral("Cover"), FEditor);
    ASSERT_FALSE(window.isEmpty()) << "the main window did not come\n" << ProgramOutputs();
    // The title frame is the current frame: Edit Text (Alt+T) opens it in the page editor.
    ASSERT_TRUE(Key(QStringLiteral("alt+t"), window));
    const QString editor = WaitForWindow(QStringLiteral("^Edit Title Frame$"), 20000);
    ASSERT_FALSE(editor.isEmpty()) << "the page editor did not open: "
                                   << KeepGrab(GrabScreen(), QStringLiteral("no-editor")).toStdString();
    const QRect area = WindowGeometry(editor);
    const QImage opened = WaitForStillScreen(area, 1000, 20000);
    ASSERT_FALSE(opened.isNull());
    KeepGrab(opened, QStringLiteral("page-reopened"));
    const int teal = CountColour(opened, area, PageColour, 12);
    EXPECT_GT(teal, area.width() * area.height() / 4)
        << "the reopened page does not show its colour (its mean: "
        << ColourText(MeanColour(opened, area.adjusted(area.width() / 3, area.height() / 3, -area.width() / 3,
                                                       -area.height() / 3)))
        << ")";
    EXPECT_LT(CountColour(opened, area, TextureColour, 12), teal / 10) << "the texture shows";

    // OK writes the page with its colour.
    ASSERT_TRUE(ClickInWindow(editor, EditorOk));
    ASSERT_TRUE(WaitUntil([&] { return FindWindows(QStringLiteral("^Edit Title Frame$")).isEmpty(); }, 20000))
        << "the page editor stayed open: "
        << KeepGrab(GrabScreen(), QStringLiteral("editor-stayed")).toStdString();
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo(page).isFile(); }, 5000));
    TPageSurface read(720, 540);
    ASSERT_TRUE(LoadPageFile(read, page, {}, NoQuestionHost()).Ok());
    EXPECT_EQ(read.Style.BackgroundColor1, QColorToColor(PageColour));
    EXPECT_FALSE(read.Style.ShowTexture);
    EXPECT_TRUE(FEditor->Running()) << ProgramOutputs();
}

// Printing to a PDF file (the printer "PDF file"), twice: the second print dialog has the PDF file
// chosen still and asks for a new file; both files are written, one page each.
TEST_F(RoundTripJourney, ThePrinterChosenStaysChosenForTheNextPrint)
{
    TJourneyProject project;
    project.Frames = CaptionedFrames(Path(QStringLiteral("show")), 1, 4);
    const QString file = Path(QStringLiteral("show/Prints.vtl"));
    ASSERT_TRUE(WriteProject(file, project));
    const QString window = StartEditorOn(file, QStringLiteral("Prints"), FEditor);
    ASSERT_FALSE(window.isEmpty()) << "the main window did not come\n" << ProgramOutputs();

    const QStringList pdfs{Path(QStringLiteral("out/first.pdf")), Path(QStringLiteral("out/second.pdf"))};
    for (const QString &pdf : pdfs) {
        SCOPED_TRACE(pdf.toStdString());
        ASSERT_NO_FATAL_FAILURE(PrintToPdf(window, pdf));
    }
    for (const QString &pdf : pdfs) {
        QString info;
        ASSERT_EQ(RunTool(QStringLiteral("pdfinfo"), {pdf}, &info), 0) << info.toStdString();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("Pages:\\s+1\\b")).match(info).hasMatch())
            << info.toStdString();
    }
    EXPECT_TRUE(FEditor->Running()) << ProgramOutputs();
}

// Thumbnail sheets (the print size chosen last time) of photos far smaller than their cells, printed to
// a PDF file: each photo fills its cell's width with a black frame line round it and a grey shadow at
// its right.
TEST_F(RoundTripJourney, SmallPhotosPrintOnThumbnailSheetsWithFrameLineAndShadow)
{
    const QColor photoColour(40, 160, 220);
    QDir().mkpath(Path(QStringLiteral("show")));
    TJourneyProject project;
    project.Captions = false;
    for (int i = 1; i <= 2; ++i) {
        QImage photo(64, 48, QImage::Format_RGB32);
        photo.fill(photoColour);
        const QString name = Path(QStringLiteral("show/Small%1.png").arg(i));
        ASSERT_TRUE(photo.save(name));
        project.Frames << TJourneyFrame{name, QString(), 3, -2};
    }
    const QString file = Path(QStringLiteral("show/Sheets.vtl"));
    ASSERT_TRUE(WriteProject(file, project));
    const QString printing = VanteloSettingsKey + QStringLiteral("\\Printing");
    WriteSetting(QStringLiteral("PrintSize"), QStringLiteral("6"), printing);
    WriteSetting(QStringLiteral("PrintX"), QStringLiteral("2"), printing);
    WriteSetting(QStringLiteral("PrintY"), QStringLiteral("1"), printing);
    const QString window = StartEditorOn(file, QStringLiteral("Sheets"), FEditor);
    ASSERT_FALSE(window.isEmpty()) << "the main window did not come\n" << ProgramOutputs();

    const QString pdf = Path(QStringLiteral("out/sheets.pdf"));
    ASSERT_NO_FATAL_FAILURE(PrintToPdf(window, pdf));
    const QString prefix = Path(QStringLiteral("out/sheet"));
    ASSERT_EQ(RunTool(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                       QStringLiteral("-singlefile"), pdf, prefix}),
              0);
    const QImage sheet(prefix + QStringLiteral(".png"));
    ASSERT_FALSE(sheet.isNull());
    KeepGrab(sheet, QStringLiteral("thumbnail-sheet"));
    // The first cell: the left half of the page.
    const QRect left(0, 0, sheet.width() / 2, sheet.height());
    const QRect photo = ColourBounds(sheet, left, photoColour);
    ASSERT_FALSE(photo.isEmpty());
    EXPECT_GT(photo.width(), left.width() * 3 / 4) << "the photo is not sized to its cell";
    const auto dark = [](QRgb p) { return qGray(p) < 100; };
    const auto grey = [](QRgb p) {
        return qGray(p) > 60 && qGray(p) < 235 && std::abs(qRed(p) - qBlue(p)) < 20;
    };
    // A line along the left edge just outside the photo's colour, and a shadow beyond its right edge.
    int lineRows = 0;
    int shadowRows = 0;
    for (int y = photo.top() + 10; y < photo.bottom() - 10; ++y) {
        lineRows += CountPixels(sheet, QRect(photo.left() - 4, y, 4, 1), dark) > 0 ? 1 : 0;
        shadowRows += CountPixels(sheet, QRect(photo.right() + 3, y, 8, 1), grey) > 0 ? 1 : 0;
    }
    const int rows = photo.height() - 20;
    EXPECT_GT(lineRows, rows * 9 / 10) << "no frame line: " << lineRows << " of " << rows;
    EXPECT_GT(shadowRows, rows * 9 / 10) << "no shadow: " << shadowRows << " of " << rows;
    EXPECT_TRUE(FEditor->Running()) << ProgramOutputs();
}

} // namespace
} // namespace vtl::journey
