// Printing of pictures for the image operations: one picture a page with an optional title above and
// caption below, fitted or at a fixed physical size, or spread as a poster over several pages; through
// Qt's printing (a QPrinter, which may also write a PDF file).
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>

class QPainter;
class QPrinter;
class QProgressDialog;

namespace vtl {

class TIEFunctions;

struct TPrintImageOptions
{
    int HMarginPercent = 0;
    int VMarginPercent = 0;
    int TilesDown = 1;
    int TilesAcross = 1;
    bool Poster = false;
    // A fixed size in inches (SizeW across, SizeH down), used with FixedSize.
    double SizeW = 0;
    double SizeH = 0;
    bool FixedSize = false;
    bool ShowAbortDialog = false;
    QString DocTitle;
    QString Caption;
    QString Title;
    bool CentreV = true;
    bool CentreH = true;
};

// The resolution choices: "Max DPI (Best Quality)", "600 DPI", ... "50 DPI (Fastest)".
QStringList GetPrinterDPIList();
// The reduction of the printing resolution for a choice and the printer's resolution: 1 for index 0,
// else the printer's larger resolution over the chosen one, 1 to 8.
int GetPrinterDPIFactor(int dpiIndex, int printerDpiX, int printerDpiY);

// Where picture, title and caption go on the whole printed area (all pages side by side).
struct TPrintLayout
{
    QSize Area;
    QRect Picture;
    QRect TitleRect;
    QRect CaptionRect;
    int TitleBand = 0;
    int CaptionBand = 0;
};
// The page layout of PrintImage for a page of page pixels at dpi; captionHeight is the caption's
// measured height (0 without a caption).
TPrintLayout CalcPrintImageLayout(const QSize &page, const QSize &picture, const TPrintImageOptions &options,
                                  int captionHeight, const QSize &dpi);

// The page of PrintBitmap: margins in percent of the page, the picture centred across and down or
// not, the title above it, the caption below it, the print job's name, and how many copies of the
// page the job holds.
struct TPrintBitmapOptions
{
    int HMarginPercent = 0;
    int VMarginPercent = 0;
    bool CentreH = true;
    bool CentreV = true;
    QString Title{};
    QString Caption{};
    QString DocTitle{};
    int Copies = 1;
};

// The copies a printer was asked for (in its print dialog), which the program prints itself as pages:
// the printer is set to make one copy of the job, so that it does not multiply them again.
[[nodiscard]] int TakeCopyCount(QPrinter &printer);

// The printing operations of one TIEFunctions (its resolution and banding settings) on one printer.
class TIEPrinting
{
public:
    TIEPrinting(TIEFunctions &functions, QPrinter &printer);

    ~TIEPrinting();
    TIEPrinting(const TIEPrinting &) = delete;
    TIEPrinting &operator=(const TIEPrinting &) = delete;

    // One page for each copy, in one document: the picture fitted between the margins, title above,
    // caption below.
    bool PrintBitmap(const QImage &bitmap, const TPrintBitmapOptions &options);
    // One picture on one page, or a poster over several; with ShowAbortDialog a dialog shows "Printing
    // Page %d of %d" and lets the user abort the print. Its own document, unless a job is open.
    bool PrintImage(const QImage &bitmap, const TPrintImageOptions &options);
    // Loads the file and prints it as PrintImage does; a failure shows its message when showWarning.
    bool PrintImageFile(const QString &fileName, int pageIndex, bool showProgress, bool showWarning,
                        const TPrintImageOptions &options);
    // Whether the last PrintImage stopped because the user aborted it: a document of its own is dropped
    // by the printer; an open job ends with the pages printed before.
    [[nodiscard]] bool Aborted() const { return FAborted; }

    // One document for several pictures: while a job is open, PrintImage and PrintImageFile add their
    // pages to it. False when the printer cannot start a document.
    [[nodiscard]] bool BeginJob(const QString &docTitle);
    [[nodiscard]] bool JobActive() const;
    // Ends the job: the printer keeps every page it was sent.
    void EndJob();

    // Draws the picture stretched into dest, with the resolution reduction and banding of the settings.
    // Raises EError "Bitmap load error" for a picture that cannot be drawn.
    void PrintBitmapToDC(QPainter &painter, const QSize &pageSize, const QRect &dest, const QImage &bitmap);

private:
    // Checks the printer and the picture and begins the document; false (with a message) when it cannot.
    bool BeginDocument(QPainter &painter, const QImage &bitmap, const QString &busyText,
                       const QString &docTitle);
    int DPIFactor() const;
    // The pages of one picture on the begun document; a new page is started before each one unless
    // first is set, which is then cleared. False when the user aborted through abortDialog. Raises
    // EError when a page cannot be printed.
    bool PrintImagePages(QPainter &painter, const QImage &bitmap, const TPrintImageOptions &options,
                         bool &first, QProgressDialog *abortDialog);

    TIEFunctions &FFunctions;
    QPrinter &FPrinter;
    std::unique_ptr<QPainter> FJob; // the open job's painter
    bool FJobFirstPage = true;
    bool FAborted = false;
};

} // namespace vtl
