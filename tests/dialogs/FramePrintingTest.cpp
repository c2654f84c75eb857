// Printing frames and thumbnail sheets to a PDF printer, checked with pdfinfo and pdftotext.
#include "DialogTestSupport.h"

#include "dialogs/FramePrinting.h"
#include "dialogs/PrintDialog.h"
#include "model/ProgramRole.h"
#include "platform/Dialogs.h"
#include "render/IEFunctions.h"
#include "utility/FileRoutine.h"
#include "utility/widgets/ListRoutine.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPageLayout>
#include <QPaintEngine>
#include <QPainter>
#include <QPrintEngine>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>
#include <climits>

namespace vtl::test {
namespace {

// A slideshow of files; title pages are drawn as a plain picture.
class TFakeShow : public TPrintFrameSource
{
public:
    // Frame numbers are indexes into this list, counting from zero. FrameFile uses at(), so an
    // index outside the list is a programming error.
    QStringList Files;
    // Empty means that no choice was made, and IsFrameSelected then answers true for every frame.
    QList<int> Selected;
    QString Title;
    // Progress compares for equality, so the cancel comes at exactly this position. With -1 a
    // print that counts up from zero or more runs to its end.
    int CancelAt = -1;
    // Counts the calls of Progress, the one that cancels included.
    int Progresses = 0;
    int LastMaximum = 0;
    // Grows together with RenderSizes: entry n of both lists belongs to the same call of
    // RenderTitlePage.
    QStringList Rendered;
    QList<int> Animations;
    QList<QSize> RenderSizes;

    int FrameCount() const override { return static_cast<int>(Files.size()); }
    QString FrameFile(int index) const override { return Files.at(index); }
    bool IsFrameSelected(int index) const override { return Selected.isEmpty() || Selected.contains(index); }
    QString SlideshowTitle() const override { return Title; }
    // The size asked for is recorded before the picture is cut to at most 720x480, so a test sees
    // the true request while no page-sized image has to be filled and saved. A request of
    // 3000x2000 is noted as such and saved as 720x480. A failed save is handed back as false.
    bool RenderTitlePage(const QString &, const QSize &size, const QString &target) override
    {
        Rendered << target;
        RenderSizes << size;
        QImage page(size.boundedTo(QSize(720, 480)), QImage::Format_RGB32);
        page.fill(Qt::darkGreen);
        return page.save(target, "PNG");
    }
    // Returning false is how the caller learns of the cancel. The call is recorded first, so a
    // cancelled position still shows in Animations, Progresses and LastMaximum.
    bool Progress(int position, int maximum, int animation, const QString &, const QString &) override
    {
        Animations << animation;
        ++Progresses;
        LastMaximum = maximum;
        return position != CancelAt;
    }
};

// A printer that keeps no page but counts them, and tells whether its job was ended or aborted.
class TRecordingEngine : public QPaintEngine, public QPrintEngine
{
public:
    // Claiming all features keeps QPainter from emulating what an engine lacks, so drawing goes
    // straight to the empty overrides below.
    TRecordingEngine()
        : QPaintEngine(QPaintEngine::AllFeatures)
    {}
    // Counts pages begun. The first one opens with begin(), so a job that calls newPage() twice
    // ends at 3.
    int Pages = 0;
    // Stays true once set, since begin() does not clear it; a test that checks several jobs needs
    // a new printer for each.
    bool Aborted = false;
    // True when end() found the job still active. After abort() the state is Aborted, so the end()
    // that follows leaves this false, which is how a test tells a finished job from a dropped one.
    bool Ended = false;

    bool begin(QPaintDevice *) override
    {
        FState = QPrinter::Active;
        Pages = 1;
        return true;
    }
    bool end() override
    {
        Ended = FState == QPrinter::Active;
        FState = QPrinter::Idle;
        return true;
    }
    // Drawing is thrown away: the tests with this engine look at the job's course, not at what is
    // on its pages.
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
    void drawPath(const QPainterPath &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF &, const QTextItem &) override {}
    Type type() const override { return QPaintEngine::User; }

    void setProperty(PrintEnginePropertyKey key, const QVariant &value) override { FProperties[key] = value; }
    // Resolution and page layout are fixed answers that win over a value stored by setProperty, so
    // the page stays A4 at Dpi whatever is set. Other keys give back what was stored, or an
    // invalid QVariant if nothing was.
    QVariant property(PrintEnginePropertyKey key) const override
    {
        if (key == PPK_Resolution)
            return Dpi;
        // The layout has empty margins, so the printable area is the whole sheet, in line with the
        // full A4 width and height that metric() gives.
        if (key == PPK_QPageLayout)
            return QVariant::fromValue(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, {}));
        return FProperties.value(key);
    }
    bool newPage() override
    {
        ++Pages;
        return true;
    }
    bool abort() override
    {
        Aborted = true;
        FState = QPrinter::Aborted;
        return true;
    }
    // QPrinter passes its own metric questions on to the print engine, so these values decide the
    // page size that the printing code works with. They have to agree with one another and with
    // property().
    int metric(QPaintDevice::PaintDeviceMetric id) const override
    {
        switch (id) {
        case QPaintDevice::PdmWidth:
            // Millimetres to dots in whole numbers: an inch is 25.4 mm, hence 10 / 254.
            // Multiplying first matters, as 10 / 254 alone would be 0. With 150 dpi the width is
            // 315000 / 254 = 1240 and the height 445500 / 254 = 1753.
            return 210 * Dpi * 10 / 254;
        case QPaintDevice::PdmHeight:
            return 297 * Dpi * 10 / 254;
        case QPaintDevice::PdmWidthMM:
            return 210;
        case QPaintDevice::PdmHeightMM:
            return 297;
        case QPaintDevice::PdmDpiX:
        case QPaintDevice::PdmDpiY:
        case QPaintDevice::PdmPhysicalDpiX:
        case QPaintDevice::PdmPhysicalDpiY:
            return Dpi;
        case QPaintDevice::PdmDevicePixelRatioScaled:
            // Qt divides this metric by the same scale to get the pixel ratio, so the scale itself
            // stands for a ratio of 1, the same as PdmDevicePixelRatio below.
            return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
        case QPaintDevice::PdmDepth:
            return 32;
        case QPaintDevice::PdmNumColors:
            return INT_MAX;
        case QPaintDevice::PdmDevicePixelRatio:
            return 1;
        }
        return 0;
    }
    QPrinter::PrinterState printerState() const override { return FState; }

private:
    static constexpr int Dpi = 150;
    QPrinter::PrinterState FState = QPrinter::Idle;
    QMap<PrintEnginePropertyKey, QVariant> FProperties;
};

// The engine lives longer than the printer that uses it.
struct TRecordingEngineHolder
{
    TRecordingEngine Engine;
};

// The holder is the first base, so the engine is built before QPrinter and destroyed after it. As
// a plain member the engine would be gone while the QPrinter base still held pointers to it.
class TRecordingPrinter : public TRecordingEngineHolder, public QPrinter
{
public:
    // setEngines is protected in QPrinter, which is why a subclass is needed. The one object is
    // passed twice because it is both the print engine and the paint engine.
    TRecordingPrinter() { setEngines(&Engine, &Engine); }
};

// Holds what a print needs: a PDF printer, a fake slideshow and a handler that answers the message
// boxes, so that no test waits for a user. GoogleTest builds a new fixture for each test, so Show
// and Messages start empty.
class FramePrintingTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // The output goes to a PDF file in the test's folder, where its pages can be counted and
        // its text read back.
        Printer.setOutputFormat(QPrinter::PdfFormat);
        Printer.setOutputFileName(Pdf);
        Printer.setPageSize(QPageSize(QPageSize::A4));
    }
    // Numbers start at 1, so the first file is photo01.jpg although its frame index is 0. A second
    // call in the same test uses the same numbers and folder again.
    QStringList PhotoFiles(int count)
    {
        QStringList files;
        for (int i = 1; i <= count; ++i)
            files << MakeJpeg(tempDir.path(), i, QSize(320, 240));
        return files;
    }
    // Lists the working files of a print that are still in the temporary folder; a print that
    // tidies up after itself leaves the list empty.
    QStringList TempPrintFiles() const
    {
        return QDir(GetTempFolder()).entryList({QStringLiteral("_kv_print*")}, QDir::Files);
    }

    QString Pdf = path("out.pdf");
    QPrinter Printer{QPrinter::HighResolution};
    TIEFunctions Functions;
    TFakeShow Show;
    // Must stay declared before Boxes, whose handler appends to it: members are destroyed in
    // reverse order, so the handler goes first.
    QStringList Messages;
    // Notes the text and answers Yes. A test that needs another answer puts its own handler in its
    // scope and can append to the same Messages.
    TScopedMessageHandler Boxes{[this](const TMessageRequest &r) {
        Messages << r.Text;
        return mrYes;
    }};
};

TEST(PrintSizes, DimensionsLongerSideFirst)
{
    // Fixed sizes pay no heed to the two numbers passed in; the custom size takes them and puts
    // the larger first, so 3 by 5 and 5 by 3 both give 5 by 3.
    EXPECT_EQ(SelectedPrintSizeDims(TPrintSize::Photo4x6, 1, 1), QPoint(6, 4));
    EXPECT_EQ(SelectedPrintSizeDims(TPrintSize::Photo8x10, 1, 1), QPoint(10, 8));
    EXPECT_EQ(SelectedPrintSizeDims(TPrintSize::Custom, 3, 5), QPoint(5, 3));
    EXPECT_EQ(SelectedPrintSizeDims(TPrintSize::Custom, 5, 3), QPoint(5, 3));
    EXPECT_EQ(PrintSizeItems().size(), 7);
}

TEST(PrintSizes, SheetHeadings)
{
    TThumbSheetOptions options;
    options.Heading = QStringLiteral("Trip");
    EXPECT_EQ(SheetHeading(options, 2, 6, 12), QStringLiteral("Trip, page 2"));
    // 24 cells hold all 12 frames on one sheet, so the heading stands without a page number. With
    // 6 cells, as in the check above, the 12 frames need two sheets and the number is added.
    EXPECT_EQ(SheetHeading(options, 1, 24, 12), QStringLiteral("Trip"));
    options.Heading.clear();
    // Without a heading the page number stands alone, with no leading comma.
    EXPECT_EQ(SheetHeading(options, 1, 6, 12), QStringLiteral("page 1"));
    options.AddPageNumber = false;
    EXPECT_EQ(SheetHeading(options, 1, 6, 12), QString());
    options.NameType = TSheetNameType::Both;
    options.HideFilenameExt = true;
    EXPECT_EQ(SheetFrameName(options, QStringLiteral("/a/b.jpg"), 3), QStringLiteral("3: b"));
    options.NameType = TSheetNameType::FrameNumber;
    EXPECT_EQ(SheetFrameName(options, QStringLiteral("/a/b.jpg"), 3), QStringLiteral("Frame 3"));
}

TEST(PrintSizes, CellsLeaveRoomForNames)
{
    TThumbSheetLayout layout{3, 2, 0, false, 0};
    const TSheetGeometry g = SheetGeometry(QSize(1400, 1400), layout);
    EXPECT_EQ(g.Band, 100);
    // Cells count from zero along the rows. With three columns cell 4 is in row 4 / 3 = 1 and
    // column 4 % 3 = 1, so its left edge lies at least a third into the cell area, as the last
    // check asks.
    const QRect below = SheetCellRect(g, layout, 4, true);
    const QRect none = SheetCellRect(g, layout, 4, false);
    // A name below the picture takes its room from the bottom of the cell and leaves the top
    // alone; with NamesAbove it is the other way round.
    EXPECT_EQ(below.top(), none.top());
    EXPECT_LT(below.bottom(), none.bottom());
    layout.NamesAbove = true;
    const QRect above = SheetCellRect(g, layout, 4, true);
    EXPECT_GT(above.top(), none.top());
    EXPECT_EQ(above.bottom(), none.bottom());
    EXPECT_GE(none.left(), g.CellArea.left() + g.CellArea.width() / 3);
}

TEST(PrintSizes, SettingsRoundTrip)
{
    TPrintSettings settings;
    // With seven sizes, counted from zero, 6 is the last one.
    settings.PrintSize = 6;
    settings.PrintX = 3;
    settings.AddFilename = true;
    settings.FilenameFormat = DefaultFilenameFormat();
    SavePrintSettings(settings);
    // A failed EXPECT lets the test go on, so the default settings are put back below even when
    // the comparison fails.
    EXPECT_EQ(LoadPrintSettings(0), settings);
    // Saved settings outlast the test, and a later dialog would start with them; storing an empty
    // set brings back the defaults. The dialog tests end the same way.
    SavePrintSettings({});
}

TEST_F(FramePrintingTest, PicturesPageAndVideoInTwoCopies)
{
    Show.Files = PhotoFiles(2);
    // The title page is printed through RenderTitlePage, so its file need not exist. The video
    // cannot be printed and is reported in one message after all.
    Show.Files << path("title.kvg") << path("clip.mp4");
    TFramePrintOptions options;
    options.Copies = 2;
    options.AddFilename = true;
    const TFramePrintResult result = PrintFrames(Printer, Functions, Show, options);
    EXPECT_EQ(result.Outcome, TPrintOutcome::Printed);
    EXPECT_EQ(result.Videos, QStringList{"clip.mp4"});
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(
        Messages.first().startsWith("The following files could not be printed because they are in video"));
    EXPECT_TRUE(Messages.first().endsWith("clip.mp4"));
    // Two photos and one title page make three printed frames, times two copies. The video adds no
    // page.
    EXPECT_EQ(PdfPages(Pdf), 6);
    EXPECT_EQ(Show.Rendered.size(), 1) << "the page is drawn once for both copies";
    EXPECT_TRUE(TempPrintFiles().isEmpty()) << TempPrintFiles().join(' ').toStdString();
    // The file name is drawn as text, not as a picture of text, so pdftotext finds it.
    EXPECT_TRUE(PopplerOutput("pdftotext", {Pdf, "-"}).contains("photo01.jpg"));
}

TEST_F(FramePrintingTest, SelectedFramesOnly)
{
    Show.Files = PhotoFiles(3);
    // Index 1 is the second photo. The progress maximum has to count the chosen frame alone, not
    // the three of the slideshow.
    Show.Selected = {1};
    TFramePrintOptions options;
    options.SelectedOnly = true;
    EXPECT_EQ(PrintFrames(Printer, Functions, Show, options).Outcome, TPrintOutcome::Printed);
    EXPECT_EQ(Show.LastMaximum, 1);
    EXPECT_EQ(PdfPages(Pdf), 1);
}

// A cancel ends the print, and the pages printed before it stay printed: the job ends as a finished
// one does, never aborted (which makes a printer drop every page of it).
TEST_F(FramePrintingTest, CancelKeepsThePagesPrintedBefore)
{
    struct Case
    {
        int CancelAt;
        int Copies;
        int Pages;
    };
    // Progress is asked before a frame is printed, and its position counts frames, not pages. A
    // cancel at 3 with two copies leaves frames 1 and 2 printed twice each, so 4 pages; this also
    // shows that the copies of a frame are printed together.
    const Case cases[] = {{2, 1, 1}, {4, 1, 3}, {3, 2, 4}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.CancelAt);
        // A new printer for each case, because the engine does not clear Aborted when a job
        // begins.
        TRecordingPrinter printer;
        Show.Files = PhotoFiles(5);
        Show.CancelAt = c.CancelAt;
        TFramePrintOptions options;
        options.Copies = c.Copies;
        const TFramePrintResult result = PrintFrames(printer, Functions, Show, options);
        EXPECT_EQ(result.Outcome, TPrintOutcome::Cancelled);
        EXPECT_FALSE(printer.Engine.Aborted) << "the pages printed were dropped";
        EXPECT_TRUE(printer.Engine.Ended);
        EXPECT_EQ(printer.Engine.Pages, c.Pages);
        EXPECT_TRUE(Messages.isEmpty());
    }
}

TEST_F(FramePrintingTest, UnreadableFrameAsksAndStopsOnNo)
{
    Show.Files = PhotoFiles(1);
    // The broken file comes first, so a good photo is still waiting when the answer is No. A
    // single progress call at the end shows that the print stopped before reaching it.
    Show.Files.prepend(path("broken.jpg"));
    writeAll(path("broken.jpg"), "not a picture");
    TScopedMessageHandler no{[this](const TMessageRequest &r) {
        Messages << r.Text;
        return mrNo;
    }};
    EXPECT_EQ(PrintFrames(Printer, Functions, Show, {}).Outcome, TPrintOutcome::Failed);
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages.first().startsWith("An error was encountered printing the file"));
    EXPECT_EQ(Show.Progresses, 1);
}

TEST_F(FramePrintingTest, TwelveFramesAtThreeByTwoMakeTwoSheets)
{
    Show.Files = PhotoFiles(12);
    TThumbSheetOptions options;
    options.Heading = QStringLiteral("Summer Trip");
    // Three columns and two rows give 6 cells, so 12 frames fill two sheets exactly and no empty
    // third sheet may follow.
    const TSheetResult result = PrintThumbnailSheets(Printer, Functions, Show, options, {3, 2, 3, false, 3});
    EXPECT_TRUE(result.Done);
    EXPECT_EQ(result.Sheets, 2);
    EXPECT_EQ(result.CellsDrawn, 12);
    EXPECT_EQ(PdfPages(Pdf), 2);
    const QString text = PopplerOutput("pdftotext", {Pdf, "-"});
    const QStringList pages = text.split(QLatin1Char('\f'));
    // pdftotext ends each page with a form feed, so the split can leave an empty last entry; hence
    // at least two parts, not exactly two. The check is an ASSERT because both parts are read
    // below.
    ASSERT_GE(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains("Summer Trip, page 1")) << pages[0].toStdString();
    EXPECT_TRUE(pages[1].contains("Summer Trip, page 2")) << pages[1].toStdString();
    // Frame numbers start at 1 and run on across the sheets, so the last cell of the second sheet
    // is frame 12.
    EXPECT_TRUE(pages[1].contains("Frame 12"));
}

TEST_F(FramePrintingTest, PreviewDrawsTheFirstSheetOnly)
{
    Show.Files = PhotoFiles(3);
    // Repeats the three photos up to 30 frames, more than the 4 x 6 = 24 cells of one sheet. The
    // progress maximum must be those 24 too, or the bar would stop short of its end.
    for (int i = 0; i < 27; ++i)
        Show.Files << Show.Files.at(i % 3);
    TThumbSheetOptions options;
    options.NameType = TSheetNameType::None;
    QImage preview;
    // Given an image, the call draws there and leaves the printer alone, so no PDF file appears.
    const TSheetResult result = PrintThumbnailSheets(Printer, Functions, Show, options, {4, 6, 3, false, 0},
                                                     &preview, QSize(600, 600));
    EXPECT_EQ(result.CellsDrawn, 24);
    EXPECT_EQ(result.ProgressMaximum, 24);
    EXPECT_EQ(Show.LastMaximum, 24);
    EXPECT_EQ(preview.height(), 600);
    EXPECT_FALSE(QFileInfo::exists(Pdf));

    // The heading is drawn on the preview centred in its band above the cells.
    options.Heading = QStringLiteral("Summer Trip");
    QImage headed;
    PrintThumbnailSheets(Printer, Functions, Show, options, {4, 6, 3, false, 0}, &headed, QSize(600, 600));
    // The edges start at the wrong ends, so the first dark pixel found sets them both.
    int left = headed.width(), right = -1, dark = 0;
    // Only the top tenth is searched: that is the heading's band, and dark pixels of the photos
    // further down would spoil the measure.
    for (int y = 0; y < headed.height() / 10; ++y)
        for (int x = 0; x < headed.width(); ++x)
            if (qGray(headed.pixel(x, y)) < 100) {
                ++dark;
                left = std::min(left, x);
                right = std::max(right, x);
            }
    EXPECT_GT(dark, 50);
    // Centred text has equal space on both sides, so its left and right edges add up to about the
    // width. On a 400 wide preview, edges at 120 and 279 give 399, well within the 20 allowed.
    EXPECT_NEAR(left + right, headed.width(), headed.width() / 20) << left << ".." << right;
}

// The authoring program's sheets show the progress window's animation, the player's none; title
// pages are drawn at the NTSC DVD display size fitted into the cell (the player's is always 720x540).
TEST_F(FramePrintingTest, SheetAnimationAndTitleSizeByProgram)
{
    struct Case
    {
        TProgramRole Role;
        int Animation;
        double Aspect;
    };
    const Case cases[] = {{TProgramRole::Authoring, 1000, 720.0 / 480.0},
                          {TProgramRole::Player, 0, 720.0 / 540.0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Role));
        SelectProgramRole(c.Role);
        // A slideshow of its own for each role, so that the recorded animations and sizes start
        // empty.
        TFakeShow show;
        show.Files = PhotoFiles(1);
        show.Files << path("Title.kvg");
        QImage preview;
        const TSheetResult result = PrintThumbnailSheets(Printer, Functions, show, {}, {2, 1, 3, false, 0},
                                                         &preview, QSize(600, 600));
        // The role is global to the program. It is put back before the checks, so that a failing
        // ASSERT cannot leave the player's role to later tests.
        SelectProgramRole(TProgramRole::Authoring);
        EXPECT_EQ(result.CellsDrawn, 2);
        // One entry for each of the two frames, both with the role's animation value.
        EXPECT_EQ(show.Animations, QList<int>({c.Animation, c.Animation}));
        ASSERT_EQ(show.RenderSizes.size(), 1);
        // This is the size asked for, not that of the saved picture, which RenderTitlePage cuts to
        // 720x480.
        const QSize size = show.RenderSizes.first();
        EXPECT_NEAR(double(size.width()) / size.height(), c.Aspect, 0.01)
            << size.width() << "x" << size.height();
    }
}

TEST_F(FramePrintingTest, FailingThumbnailAnsweredAllAsksOnce)
{
    Show.Files = PhotoFiles(1);
    writeAll(path("bad1.jpg"), "x");
    writeAll(path("bad2.jpg"), "x");
    Show.Files << path("bad1.jpg") << path("bad2.jpg");
    TScopedMessageHandler all{[this](const TMessageRequest &r) {
        Messages << r.Text;
        // "All" covers later failures as well: the second bad file raises no question, and both
        // bad cells still count in CellsDrawn.
        return mrAll;
    }};
    QImage preview;
    const TSheetResult result =
        PrintThumbnailSheets(Printer, Functions, Show, {}, {3, 2, 3, false, 0}, &preview, QSize(600, 600));
    EXPECT_TRUE(result.Done);
    EXPECT_EQ(result.CellsDrawn, 3);
    EXPECT_EQ(Messages.size(), 1);
}

// A picture smaller than its cell is sized to the cell like any other, with its frame line and shadow.
TEST_F(FramePrintingTest, SmallPictureGetsItsFrameLineAndShadow)
{
    // A single strong colour makes the picture easy to tell from its dark frame line and grey
    // shadow when pixels are counted below.
    QImage small(24, 18, QImage::Format_RGB32);
    small.fill(Qt::yellow);
    ASSERT_TRUE(small.save(path("small.png")));
    Show.Files = QStringList{path("small.png")};
    TThumbSheetOptions options;
    options.NameType = TSheetNameType::None;
    QImage preview;
    const TSheetResult result = PrintThumbnailSheets(Printer, Functions, Show, options, {1, 1, 3, false, 0},
                                                     &preview, QSize(600, 600));
    ASSERT_TRUE(result.Done);
    int yellow = 0, frame = 0, shadow = 0;
    for (int y = 0; y < preview.height(); ++y)
        for (int x = 0; x < preview.width(); ++x) {
            const QColor c = preview.pixelColor(x, y);
            // The order of the tests matters: pure yellow has a grey value of about 215 and would
            // pass the shadow's brightness limit. The last test also wants red and blue nearly
            // equal, so that yellow edge pixels blended with another colour are not taken for
            // shadow.
            if (c.red() > 200 && c.green() > 200 && c.blue() < 60)
                ++yellow;
            else if (qGray(c.rgb()) < 40)
                ++frame;
            else if (qGray(c.rgb()) < 235 && std::abs(c.red() - c.blue()) < 16)
                ++shadow;
        }
    // At its own size the picture would cover 24 x 18 = 432 pixels, far less than a quarter of the
    // preview, so this passes only if it was enlarged.
    EXPECT_GT(yellow, preview.width() * preview.height() / 4) << "the picture fills its cell";
    EXPECT_GT(frame, preview.width()) << "a frame line";
    EXPECT_GT(shadow, preview.width()) << "a shadow";
}

// A video whose picture cannot be taken leaves its cell empty and asks nothing; the other frames are
// drawn and the job ends as done.
TEST_F(FramePrintingTest, VideoWithoutPictureLeavesItsCellEmpty)
{
    writeAll(path("broken.mp4"), "not a video");
    Show.Files = PhotoFiles(1);
    Show.Files.prepend(path("broken.mp4"));
    QImage preview;
    const TSheetResult result =
        PrintThumbnailSheets(Printer, Functions, Show, {}, {2, 1, 3, false, 0}, &preview, QSize(600, 600));
    EXPECT_TRUE(result.Done);
    // The empty cell counts as drawn. Unlike an unreadable picture, the video raises no question.
    EXPECT_EQ(result.CellsDrawn, 2);
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'\n').toStdString();
}

TEST(PrintPreview, MarginZeroKeepsSixPixels)
{
    // The paper is A4 at 600 dots per inch: 4960 / 600 = 8.27 and 7016 / 600 = 11.69, shown as 8.3
    // x 11.7. The preview fits its height to 300, and a margin of 0 still leaves 6 pixels on each
    // side.
    const TPrintPreviewLayout layout = CalcPrintPreview(
        QSize(300, 300), QSize(4960, 7016), 600, QSize(400, 300), TPrintSize::FullPage, QPoint(4, 6), 0);
    EXPECT_EQ(layout.Page.height(), 300);
    EXPECT_EQ(layout.Picture.left(), 6);
    EXPECT_EQ(layout.Picture.width(), layout.Page.width() - 12);
    EXPECT_TRUE(layout.SizeText.startsWith("Size:  8.3 x 11.7\" ("));
    const TPrintPreviewLayout photo = CalcPrintPreview(
        QSize(300, 300), QSize(4960, 7016), 600, QSize(400, 300), TPrintSize::Photo4x6, QPoint(6, 4), 3);
    // For a photo size the text gives the photo's measure, not the paper's; 15.24 x 10.16 cm is
    // shown in whole centimetres.
    EXPECT_EQ(photo.SizeText, QStringLiteral("Size:  6 x 4\" (15 x 10 cm)"));
    // No page: nothing laid out, no division by zero.
    EXPECT_TRUE(
        CalcPrintPreview(QSize(300, 300), QSize(0, 0), 0, QSize(400, 300), TPrintSize::FullPage, {}, 3)
            .Page.isEmpty());
    // The paper is turned when that lets the picture come out larger: a 4:3 picture asks for
    // landscape, the same picture upright does not.
    EXPECT_TRUE(BestLayoutIsLandscape(QSize(2100, 2970), QSize(400, 300), 3));
    EXPECT_FALSE(BestLayoutIsLandscape(QSize(2100, 2970), QSize(300, 400), 3));
}

// Finds a button by its object name. It reports a missing one with EXPECT, as ASSERT cannot be
// used in a function that returns a value, and then returns null.
QPushButton *DialogButton(QWidget &dialog, const char *name)
{
    auto *button = dialog.findChild<QPushButton *>(QString::fromLatin1(name));
    EXPECT_NE(button, nullptr) << name;
    return button;
}

TEST_F(FramePrintingTest, DialogPrintsTheSlideshowInTwoCopies)
{
    Show.Files = PhotoFiles(2);
    Show.Files << path("title.kvg") << path("clip.mp4");
    // One frame is selected, yet 6 pages are expected below: printing the whole slideshow must not
    // look at the selection.
    Show.Selected = {0};
    TdlgPrinter dialog(Printer, Functions, Show, Picture(400, 300));
    dialog.show();
    EXPECT_TRUE(dialog.cmbPrintWhat->isEnabled());
    EXPECT_FALSE(dialog.PreviewLayout().Picture.isEmpty());
    dialog.SelectPrintWhat(true);
    dialog.spnCopies->setValue(2);
    QTest::mouseClick(DialogButton(dialog, "OKbtn"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), mrOk);
    EXPECT_EQ(PdfPages(Pdf), 6);
    EXPECT_EQ(Messages.size(), 1);
    EXPECT_TRUE(TempPrintFiles().isEmpty());
}

// Cancelling the progress of a print of pictures ends the job and closes the dialog as a finished print
// does; cancelling thumbnail sheets keeps the dialog open and still prints the sheet already started.
TEST_F(FramePrintingTest, CancelledPrintClosesAndCancelledSheetsStay)
{
    struct Case
    {
        TPrintSize Size;
        bool Closes;
    };
    const Case cases[] = {{TPrintSize::FullPage, true}, {TPrintSize::Thumbnails, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Size));
        // Removes the file of the case before, so that the page count below belongs to this case.
        QFile::remove(Pdf);
        Show.Files = PhotoFiles(3);
        Show.CancelAt = 2;
        TdlgPrinter dialog(Printer, Functions, Show, Picture(400, 300));
        dialog.show();
        // The enum value serves as the list index, so the order of the list and of TPrintSize must
        // stay the same.
        dialog.cmbPrintSize->setCurrentIndex(static_cast<int>(c.Size));
        dialog.SelectPrintWhat(true);
        QTest::mouseClick(DialogButton(dialog, "OKbtn"), Qt::LeftButton);
        EXPECT_EQ(dialog.isVisible(), !c.Closes);
        if (c.Closes)
            EXPECT_EQ(dialog.result(), mrOk);
        else
            EXPECT_EQ(PdfPages(Pdf), 1);
        EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'\n').toStdString();
    }
    SavePrintSettings({});
}

// A poster printed from the dialog shows its pages one by one in a dialog that can abort the print:
// "Printing Page 1 of 4" to "Printing Page 4 of 4"; aborted, the print ends and the dialog closes.
TEST_F(FramePrintingTest, DialogPrintsAPosterShowingEachPage)
{
    Show.Files = QStringList{MakeJpeg(tempDir.path(), 1, QSize(1600, 1200))};
    for (const bool abort : {false, true}) {
        SCOPED_TRACE(abort);
        QFile::remove(Pdf);
        TdlgPrinter dialog(Printer, Functions, Show, Picture(400, 300));
        dialog.show();
        dialog.cmbPrintSize->setCurrentIndex(static_cast<int>(TPrintSize::Poster));
        dialog.spnPrintX->setValue(2);
        dialog.spnPrintY->setValue(2);
        dialog.SelectPrintWhat(true);
        QStringList shown;
        // The print runs inside the click below and the test gets no turn of its own meanwhile. A
        // timer of 0 fires whenever the print lets events through, and looks at the progress
        // dialog then.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                auto *progress = qobject_cast<QProgressDialog *>(window);
                // The timer fires many times for one page, so a label already noted is skipped.
                // That also makes the second-page branch below run once.
                if (!progress || !progress->isVisible() || shown.contains(progress->labelText()))
                    continue;
                shown << progress->labelText();
                // Aborting at the second page keeps the labels of pages 3 and 4 from being shown,
                // which the list checked below proves.
                if (shown.size() == 2) {
                    GrabTo(*progress, QStringLiteral("poster-progress.png"));
                    if (abort)
                        progress->cancel();
                }
            }
        });
        watch.start(0);
        QTest::mouseClick(DialogButton(dialog, "OKbtn"), Qt::LeftButton);
        watch.stop();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), mrOk);
        EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'\n').toStdString();
        if (abort) {
            EXPECT_EQ(shown, QStringList({"Printing Page 1 of 4", "Printing Page 2 of 4"}));
        } else {
            EXPECT_EQ(shown, QStringList({"Printing Page 1 of 4", "Printing Page 2 of 4",
                                          "Printing Page 3 of 4", "Printing Page 4 of 4"}));
            EXPECT_EQ(PdfPages(Pdf), 4);
        }
    }
    SavePrintSettings({});
}

TEST_F(FramePrintingTest, DialogWithAVideoFramePrintsTheSlideshow)
{
    Show.Files = PhotoFiles(1);
    // A null picture stands for a frame that has none to print, such as a video. The choice of
    // what to print is then fixed on the whole slideshow, and the preview and its size text stay
    // empty.
    TdlgPrinter dialog(Printer, Functions, Show, QImage());
    dialog.show();
    EXPECT_FALSE(dialog.cmbPrintWhat->isEnabled());
    EXPECT_EQ(dialog.cmbPrintWhat->currentIndex(), 1);
    EXPECT_TRUE(dialog.IsPrintWholeSlideshow());
    EXPECT_TRUE(dialog.PreviewLayout().Page.isEmpty());
    EXPECT_TRUE(dialog.lblPrintSize->text().isEmpty());
}

// The printer list is drawn by the program's list painter, each printer with the printer mark.
TEST_F(FramePrintingTest, DialogDrawsEachPrinterWithItsMark)
{
    Show.Files = PhotoFiles(1);
    TdlgPrinter dialog(Printer, Functions, Show, Picture(400, 300));
    // dynamic_cast gives null for a delegate of another class, so this checks the kind of painter,
    // not the look of the list.
    EXPECT_NE(dynamic_cast<TOwnerDrawDelegate *>(dialog.PrintersCombo->itemDelegate()), nullptr);
    SavePrintSettings({});
}

TEST_F(FramePrintingTest, DialogCancelKeepsTheChoices)
{
    Show.Files = PhotoFiles(1);
    {
        // The dialog lives in a block of its own, so that the settings are read after it is gone.
        // They show what Cancel stored, which is the choices made, though nothing is printed.
        TdlgPrinter dialog(Printer, Functions, Show, Picture(400, 300));
        dialog.show();
        dialog.cmbPrintSize->setCurrentIndex(static_cast<int>(TPrintSize::Thumbnails));
        // isVisible is false for a child of a hidden window, so the dialog has to be shown before
        // this check.
        EXPECT_TRUE(dialog.btnThumbSheetOptions->isVisible());
        EXPECT_EQ(dialog.lblPrintX->text(), QStringLiteral("Horizontal:"));
        dialog.spnPrintX->setValue(3);
        QTest::mouseClick(DialogButton(dialog, "Cancelbtn"), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), mrCancel);
    }
    EXPECT_EQ(LoadPrintSettings(0).PrintSize, static_cast<int>(TPrintSize::Thumbnails));
    EXPECT_EQ(LoadPrintSettings(0).PrintX, 3);
    EXPECT_FALSE(QFileInfo::exists(Pdf));
    SavePrintSettings({});
}

// The page margin, its label and its "%" are off for a poster (which has no margins) and on for every
// other size.
TEST_F(FramePrintingTest, DialogTurnsTheMarginOffForAPoster)
{
    Show.Files = PhotoFiles(1);
    TdlgPrinter dialog(Printer, Functions, Show, Picture(400, 300));
    dialog.show();
    QList<QLabel *> marginLabels;
    for (QLabel *label : dialog.findChildren<QLabel *>())
        if (label->text() == QStringLiteral("Page margin:") || label->text() == QStringLiteral("%"))
            marginLabels << label;
    // The labels are found by their text. If that text changed and none were found, the loop below
    // would check no label and still pass.
    ASSERT_FALSE(marginLabels.isEmpty());
    for (int size = 0; size < dialog.cmbPrintSize->count(); ++size) {
        SCOPED_TRACE(size);
        dialog.cmbPrintSize->setCurrentIndex(size);
        const bool on = static_cast<TPrintSize>(size) != TPrintSize::Poster;
        EXPECT_EQ(dialog.spnHorzBorder->isEnabled(), on);
        for (QLabel *label : marginLabels)
            EXPECT_EQ(label->isEnabled(), on) << label->text().toStdString();
    }
    SavePrintSettings({});
}

// The sheet preview's window opens only for a sheet drawn to its end: a cancel of its progress, or No
// to a thumbnail that cannot be made, ends the preview without a window.
TEST_F(FramePrintingTest, SheetPreviewStaysClosedAfterCancelOrNo)
{
    writeAll(path("broken.jpg"), "not a picture");
    struct Case
    {
        const char *Name;
        int CancelAt;
        int Answer;
        bool Opens;
    };
    const Case cases[] = {
        {"drawn", -1, mrYes, true}, {"cancelled", 2, mrYes, false}, {"no", -1, mrNo, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        Show.Files = PhotoFiles(2);
        // The unreadable file sits between two good ones, so each run meets the question or the
        // cancel partway through the sheet.
        Show.Files.insert(1, path("broken.jpg"));
        Show.CancelAt = c.CancelAt;
        // Takes the place of the fixture's handler for this case and keeps no text, since the
        // answer alone matters here.
        TScopedMessageHandler answer{[&c](const TMessageRequest &) { return c.Answer; }};
        TdlgPrinter dialog(Printer, Functions, Show, Picture(400, 300));
        dialog.show();
        dialog.cmbPrintSize->setCurrentIndex(static_cast<int>(TPrintSize::Thumbnails));
        bool opened = false;
        QTimer watch;
        // The preview window is modal, so the click does not return while it is open. The timer
        // runs in the window's own event loop, notes that it opened and closes it; without that
        // the test would hang.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (auto *preview = qobject_cast<TdlgPrintThumbPreview *>(QApplication::activeModalWidget())) {
                opened = true;
                preview->reject();
            }
        });
        watch.start(10);
        QTest::mouseClick(dialog.btnThumbSheetPreview, Qt::LeftButton);
        watch.stop();
        EXPECT_EQ(opened, c.Opens);
    }
    SavePrintSettings({});
}

TEST_F(FramePrintingTest, DialogThumbnailSheetsAndPicture)
{
    Show.Files = PhotoFiles(12);
    Show.Title = QStringLiteral("Garden");
    TdlgPrinter dialog(Printer, Functions, Show, Picture(400, 300));
    dialog.resize(760, 420);
    dialog.show();
    // Pictures for looking at are saved only when this variable names a folder; the checks of the
    // dialog run either way.
    const QString folder = qEnvironmentVariable("VTL_GRAB_FOLDER");
    if (!folder.isEmpty()) {
        EXPECT_TRUE(dialog.grab().save(folder + QStringLiteral("/print-dialog.png")));
    }
    dialog.cmbPrintSize->setCurrentIndex(static_cast<int>(TPrintSize::Thumbnails));
    dialog.spnPrintX->setValue(3);
    dialog.spnPrintY->setValue(2);
    // The slideshow's title becomes the sheet heading that the user can then edit.
    EXPECT_EQ(dialog.ThumbOptions->edtheader->text(), QStringLiteral("Garden"));
    if (!folder.isEmpty()) {
        QImage sheet;
        (void)PrintThumbnailSheets(Printer, Functions, Show, dialog.ThumbOptions->Options(),
                                   {3, 2, 3, false, 0}, &sheet, QSize(500, 500));
        EXPECT_TRUE(sheet.save(folder + QStringLiteral("/sheet-preview.png")));
    }
    // Calls the button's handler directly to get its result. 12 photos in 3 x 2 cells make the two
    // pages expected.
    EXPECT_TRUE(dialog.OKbtnClick());
    EXPECT_EQ(PdfPages(Pdf), 2);
    SavePrintSettings({});
}

} // namespace
} // namespace vtl::test
