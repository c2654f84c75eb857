// Page pictures: a page surface drawn at any size as the page, the page before its reveal, the
// transparency mask, the menu picture without buttons, and the select and highlight pictures of a
// DVD menu, which also collect the spumux button elements and dvdauthor commands of the buttons.
#pragma once

#include "model/ProjectTypes.h"
#include "pages/MenuButtons.h"
#include "pages/PageSurface.h"
#include "platform/Types.h"

#include <QImage>
#include <QSize>
#include <QString>

class QPainter;

namespace vtl {

class TQuestionHost;

enum class TPageRenderKind : int
{
    Page = 0,         // the page after its reveal
    Select = 1,       // the select picture of a menu ("_Sel")
    Highlight = 2,    // the highlight picture of a menu ("_High")
    Initial = 3,      // the page before its reveal ("_Initial")
    Transparency = 4, // the reveal mask: fuchsia and what comes in with the reveal ("_Trans.bmp")
    NoButtons = 5     // the menu picture without its buttons
};
constexpr int PageRenderKindCount = 6;

// The key colour of the transparency picture and the clear colour of the menu overlays.
constexpr TColor TransparencyKeyColor = clFuchsia;
constexpr TColor MenuOverlayClearColor = 0x010101;

struct TPageRenderOptions
{
    int Width = 0;
    int Height = 0;
    // The frame as encoded when it differs from the shown size (widescreen menus); 0 for none.
    int EncodedWidth = 0;
    int EncodedHeight = 0;
    TPageRenderKind Kind = TPageRenderKind::Page;
    // Drawn this many times larger and reduced, for smooth edges (never for overlays and masks).
    int Supersampling = 1;
    int FitCropPercent = 0; // above 0: the page cropped by this share to fill the size
    TRect Crop;             // thousandths of the work picture; empty for none
    bool HighQuality = false;
    bool Direct = true;
    TVtlBackground Background; // around the page when it is composed
    int VertMarginPercent = 0;
    int HorzMarginPercent = 0;
    // The frame button rectangles are bounded by (NTSC: 480 lines), and the factor from picture to
    // frame pixels across (a widescreen menu drawn wide and squeezed into the frame).
    QSize MenuFrame{DVDFrameWidth, PALFrameHeight};
    double MenuScaleX = 1;
    // The Exit button is drawn: a PC menu ends the player with it (a DVD has no exit, so its pictures
    // leave it out).
    bool DrawExitButton = false;
};

// How DrawPage lays the page onto its bitmap and what it draws.
struct TPageDrawOptions
{
    TPageRenderKind Kind = TPageRenderKind::Page;
    bool FitToBitmap = false;
    bool HighQuality = false;
    double ScaleX = 1;
    double ScaleY = 1;
    // As in TPageRenderOptions: the frame the menu buttons are bounded by, and the factor across.
    QSize MenuFrame{DVDFrameWidth, PALFrameHeight};
    double MenuScaleX = 1;
    bool DrawExitButton = false; // as in TPageRenderOptions
};

class TPageRenderer
{
public:
    explicit TPageRenderer(TPageSurface &surface);

    // Draws the page onto bitmap: with FitToBitmap (photo pages) the bitmap takes the page's aspect
    // when it is more than 8 pixels off; otherwise the page is fitted into the layout area (the bitmap
    // with its width divided by ScaleX and height by ScaleY) and centred.
    void DrawPage(QImage &bitmap, const TPageDrawOptions &options);
    // The page background in (0, 0, width, height); a picture is tiled at tileScale.
    void PaintPageBackground(QPainter &canvas, int width, int height, double tileScale, bool highQuality);
    // The output rectangle of a text at scale q with offsets ox, oy; with shrink a button loses the
    // room of its markers.
    TRect GetLabelOutputRect(const TPageObject &object, int ox, int oy, bool shrink, double q) const;

    // The page rendered as the options say.
    [[nodiscard]] QImage RenderToBitmap(const TPageRenderOptions &options);
    // Renders and writes the picture (type by extension; JPEG at quality when above 0) in one atomic
    // step. Raises EError when it cannot be written.
    void WriteToFile(const QString &fileName, const TPageRenderOptions &options, int jpegQuality);

private:
    // The background picture loaded for a size, kept for the next render.
    const QImage &BackgroundPicture(int width, int height);
    // The part of the surface that is the page: on a photo page the fitted photo, else all of it. The
    // photo is read for a bitmap of the given size.
    QRect PageRect(QSize bitmap);

    TPageSurface &S;
    QString FPictureFile;
    QSize FPictureLimit;
    QImage FPicture;
    // The stretched or centred background of the last size asked.
    QSize FFittedSize;
    QImage FFitted;
};

// Before the pictures of a disc menu are drawn: every button the disc could not select is taken off
// the page, so that each button drawn on the menu is one the viewer can choose. A button without a
// link goes (logged); one linked beyond the slideshow count is put to the user first: Yes leaves it
// out, No raises EError "DVD menu button links to slideshow that does not exists (%d)". A host without
// a window takes Yes.
void LeaveOutUnselectableButtons(TPageSurface &surface, TQuestionHost &questions);

// The resampling step of the page's pictures: while the bitmap memory is limited, a picture is resampled
// to the size it is drawn at (the smooth filter when the preview quality is the best, else the linear
// one) and true is given; otherwise nothing is done and false lets the picture be stretched.
[[nodiscard]] bool ResizeImageForPaint(QImage &bitmap, int width, int height);

// Writes bitmap to the file in one atomic step; false when it cannot.
[[nodiscard]] bool SaveBitmapImage(const QImage &bitmap, const QString &fileName, int jpegQuality);

} // namespace vtl
