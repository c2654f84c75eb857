/*
 * Prints the frames that a TPrintFrameSource hands out, in two ways: PrintFrames sends them as
 * pictures of one printer job, and PrintThumbnailSheets lays them out in cells, on the printer or
 * in a preview image. Both first make sure that the printer has a usable page, then take the
 * frames in order and ask Progress before working on each picture, which can end the run. Title
 * pages have to be drawn into a temporary file before they can be loaded. The remaining functions
 * keep the print choices between sessions and work out sizes, positions and texts.
 */
#include "dialogs/FramePrinting.h"

#include "model/ProgramRole.h"
#include "model/ProjectTypes.h"
#include "output/OutputFormats.h"
#include "platform/Dialogs.h"
#include "platform/Exception.h"
#include "platform/Graphics.h"
#include "platform/ProgramTexts.h"
#include "render/FitGeometry.h"
#include "render/IEFunctions.h"
#include "render/widgets/IEPrinting.h"
#include "utility/FileRoutine.h"
#include "utility/RegistryUtils.h"
#include "utility/Routine.h"
#include "utility/widgets/MessageBoxes.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <cmath>

namespace vtl {

namespace {

// Loading and saving both use this section; if it changes, the choices stored before are no longer
// found.
const QString Section = QStringLiteral("Printing");
// The finest resolution of the thumbnails on a printed sheet.
constexpr int ThumbnailSheetDpi = 300;

QString FileNameOf(const QString &file)
{
    return QFileInfo(file).fileName();
}

// Missing, empty or non-numeric text gives the default, while a stored 0 is kept as 0. No range is
// checked here, so LoadPrintSettings clamps each result.
int ReadInt(const QString &name, int defaultValue)
{
    bool ok = false;
    const int value = ReadAppRegString(ProgramTitle(), Section, name).trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

// A per-job temporary picture of a title page, removed when the job is done with it.
class TJobTempFile
{
public:
    TJobTempFile() = default;
    // A copy would hold the same path, and the first of the two to go would delete the file under
    // the other.
    TJobTempFile(const TJobTempFile &) = delete;
    TJobTempFile &operator=(const TJobTempFile &) = delete;
    ~TJobTempFile() { Remove(); }
    const QString &Create()
    {
        // An object holds one file at a time, so the earlier one goes first. The returned
        // reference is to the field that Remove clears; a caller that needs the path longer has to
        // copy it.
        Remove();
        FPath = CreateTempFile(QStringLiteral("_kv_print.png"));
        return FPath;
    }
    void Remove()
    {
        if (!FPath.isEmpty())
            (void)DeleteTempItem(FPath);
        // Cleared whether or not the file could be deleted, so a second Remove, such as the
        // destructor's, does nothing.
        FPath.clear();
    }

private:
    QString FPath;
};

// The picture to print or show for a frame: title pages drawn through the source first.
// The picture file a frame prints from: its own file, or for a title page the page drawn at titleSize
// into temp; empty when the page cannot be drawn.
QString FramePictureFile(TPrintFrameSource &source, const QString &file, QSize titleSize, TJobTempFile &temp)
{
    // An ordinary file is returned as it is and temp stays unused. The path returned for a title
    // page is good only until temp is removed, so temp must outlive the loading or printing.
    if (!IsTitlePageFile(file))
        return file;
    const QString target = temp.Create();
    if (target.isEmpty() || !source.RenderTitlePage(file, titleSize, target))
        return {};
    return target;
}

bool LoadFramePicture(TIEFunctions &functions, TPrintFrameSource &source, const QString &file,
                      QSize titleSize, TJobTempFile &temp, QImage &picture, const TThumbnailOptions *thumb)
{
    const QString from = FramePictureFile(source, file, titleSize, temp);
    if (from.isEmpty())
        return false;
    // A given thumb asks for a thumbnail, a null one for the whole picture. The thumbnail path
    // does not test the picture for null, which is why DrawCell does so itself.
    if (thumb)
        return functions.LoadThumbnail(picture, from, *thumb);
    return functions.LoadBitmapIO(picture, from, 0, false) && !picture.isNull();
}

} // namespace

QStringList PrintSizeItems()
{
    // "Thumbnails" stands last, as its number is the highest that LoadPrintSettings accepts. A
    // text that is added or moved has to stay in step with TPrintSize.
    return {QStringLiteral("Full page"),
            QStringLiteral("4 x 6\" (10 x 15 cm)"),
            QStringLiteral("6 x 8\" (15 x 20 cm)"),
            QStringLiteral("8 x 10\" (20 x 25 cm)"),
            QStringLiteral("Custom size"),
            QStringLiteral("Poster"),
            QStringLiteral("Thumbnails")};
}

// Gives the size in inches with the longer side first, so callers can rely on x being at least y.
// A custom size entered as 4 by 6 comes back as 6 by 4, the same as the fixed photo size.
QPoint SelectedPrintSizeDims(TPrintSize size, int printX, int printY)
{
    switch (size) {
    case TPrintSize::Photo4x6:
        return {6, 4};
    case TPrintSize::Photo6x8:
        return {8, 6};
    case TPrintSize::Photo8x10:
        return {10, 8};
    case TPrintSize::FullPage:
    case TPrintSize::Custom:
    case TPrintSize::Poster:
    case TPrintSize::Thumbnails:
        break;
    }
    return {std::max(printX, printY), std::min(printX, printY)};
}

// Reads the stored choices and forces each number into its range, so a damaged store cannot pass
// on an impossible value. A PrintX of "50" becomes 20, and "abc" becomes the default 4. The two
// formats may come back empty, which PrintFrames takes as a request for the default formats.
TPrintSettings LoadPrintSettings(int defaultQuality)
{
    TPrintSettings s;
    s.PrintSize =
        std::clamp(ReadInt(QStringLiteral("PrintSize"), 0), 0, static_cast<int>(TPrintSize::Thumbnails));
    s.PrintX = std::clamp(ReadInt(QStringLiteral("PrintX"), 4), 1, 20);
    s.PrintY = std::clamp(ReadInt(QStringLiteral("PrintY"), 6), 1, 20);
    s.AutoOrient =
        TextToBoolDef(ReadAppRegString(ProgramTitle(), Section, QStringLiteral("AutoOrient")), false);
    s.AddFilename =
        TextToBoolDef(ReadAppRegString(ProgramTitle(), Section, QStringLiteral("AddFilename")), false);
    // The caller's default goes through the clamp as well, so it too ends between 0 and 6.
    s.OutputQuality = std::clamp(ReadInt(QStringLiteral("OutputQuality"), defaultQuality), 0, 6);
    s.PageMargin = std::clamp(ReadInt(QStringLiteral("PageMargin"), 3), 0, 20);
    s.FilenameFormat = ReadAppRegString(ProgramTitle(), Section, QStringLiteral("PrintFilenameFormat"));
    s.DescriptionFormat = ReadAppRegString(ProgramTitle(), Section, QStringLiteral("PrintDescriptionFormat"));
    return s;
}

void SavePrintSettings(const TPrintSettings &s)
{
    try {
        // The names must match the ones that LoadPrintSettings reads. The values are written one
        // at a time, so an exception skips those that come after it.
        const auto write = [](const char *name, const QString &value) {
            WriteAppRegString(ProgramTitle(), Section, QString::fromLatin1(name), value);
        };
        write("PrintSize", QString::number(s.PrintSize));
        write("PrintX", QString::number(s.PrintX));
        write("PrintY", QString::number(s.PrintY));
        write("AutoOrient", BoolToTrueFalse(s.AutoOrient));
        write("AddFilename", BoolToTrueFalse(s.AddFilename));
        write("OutputQuality", QString::number(s.OutputQuality));
        write("PageMargin", QString::number(s.PageMargin));
        write("PrintFilenameFormat", s.FilenameFormat);
        write("PrintDescriptionFormat", s.DescriptionFormat);
    } catch (const std::exception &) {
        // The choices are a convenience; a store that cannot be written keeps the old ones.
    }
}

// Fills the placeholders of a format with the data of one frame, ignoring upper and lower case. A
// file that does not exist has no date, so "%Filename% (%FileDate%)" gives "a.jpg ()" for it.
QString TPrintFrameSource::FrameCaption(int index, const QString &format) const
{
    const QString file = FrameFile(index);
    QString text = format;
    text.replace(QStringLiteral("%Filename%"), FileNameOf(file), Qt::CaseInsensitive);
    text.replace(QStringLiteral("%FileDate%"), QFileInfo(file).lastModified().date().toString(Qt::ISODate),
                 Qt::CaseInsensitive);
    // There is no description to insert here, so the placeholder is just taken out. The final trim
    // removes the blanks it leaves at the ends, and a format made of this placeholder alone gives
    // an empty caption.
    text.replace(QStringLiteral("%Description%"), QString(), Qt::CaseInsensitive);
    return text.trimmed();
}

bool TPrintFrameSource::RenderTitlePage(const QString &, const QSize &, const QString &)
{
    // False means that no page was drawn: FramePictureFile then returns an empty path, PrintFrames
    // treats the frame as an error, and a thumbnail sheet shows its "?" picture.
    return false;
}

bool TPrintFrameSource::Progress(int, int, int, const QString &, const QString &)
{
    // Shows nothing and does not cancel, but lets waiting events run so that the windows repaint
    // during a long print. User input is handled here too, in the middle of the caller's loop.
    QCoreApplication::processEvents();
    return true;
}

void EnsurePrinterPage(QPrinter &printer)
{
    // The resolution comes first because the page size in pixels is computed from it just below.
    if (printer.resolution() <= 0)
        printer.setResolution(600);
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    // A page without area is replaced by A4 at 600 dots per inch. PrintThumbnailSheets later
    // divides by the printable width, which must not be zero.
    if (page.width() <= 0 || page.height() <= 0) {
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setResolution(600);
    }
}

// Works out where the page and the picture stand in a preview panel and the size text below them.
// An unusable page, resolution or panel gives an empty layout, and an empty picture gives the page
// alone. A full page fits the picture between the margins; the other sizes draw it to scale.
TPrintPreviewLayout CalcPrintPreview(QSize panel, QSize page, int dpi, QSize picture, TPrintSize size,
                                     QPoint dims, int marginPercent)
{
    TPrintPreviewLayout l;
    if (page.width() <= 0 || page.height() <= 0 || dpi <= 0 || panel.isEmpty())
        return l;
    TRect fit;
    GetFitRect(page.width(), page.height(), panel, QPoint(0, 0), TFitOptions{}, fit);
    l.Page = ToQRect(fit);
    // The margins are a share of the panel, not of the fitted page, plus 6 pixels. A panel 400
    // wide with a margin of 3 percent gives 12 + 6 = 18.
    const int mh = PercentOf(panel.width(), marginPercent) + 6;
    const int mv = PercentOf(panel.height(), marginPercent) + 6;
    const QSize inner(std::max(1, l.Page.width() - 6), std::max(1, l.Page.height() - 6));
    // An inch counts as 2.5 cm here, which gives the round figures of the size list: 4 x 6 inches
    // reads as 10 x 15 cm.
    const auto sizeText = [](double w, double h) {
        return QStringLiteral("Size:  %1 x %2\" (%3 x %4 cm)")
            .arg(FormatDecimal(w, 1, true), FormatDecimal(h, 1, true), FormatDecimal(w * 2.5, 1, true),
                 FormatDecimal(h * 2.5, 1, true));
    };
    if (picture.isEmpty())
        return l;
    if (size == TPrintSize::FullPage) {
        GetFitRect(picture.width(), picture.height(),
                   QSize(std::max(1, l.Page.width() - 2 * mh), std::max(1, l.Page.height() - 2 * mv)),
                   QPoint(mh, mv), TFitOptions{}, fit);
        l.Picture = ToQRect(fit);
        // The text gives the printable size without the margin on both sides. A page 2400 pixels
        // wide at 300 dpi with a 3 percent margin keeps 94 percent, 2256 pixels, which is 7.52
        // inches.
        l.SizeText = sizeText(static_cast<double>(PercentOf(page.width(), 100 - 2 * marginPercent)) / dpi,
                              static_cast<double>(PercentOf(page.height(), 100 - 2 * marginPercent)) / dpi);
        return l;
    }
    // This is the number of preview pixels per inch of paper. If 240 pixels show a page of 2400
    // pixels at 300 dpi, it is 0.1 * 300 = 30, and a 6 x 4 inch print covers 180 x 120 pixels.
    const double k = static_cast<double>(inner.width()) / page.width() * dpi;
    const QSize a(static_cast<int>(dims.x() * k), static_cast<int>(dims.y() * k));
    const QSize b(static_cast<int>(dims.y() * k), static_cast<int>(dims.x() * k));
    const QSize sa = GetFitSize(picture.width(), picture.height(), std::max(1, a.width()),
                                std::max(1, a.height()), true, false);
    const QSize sb = GetFitSize(picture.width(), picture.height(), std::max(1, b.width()),
                                std::max(1, b.height()), true, false);
    // The picture is fitted into the print size both lying and upright, and the upright one wins
    // if the picture gets wider and still keeps the side margins. A 300 x 400 picture becomes 90 x
    // 120 in a box of 180 x 120, but 120 x 160 in the turned box, so it is shown upright.
    const QSize chosen = sa.width() < sb.width() && sb.width() <= inner.width() - 2 * mh ? sb : sa;
    l.Picture =
        QRect(QPoint((inner.width() - chosen.width()) / 2, (inner.height() - chosen.height()) / 2), chosen);
    l.SizeText = sizeText(dims.x(), dims.y());
    return l;
}

// Fits the picture into the page and into the same page turned, and picks landscape if the picture
// gets wider there. Without a margin, a 300 x 200 picture is 2000 wide on a 2000 x 3000 page and
// 3000 wide on the turned one, so the answer is true. Equal widths, as for a square picture, stay
// portrait. The page must be passed upright, or the answer is reversed.
bool BestLayoutIsLandscape(QSize portraitPage, QSize picture, int marginPercent)
{
    const int w = portraitPage.width();
    const int h = portraitPage.height();
    if (w <= 0 || h <= 0 || picture.isEmpty())
        return false;
    const int bw = std::max(1, w - PercentOf(w, marginPercent));
    const int bh = std::max(1, h - PercentOf(h, marginPercent));
    const QSize portrait = GetFitSize(picture.width(), picture.height(), bw, bh, true, false);
    const QSize landscape = GetFitSize(picture.width(), picture.height(), bh, bw, true, false);
    return landscape.width() > portrait.width();
}

QString DefaultFilenameFormat()
{
    return QStringLiteral("%1 (%2)").arg(QStringLiteral("%Filename%"), QStringLiteral("%FileDate%"));
}

QString DefaultDescriptionFormat()
{
    // With the base FrameCaption this format gives an empty text, so no caption is printed.
    return QStringLiteral("%Description%");
}

// Prints the chosen frames in order as one job, which starts at the first frame that has a
// picture, so a selection of videos alone starts none. Videos are skipped and listed in one
// message at the end. A failure on one frame raises an exception that is caught within the loop,
// where the user decides whether the rest goes on.
TFramePrintResult PrintFrames(QPrinter &printer, TIEFunctions &functions, TPrintFrameSource &source,
                              const TFramePrintOptions &options)
{
    TFramePrintResult result;
    EnsurePrinterPage(printer);
    const int count = source.FrameCount();
    // Videos count here too, as position also moves on for them; the progress would otherwise run
    // past its maximum.
    int maximum = count;
    if (options.SelectedOnly) {
        maximum = 0;
        for (int i = 0; i < count; ++i)
            maximum += source.IsFrameSelected(i) ? 1 : 0;
    }
    TPrintImageOptions print;
    print.HMarginPercent = options.Size == TPrintSize::Poster ? 0 : options.MarginPercent;
    print.VMarginPercent = print.HMarginPercent;
    const QPoint dims = SelectedPrintSizeDims(options.Size, options.PrintX, options.PrintY);
    // This comparison relies on the order of TPrintSize: the photo sizes and Custom must stay next
    // to each other, with Poster and Thumbnails after them.
    print.FixedSize = options.Size >= TPrintSize::Photo4x6 && options.Size <= TPrintSize::Custom;
    print.SizeW = dims.x();
    print.SizeH = dims.y();
    print.Poster = options.Size == TPrintSize::Poster;
    // The tiles use the entered numbers as they are, unlike dims, which puts the larger first. A
    // poster of 2 by 3 stays 2 across and 3 down.
    print.TilesAcross = options.PrintX;
    print.TilesDown = options.PrintY;
    // A poster's pages show in a dialog that can abort the print.
    print.ShowAbortDialog = print.Poster;
    const QString filenameFormat =
        options.FilenameFormat.isEmpty() ? DefaultFilenameFormat() : options.FilenameFormat;
    const QString descriptionFormat =
        options.DescriptionFormat.isEmpty() ? DefaultDescriptionFormat() : options.DescriptionFormat;

    // Created outside the loop, so that the job begun for one frame is still open for the next.
    TIEPrinting printing(functions, printer);
    int position = 0;
    for (int i = 0; i < count; ++i) {
        if (options.SelectedOnly && !source.IsFrameSelected(i))
            continue;
        ++position;
        const QString file = source.FrameFile(i);
        if (IsSupportedVideoFile(file)) {
            result.Videos << FileNameOf(file);
            continue;
        }
        if (!source.Progress(position, maximum, 0, QStringLiteral("Printing file, %1").arg(FileNameOf(file)),
                             QStringLiteral("Printing Project"))) {
            result.Outcome = TPrintOutcome::Cancelled;
            break;
        }
        // The options object is used again for each frame, so both texts are set each time, to
        // empty when no names are wanted.
        print.Title = options.AddFilename ? source.FrameCaption(i, filenameFormat) : QString();
        print.Caption = options.AddFilename ? source.FrameCaption(i, descriptionFormat) : QString();
        print.DocTitle = FileNameOf(file);
        // Declared outside the try block so that the handler can remove the file before it asks
        // its question, and new for each frame so that no file outlasts its own turn.
        TJobTempFile temp;
        try {
            const QString picture = FramePictureFile(source, file, QSize(1800, 1800), temp);
            // A title page that cannot be drawn goes the same way as a printer failure: to the
            // handler and its question.
            if (picture.isEmpty())
                throw EError(QStringLiteral("Error encountered loading the file, %1.").arg(FileNameOf(file)));
            // The frames print as one job, one document the printer takes whole.
            if (!printing.JobActive() && !printing.BeginJob(FileNameOf(file)))
                throw EError(QStringLiteral("Printer corrupt or not installed!"));
            // A count of 0 or less still prints once. The copies of one frame follow each other,
            // so two copies of A and B come out as A, A, B, B.
            for (int copy = 0;
                 copy < std::max(1, options.Copies) && result.Outcome != TPrintOutcome::Cancelled; ++copy) {
                if (printing.PrintImageFile(picture, 0, false, false, print))
                    continue;
                // Aborted in the poster's dialog: the print ends with the pages printed before.
                if (!printing.Aborted())
                    throw EError(QStringLiteral("USER_ABORT_OR_OTHER_ERROR!"));
                // Setting the outcome ends the copy loop through its condition; the test after the
                // loop then leaves the frame loop.
                result.Outcome = TPrintOutcome::Cancelled;
            }
            temp.Remove();
            if (result.Outcome == TPrintOutcome::Cancelled)
                break;
        } catch (const std::exception &) {
            temp.Remove();
            // "Yes" goes on with the next frame and leaves the outcome as it was, so a run that
            // skipped a broken frame is not marked as failed. Any other answer, closing the box
            // included, ends the run.
            if (MessageDlg(
                    QStringLiteral("An error was encountered printing the file, %1.  Do you want to continue "
                                   "printing these files?")
                        .arg(file),
                    TMsgDlgType::mtError, TMsgDlgButtons(mbYes) | mbNo) != mrYes) {
                result.Outcome = TPrintOutcome::Failed;
                break;
            }
        }
    }
    // A cancel ends the job as a finished print does: the pages already printed are kept.
    printing.EndJob();
    // Hidden before the message below, so that the progress display does not stay up while the
    // message waits for an answer.
    source.HideProgress();
    // The list of videos is shown after a failure as well, but not after a cancel.
    if (!result.Videos.isEmpty() && result.Outcome != TPrintOutcome::Cancelled)
        MessageDlg(
            QStringLiteral("The following files could not be printed because they are in video format: "
                           "\r\n\r\n") +
                result.Videos.join(QStringLiteral("\r\n")),
            TMsgDlgType::mtInformation, mbOK);
    return result;
}

// ---- Thumbnail sheets ----

TSheetGeometry SheetGeometry(const QSize &sheet, const TThumbSheetLayout &layout)
{
    // Divides a sheet into a heading band and the area of the cells below it; the band is kept
    // even when there is no heading. A sheet of 2000 x 2800 with 5 percent margins has a band of
    // 200, margins of 100 and 140, and a cell area from (100, 340) to (1899, 2659). The corners of
    // a QRect are inclusive, hence the subtractions of 1.
    TSheetGeometry g;
    g.Band = sheet.height() / 14;
    const int mx = layout.MarginPercent * sheet.width() / 100;
    const int my = layout.MarginPercent * sheet.height() / 100;
    g.CellArea = QRect(QPoint(mx, my + g.Band), QPoint(sheet.width() - mx - 1, sheet.height() - my - 1));
    g.HeadingRect = QRect(QPoint(g.CellArea.left(), g.CellArea.top() - g.Band),
                          QPoint(g.CellArea.right(), g.CellArea.top() - 1));
    return g;
}

// Gives the picture's place within a cell. Cells count from 0 along the rows: with 3 columns, cell
// 5 is in column 2 of row 1. A cell of 300 x 400 loses 9 pixels left and right and 12 above and
// below, and with names a band of 76 as well, which leaves 282 x 300.
QRect SheetCellRect(const TSheetGeometry &g, const TThumbSheetLayout &layout, int cell, bool withNames)
{
    const int columns = std::max(1, layout.Columns);
    const int rows = std::max(1, layout.Rows);
    const int column = cell % columns;
    const int row = cell / columns;
    // The divisions round down, so a few pixels may stay free at the right and lower edges, but no
    // cell reaches beyond the area.
    const int w = (g.CellArea.width()) / columns;
    const int h = (g.CellArea.height()) / rows;
    const int px = static_cast<int>(w * 0.03);
    const int py = static_cast<int>(h * 0.03);
    const int band = withNames ? static_cast<int>(h * 0.19) : 0;
    QRect inside = layout.NamesAbove ? QRect(QPoint(px, py + band), QPoint(w - px - 1, h - py - 1))
                                     : QRect(QPoint(px, py), QPoint(w - px - 1, h - py - band - 1));
    return inside.translated(g.CellArea.left() + column * w, g.CellArea.top() + row * h);
}

QString SheetHeading(const TThumbSheetOptions &options, int sheet, int cellsPerSheet, int frameCount)
{
    // The page number appears only when the frames need more than one sheet. With 12 cells and 30
    // frames the second sheet reads "Holiday, page 2"; with 12 frames it is just "Holiday".
    const QString page = options.AddPageNumber && cellsPerSheet < frameCount
                             ? QStringLiteral("page %1").arg(sheet)
                             : QString();
    if (!options.Heading.isEmpty() && !page.isEmpty())
        return options.Heading + QStringLiteral(", ") + page;
    return options.Heading + page;
}

QString SheetFrameName(const TThumbSheetOptions &options, const QString &file, int frameNumber)
{
    QString name = FileNameOf(file);
    if (options.HideFilenameExt)
        name = ExtractFileNameNoExt(file);
    // For frame 3, a.jpg, the results are "Frame 3", "3: a.jpg", "a.jpg" or nothing. The number
    // alone ignores the extension setting above.
    switch (options.NameType) {
    case TSheetNameType::FrameNumber:
        return QStringLiteral("Frame %1").arg(frameNumber);
    case TSheetNameType::Both:
        return QStringLiteral("%1: %2").arg(frameNumber).arg(name);
    case TSheetNameType::Filename:
        return name;
    case TSheetNameType::None:
        break;
    }
    return {};
}

namespace {

// The progress window's animation while the sheets are drawn; the player's sheets have none.
int SheetProgressAnimation()
{
    return IsPlayerRole() ? 0 : 1000;
}

// Title pages are drawn at the NTSC DVD display size (4:3), fitted into their cell.
QSize SheetTitlePageSize()
{
    // Only the shape of this size counts, as DrawCell scales it to the cell with its aspect kept.
    QSize size;
    GetSlideshowFormatDisplaySize(TSlideshowFormat::DVD, TTVFormat::NTSC, QSize(), size);
    return size;
}

// One sheet job: the drawing shared by the printer and the preview picture.
class TSheetJob
{
public:
    // The job keeps references to the source, the options, the layout and the painter, so these
    // must outlive it. The painter has to be active before the first sheet is drawn. The reduction
    // is raised to at least 1 because cell sizes are divided by it.
    TSheetJob(TIEFunctions &functions, TPrintFrameSource &source, const TThumbSheetOptions &options,
              const TThumbSheetLayout &layout, QPainter &painter, QSize sheet, double scale, int dpi,
              int reduce)
        : FFunctions(functions)
        , FSource(source)
        , FOptions(options)
        , FLayout(layout)
        , FPainter(painter)
        , FSheet(sheet)
        , FScale(scale)
        , FDpi(dpi)
        , FReduce(std::max(1, reduce))
        , FGeometry(SheetGeometry(sheet, layout))
    {}

    // Has to run before the cells of a sheet are drawn, as it paints the background over the whole
    // sheet.
    void StartSheet(int sheet, int cellsPerSheet, int frameCount)
    {
        FPainter.fillRect(QRect(QPoint(0, 0), FSheet), FOptions.Background);
        const QString heading = SheetHeading(FOptions, sheet, cellsPerSheet, frameCount);
        if (heading.isEmpty())
            return;
        const int size = FOptions.CustomHeadingSize
                             ? FOptions.HeadingSize
                             : FitFontSize(heading, FGeometry.HeadingRect.size(), true);
        DrawText(FGeometry.HeadingRect, heading, size);
    }

    // False when the user chose to stop after a failure.
    bool DrawCell(const QString &file, int cell, int frameNumber)
    {
        const bool names = FOptions.NameType != TSheetNameType::None;
        const QRect r = SheetCellRect(FGeometry, FLayout, cell, names);
        TThumbnailOptions thumb;
        // The thumbnail is made smaller than its cell by the reduction and stretched when drawn: a
        // cell 900 pixels wide with a reduction of 2 loads 450 pixels. The lower limit of 1 keeps
        // tiny cells from asking for an empty picture.
        thumb.MaxW = std::max(1, r.width() / FReduce);
        thumb.MaxH = std::max(1, r.height() / FReduce);
        thumb.Background = QColorToColor(FOptions.Background);
        thumb.Shadow = FOptions.Shadow;
        // A preview smaller than the print takes the narrower shadow, so that it does not look too
        // heavy beside the small pictures.
        thumb.ShadowWidth = FScale < 1 ? 3 : 8;
        thumb.FrameLine = FOptions.Border;
        thumb.FrameColour = QColorToColor(FOptions.BorderColor);
        // Every picture is sized to its cell, so a small one gets its frame line and shadow too.
        thumb.AllowEnlarge = true;
        thumb.Quality = 2;
        // The pictures stand as the frame grid shows them: stored orientation tags are not applied.
        thumb.AutoOrient = false;
        QImage picture;
        TJobTempFile temp;
        bool loaded = false;
        try {
            loaded = LoadFramePicture(FFunctions, FSource, file,
                                      SheetTitlePageSize().scaled(r.size(), Qt::KeepAspectRatio), temp,
                                      picture, &thumb);
        } catch (const std::exception &) {
            // An exception counts as a picture that did not load, so both kinds of failure lead to
            // the same question.
            loaded = false;
        }
        // A video whose picture cannot be taken leaves its cell empty without a question.
        const bool video = IsSupportedVideoFile(file);
        if ((!loaded || picture.isNull()) && !video) {
            // "No" ends the sheets, "Yes" puts a "?" in this cell, and "All" does that for the
            // later failures too without asking again.
            if (FAskOnError) {
                const int answer =
                    MessageDlg(QStringLiteral("Error Encountered creating a thumbnail for %1.  Do you "
                                              "continue processing?")
                                   .arg(file),
                               TMsgDlgType::mtError, TMsgDlgButtons(mbYes) | mbNo | mbAll);
                if (answer == mrNo)
                    return false;
                if (answer == mrAll)
                    FAskOnError = false;
            }
            picture = UnknownIcon(r.size() / FReduce);
        }
        if (names) {
            // This must give the same band that SheetCellRect left free, so the share of 0.19 and
            // the row height have to be changed in both places together.
            const int band =
                static_cast<int>((FGeometry.CellArea.height() / std::max(1, FLayout.Rows)) * 0.19);
            const QRect nameRect = FLayout.NamesAbove ? QRect(r.left(), r.top() - band, r.width(), band)
                                                      : QRect(r.left(), r.bottom() + 1, r.width(), band);
            // All cells have the same size, so the font size found for the first name serves the
            // whole job and the names look alike.
            if (FNameSize < 0)
                FNameSize = CalcFrameNameFontSize(nameRect.size());
            DrawText(nameRect,
                     Elided(SheetFrameName(FOptions, file, frameNumber), nameRect.width(), FNameSize),
                     FNameSize);
        }
        // Only a video can still be without a picture here, since other files have received the
        // "?" by now. Its name is already drawn, and the cell counts as done.
        if (picture.isNull())
            return true;
        TRect fit;
        GetFitRect(picture.width(), picture.height(), r.size(), r.topLeft(), TFitOptions{}, fit);
        FPainter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        FPainter.drawImage(ToQRect(fit), picture);
        return true;
    }

private:
    // Turns points into pixels of the sheet: 12 points at 600 dpi are 100 pixels on paper, and 10
    // in a preview at a scale of 0.1. The text therefore keeps its proportion to the sheet in
    // both. Qt needs a pixel size above zero, hence the limit of 1.
    QFont FontOfSize(int points) const
    {
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(points * FDpi / 72.0 * FScale))));
        return font;
    }

    // Tries sizes from 72 down to 12 in steps of 4 and takes the first at which the text is
    // smaller than the box in both directions. A heading tries three times each size, from 216
    // down to 36. If none fits, the smallest is returned, and the text may still be too large for
    // the box.
    int FitFontSize(const QString &text, QSize box, bool heading) const
    {
        int size = 12;
        for (int n = 72; n >= 12; n -= 4) {
            size = heading ? n * 3 : n;
            const QFontMetrics metrics(FontOfSize(size), FPainter.device());
            if (metrics.horizontalAdvance(text) < box.width() && metrics.height() < box.height())
                return size;
        }
        return heading ? 36 : 12;
    }

    int CalcFrameNameFontSize(QSize box) const
    {
        if (FOptions.NameSize == TSheetNameSize::Custom)
            return FOptions.CustomNameSize;
        // The font is chosen so that this many sample digits fit into the band, not by the real
        // names. Fewer digits allow a larger font, so "Large" uses 14 and "Small" 24. Longer names
        // are cut by Elided.
        const int length = FOptions.NameSize == TSheetNameSize::Small   ? 24
                           : FOptions.NameSize == TSheetNameSize::Large ? 14
                                                                        : 18;
        return FitFontSize(QStringLiteral("123456789012345678").repeated(3).left(length), box, false);
    }

    // Cut with "..." to the band's width.
    QString Elided(const QString &text, int width, int size) const
    {
        return FFunctions.FitTextToBitmapWidth(QImage(std::max(1, width), 1, QImage::Format_RGB32), text,
                                               FontOfSize(size));
    }

    // On the printer the text stays text (a PDF keeps it searchable); on the preview picture it is
    // stamped, cut with "..." to the band's width and centred, onto a clear picture of the band.
    void DrawText(const QRect &rect, const QString &text, int size)
    {
        if (rect.isEmpty() || text.isEmpty())
            return;
        if (FPainter.device()->devType() != QInternal::Image) {
            // Restored afterwards, since the clip area would otherwise hide whatever the painter
            // draws next outside this band.
            FPainter.save();
            FPainter.setFont(FontOfSize(size));
            FPainter.setPen(FOptions.TextColor);
            FPainter.setClipRect(rect);
            FPainter.drawText(rect, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, text);
            FPainter.restore();
            return;
        }
        QImage band(rect.size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined pixels, so it is cleared first; the sheet's background then
        // shows around the letters.
        band.fill(Qt::transparent);
        // At 72 dots per inch a point is a pixel: the stamp's size is the font's pixel size.
        constexpr int PointPerPixelDotsPerMeter = 2835;
        // An inch is 0.0254 m, so 72 dots per inch are 72 / 0.0254 = 2834.6 dots per metre,
        // rounded to 2835.
        band.setDotsPerMeterX(PointPerPixelDotsPerMeter);
        band.setDotsPerMeterY(PointPerPixelDotsPerMeter);
        TStampOptions stamp;
        stamp.PositionType = TStampPosition::AtFullWidth;
        stamp.Transparent = true;
        stamp.FontName = QStringLiteral("Arial");
        stamp.FontSize = FontOfSize(size).pixelSize();
        stamp.FontColour = QColorToColor(FOptions.TextColor);
        stamp.Text = text;
        QFont font(stamp.FontName);
        font.setPointSize(stamp.FontSize);
        stamp.StampTop = std::max(0, (rect.height() - QFontMetrics(font, &band).height()) / 2);
        FFunctions.DrawTextStamp(band, stamp);
        FPainter.drawImage(rect.topLeft(), band);
    }

    static QImage UnknownIcon(QSize size)
    {
        // Very small cells still get a picture of at least 8 x 8 pixels, enough for a frame and a
        // sign.
        QImage icon(size.expandedTo(QSize(8, 8)), QImage::Format_RGB32);
        icon.fill(Qt::white);
        QPainter p(&icon);
        p.setPen(QPen(Qt::gray, std::max(1, icon.width() / 40)));
        p.drawRect(icon.rect().adjusted(0, 0, -1, -1));
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(std::max(6, icon.height() / 2));
        p.setFont(font);
        p.drawText(icon.rect(), Qt::AlignCenter, QStringLiteral("?"));
        return icon;
    }

    TIEFunctions &FFunctions;
    TPrintFrameSource &FSource;
    const TThumbSheetOptions &FOptions;
    const TThumbSheetLayout &FLayout;
    QPainter &FPainter;
    QSize FSheet;
    double FScale;
    int FDpi;
    int FReduce;
    TSheetGeometry FGeometry;
    bool FAskOnError = true;
    int FNameSize = -1;
};

} // namespace

// Draws the frames onto sheets, or just the first sheet into preview when that is given. The
// printer supplies the page size and resolution in both cases, so the preview has the proportions
// of the print. Done is false after a cancel, a "No" to a failed picture or a printer error, while
// Sheets and CellsDrawn tell how far the run came.
TSheetResult PrintThumbnailSheets(QPrinter &printer, TIEFunctions &functions, TPrintFrameSource &source,
                                  const TThumbSheetOptions &options, const TThumbSheetLayout &layout,
                                  QImage *preview, QSize previewBox)
{
    TSheetResult result;
    EnsurePrinterPage(printer);
    const int dpi = printer.resolution();
    const QSize printable = printer.pageLayout().paintRectPixels(dpi).size();
    const int count = source.FrameCount();
    const int cellsPerSheet = std::max(1, layout.Columns) * std::max(1, layout.Rows);
    // The preview ends with its first sheet, so 30 frames in 12 cells have a maximum of 12 there
    // and 30 on the printer.
    result.ProgressMaximum = preview ? std::min(count, cellsPerSheet) : count;

    QPainter painter;
    QSize sheet = printable;
    double scale = 1;
    if (preview) {
        sheet = printable.scaled(previewBox.isValid() ? previewBox : QSize(800, 800), Qt::KeepAspectRatio);
        // A printable width of 4800 pixels shown in 600 gives 0.125; the fonts shrink by the same
        // factor.
        scale = static_cast<double>(sheet.width()) / printable.width();
        *preview = QImage(sheet, QImage::Format_RGB32);
        // Filled here as well as in StartSheet, because without frames no sheet is started and the
        // new image would keep undefined pixels.
        preview->fill(options.Background);
        painter.begin(preview);
    } else {
        printer.setDocName(QStringLiteral("Thumbnail Sheets"));
        // Without frames the printer is not opened, so no blank page comes out, and the run still
        // ends as done with no sheets.
        if (count > 0 && !painter.begin(&printer)) {
            MessageDlg(QStringLiteral("Error encountered printing your thumbnails"), TMsgDlgType::mtWarning,
                       mbOK);
            return result;
        }
    }
    // Thumbnails are made at the chosen print resolution, at most ThumbnailSheetDpi (finer detail
    // does not show at thumbnail size and only swells the job), then drawn to their full size.
    const int reduce = preview ? 1
                               : std::max(GetPrinterDPIFactor(layout.OutputQuality, dpi, dpi),
                                          (dpi + ThumbnailSheetDpi - 1) / ThumbnailSheetDpi);
    // The resolution is divided with rounding up, so that the limit is kept: 700 dpi gives (700 +
    // 299) / 300 = 3, about 233 dpi, where a factor of 2 would leave 350.
    TSheetJob job(functions, source, options, layout, painter, sheet, scale, dpi, reduce);
    bool done = true;
    int cell = -1;
    int sheetNumber = 1;
    for (int j = 0; j < count; ++j) {
        // A negative cell means that the next frame opens a new sheet. As a sheet is opened only
        // when a frame needs it, no empty sheet follows the last one.
        if (cell < 0) {
            // Starting the painter has already opened the first page, so a new one is asked for
            // from the second sheet on.
            if (!preview && sheetNumber > 1 && !printer.newPage()) {
                done = false;
                break;
            }
            job.StartSheet(sheetNumber, cellsPerSheet, count);
            result.Sheets = sheetNumber;
            cell = 0;
        }
        const QString file = source.FrameFile(j);
        if (!source.Progress(j + 1, result.ProgressMaximum, SheetProgressAnimation(),
                             QStringLiteral("Processing file: %1").arg(ExtractFileNameNoExt(file)),
                             QStringLiteral("Printing Thumbnails"))) {
            // The sheets already started still go to the printer.
            done = false;
            result.Cancelled = true;
            break;
        }
        if (!job.DrawCell(file, cell, j + 1)) {
            done = false;
            break;
        }
        ++result.CellsDrawn;
        ++cell;
        // The sheet is complete when its cells are used up or the frames run out: 13 frames in 12
        // cells leave a second sheet with one picture.
        if (cell >= cellsPerSheet || j == count - 1) {
            cell = -1;
            if (preview)
                break;
            ++sheetNumber;
        }
    }
    // The condition itself ends the painter, for the preview too, so that the image is free for
    // the caller. On the printer this finishes the document, and a failure shows only now. The
    // painter is not active when there was nothing to print.
    if (painter.isActive() && !painter.end() && !preview) {
        MessageDlg(QStringLiteral("Error encountered printing your thumbnails"), TMsgDlgType::mtWarning,
                   mbOK);
        done = false;
    }
    source.HideProgress();
    result.Done = done;
    return result;
}

} // namespace vtl
