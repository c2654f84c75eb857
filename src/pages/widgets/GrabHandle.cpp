/*
 * Draws one square grip of the form designer, as a plain fill or a glyph, and gives it the resize
 * cursor for its position. Colours, glyphs and size are read from the designer on each use, so the
 * designer must outlive its handles. Painting picks up a changed option or lock flag at the next
 * repaint, but the widget mask changes only when ApplyShape runs again.
 */
#include "pages/widgets/GrabHandle.h"

#include "pages/widgets/FormDesigner.h"
#include "platform/Graphics.h"

#include <QPainter>
#include <algorithm>

namespace vtl {

namespace {

Qt::CursorShape GrabCursor(TGrabPosition P)
{
    switch (P) {
    case TGrabPosition::gpLeftTop:
    case TGrabPosition::gpRightBottom:
        return Qt::SizeFDiagCursor;
    case TGrabPosition::gpLeftMiddle:
    case TGrabPosition::gpRightMiddle:
        return Qt::SizeHorCursor;
    case TGrabPosition::gpLeftBottom:
    case TGrabPosition::gpRightTop:
        return Qt::SizeBDiagCursor;
    case TGrabPosition::gpMiddleTop:
    case TGrabPosition::gpMiddleBottom:
        return Qt::SizeVerCursor;
    default:
        return Qt::ArrowCursor;
    }
}

// The pixels of a glyph that are not the transparent colour, within Size rows and columns.
QRegion GlyphShape(const QImage &Glyph, TColor Transparent, int Size)
{
    // Alpha is masked off so that only RGB is compared: opaque black 0xFF000000 becomes 0. With
    // size 5, a 7x7 glyph is read only in rows and columns 0 to 4.
    const QRgb clear = ColorToQColor(Transparent).rgb() & 0xFFFFFF;
    QRegion region;
    for (int y = 0; y < std::min(Size, Glyph.height()); ++y)
        for (int x = 0; x < std::min(Size, Glyph.width()); ++x)
            if ((Glyph.pixel(x, y) & 0xFFFFFF) != clear && qAlpha(Glyph.pixel(x, y)) != 0)
                region += QRect(x, y, 1, 1);
    return region;
}

} // namespace

TGrabHandle::TGrabHandle(TFormDesigner &Designer, TGrabPosition Position, QWidget *Parent)
    : QWidget(Parent)
    , FDesigner(Designer)
    , FPosition(Position)
{
    setCursor(GrabCursor(Position));
    setFocusPolicy(Qt::NoFocus);
    setObjectName(QStringLiteral("GrabHandle%1").arg(GrabPositionNumber(Position)));
    // An explicit hide keeps the handle from appearing together with its parent when that is
    // shown.
    hide();
}

void TGrabHandle::ApplyShape()
{
    if (!FDesigner.Options.UseGrabGlyphs) {
        clearMask();
        return;
    }
    const QImage &glyph =
        Locked || CenterLocked ? FDesigner.Options.LockedGrabGlyph : FDesigner.Options.NormalGrabGlyph;
    if (glyph.isNull()) {
        clearMask();
        return;
    }
    const QRegion shape = GlyphShape(glyph, FDesigner.Options.GrabsTransparentColor, FDesigner.GrabSize());
    // A glyph wholly in the transparent colour yields no pixels, so the handle stays a full
    // rectangle.
    if (shape.isEmpty())
        clearMask();
    else
        setMask(shape);
}

void TGrabHandle::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const bool locked = Locked || CenterLocked;
    if (FDesigner.Options.UseGrabGlyphs) {
        const QImage &glyph = locked ? FDesigner.Options.LockedGrabGlyph : FDesigner.Options.NormalGrabGlyph;
        if (glyph.isNull())
            p.fillRect(rect(), Qt::black);
        else
            p.drawImage(0, 0, glyph);
        return;
    }
    p.fillRect(rect(),
               ColorToQColor(locked ? FDesigner.Options.LockedGrabFill : FDesigner.Options.NormalGrabFill));
}

} // namespace vtl
