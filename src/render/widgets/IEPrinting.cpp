/*
 * Prints pictures with title and caption, on a single page, as several copies or as a poster
 * spread over many pages. PrintBitmap and PrintImage each open a document through BeginDocument,
 * work out rectangles in printer pixels and pass the picture to PrintBitmapToDC. Between BeginJob
 * and EndJob, PrintImage instead adds its pages to the open job, and FJobFirstPage tells whether
 * the page opened with the document is still unused. Errors inside the printing steps are thrown
 * and turned into a message and a false result by the public methods.
 */
#include "render/widgets/IEPrinting.h"

#include "platform/Dialogs.h"
#include "render/FitGeometry.h"
#include "render/IEFunctions.h"
#include "utility/Routine.h"
#include "utility/widgets/MessageBoxes.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QProgressDialog>

#include <algorithm>
#include <memory>

namespace vtl {

namespace {

// Source rows per draw call when the output goes in chunks; the last band may be shorter.
constexpr int kBandRows = 256;

// The largest Arial size from 100 down to 7 at which the text fits the rectangle.
QFont FitFont(const QString &text, const QRect &rect, QPaintDevice *device, bool wrap)
{
    QFont font(QStringLiteral("Arial"));
    // Counts down, so the first size that fits is also the largest.
    for (int size = 100; size >= 7; --size) {
        font.setPointSize(size);
        const QFontMetrics metrics(font, device);
        if (wrap) {
            // The very tall rectangle lets the wrapped text grow freely. Its height then decides,
            // and it must stay below the height of rect.
            const QRect needed = metrics.boundingRect(QRect(0, 0, std::max(1, rect.width()), 1 << 20),
                                                      Qt::TextWordWrap | Qt::AlignHCenter, text);
            if (needed.height() < rect.height())
                return font;
        } else {
            const QSize needed = metrics.size(Qt::TextSingleLine, text);
            if (needed.width() <= rect.width() && needed.height() <= rect.height())
                return font;
        }
    }
    // Nothing fitted: the smallest size is used all the same, so a long text may need more room
    // than rect has.
    font.setPointSize(7);
    return font;
}

// The height the wrapped caption needs at 7 points, the smallest size FitFont tries, and so the
// least a caption band must offer. Measuring on the device gives printer pixels, not screen
// pixels.
int CaptionTextHeight(const QString &caption, int width, QPaintDevice *device)
{
    if (caption.isEmpty())
        return 0;
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(7);
    const QFontMetrics metrics(font, device);
    return metrics
        .boundingRect(QRect(0, 0, std::max(1, width), 1 << 20), Qt::TextWordWrap | Qt::AlignHCenter, caption)
        .height();
}

void DrawTitle(QPainter &painter, const QRect &rect, const QString &title)
{
    // Callers rely on this check: a layout without a title passes an empty rectangle.
    if (title.isEmpty() || rect.width() <= 0 || rect.height() <= 0)
        return;
    painter.setFont(FitFont(title, rect, painter.device(), false));
    painter.setPen(Qt::black);
    painter.drawText(rect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, title);
}

void DrawPrintCaption(QPainter &painter, const QRect &rect, const QString &caption)
{
    if (caption.isEmpty() || rect.width() <= 0 || rect.height() <= 0)
        return;
    painter.setFont(FitFont(caption, rect, painter.device(), true));
    painter.setPen(Qt::black);
    painter.drawText(rect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, caption);
}

// Restores the painter's state on every way out.
class TPainterState
{
public:
    explicit TPainterState(QPainter &painter)
        : FPainter(painter)
    {
        FPainter.save();
    }
    ~TPainterState() { FPainter.restore(); }
    // A copy would call restore() a second time for one save().
    TPainterState(const TPainterState &) = delete;
    TPainterState &operator=(const TPainterState &) = delete;

private:
    QPainter &FPainter;
};

} // namespace

QStringList GetPrinterDPIList()
{
    // The order is the meaning: the position in this list is the dpiIndex of GetPrinterDPIFactor.
    return {QStringLiteral("Max DPI (Best Quality)"),
            QStringLiteral("600 DPI"),
            QStringLiteral("400 DPI"),
            QStringLiteral("300 DPI"),
            QStringLiteral("200 DPI"),
            QStringLiteral("100 DPI"),
            QStringLiteral("50 DPI (Fastest)")};
}

// The number of printer pixels that share one picture pixel in each direction; 1 means full
// resolution.
int GetPrinterDPIFactor(int dpiIndex, int printerDpiX, int printerDpiY)
{
    if (dpiIndex == 0)
        return 1;
    int wanted = 300;
    switch (dpiIndex) {
    case 1:
        wanted = 600;
        break;
    case 2:
        wanted = 400;
        break;
    case 3:
        wanted = 300;
        break;
    case 4:
        wanted = 200;
        break;
    case 5:
        wanted = 100;
        break;
    case 6:
    case 7:
        wanted = 50;
        break;
    default:
        wanted = 300;
        break;
    }
    // Whole-number division, kept within 1..8. A 1200 DPI printer asked for 300 gives 4; a 300 DPI
    // printer asked for 600 would give 0 and is raised to 1; 2400 asked for 50 would give 48 and
    // is cut to 8.
    return std::clamp(std::max(printerDpiX, printerDpiY) / wanted, 1, 8);
}

// Places everything in one area as large as all pages together: 2 by 3 pages of 1000 x 1400 make
// 2000 x 4200. PrintImagePages later shifts this area page by page. The picture's width and height
// must be above 0, as the scale divides by them. A poster has no margins, title, caption or
// centring, so its picture starts at the area's corner.
TPrintLayout CalcPrintImageLayout(const QSize &page, const QSize &picture, const TPrintImageOptions &options,
                                  int captionHeight, const QSize &dpi)
{
    TPrintLayout layout;
    const bool poster = options.Poster;
    const int across = poster ? std::max(1, options.TilesAcross) : 1;
    const int down = poster ? std::max(1, options.TilesDown) : 1;
    const int W = across * page.width();
    const int H = down * page.height();
    layout.Area = QSize(W, H);
    const int m = poster ? 0 : PercentOf(W, options.HMarginPercent);
    const int t = poster ? 0 : PercentOf(H, options.VMarginPercent);
    const QString title = poster ? QString() : options.Title;
    const QString caption = poster ? QString() : options.Caption;
    layout.TitleBand = title.isEmpty() ? 0 : PercentOf(H, 4);
    if (!caption.isEmpty()) {
        int d = PercentOf(H, 6);
        // Six percent of the height, or more if the text needs it, but at most half the page. With
        // H = 5000 that is 300; a text 400 high raises it to 480.
        d = std::max(d, PercentOf(captionHeight, 120));
        layout.CaptionBand = std::min(d, H / 2);
    }
    // A QRect built from two points includes both, hence the - 1: W = 1000 and m = 50 give
    // 50..949, which is 900 wide.
    const QRect area(QPoint(m, t + layout.TitleBand), QPoint(W - m - 1, H - layout.CaptionBand - t - 1));
    const int areaW = area.width();
    const int areaH = area.height();
    QSize size;
    // SizeW and SizeH times dots per inch give pixels, so they are in inches. The size is also
    // tried turned by 90 degrees, and that wins if the picture gets wider and still fits the
    // area's width. A 1000 x 1500 picture at 6 x 4 inches and 300 DPI gets 800 x 1200 one way and
    // 1200 x 1800 turned.
    if (options.FixedSize) {
        const int sw = static_cast<int>(options.SizeW * dpi.width());
        const int sh = static_cast<int>(options.SizeH * dpi.height());
        const QSize first = GetFitSize(picture.width(), picture.height(), sw, sh, true, false);
        const QSize turned =
            GetFitSize(picture.width(), picture.height(), static_cast<int>(options.SizeH * dpi.width()),
                       static_cast<int>(options.SizeW * dpi.height()), true, false);
        size = turned.width() > first.width() && areaW >= turned.width() ? turned : first;
    } else {
        // The smaller ratio keeps the whole picture inside and its proportions intact; small
        // pictures are enlarged too. A 3000 x 2000 picture in 900 x 1200 takes 0.3 and becomes 900
        // x 600.
        const double scale = std::min(static_cast<double>(areaW) / picture.width(),
                                      static_cast<double>(areaH) / picture.height());
        size = QSize(static_cast<int>(picture.width() * scale), static_cast<int>(picture.height() * scale));
    }
    const bool centreH = !poster && options.CentreH;
    const bool centreV = !poster && options.CentreV;
    // For an area starting at 50 and 900 wide, a picture 600 wide starts at 50 + 450 - 300 = 200.
    const int x = centreH ? area.left() + areaW / 2 - size.width() / 2 : area.left();
    const int y = centreV ? area.top() + areaH / 2 - size.height() / 2 : area.top();
    layout.Picture = QRect(QPoint(x, y), size);
    // The title follows the picture's top edge rather than the page's. The lowest fifth of the
    // band stays free as a gap: a band of 100 above y = 300 gives 200..279.
    if (layout.TitleBand > 0)
        layout.TitleRect = QRect(QPoint(m, y - layout.TitleBand),
                                 QPoint(W - m - 1, y - PercentOf(layout.TitleBand, 20) - 1));
    // Mirrors the title below the picture, with the gap at the top: a band of 300 under a picture
    // ending at 1000 gives 1060..1299.
    if (layout.CaptionBand > 0)
        layout.CaptionRect = QRect(QPoint(m, y + size.height() + PercentOf(layout.CaptionBand, 20)),
                                   QPoint(W - m - 1, y + size.height() + layout.CaptionBand - 1));
    return layout;
}

TIEPrinting::TIEPrinting(TIEFunctions &functions, QPrinter &printer)
    : FFunctions(functions)
    , FPrinter(printer)
{}

// QPrinter has one resolution for both directions, so it is passed twice.
int TIEPrinting::DPIFactor() const
{
    return GetPrinterDPIFactor(FFunctions.Options.PrinterOutputDPI, FPrinter.resolution(),
                               FPrinter.resolution());
}

// On true the painter is active on the first page and the caller must end it. On false the user
// has been told why, and nothing was started.
bool TIEPrinting::BeginDocument(QPainter &painter, const QImage &bitmap, const QString &busyText,
                                const QString &docTitle)
{
    if (FPrinter.printerState() == QPrinter::Active) {
        MessageDlg(busyText, TMsgDlgType::mtWarning, mbOK);
        return false;
    }
    if (bitmap.isNull() || bitmap.width() <= 0 || bitmap.height() <= 0) {
        MessageDlg(QStringLiteral("The picture is empty and cannot be printed."), TMsgDlgType::mtError, mbOK);
        return false;
    }
    // Set before begin(), which starts the document under this name.
    FPrinter.setDocName(docTitle);
    // A printer that cannot start a document says so instead of failing silently.
    if (!painter.begin(&FPrinter)) {
        MessageDlg(QStringLiteral("Printer corrupt or not installed!"), TMsgDlgType::mtError, mbOK);
        return false;
    }
    return true;
}

void TIEPrinting::PrintBitmapToDC(QPainter &painter, const QSize &pageSize, const QRect &dest,
                                  const QImage &bitmap)
{
    if (bitmap.isNull() || dest.isEmpty())
        throw EError(QStringLiteral("Bitmap load error"));
    QImage source = bitmap.convertToFormat(QImage::Format_RGB32);
    // The conversion can fail for lack of memory and then returns a null image.
    if (source.isNull())
        throw EError(QStringLiteral("Bitmap load error"));
    // A picture narrower than the page prints at the reduced resolution.
    const int factor = bitmap.width() < pageSize.width() ? DPIFactor() : 1;
    // Shrinks the picture to what the chosen DPI can show, which leaves less data to send. With
    // dest 4000 x 3000 and factor 4, a 3000 x 2250 picture becomes 1000 x 750, while one of 500 x
    // 375 stays as it is.
    if (factor > 1) {
        const QSize reduced(std::max(1, dest.width() / factor), std::max(1, dest.height() / factor));
        if (reduced.width() < source.width() || reduced.height() < source.height())
            source = source.scaled(reduced, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Drawing into dest scales the picture up again, so the reduction changes the detail but not
    // the printed size.
    if (!FFunctions.Options.PrinterOutputInChunks) {
        painter.drawImage(dest, source);
        return;
    }
    // In bands of rows: the printer receives the picture piece by piece.
    for (int row = 0; row < source.height(); row += kBandRows) {
        const int rows = std::min(kBandRows, source.height() - row);
        // Both edges are computed from row numbers in floating point, so each band starts exactly
        // where the last one ended and no seam or rounding drift builds up. For 600 rows on 1200
        // pixels from 100, the bands start at 100, 612 and 1124 and end at 1300.
        const double top = dest.top() + static_cast<double>(row) * dest.height() / source.height();
        const double bottom = dest.top() + static_cast<double>(row + rows) * dest.height() / source.height();
        painter.drawImage(QRectF(dest.left(), top, dest.width(), bottom - top), source,
                          QRectF(0, row, source.width(), rows));
    }
}

// Needs the printer to itself: while a job from BeginJob is open, BeginDocument finds the printer
// active and this returns false. Each copy is a page laid out anew in the same way.
bool TIEPrinting::PrintBitmap(const QImage &bitmap, const TPrintBitmapOptions &page)
{
    const QString &title = page.Title;
    const QString &caption = page.Caption;
    QPainter painter;
    if (!BeginDocument(painter, bitmap, QStringLiteral("Already printing...  Please try again later!"),
                       page.DocTitle))
        return false;
    bool ok = true;
    try {
        for (int copy = 0; copy < std::max(1, page.Copies); ++copy) {
            // The document already opened the first page, so only later copies ask for a new one.
            if (copy > 0 && !FPrinter.newPage())
                throw EError(QStringLiteral("USER_ABORT_OR_OTHER_ERROR!"));
            TPainterState state(painter);
            const int W = painter.device()->width();
            const int H = painter.device()->height();
            painter.setClipRect(QRect(0, 0, W, H));
            const int m = PercentOf(W, page.HMarginPercent);
            const int t = PercentOf(H, page.VMarginPercent);
            const int titleBand = title.isEmpty() ? 0 : PercentOf(H, 4);
            int d = 0;
            if (!caption.isEmpty()) {
                d = PercentOf(H, 6);
                // The caption is measured across the width between the margins, where it will be
                // drawn.
                d = std::max(d, PercentOf(CaptionTextHeight(caption, W - 2 * m, &FPrinter), 108));
                d = std::min(d, H / 2);
            }
            const int boxTop = t + titleBand;
            TFitOptions options;
            options.CentreH = page.CentreH;
            options.CentreV = page.CentreV;
            TRect fit;
            // The box leaves out both margins, the title band and the caption band. With H = 1000,
            // t = 50, a title band of 40 and d = 60 it starts at 90 and is 800 high, so 110 remain
            // below for caption and margin.
            GetFitRect(bitmap.width(), bitmap.height(), QSize(W - 2 * m, H - d - t - boxTop),
                       QPoint(m, boxTop), options, fit);
            const QRect pic(QPoint(fit.Left, fit.Top), QSize(fit.Width(), fit.Height()));
            PrintBitmapToDC(painter, QSize(W, H), pic, bitmap);
            // Title and caption come after the fit, because they sit against the picture's real
            // edges and not those of the box.
            if (titleBand > 0)
                DrawTitle(painter,
                          QRect(QPoint(m, pic.top() - titleBand),
                                QPoint(W - m - 1, pic.top() - PercentOf(titleBand, 8) - 1)),
                          title);
            if (d > 0)
                DrawPrintCaption(
                    painter,
                    QRect(QPoint(m, pic.bottom() + 1 + PercentOf(d, 8)), QPoint(W - m - 1, pic.bottom() + d)),
                    caption);
        }
    } catch (const std::exception &e) {
        MessageDlg(QString::fromUtf8(e.what()), TMsgDlgType::mtError, mbOK);
        ok = false;
    }
    // Reached after an error too, so the document is closed either way. The painter's state was
    // already restored when the try block was left.
    painter.end();
    return ok;
}

// Moves the copy count from the printer to the caller. Left at 3 on the printer while the caller
// also prints three times, it would give nine copies. A second call returns 1.
int TakeCopyCount(QPrinter &printer)
{
    const int copies = std::max(1, printer.copyCount());
    printer.setCopyCount(1);
    return copies;
}

// An open job paints on the caller's printer, so the printer must outlive this object.
TIEPrinting::~TIEPrinting()
{
    EndJob();
}

bool TIEPrinting::BeginJob(const QString &docTitle)
{
    // An own job still open would keep the printer active and fail the next test. After this, an
    // active printer is busy with somebody else's document.
    EndJob();
    if (FPrinter.printerState() == QPrinter::Active)
        return false;
    FPrinter.setDocName(docTitle);
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(&FPrinter))
        return false;
    // Stored only once begin() has succeeded, so a failed start leaves no half-made job behind.
    FJob = std::move(painter);
    FJobFirstPage = true;
    return true;
}

bool TIEPrinting::JobActive() const
{
    return FJob && FJob->isActive();
}

// May be called at any time, also twice or without a job.
void TIEPrinting::EndJob()
{
    if (!FJob)
        return;
    if (FJob->isActive())
        FJob->end();
    FJob.reset();
}

// Prints into the open job if there is one, otherwise into a document of its own. An empty picture
// in a job skips the check in BeginDocument and is caught by PrintImagePages instead.
bool TIEPrinting::PrintImage(const QImage &bitmap, const TPrintImageOptions &options)
{
    FAborted = false;
    QPainter own;
    const bool inJob = JobActive();
    if (!inJob && !BeginDocument(own, bitmap, QStringLiteral("The printer is busy.  Please try again later."),
                                 options.DocTitle))
        return false;
    QPainter &painter = inJob ? *FJob : own;
    std::unique_ptr<QProgressDialog> abortDialog;
    if (options.ShowAbortDialog) {
        abortDialog = std::make_unique<QProgressDialog>(QApplication::activeWindow());
        abortDialog->setWindowTitle(options.DocTitle);
        abortDialog->setRange(0, 100);
        abortDialog->setMinimumDuration(0);
        // Without these two settings the dialog would reset and hide itself on reaching 100; it
        // stays until this method returns.
        abortDialog->setAutoClose(false);
        abortDialog->setAutoReset(false);
        abortDialog->show();
    }
    bool ok = true;
    try {
        bool first = true;
        // The flag goes by reference: PrintImagePages clears FJobFirstPage, so the next picture of
        // the job starts on a new page.
        ok = PrintImagePages(painter, bitmap, options, inJob ? FJobFirstPage : first, abortDialog.get());
        // PrintImagePages returns false only for a cancel, and an exception skips this line, so
        // FAborted tells a cancel from an error. After an error the job stays open.
        FAborted = !ok;
    } catch (const std::exception &e) {
        MessageDlg(QString::fromUtf8(e.what()), TMsgDlgType::mtError, mbOK);
        ok = false;
    }
    if (!inJob) {
        // A picture of its own aborted leaves nothing half printed; in a job of several pictures the
        // pages printed before it stay.
        if (FAborted)
            FPrinter.abort();
        // Comes after the abort, because end() would finish the document and send it off.
        painter.end();
    } else if (FAborted) {
        // A cancel closes the whole job, so a later PrintImage opens its own document unless
        // BeginJob is called again.
        EndJob();
    }
    return ok;
}

bool TIEPrinting::PrintImagePages(QPainter &painter, const QImage &bitmap, const TPrintImageOptions &options,
                                  bool &first, QProgressDialog *abortDialog)
{
    if (bitmap.isNull() || bitmap.width() <= 0 || bitmap.height() <= 0)
        throw EError(QStringLiteral("Bitmap load error"));
    // In a job the painter goes on to the next picture, so clip, font and pen must not carry over.
    TPainterState state(painter);
    const QSize page(painter.device()->width(), painter.device()->height());
    const int across = options.Poster ? std::max(1, options.TilesAcross) : 1;
    const int down = options.Poster ? std::max(1, options.TilesDown) : 1;
    // Measured across the same width that CalcPrintImageLayout leaves between the margins, so the
    // band suits the wrapped text.
    const int captionHeight =
        options.Poster ? 0
                       : CaptionTextHeight(options.Caption,
                                           across * page.width() -
                                               2 * PercentOf(across * page.width(), options.HMarginPercent),
                                           &FPrinter);
    const TPrintLayout layout = CalcPrintImageLayout(page, bitmap.size(), options, captionHeight,
                                                     QSize(FPrinter.resolution(), FPrinter.resolution()));
    for (int i = 1; i <= down; ++i) {
        for (int j = 1; j <= across; ++j) {
            if (abortDialog) {
                abortDialog->setLabelText(
                    QStringLiteral("Printing Page %1 of %2").arg((i - 1) * across + j).arg(across * down));
                // Lets the dialog take a click on Cancel. This happens once per page, so a page
                // already being drawn is completed first.
                QApplication::processEvents();
                if (abortDialog->wasCanceled())
                    return false;
            }
            // Slides the common area so that this page's part lies at (0, 0): with pages 1000
            // wide, the second column shifts by -1000.
            const QPoint shift(-(j - 1) * page.width(), -(i - 1) * page.height());
            const QRect pic = layout.Picture.translated(shift);
            // Skips pages the picture does not reach, before newPage(), so no blank sheet comes
            // out. A picture 1500 wide on three pages of 1000 has its right edge at -501 on the
            // third. Testing right and bottom is enough, as a poster starts at the area's corner.
            if (options.Poster && (pic.right() < 0 || pic.bottom() < 0))
                continue;
            if (!first && !FPrinter.newPage())
                throw EError(QStringLiteral("USER_ABORT_OR_OTHER_ERROR!"));
            first = false;
            // On a poster the whole picture is drawn for each page, and the clip keeps only the
            // part that belongs there.
            painter.setClipRect(QRect(QPoint(0, 0), page));
            PrintBitmapToDC(painter, page, pic, bitmap);
            if (abortDialog)
                abortDialog->setValue(100 * ((i - 1) * across + j) / (across * down));
            DrawTitle(painter, layout.TitleRect.translated(shift),
                      options.Poster ? QString() : options.Title);
            DrawPrintCaption(painter, layout.CaptionRect.translated(shift),
                             options.Poster ? QString() : options.Caption);
        }
    }
    return true;
}

bool TIEPrinting::PrintImageFile(const QString &fileName, int pageIndex, bool showProgress, bool showWarning,
                                 const TPrintImageOptions &options)
{
    // A failed load is thrown to the handler below, so both end in one place. showWarning governs
    // only the message shown there; errors while the pages print are reported by PrintImage
    // itself.
    try {
        QImage bitmap;
        if (!FFunctions.LoadBitmapIO(bitmap, fileName, pageIndex, showProgress))
            throw EIEFunctionError(QStringLiteral("Error encountered loading the file, %1.")
                                       .arg(QFileInfo(fileName).fileName()));
        return PrintImage(bitmap, options);
    } catch (const std::exception &e) {
        if (showWarning)
            MessageDlg(QString::fromUtf8(e.what()), TMsgDlgType::mtWarning, mbOK);
        return false;
    }
}

} // namespace vtl
