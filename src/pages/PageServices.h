// What the rest of the program asks of pages without an editor: the names of the pictures derived
// from a page, its source photo, single keys of page files, the page image size, and renders of a page
// into picture files or bitmaps (title frames, previews, transparency pictures, DVD menus). Renders of a
// page ask the user nothing: a question gets the safe answer, which is logged. A disc menu asks
// through the question host its caller gives.
#pragma once

#include "model/ProjectTypes.h"
#include "output/VideoRenderHost.h"
#include "pages/PageFile.h"
#include "pages/PageRenderer.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

namespace vtl {

class TQuestionHost;

// ---- Derived picture names ----

QString GetPagePreviewFileName(const QString &pageFile);   // name + "_Preview.jpg"
QString GetPageTempImageFileName(const QString &pageFile); // name + "_Temp.jpg"
// A page is first replaced by its preview name; then "_Initial" goes before the extension.
QString GetInitialImageFileName(const QString &file);
// A page is first replaced by its preview name; then the extension becomes "_Trans.bmp".
QString GetTransparencyFileName(const QString &file);
// The VCD, SVCD, DVD and widescreen DVD formats give name + "_" + format name + "_" + TV standard +
// "_Preview.jpg"; no format and the computer screen the preview name; a number no format has "None" as
// format name.
QString BuildPageImageFileName(const QString &pageFile, TOutputFormat outputFormat, int tvStandard);
QString GetPageImageFileName(const QString &pageFile, TOutputFormat outputFormat, int tvStandard);
// The overlays and spumux XML of a menu picture: "_High" and "_Sel" before the extension (always
// PNG: the overlays must keep their exact colours) and the extension ".xml".
QString GetMenuHighlightFileName(const QString &menuImage);
QString GetMenuSelectFileName(const QString &menuImage);
QString GetMenuXMLFileName(const QString &menuImage);
// Deletes the menu picture, its overlays and its XML, each when present.
void DeleteMenuImageFiles(const QString &menuImage);

// ---- Page file keys ----

struct TPageSourceInfo
{
    int ItemCount = -1;
    QString SourceFile;
};
// [Page_Style] SourceFile (looked for beside the page when it moved with it) and [PageInfo] Items;
// without a source and with fallBack, or on any error, the page file itself.
TPageSourceInfo ReadPageSourceInfo(const QString &pageFile, bool fallBack);
QString GetPageSourceFile(const QString &pageFile, bool fallBack);
// The page has a source photo and no objects.
bool IsPlainPhotoPage(const QString &pageFile, QString *sourceFile = nullptr);
// Sets [Page_Style] SourceFile and BackgroundFile to the photo and writes the page at once.
void SetPageSourceFile(const QString &pageFile, const QString &photoFile);
// [Page_Style] BackgroundFile with a leading program-folder mark expanded; empty on any error.
QString GetPageBackgroundFile(const QString &pageFile);
// The page's AlternateLayout, else the key named after the page in [Alignment] of the list file,
// else the default.
int ReadAlternateLayout(const QString &pageFile, const QString &alignmentListFile, int defaultValue);
// "L", "R", "0" or "C".
QString PageAlignmentToCode(int alternateLayout);
// The source scaled to cover size and cut to it by the alignment (the left layout keeps the top-left
// part, the right one the bottom-right, the others the middle), saved as a JPEG of quality 100.
[[nodiscard]] bool MakeCoveringPicture(const QString &source, const QString &target, QSize size,
                                       int alternateLayout);
QString GetSlideshowSectionName(int index); // "Slideshow_" + (index + 1)

// Deletes the page's derived pictures (temporary, preview and every output picture, with their
// initial and transparency pictures) and, with deletePage, the page file and its source photo when
// that lies inside the work folder and removed project files are to be deleted. Errors are ignored.
void DeletePageImageFiles(const QString &pageFile, bool deletePage, const QString &workFolder);
// The file and its initial and transparency pictures.
void DeleteFileAndDerivedImages(const QString &file);

// ---- Object rules ----

bool IsTemplateObject(const TPageObject &object);
void MarkAsTemplateObject(TPageObject &object);
bool IsMainTextLabel(const TPageObject &object);
void MarkAsMainTextLabel(TPageObject &object);
bool IsLockedToCenter(const TPageObject &object);
// Locking moves the object to the centre of the page width.
void SetLockedToCenter(TPageObject &object, bool locked, int pageWidth);

// ---- Sizes ----

// The screen size (1920 x 1080 without a screen).
QSize GetScreenDimensions();
// The screen enlarged by the motion zoom level (at least 50 when the preview quality and the memory
// limit both ask for it), so that motion effects can zoom into a page.
QSize GetPageImageSize();

// ---- Rendering ----

enum class TPageRenderRequest : int
{
    Page = 0,            // the page
    PageAndInitial = 1,  // the page and, when it has a reveal, its initial picture
    TransparencyMask = 2 // the transparency picture
};

// What a page render reads: the page, and for menus the slideshows its buttons link to.
struct TPageRenderInput
{
    QString PageFile;
    TTVFormat TVFormat = TTVFormat::PAL;
    int SlideshowCount = 0;
    QStringList SlideshowFiles;
    QStringList SlideshowEntries;
    QString Heading;
    // The menu of one slideshow: button links are its chapters (SlideshowCount: the chapter count).
    bool ChapterLinks = false;
    // A PC menu: its Exit button is drawn.
    bool DrawExitButton = false;
    // Where missing pictures are looked for.
    QString WorkFolder;
    QString TexturesFolder;
    QStringList ClipArtFolders;
    // Log lines of the render (routine, text).
    std::function<void(const QString &, const QString &)> Log;
    // Each side of a picture drawn this many times larger and reduced: small pictures look smooth.
    int Supersampling = 1;
};

struct TPageRenderResult
{
    bool Ok = false;
    QString Error;
    // Menus: the dvdauthor button commands (each followed by CR LF) and the play-all flag.
    QString MenuCommands;
    QString MenuButtons; // the spumux button elements
    bool HasPlayAllButton = false;
};

// Reads the page for output (as stored) into the surface at its size; its questions go to questions.
[[nodiscard]] TResult<TPageFileFacts> LoadPageForOutput(TPageSurface &surface, const TPageRenderInput &input,
                                                        TQuestionHost &questions);

// The size a page's own picture takes in box: a page is drawn at its own proportions, fitted into box
// (enlarged when smaller), so that its background and its objects share one shape; a photo page
// (fitted to its photo when drawn) and a page that cannot be read take the whole box.
[[nodiscard]] QSize PagePictureSize(const QString &pageFile, QSize box);

// Renders the page into imageFile (empty: its preview name) at width x height (0 or less: the page's
// picture size in the page image size, PagePictureSize). The old picture goes first, so a failed render
// leaves none behind to pass for new. With the request PageAndInitial a page with a reveal also gets its
// initial picture.
TPageRenderResult RenderPage(const TPageRenderInput &input, const QString &imageFile,
                             TPageRenderRequest request, int width, int height, int jpegQuality = 97);
// The picture to show for a frame's file: the file itself, or for an existing page file its preview
// picture, rendered first at the page image size when it (or, with withInitialImage, its initial
// picture) is missing, as after a clean-up. Throws EError "Unable to create preview file: " + preview
// when the preview cannot be made.
QString GetTitlePagePreview(const QString &fileName, bool withInitialImage);
// The page at its own proportions, fitted into box (enlarged when smaller), into imageFile: a widescreen
// page printed into a 4:3 box keeps its shape. A page without a size fills the box.
TPageRenderResult RenderPageInBox(const TPageRenderInput &input, const QString &imageFile, QSize box,
                                  int jpegQuality = 97);
// How a page is laid into a bitmap of Size. The margins (x horizontal, y vertical, in percent) and the
// background only matter when the page does not fill the size; CropPerMille (not empty) or FitCropPercent
// choose the part of the page that fills it.
struct TPageBitmapLayout
{
    QSize Size{};
    QPoint MarginPercent{};
    TVtlBackground Background{};
    TRect CropPerMille{};
    int FitCropPercent = 0;
    bool Direct = false;
};

// The page into a bitmap: the page for a plain title page, and for a reveal the initial picture into
// bitmap and the whole page into fullBitmap; a transparent reveal also puts the transparency picture
// into the transitions' work bitmap.
TPageRenderResult RenderPageToBitmap(const TPageRenderInput &input, TTitlePageMode mode, QImage &bitmap,
                                     QImage &fullBitmap, const TPageBitmapLayout &layout);
// Keeps the transparency picture of the page: one of the asked size that is not older than the page
// is reused; otherwise it is rendered again. Either way it becomes the transitions' work bitmap. False
// only when it could not be made.
[[nodiscard]] bool EnsurePageTransparencyImage(const TPageRenderInput &input, int width, int height,
                                               const QString &file = QString());

// A DVD menu for a TV format: the page at the DVD frame size into imageFile (its extension says the
// type), the highlight and select overlays (PNG) and the spumux XML beside it. PAL for TV formats 1
// and 3; NTSC menus keep their buttons within 480 lines. Reading the page and its buttons beyond the
// slideshow count are put to questions (LeaveOutUnselectableButtons): each picture shows only the
// buttons the disc can select.
TPageRenderResult RenderPageForOutput(const TPageRenderInput &input, const QString &imageFile,
                                      TQuestionHost &questions);

} // namespace vtl
