/*
 * Checks printing in two ways. The rule tests call the DPI and layout calculations with plain
 * numbers and need no printer. The fixture tests print into a PDF in a temporary folder, then use
 * the poppler command line tools to count its pages and turn them back into images, where the
 * picture is found by its colour. Failure cases catch the messages through a scoped handler, so no
 * dialog waits for an answer.
 */
#include "render/widgets/IEPrinting.h"

#include "platform/Dialogs.h"
#include "render/IEFunctions.h"
#include "utility/Routine.h"

#include "TestSupport.h"

#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace vtl;

namespace {

// A picture of one colour with a black frame, so its place on the page can be found.
QImage Solid(int w, int h, QColor color)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

class PrintingTest : public vtl::test::TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // GTEST_SKIP leaves SetUp at once and the test body does not run, so a machine without
        // these tools reports a skip and not a failure.
        if (QStandardPaths::findExecutable("pdfinfo").isEmpty() ||
            QStandardPaths::findExecutable("pdftoppm").isEmpty())
            GTEST_SKIP() << "poppler-utils missing";
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path("out.pdf"));
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(QPageLayout::Portrait);
        // At 300 dots per inch an inch-based size converts simply: 2 inches are 600 dots.
        printer.setResolution(300);
    }

    int PdfPages()
    {
        QProcess p;
        p.start("pdfinfo", {path("out.pdf")});
        EXPECT_TRUE(p.waitForFinished(test::ConditionWaitMs));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        const QRegularExpressionMatch m = QRegularExpression("Pages:\\s+(\\d+)").match(out);
        // Output without a page count, for instance because the PDF could not be read, gives -1,
        // which no expected page count matches.
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }

    // Page n (from 1) rendered at 20 pixels per inch.
    QImage PdfPage(int n)
    {
        QProcess p;
        // The first and last page are both n, and -singlefile keeps the page number out of the
        // file name. Each call therefore writes the same page.png, and the image is loaded before
        // the next call replaces it.
        p.start("pdftoppm", {"-r", "20", "-png", "-f", QString::number(n), "-l", QString::number(n),
                             "-singlefile", path("out.pdf"), path("page")});
        EXPECT_TRUE(p.waitForFinished(test::ConditionWaitMs));
        return QImage(path("page.png")).convertToFormat(QImage::Format_RGB32);
    }

    static bool Near(QColor a, QColor b)
    {
        // Rendering can shift colours a little, so each channel may differ by up to 39. Against
        // pure red, (230, 20, 20) differs by 25, 20 and 20 and counts as near.
        return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
               std::abs(a.blue() - b.blue()) < 40;
    }

    // The bounding box of the pixels near the colour.
    static QRect Find(const QImage &page, QColor color)
    {
        // The box starts null, and uniting a null rectangle with a pixel gives just that pixel. If
        // no pixel matches it stays invalid, which the tests use as "not found".
        QRect box;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (Near(page.pixelColor(x, y), color))
                    box = box.united(QRect(x, y, 1, 1));
        return box;
    }

    TIEFunctions functions;
    QPrinter printer{QPrinter::HighResolution};
};

} // namespace

TEST(PrintingRules, DPIFactor)
{
    EXPECT_EQ(GetPrinterDPIFactor(3, 600, 600), 2);
    // Choice 0 is the best quality entry and leaves the resolution alone, so its factor is 1.
    EXPECT_EQ(GetPrinterDPIFactor(0, 600, 600), 1);
    EXPECT_EQ(GetPrinterDPIFactor(6, 4800, 4800), 8);
    EXPECT_EQ(GetPrinterDPIFactor(1, 300, 300), 1);
    EXPECT_EQ(GetPrinterDPIFactor(5, 300, 600), 6);
    // Choice 9 lies beyond the seven list entries and must still give a usable factor: 4 at 1200
    // DPI.
    EXPECT_EQ(GetPrinterDPIFactor(9, 1200, 1200), 4);
    EXPECT_EQ(GetPrinterDPIList().size(), 7);
    EXPECT_EQ(GetPrinterDPIList().first(), "Max DPI (Best Quality)");
    EXPECT_EQ(GetPrinterDPIList().last(), "50 DPI (Fastest)");
}

TEST(PrintingRules, LayoutOfOnePage)
{
    const QSize page(2400, 3300);
    TPrintImageOptions options;
    options.Caption = "A short caption";
    // The text height of 40 would need only 120 % of 40 = 48 dots, so the minimum band applies.
    // Fitting 400 x 300 to the width of 2400 gives a height of 1800, well within the 3102 dots
    // left above the band.
    const TPrintLayout layout = CalcPrintImageLayout(page, QSize(400, 300), options, 40, QSize(300, 300));
    // A caption of one short line: the band is 6 % of the page height.
    EXPECT_EQ(layout.CaptionBand, 198);
    EXPECT_EQ(layout.TitleBand, 0);
    EXPECT_EQ(layout.Picture.size(), QSize(2400, 1800));
    // Half of the 3102 free dots is 1551, less half the picture height gives a top of 651.
    // QRect::bottom() is the last row inside the rectangle, hence the + 1 in the next check.
    EXPECT_EQ(layout.Picture.top(), (3300 - 198) / 2 - 900);
    EXPECT_EQ(layout.CaptionRect.top(), layout.Picture.bottom() + 1 + 40);

    options.Title = "Holiday";
    options.HMarginPercent = 10;
    const TPrintLayout titled = CalcPrintImageLayout(page, QSize(400, 300), options, 40, QSize(300, 300));
    // The title band is 4 % of 3300. The margin of 10 % takes 240 dots from each side, leaving
    // 2400 - 480 = 1920 for the picture.
    EXPECT_EQ(titled.TitleBand, 132);
    EXPECT_EQ(titled.Picture.left(), 240);
    EXPECT_EQ(titled.Picture.width(), 1920);
    EXPECT_EQ(titled.TitleRect.bottom() + 1, titled.Picture.top() - PercentOf(132, 20));

    // A tall caption grows the band to 120 % of its height, at most half the page.
    const TPrintLayout tall = CalcPrintImageLayout(page, QSize(400, 300), options, 400, QSize(300, 300));
    EXPECT_EQ(tall.CaptionBand, 480);
    // 120 % of 5000 would be 6000 dots, more than the page, so the limit of 3300 / 2 = 1650 takes
    // over.
    const TPrintLayout huge = CalcPrintImageLayout(page, QSize(400, 300), options, 5000, QSize(300, 300));
    EXPECT_EQ(huge.CaptionBand, 1650);
}

TEST(PrintingRules, FixedSizeTakesTurnedFitWhenWiderAndFitting)
{
    const QSize page(2400, 3300);
    TPrintImageOptions options;
    // The fixed size is a box to fit into, not the final size: proportions are kept, so one side
    // may fall short of it.
    options.FixedSize = true;
    options.SizeW = 6;
    options.SizeH = 4;
    // Portrait 300 x 400: into 6 x 4 inches (1800 x 1200) gives 900 x 1200; turned, 4 x 6 (1200 x 1800)
    // gives 1200 x 1600, which is wider and fits the page width.
    const TPrintLayout layout = CalcPrintImageLayout(page, QSize(300, 400), options, 0, QSize(300, 300));
    EXPECT_EQ(layout.Picture.size(), QSize(1200, 1600));
    // Landscape 400 x 300: 6 x 4 gives 1600 x 1200, the turned one 1200 x 900: the first stays.
    const TPrintLayout wide = CalcPrintImageLayout(page, QSize(400, 300), options, 0, QSize(300, 300));
    EXPECT_EQ(wide.Picture.size(), QSize(1600, 1200));
}

TEST_F(PrintingTest, OnePicturePageWithTitleAndCaption)
{
    TPrintImageOptions options;
    options.Title = "Holiday";
    options.Caption = "At the lake";
    options.DocTitle = "Vantelo";
    ASSERT_TRUE(TIEPrinting(functions, printer).PrintImage(Solid(400, 300, Qt::red), options));
    EXPECT_EQ(PdfPages(), 1);
    const QImage page = PdfPage(1);
    ASSERT_FALSE(page.isNull());
    const QRect red = Find(page, Qt::red);
    ASSERT_TRUE(red.isValid());
    // Fitted across the printable width, centred down the page, landscape proportions kept.
    EXPECT_NEAR(red.width() / double(red.height()), 4.0 / 3.0, 0.1);
    EXPECT_NEAR(red.center().x(), page.width() / 2, 3);
    // Text above and below the picture.
    bool above = false, below = false;
    // Only rows outside the red box are searched, because pure red lies right at the darkness
    // threshold and could pass for text.
    for (int y = 0; y < red.top(); ++y)
        for (int x = 0; x < page.width(); ++x)
            above |= page.pixelColor(x, y).lightness() < 128;
    for (int y = red.bottom() + 1; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            below |= page.pixelColor(x, y).lightness() < 128;
    EXPECT_TRUE(above);
    EXPECT_TRUE(below);
}

TEST_F(PrintingTest, PosterOverFourPages)
{
    TPrintImageOptions options;
    options.Poster = true;
    options.TilesAcross = 2;
    options.TilesDown = 2;
    ASSERT_TRUE(TIEPrinting(functions, printer).PrintImage(Solid(600, 800, Qt::blue), options));
    // Stops here on a wrong count, so the loop does not ask for pages that are not there.
    ASSERT_EQ(PdfPages(), 4);
    for (int n = 1; n <= 4; ++n) {
        const QImage page = PdfPage(n);
        EXPECT_TRUE(Find(page, Qt::blue).isValid()) << n;
    }
    // The first page's blue reaches its right and bottom edges: the picture goes on onto the others.
    const QImage first = PdfPage(1);
    const QRect blue = Find(first, Qt::blue);
    // The 8 pixels allow for an unprinted page margin: at 20 pixels per inch they are 0.4 inch.
    EXPECT_GE(blue.right(), first.width() - 8);
    EXPECT_GE(blue.bottom(), first.height() - 8);
}

TEST_F(PrintingTest, PosterSkipsPagesThePictureDoesNotReach)
{
    TPrintImageOptions options;
    options.Poster = true;
    options.TilesAcross = 2;
    options.TilesDown = 2;
    options.FixedSize = true;
    options.SizeW = 2;
    options.SizeH = 2;
    ASSERT_TRUE(TIEPrinting(functions, printer).PrintImage(Solid(300, 300, Qt::green), options));
    // A 2 inch square fits on a single sheet of the 2 x 2 poster. Centred over the whole poster it
    // would touch four sheets, so one page also shows that it is not placed there.
    EXPECT_EQ(PdfPages(), 1);
}

TEST_F(PrintingTest, PrintBitmapOnePage)
{
    functions.Options.PrinterOutputInChunks = true;
    // Choice 6 is the last DPI entry, the coarsest. Printing in chunks at that setting must still
    // keep the 1 to 3 proportions.
    functions.Options.PrinterOutputDPI = 6;
    ASSERT_TRUE(TIEPrinting(functions, printer)
                    .PrintBitmap(Solid(300, 900, Qt::red), {.HMarginPercent = 10,
                                                            .VMarginPercent = 10,
                                                            .Title = "Title",
                                                            .Caption = "Caption",
                                                            .DocTitle = "Doc"}));
    EXPECT_EQ(PdfPages(), 1);
    const QRect red = Find(PdfPage(1), Qt::red);
    ASSERT_TRUE(red.isValid());
    EXPECT_NEAR(red.height() / double(red.width()), 3.0, 0.3);
}

TEST_F(PrintingTest, EmptyPictureAndBrokenPrinterFailWithMessage)
{
    QStringList messages;
    // The handler answers in place of the user and records each text. It is declared after the
    // list it captures, so it is gone before the list is destroyed.
    TScopedMessageHandler handler([&](const TMessageRequest &r) {
        messages += r.Text;
        return mrOk;
    });
    TIEPrinting printing(functions, printer);
    EXPECT_FALSE(printing.PrintImage(QImage(), {}));
    EXPECT_FALSE(printing.PrintImage(QImage(0, 10, QImage::Format_RGB32), {}));
    EXPECT_FALSE(printing.PrintBitmap(QImage(), {}));
    ASSERT_EQ(messages.size(), 3);
    EXPECT_EQ(messages.first(), "The picture is empty and cannot be printed.");

    messages.clear();
    // The folder does not exist, so the print job cannot start. The printing object was made
    // earlier and still sees this change, as it works on the fixture's own printer.
    printer.setOutputFileName(path("no/such/folder/out.pdf"));
    EXPECT_FALSE(printing.PrintImage(Solid(10, 10, Qt::red), {}));
    EXPECT_FALSE(printing.PrintBitmap(Solid(10, 10, Qt::red), {}));
    EXPECT_EQ(messages,
              (QStringList{"Printer corrupt or not installed!", "Printer corrupt or not installed!"}));
}

TEST_F(PrintingTest, ImageFileLoadFailureWarns)
{
    QStringList messages;
    TScopedMessageHandler handler([&](const TMessageRequest &r) {
        messages += r.Text;
        return mrOk;
    });
    // The file exists but holds no image data, so it is the decoding that fails.
    vtl::test::writeAll(path("broken.jpg"), "not a picture");
    TIEPrinting printing(functions, printer);
    EXPECT_FALSE(printing.PrintImageFile(path("broken.jpg"), 0, false, true, {}));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first(), "Error encountered loading the file, broken.jpg.");
    // With the fourth argument false the call still fails but stays silent, so the message count
    // remains 1.
    EXPECT_FALSE(printing.PrintImageFile(path("broken.jpg"), 0, false, false, {}));
    EXPECT_EQ(messages.size(), 1);

    ASSERT_TRUE(vtl::test::Picture(64, 48).save(path("good.png")));
    // The same printing object prints normally after two failed loads.
    EXPECT_TRUE(printing.PrintImageFile(path("good.png"), 0, false, true, {}));
    EXPECT_EQ(PdfPages(), 1);
}
