// Printing a slideshow's frames: one picture per page at the chosen print size, or thumbnail sheets of
// every frame in a grid with a heading on each sheet. A job is one printer document; a cancel ends it
// with the pages printed so far, and title pages are drawn to a temporary file of the job in the program's
// private temporary folder, removed afterwards.
#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

class QImage;
class QPainter;
class QPrinter;

namespace vtl {

class TIEFunctions;

// The print sizes, in the order of the size list.
enum class TPrintSize
{
    FullPage,
    Photo4x6,
    Photo6x8,
    Photo8x10,
    Custom,
    Poster,
    Thumbnails,
};
[[nodiscard]] QStringList PrintSizeItems();
// The longer and the shorter side in inches (pages for the poster, cells for thumbnails).
[[nodiscard]] QPoint SelectedPrintSizeDims(TPrintSize size, int printX, int printY);

// The dialog's choices kept under "...\Printing".
struct TPrintSettings
{
    int PrintSize = 0;
    int PrintX = 4;
    int PrintY = 6;
    bool AutoOrient = false;
    bool AddFilename = false;
    int OutputQuality = 0;
    int PageMargin = 3;
    QString FilenameFormat;
    QString DescriptionFormat;

    bool operator==(const TPrintSettings &) const = default;
};
[[nodiscard]] TPrintSettings LoadPrintSettings(int defaultQuality);
void SavePrintSettings(const TPrintSettings &settings);

// What printing needs of the open slideshow and of the main window.
class TPrintFrameSource
{
public:
    virtual ~TPrintFrameSource() = default;
    virtual int FrameCount() const = 0;
    virtual QString FrameFile(int index) const = 0;
    virtual bool IsFrameSelected(int index) const { return index >= 0; }
    // A frame's caption from a template ("%Filename%", "%FileDate%", "%Description%").
    virtual QString FrameCaption(int index, const QString &format) const;
    virtual QString SlideshowTitle() const { return {}; }
    // Draws a title page at size into the picture file target; false when it cannot.
    virtual bool RenderTitlePage(const QString &pageFile, const QSize &size, const QString &target);
    // Shows the progress (animation: the progress window's animation number, 0 for none); false when
    // the user cancelled.
    virtual bool Progress(int position, int maximum, int animation, const QString &message,
                          const QString &caption);
    virtual void HideProgress() {}
    // Where a print to a PDF file without a name goes: file takes the choice; false when the user
    // cancelled. The default has none to offer.
    virtual bool AskPdfFileName(QString &file)
    {
        (void)file;
        return false;
    }
};

// Where the preview shows the page and the picture inside the preview panel.
struct TPrintPreviewLayout
{
    QRect Page;
    QRect Picture;    // inside the page
    QString SizeText; // "Size:  6 x 4" (15 x 10 cm)"
};
// page: the printer's page in device pixels in the current orientation; dpi its resolution.
[[nodiscard]] TPrintPreviewLayout CalcPrintPreview(QSize panel, QSize page, int dpi, QSize picture,
                                                   TPrintSize size, QPoint dims, int marginPercent);
// True when the picture prints larger on a landscape page than on a portrait one (portraitPage is
// the page's portrait size).
[[nodiscard]] bool BestLayoutIsLandscape(QSize portraitPage, QSize picture, int marginPercent);

// A printer that reports no page or resolution gets an A4 page at 600 dots per inch, so every
// measure taken from it is positive.
void EnsurePrinterPage(QPrinter &printer);

struct TFramePrintOptions
{
    TPrintSize Size = TPrintSize::FullPage;
    int PrintX = 4;
    int PrintY = 6;
    int Copies = 1;
    int MarginPercent = 3;
    bool AddFilename = false;
    // The templates of the lines above and below; empty ones take the defaults when AddFilename is set.
    QString FilenameFormat;
    QString DescriptionFormat;
    bool SelectedOnly = false;
};

enum class TPrintOutcome
{
    Printed,
    Cancelled, // the user cancelled; the pages printed before stay printed
    Failed,    // the user stopped after an error
};

struct TFramePrintResult
{
    TPrintOutcome Outcome = TPrintOutcome::Printed;
    QStringList Videos; // frames left out because they are videos
};

// The default templates of the line above and the line below a printed picture.
[[nodiscard]] QString DefaultFilenameFormat();
[[nodiscard]] QString DefaultDescriptionFormat();

// Prints the frames, each Copies times, as one document; videos are left out and listed afterwards.
TFramePrintResult PrintFrames(QPrinter &printer, TIEFunctions &functions, TPrintFrameSource &source,
                              const TFramePrintOptions &options);

// ---- Thumbnail sheets ----

enum class TSheetNameType
{
    FrameNumber,
    Filename,
    Both,
    None,
};
enum class TSheetNameSize
{
    Small,
    Medium,
    Large,
    Custom,
};

struct TThumbSheetOptions
{
    QString Heading;
    bool AddPageNumber = true;
    bool CustomHeadingSize = false;
    int HeadingSize = 48;
    TSheetNameType NameType = TSheetNameType::FrameNumber;
    TSheetNameSize NameSize = TSheetNameSize::Medium;
    int CustomNameSize = 14;
    bool HideFilenameExt = false;
    bool Border = true;
    QColor BorderColor = Qt::black;
    bool Shadow = true;
    QColor TextColor = Qt::black;
    QColor Background = Qt::white;
};

struct TThumbSheetLayout
{
    int Columns = 4;
    int Rows = 6;
    int MarginPercent = 3;
    bool NamesAbove = false; // "Print filename above photo"
    int OutputQuality = 0;   // the resolution choice
};

// Where a sheet's parts go on a sheet of the given size.
struct TSheetGeometry
{
    QRect CellArea;
    QRect HeadingRect;
    int Band = 0;
};
[[nodiscard]] TSheetGeometry SheetGeometry(const QSize &sheet, const TThumbSheetLayout &layout);
// The picture rectangle of cell c (its name band left out).
[[nodiscard]] QRect SheetCellRect(const TSheetGeometry &geometry, const TThumbSheetLayout &layout, int cell,
                                  bool withNames);
// The heading of a sheet: the heading, a comma and "page N" when the frames need more than one sheet.
[[nodiscard]] QString SheetHeading(const TThumbSheetOptions &options, int sheet, int cellsPerSheet,
                                   int frameCount);
// The name under or over a frame's picture.
[[nodiscard]] QString SheetFrameName(const TThumbSheetOptions &options, const QString &file, int frameNumber);

struct TSheetResult
{
    bool Done = false;      // every frame was drawn
    bool Cancelled = false; // the user cancelled the progress
    int Sheets = 0;
    int CellsDrawn = 0;
    int ProgressMaximum = 0;
};

// Print mode: every sheet to the printer. Preview mode (preview set): the first sheet drawn into
// preview, whose size is the printer's page fitted into previewBox.
TSheetResult PrintThumbnailSheets(QPrinter &printer, TIEFunctions &functions, TPrintFrameSource &source,
                                  const TThumbSheetOptions &options, const TThumbSheetLayout &layout,
                                  QImage *preview = nullptr, QSize previewBox = {});

} // namespace vtl
