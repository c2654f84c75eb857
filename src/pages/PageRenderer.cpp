/*
 * Draws a page surface into bitmaps for previews, output files and DVD menu overlays.
 * RenderToBitmap sizes a work bitmap, has DrawPage paint the page into it, and then returns it
 * fitted or laid on a project background; WriteToFile saves that result. DrawPage settles scale
 * and offset first, then paints either the background with its objects or, for Select and
 * Highlight, the button shapes alone, rebuilding the surface's menu lines as it goes. The
 * background picture is cached in the renderer and shared by layout and painting. For a menu,
 * LeaveOutUnselectableButtons has to run before the drawing.
 */
#include "pages/PageRenderer.h"

#include "model/Globals.h"
#include "output/ProjectBackground.h"
#include "pages/PageGradient.h"
#include "pages/PageServices.h"
#include "pages/RevealRules.h"
#include "platform/Dialogs.h"
#include "platform/ImageIO.h"
#include "platform/ImageProc.h"
#include "platform/TextEncoding.h"
#include "render/IEFunctions.h"
#include "render/MotionEffects.h"
#include "render/TransitionEffects.h"
#include "utility/ImageRoutine.h"
#include "utility/Rounding.h"
#include "utility/Routine.h"

#include <QPainter>

#include <algorithm>

namespace vtl {

namespace {

// Object edges are truncated, while pen widths, margins and fitted page sizes go through R below.
// Swapping one for the other can move a drawn edge by a pixel.
int T(double v)
{
    return static_cast<int>(Trunc(v));
}

int R(double v)
{
    return static_cast<int>(Round(v));
}

// Bitmap fitted into w x h keeping its aspect (enlarged when smaller).
QImage FitInto(const QImage &bitmap, int w, int h)
{
    // An empty picture, an empty box or a picture that already has the size comes back unchanged,
    // so callers need not test for these.
    if (bitmap.isNull() || w <= 0 || h <= 0 || bitmap.size() == QSize(w, h))
        return bitmap;
    const QSize fitted = bitmap.size().scaled(QSize(w, h), Qt::KeepAspectRatio);
    if (fitted == bitmap.size())
        return bitmap;
    // A very flat picture can lose a whole side to integer division: 1000x1 fitted into 100x100
    // gives 100x0, which is raised to 100x1 so that the scaling still yields a picture.
    return bitmap.scaled(fitted.expandedTo(QSize(1, 1)), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

bool ShownIn(TPageRenderKind kind, TRevealMode revealMode)
{
    // A transparency picture takes in the objects that appear only at the end. Every kind without
    // its own case shows the page as it stands when the reveal is over. The overlay kinds do not
    // come through here.
    switch (kind) {
    case TPageRenderKind::Initial:
        return ShownAtStart(revealMode);
    case TPageRenderKind::Transparency:
        return revealMode == TRevealMode::EndOnly;
    default:
        return ShownAtEnd(revealMode);
    }
}

// A disc button whose slideshow (or chapter) is not on the disc.
bool LinksBeyondCount(const TPageSurface &surface, int link)
{
    // A SlideshowCount of 0 turns the check off. With a count of 3, link 3 passes and link 4 is
    // beyond it; Play All is exempt.
    return link != LinkPlayAll && surface.SlideshowCount > 0 && surface.SlideshowCount < link;
}

} // namespace

// Removes from the surface the buttons that cannot be selected on the disc: those without a disc
// link, and those whose slideshow does not exist, once the user has agreed. Exit buttons stay. It
// changes surface.Objects, so pointers to the removed objects are invalid afterwards.
void LeaveOutUnselectableButtons(TPageSurface &surface, TQuestionHost &questions)
{
    // In the order the disc takes the buttons, so that the questions come as the user reads the menu.
    std::vector<const TPageObject *> leftOut;
    for (const TPageObject *object : surface.CollectPageObjects(true)) {
        const TVtlLabel *label = object->Label();
        if (!label || !object->IsButton() || label->DVDButtonLinkIndex == LinkExit)
            continue;
        const int link = label->DVDButtonLinkIndex;
        if (!IsDiscButtonLink(link)) {
            surface.AddToLog(QStringLiteral("DrawPage"),
                             QStringLiteral("A menu button without a link is left out: ") + label->Caption);
            // Objects are only noted here and erased after the loop, because erasing destroys them
            // while the collected list still points to them.
            leftOut.push_back(object);
            continue;
        }
        if (!LinksBeyondCount(surface, link))
            continue;
        TMessageRequest question;
        question.Text =
            QStringLiteral("One of the buttons in your DVD menu points to slideshow that does not "
                           "exists (%1).  Are you sure you want to continue?")
                .arg(link);
        question.Type = TMsgDlgType::mtConfirmation;
        question.Buttons = mbYes | mbNo;
        question.DefaultResult = mrYes;
        // Any answer but No goes on. The exception leaves before anything is erased, so after a No
        // the surface still has all its objects.
        if (questions.AskUser(question) == mrNo)
            throw EError(
                QStringLiteral("DVD menu button links to slideshow that does not exists (%1)").arg(link));
        surface.AddToLog(QStringLiteral("DrawPage"),
                         QStringLiteral("A menu button linked to slideshow %1 is left out: ").arg(link) +
                             label->Caption);
        leftOut.push_back(object);
    }
    std::erase_if(surface.Objects, [&leftOut](const std::unique_ptr<TPageObject> &object) {
        return std::find(leftOut.begin(), leftOut.end(), object.get()) != leftOut.end();
    });
}

// Handed to the image objects as their resize callback. It returns false and leaves the bitmap
// untouched when LimitInMemoryBitmapSize is 0 or the resampling gives nothing; on true the bitmap
// has been replaced by the resampled one.
bool ResizeImageForPaint(QImage &bitmap, int width, int height)
{
    const TAdvancedOptions &advanced = AppSettings().AdvancedOptions;
    if (advanced.LimitInMemoryBitmapSize == 0)
        return false;
    // Just two qualities are used: a setting of 2 stays 2, and every other value counts as 1.
    const int quality = advanced.SlideshowPreviewQuality == 2 ? 2 : 1;
    QImage resampled = ResampleImage(bitmap, width, height, QualityToResampleFilter(quality));
    if (resampled.isNull())
        return false;
    bitmap = std::move(resampled);
    return true;
}

TPageRenderer::TPageRenderer(TPageSurface &surface)
    : S(surface)
{}

// Returns the background picture, reading the file only when the cached one will not do. The
// reference is to the cache itself, so a later call may change what it shows. A null picture means
// there is no file or it could not be read.
const QImage &TPageRenderer::BackgroundPicture(int width, int height)
{
    // Tiles may be drawn enlarged, so they are read at up to twice the size; a stretched or centred
    // picture is resampled to the size and needs no more than it (a photo decodes at a reduction).
    const int factor = S.Style.DrawMethod == TTextureDrawMethod::Tile ? 2 : 1;
    const QSize limit(factor * width, factor * height);
    const QString &file = S.Style.BackgroundFile;
    // The cached picture serves the same limit again, or any limit it covers: one of 1440x1080
    // also answers a request for 720x480. The limit is compared as well because a fitted picture
    // may be narrower than its limit. A null picture counts as a hit, so an unreadable file is not
    // read and logged at every paint.
    if (file == FPictureFile && (limit == FPictureLimit || FPicture.isNull() ||
                                 (FPicture.width() >= limit.width() && FPicture.height() >= limit.height())))
        return FPicture;
    // The key is stored before loading so that a failure is remembered too. The fitted copy was
    // made from the old picture and has to go with it.
    FPictureFile = file;
    FPictureLimit = limit;
    FPicture = QImage();
    FFitted = QImage();
    FFittedSize = QSize();
    QImage loaded;
    bool read = false;
    if (!file.isEmpty()) {
        // A JPEG decodes at the reduction that still covers the limit; other pictures whole.
        TImageIO io(&loaded);
        int scale = 1;
        read = LoadImageAtSize(io, file, limit.width(), true, scale, limit.height()) ||
               LoadImageFileToBitmap(loaded, file, limit.width(), true, limit.height());
    }
    if (read) {
        // The reduction below needs both sides to be more than twice the limit. With a limit of
        // 720x480, 1600x1200 becomes 640x480, while 1600x900 is kept whole because 900 is not
        // above 960.
        FPicture = loaded.convertToFormat(QImage::Format_RGB32);
        // Readers without a reduced decode give the whole picture: it is brought down to the limit.
        if (FPicture.width() > 2 * limit.width() && FPicture.height() > 2 * limit.height())
            FPicture = FitInto(FPicture, limit.width(), limit.height());
    } else if (!file.isEmpty())
        S.AddToLog(QStringLiteral("PaintPageBackground"), QStringLiteral("Cannot load: ") + file);
    return FPicture;
}

// Gives the part of the surface that is the page, in surface units. On a photo page with a picture
// that is not tiled this is the rectangle the photo fits into; otherwise, or when the photo cannot
// be read, it is the whole surface. The bitmap size only decides how large the photo is read.
QRect TPageRenderer::PageRect(QSize bitmap)
{
    const QRect whole(0, 0, std::max(1, S.Width), std::max(1, S.Height));
    const TPageStyle &style = S.Style;
    if (!S.IsPhotoPage() || !style.ShowTexture || style.BackgroundFile.isEmpty() ||
        style.DrawMethod == TTextureDrawMethod::Tile)
        return whole;
    const QImage &photo = BackgroundPicture(bitmap.width(), bitmap.height());
    if (photo.isNull())
        return whole;
    const QRect page = FittedPictureRect(photo.size(), whole.size());
    return page.isEmpty() ? whole : page;
}

void TPageRenderer::PaintPageBackground(QPainter &canvas, int width, int height, double tileScale,
                                        bool highQuality)
{
    const TPageStyle &style = S.Style;
    // The first colour goes down before anything else, as it stays visible beside a centred
    // picture and is all that remains when the picture cannot be read.
    canvas.fillRect(QRect(0, 0, width, height), ColorToQColor(ColorToRGB(style.BackgroundColor1)));
    const bool picture = style.ShowTexture && !style.BackgroundFile.isEmpty();
    if (!picture) {
        if (style.BackgroundColor1 != style.BackgroundColor2)
            DrawGradient(canvas, style.GradientDirection, width, height, style.BackgroundColor1,
                         style.BackgroundColor2);
        return;
    }
    const QImage &source = BackgroundPicture(width, height);
    if (source.isNull())
        return;
    const Qt::TransformationMode mode = highQuality ? Qt::SmoothTransformation : Qt::FastTransformation;
    switch (style.DrawMethod) {
    case TTextureDrawMethod::Tile: {
        // A tile is kept at least one pixel wide and high, since a small source at a small scale
        // would otherwise truncate to nothing.
        const int tw = std::max(1, T(source.width() * tileScale));
        const int th = std::max(1, T(source.height() * tileScale));
        TIEFunctions().TileBitmap(canvas, QRect(0, 0, width, height),
                                  source.scaled(tw, th, Qt::IgnoreAspectRatio, mode));
        break;
    }
    case TTextureDrawMethod::Stretch:
        // The scaled copy is kept together with its size, so repainting at an unchanged size skips
        // the smooth scaling. Loading another picture in BackgroundPicture clears it.
        if (FFittedSize != QSize(width, height) || FFitted.isNull()) {
            FFitted = source.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            FFittedSize = QSize(width, height);
        }
        canvas.drawImage(0, 0, FFitted);
        break;
    case TTextureDrawMethod::Centre:
        if (FFittedSize != QSize(width, height) || FFitted.isNull()) {
            FFitted = FitInto(source, width, height);
            FFittedSize = QSize(width, height);
        }
        // A picture fitted to 640 pixels in a width of 720 starts at 40, leaving equal strips of
        // the first colour on both sides.
        canvas.drawImage((width - FFitted.width()) / 2, (height - FFitted.height()) / 2, FFitted);
        break;
    }
}

// Turns an object's bounds into output pixels: the offset is in page units and is added before
// scaling by q. Right and Bottom lie one past the last pixel.
TRect TPageRenderer::GetLabelOutputRect(const TPageObject &object, int ox, int oy, bool shrink,
                                        double q) const
{
    const TVtlLabel *label = object.Label();
    const QRect b = object.Bounds();
    TRect r;
    r.Top = T((b.top() + oy) * q);
    // The scaled height is added to the truncated top, not to the exact one. With top 11, height
    // 17 and q 1.5 the top is 16 and the bottom 41, where scaling the lower edge by itself would
    // give 42.
    r.Bottom = T(b.height() * q + r.Top);
    // A single-line label locked to the centre gets the full page width instead of its own left
    // and right. It returns before the shrinking, so shrink has no effect on it.
    if (label && IsLockedToCenter(object) && !label->IsMultiLine()) {
        r.Left = T(ox * q);
        r.Right = T(S.Width * q + r.Left);
        return r;
    }
    r.Left = T((b.left() + ox) * q);
    r.Right = T(b.width() * q + r.Left);
    if (shrink && label && object.IsButton()) {
        r.Left += T(q * label->GetLeftButtonShapeWidth());
        r.Right -= T(q * label->GetRightButtonShapeWidth());
    }
    return r;
}

// Draws one kind of page picture. The bitmap may be replaced by one of another size, so callers
// must read its size again afterwards. Below, q is the number of pixels per page unit, and ox and
// oy are offsets in page units.
void TPageRenderer::DrawPage(QImage &bitmap, const TPageDrawOptions &options)
{
    const TPageRenderKind kind = options.Kind;
    const double fx = options.ScaleX;
    const double fy = options.ScaleY;
    const bool overlay = kind == TPageRenderKind::Select || kind == TPageRenderKind::Highlight;
    // Each overlay pass builds the lists anew; without the reset, drawing Select and then
    // Highlight would list every button twice.
    if (overlay) {
        S.MenuButtonLines.clear();
        S.MenuCommandLines.clear();
        S.HasPlayAllButton = false;
    }
    const int w0 = std::max(1, S.Width);
    const int h0 = std::max(1, S.Height);
    double q = 1;
    int ox = 0;
    int oy = 0;
    if (options.FitToBitmap) {
        // The bitmap shows the page alone: a photo page's surface around its photo is left out.
        const QRect page = PageRect(bitmap.size());
        q = std::min(double(bitmap.width()) / page.width(), double(bitmap.height()) / page.height());
        const int tw = T(page.width() * q);
        const int th = T(page.height() * q);
        // A bitmap within 8 pixels of the page's shape is kept. Otherwise it is swapped for one
        // that fits: a 600x400 page in a 900x900 bitmap gets q 1.5 and a 900x600 bitmap. This has
        // to happen before the painter is opened on it.
        if (std::abs(bitmap.width() - tw) > 8 || std::abs(bitmap.height() - th) > 8)
            bitmap = QImage(std::max(1, tw), std::max(1, th), QImage::Format_RGB32);
        // Moves the page's corner to the bitmap's origin, so that objects keep their place on the
        // photo.
        ox = -page.left();
        oy = -page.top();
    } else {
        // The horizontal and vertical stretch is divided out, so the page is laid out in
        // unstretched units. For the menu buttons fx and fy are passed to ScaleDVDButtonRect
        // further down.
        int areaW = bitmap.width();
        int areaH = bitmap.height();
        if (fx != 1 && fx > 0)
            areaW = R(areaW / fx);
        if (fy != 1 && fy > 0)
            areaH = R(areaH / fy);
        areaW = std::max(1, areaW);
        areaH = std::max(1, areaH);
        int fittedW = areaW;
        int fittedH = areaH;
        if (double(w0) / areaW > double(h0) / areaH)
            fittedH = R(h0 / (double(w0) / areaW));
        else
            fittedW = R(w0 / (double(h0) / areaH));
        q = std::min(double(fittedW) / w0, double(fittedH) / h0);
        // A very flat or narrow page can round to a fitted side of 0, and q is a divisor just
        // below.
        if (q <= 0)
            q = 1;
        // The centring offset is converted to page units. A 320x240 page in a 720x480 area is
        // fitted to 640x480 with q 2; the 40 spare pixels on the left become an ox of 20, which
        // scales back to 40.
        ox = T(((areaW - fittedW) / 2) / q);
        oy = T(((areaH - fittedH) / 2) / q);
    }

    QPainter canvas(&bitmap);
    if (overlay)
        canvas.fillRect(bitmap.rect(), Qt::black);
    else if (kind == TPageRenderKind::Transparency)
        canvas.fillRect(bitmap.rect(), ColorToQColor(TransparencyKeyColor));
    else
        PaintPageBackground(canvas, bitmap.width(), bitmap.height(),
                            options.FitToBitmap ? std::max(q, 1.0) : q, options.HighQuality);

    // Smoothed edges would blend objects with the key colour into pixels that match neither, so
    // transparency pictures are drawn with hard edges. The overlays are drawn without smoothing
    // too.
    const bool antialias = kind != TPageRenderKind::Transparency;
    canvas.setRenderHint(QPainter::Antialiasing, antialias && !overlay);
    canvas.setRenderHint(QPainter::SmoothPixmapTransform, options.HighQuality);
    const std::vector<const TPageObject *> objects = S.CollectPageObjects(overlay);
    if (!overlay) {
        for (const TPageObject *c : objects) {
            // Constness is lifted because a shape takes its scaled pen through SetPen. The
            // original pen is put back after drawing, so the page itself does not change and the
            // next drawing does not scale the pen a second time.
            TPageObject &object = const_cast<TPageObject &>(*c);
            if (!ShownIn(kind, object.RevealEffectMode()))
                continue;
            const QRect b = object.Bounds();
            if (TQShape *shape = object.Shape()) {
                const TQShapePen pen = shape->Pen();
                TQShapePen scaled = pen;
                scaled.Width = R(pen.Width * q);
                shape->SetPen(scaled);
                shape->DrawToCanvas(canvas, T((b.left() + ox) * q), T((b.top() + oy) * q), q, q);
                shape->SetPen(pen);
            } else if (const TVtlLabel *label = object.Label()) {
                if (object.IsButton() && (kind == TPageRenderKind::NoButtons ||
                                          (label->DVDButtonLinkIndex == LinkExit && !options.DrawExitButton)))
                    continue;
                const TRect r = GetLabelOutputRect(object, ox, oy, true, q);
                // QRect includes its lower right corner while TRect stops before it, hence the 1
                // taken off: Left 10 and Right 20 cover pixels 10 to 19.
                label->PaintToCanvas(canvas, QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1)),
                                     antialias, q);
            } else if (const TVtlImage *image = object.Image()) {
                const int left = T((b.left() + ox) * q);
                const int top = T((b.top() + oy) * q);
                image->PaintTo(canvas, QRect(left, top, T(b.width() * q), T(b.height() * q)),
                               ResizeImageForPaint);
            }
        }
        return;
    }

    const TColor clear = MenuOverlayClearColor;
    // With a Play All button every button's command sets the play-all register, including those that
    // come before it: otherwise a slideshow chosen after Play All would go on playing all.
    S.HasPlayAllButton = std::any_of(objects.begin(), objects.end(), [](const TPageObject *object) {
        const TVtlLabel *label = object->Label();
        return label && object->IsButton() && label->DVDButtonLinkIndex == LinkPlayAll;
    });
    for (const TPageObject *object : objects) {
        const TVtlLabel *label = object->Label();
        if (!label || !object->IsButton())
            continue;
        const TDVDMenuButtonStyle &style = label->ButtonStyle();
        TColor colour = kind == TPageRenderKind::Select ? style.SelectColor : style.HighlightColor;
        // A button with no colour chosen is drawn with 0, which is black, because clNone is not a
        // paintable colour.
        if (colour == clNone)
            colour = 0;
        const int link = label->DVDButtonLinkIndex;
        // Among the links that are not disc links, only a missing one is logged; the others are
        // passed over silently.
        if (!IsDiscButtonLink(link)) {
            if (link == LinkNone)
                S.AddToLog(QStringLiteral("DrawPage"),
                           QStringLiteral("A menu button without a link is left out: ") + label->Caption);
            continue;
        }
        if (LinksBeyondCount(S, link)) {
            // A menu's pictures are drawn after LeaveOutUnselectableButtons: a button that jumps to
            // nothing is never made selectable.
            S.AddToLog(QStringLiteral("DrawPage"),
                       QStringLiteral("A menu button linked to slideshow %1 is left out: ").arg(link) +
                           label->Caption);
            continue;
        }
        const TRect outer = GetLabelOutputRect(*object, ox, oy, false, q);
        const TRect text = label->GetTextRect(outer, q);
        const TRect dvd = ScaleDVDButtonRect(text, float(fx), float(fy), options.MenuFrame.height(),
                                             options.MenuFrame.width());
        // With a MenuScaleX other than 1, the rectangle written to the button line is scaled once
        // more in width, while the shape below is still drawn at dvd.
        const TRect frameRect =
            options.MenuScaleX == 1
                ? dvd
                : ScaleDVDButtonRect(dvd, float(options.MenuScaleX), 1, options.MenuFrame.height(),
                                     R(options.MenuFrame.width() * options.MenuScaleX));
        // Both lists get exactly one line per accepted button, so the nth command belongs to the
        // nth button. Skipping a button must therefore happen before this point.
        S.MenuButtonLines += FormatSpumuxButton(frameRect) + QStringLiteral("\r\n");
        S.MenuCommandLines += (S.ChapterLinks ? FormatDVDChapterButtonCommand(link)
                                              : FormatDVDMenuButtonCommand(link, S.HasPlayAllButton)) +
                              QStringLiteral("\r\n");
        canvas.fillRect(QRect(QPoint(dvd.Left, dvd.Top), QPoint(dvd.Right - 1, dvd.Bottom - 1)),
                        ColorToQColor(clear));
        DrawDVDButtonShape(canvas, dvd, style.Shape, clear, colour);
    }
}

// Renders the page at the requested size, with margins, cropping and background as the options
// ask. Until the final reduction all sizes are in supersampled pixels, that is, multiplied by e.
QImage TPageRenderer::RenderToBitmap(const TPageRenderOptions &o)
{
    int e = std::max(1, o.Supersampling);
    // Encoded frames, transparency pictures and overlays are drawn at their own size, because
    // scaling down afterwards would blend neighbouring colours.
    if (o.EncodedWidth > 0 || o.Kind == TPageRenderKind::Transparency || o.Kind == TPageRenderKind::Select ||
        o.Kind == TPageRenderKind::Highlight)
        e = 1;
    const int w = std::max(1, o.Width) * e;
    const int h = std::max(1, o.Height) * e;
    // The horizontal margin is a share of the width, the vertical one of the height.
    const int mx = R(w * o.HorzMarginPercent / 100.0);
    const int my = R(h * o.VertMarginPercent / 100.0);
    // Margins are taken off on both sides. A width of 720 at e 2 gives w 1440; a 5 percent margin
    // makes mx 72 and leaves 1296 pixels for the page.
    const int workW = std::max(1, (o.EncodedWidth > 0 ? o.EncodedWidth : w) - 2 * mx);
    const int workH = std::max(1, h - 2 * my);
    QImage work(workW, workH, QImage::Format_RGB32);
    if (S.IsPhotoPage() && o.Kind != TPageRenderKind::Transparency) {
        DrawPage(work, {.Kind = o.Kind,
                        .FitToBitmap = true,
                        .HighQuality = o.HighQuality,
                        .MenuFrame = o.MenuFrame,
                        .MenuScaleX = o.MenuScaleX,
                        .DrawExitButton = o.DrawExitButton});
    } else {
        // With Width 640 and EncodedWidth 720 fx is 1.125; without margins DrawPage divides the
        // 720 pixels by it and lays the page out on 640 units.
        const double fx = o.EncodedWidth > 0 ? double(o.EncodedWidth) / w : 1;
        const double fy = o.EncodedHeight > 0 ? double(h) / o.EncodedHeight : 1;
        DrawPage(work, {.Kind = o.Kind,
                        .HighQuality = o.HighQuality,
                        .ScaleX = fx,
                        .ScaleY = fy,
                        .MenuFrame = o.MenuFrame,
                        .MenuScaleX = o.MenuScaleX,
                        .DrawExitButton = o.DrawExitButton});
    }
    const QSize out(work.width() / e, work.height() / e);
    const bool noMargins = mx == 0 && my == 0;
    // The background is skipped when the caller wants the page directly or when the page fills the
    // whole picture. With Direct the page is fitted into the full size, so margins leave no
    // border.
    if (o.Direct || (noMargins && work.size() == QSize(w, h))) {
        if (e > 1)
            work = work.scaled(out.expandedTo(QSize(1, 1)), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return FitInto(work, w / e, h / e);
    }
    TVtlBackground background = o.Background;
    // The margins take the key colour as well, so that they match the empty parts of the page.
    if (o.Kind == TPageRenderKind::Transparency)
        background = MakeBackground(TransparencyKeyColor, TransparencyKeyColor, QString());
    QImage dest;
    TProjectBackground painter;
    painter.Paint(dest, QSize(w, h), background);
    {
        // This painter lives in its own block, so it is finished with dest before dest is replaced
        // below.
        QPainter canvas(&dest);
        // An explicit crop rectangle wins over FitCropPercent; with neither, the page is centred
        // at its own size.
        const bool cropped = o.Crop.Width() > 0 && o.Crop.Height() > 0;
        if (cropped || o.FitCropPercent > 0) {
            TIEFunctions functions;
            if (cropped)
                DrawCroppedBitmap(work, o.Crop, canvas, w, h, functions, 2);
            else
                DrawFittedBitmap(work, o.FitCropPercent, canvas, w, h, functions, 2);
        } else {
            canvas.drawImage((w - work.width()) / 2, (h - work.height()) / 2, work);
        }
    }
    if (e > 1)
        dest = dest.scaled(out.expandedTo(QSize(1, 1)), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (!(dest.width() < w && dest.height() < h))
        dest = FitInto(dest, w / e, h / e);
    return dest;
}

// Encodes the picture in memory before touching the file, so a failed encoding leaves an existing
// file as it was. A quality of 0 or less means 90.
bool SaveBitmapImage(const QImage &bitmap, const QString &fileName, int jpegQuality)
{
    QByteArray data;
    if (!EncodeBitmapForImageFile(bitmap, fileName, jpegQuality > 0 ? jpegQuality : 90, data))
        return false;
    return SaveFileAtomic(fileName, data, nullptr);
}

void TPageRenderer::WriteToFile(const QString &fileName, const TPageRenderOptions &options, int jpegQuality)
{
    S.AddToLog(QStringLiteral("EditFrame.WriteToFile"), QStringLiteral("Writing: %1\r\n%2\r\n%3\r\n%4\r\n%5")
                                                            .arg(fileName)
                                                            .arg(options.Width)
                                                            .arg(options.Height)
                                                            .arg(options.HorzMarginPercent)
                                                            .arg(options.VertMarginPercent));
    const QImage bitmap = RenderToBitmap(options);
    // Throwing here also leaves WorkBitmap as it was, so it changes only once the picture is on
    // disk.
    if (!SaveBitmapImage(bitmap, fileName, jpegQuality))
        throw EError(QStringLiteral("Unable to write the picture ") + fileName);
    // The transparent transitions of a reveal slide in what this picture shows.
    if (options.Kind == TPageRenderKind::Transparency)
        WorkBitmap() = bitmap.convertToFormat(QImage::Format_RGB32);
}

} // namespace vtl
