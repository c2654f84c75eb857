/*
 * Paints the designer's passing marks on a see-through widget over the designed form: the rubber
 * band, the outlines and alignment lines of a drag, or the corner marks of a multiple selection.
 * One routine chooses the marks from the designer's current state and serves two callers. Painting
 * hands it a painter, while a refresh hands it none and takes back only the region the marks would
 * fill. The refresh keeps that region so that the next one can repaint the old place along with
 * the new.
 */
#include "pages/widgets/DesignerOverlay.h"

#include "pages/widgets/FormDesigner.h"
#include "pages/widgets/PageObjectControls.h"
#include "pages/widgets/WidgetRects.h"
#include "platform/Graphics.h"

#include <QPainter>
#include <algorithm>

namespace vtl {

TDesignerOverlay::TDesignerOverlay(TFormDesigner &Designer, QWidget *Form)
    : QWidget(Form)
    , FDesigner(Designer)
{
    // Mouse events pass through to the widgets below, so the overlay can cover the whole form
    // without blocking the drag it illustrates.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setObjectName(QStringLiteral("DesignerOverlay"));
    // The overlay shares the form's origin, so positions mapped to the form can be painted here
    // unchanged.
    setGeometry(Form->rect());
}

void TDesignerOverlay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // This region is dropped: FCovered is set by Refresh alone.
    QRegion covered;
    Draw(&p, covered);
}

// P may be null. Whatever a branch would paint must be added to Covered with or without P, or
// Refresh leaves traces of it on the form.
void TDesignerOverlay::Draw(QPainter *P, QRegion &Covered)
{
    const auto selected = FDesigner.SelectedControls();
    QWidget *current = FDesigner.Control();
    QWidget *form = FDesigner.DesignedForm();
    if (FDesigner.FDragState == TDragState::RubberBand) {
        const TRect b = FDesigner.BandRect();
        const QRect r(b.Left + 1, b.Top + 1, std::max(0, b.Width() - 1), std::max(0, b.Height() - 1));
        Covered += Frame(r, 1);
        if (P) {
            P->setPen(QPen(Qt::white, 1, Qt::DotLine));
            // XOR with white inverts what lies below, so the band shows on light and dark pages
            // alike.
            P->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            P->drawRect(r);
        }
        return;
    }
    if (FDesigner.FDragState == TDragState::MoveSize && current && current->parentWidget()) {
        const QPoint origin = current->parentWidget()->mapTo(form, QPoint(0, 0));
        TRect box = FDesigner.FOutline;
        if (!FDesigner.DirectMoving()) {
            if (P)
                P->setPen(QPen(Qt::gray, 2));
            // The shift of the dragged outline from its control's rectangle is applied to the
            // other selected controls, so the group's outlines move together.
            const int dx = FDesigner.FOutline.Left - WidgetRect(current).Left;
            const int dy = FDesigner.FOutline.Top - WidgetRect(current).Top;
            bool first = true;
            for (QWidget *c : selected) {
                const TRect r =
                    c == current ? OrderedRect(FDesigner.FOutline) : OffsetRect(WidgetRect(c), dx, dy);
                const QRect outline(r.Left + 1 + origin.x(), r.Top + 1 + origin.y(), r.Width() - 1,
                                    r.Height() - 1);
                Covered += Frame(outline, 2);
                if (P)
                    P->drawRect(outline);
                // The first outline replaces the starting box, because FOutline itself may not be
                // ordered.
                if (first)
                    box = r;
                box = {std::min(box.Left, r.Left), std::min(box.Top, r.Top), std::max(box.Right, r.Right),
                       std::max(box.Bottom, r.Bottom)};
                first = false;
            }
        } else {
            for (QWidget *c : selected) {
                const TRect r = WidgetRect(c);
                box = {std::min(box.Left, r.Left), std::min(box.Top, r.Top), std::max(box.Right, r.Right),
                       std::max(box.Bottom, r.Bottom)};
            }
        }
        DrawAlignmentLines(P, Covered, box, origin);
        return;
    }
    if (selected.size() >= 2) {
        const int g = FDesigner.GrabSize();
        QImage glyph;
        if (FDesigner.Options.UseGrabGlyphs && !FDesigner.Options.MultiGrabGlyph.isNull() && P) {
            glyph = FDesigner.Options.MultiGrabGlyph.convertToFormat(QImage::Format_ARGB32);
            // The comparison ignores alpha; matching pixels become 0, which is fully transparent
            // in ARGB32.
            const QRgb clear = ColorToQColor(FDesigner.Options.GrabsTransparentColor).rgb() & 0xFFFFFF;
            for (int y = 0; y < glyph.height(); ++y)
                for (int x = 0; x < glyph.width(); ++x)
                    if ((glyph.pixel(x, y) & 0xFFFFFF) == clear)
                        glyph.setPixel(x, y, 0);
        }
        // Worked out without the painter, so a refresh gets the same size: an 8x5 glyph with a
        // grab size of 6 reserves 8x6.
        const QSize markSize = FDesigner.Options.UseGrabGlyphs && !FDesigner.Options.MultiGrabGlyph.isNull()
                                   ? FDesigner.Options.MultiGrabGlyph.size().expandedTo(QSize(g, g))
                                   : QSize(g, g);
        for (QWidget *c : selected) {
            if (!c->parentWidget())
                continue;
            const QPoint o = c->mapTo(form, QPoint(0, 0));
            const int w = c->width(), h = c->height();
            // On a control smaller than the mark the offsets go negative: width 4 and grab size 6
            // give -2.
            for (QPoint corner : {QPoint(0, 0), QPoint(0, h - g), QPoint(w - g, 0), QPoint(w - g, h - g)}) {
                const QPoint at = o + corner;
                Covered += QRect(at, markSize);
                if (!P)
                    continue;
                if (!glyph.isNull())
                    P->drawImage(at, glyph);
                else
                    P->fillRect(QRect(at, QSize(g, g)), ColorToQColor(FDesigner.Options.MultiGrabFill));
            }
        }
    }
}

QRegion TDesignerOverlay::Frame(const QRect &R, int Width)
{
    // The margin allows for the pen and for drawRect reaching one pixel past the QRect. A
    // rectangle too small to have an inside counts whole.
    const QRect outer = R.adjusted(-Width, -Width, Width + 1, Width + 1);
    const QRect inner = R.adjusted(Width + 1, Width + 1, -Width - 1, -Width - 1);
    return inner.isValid() ? QRegion(outer).subtracted(QRegion(inner)) : QRegion(outer);
}

void TDesignerOverlay::Refresh()
{
    QRegion next;
    Draw(nullptr, next);
    update(FCovered.united(next));
    FCovered = next;
}

void TDesignerOverlay::DrawAlignmentLines(QPainter *P, QRegion &Covered, const TRect &Box, QPoint Origin)
{
    const TAlignmentLines &lines = FDesigner.Options.AlignmentLines;
    QWidget *current = FDesigner.Control();
    if (!lines.Any() || !current || !current->parentWidget())
        return;
    // With no handle held all four edges are compared; while sizing, only those the grabbed handle
    // moves.
    const bool moving = FDesigner.FGrabbed == TGrabPosition::gpNone;
    const TGrabPosition g = FDesigner.FGrabbed;
    std::vector<TRect> candidates;
    for (QObject *o : current->parentWidget()->children()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (!w || w->isHidden() || !FDesigner.IsValid(w) || FDesigner.IsGrabHandle(w) || w == this)
            continue;
        // These controls already make up Box and would match their own edges.
        if (FDesigner.DirectMoving() && FDesigner.IsSelected(w))
            continue;
        if (!dynamic_cast<TPageObjectControl *>(w) && !FDesigner.IsSelected(w))
            continue;
        candidates.push_back(WidgetRect(w));
    }
    const int pw = 1;
    if (P)
        P->setPen(QPen(ColorToQColor(FDesigner.Options.AlignmentColor), pw, Qt::DotLine));
    const auto line = [&](QPoint A, QPoint B) {
        Covered += QRect(A + Origin, B + Origin).normalized().adjusted(-pw, -pw, pw + 1, pw + 1);
        if (P)
            P->drawLine(A + Origin, B + Origin);
    };
    const auto vertical = [&](bool Enabled, auto Edge, int X) {
        if (!Enabled)
            return;
        // Only exactly equal edges count, and the line spans Box and every match: Box from 100 to
        // 140 and a match from 20 to 60 give 20 to 139.
        int top = Box.Top, bottom = Box.Bottom, hits = 0;
        for (const TRect &c : candidates)
            if (Edge(c) == Edge(Box)) {
                ++hits;
                top = std::min(top, c.Top);
                bottom = std::max(bottom, c.Bottom);
            }
        if (hits)
            line(QPoint(X, top), QPoint(X, bottom - 1));
    };
    const auto horizontal = [&](bool Enabled, auto Edge, int Y) {
        if (!Enabled)
            return;
        int left = Box.Left, right = Box.Right, hits = 0;
        for (const TRect &c : candidates)
            if (Edge(c) == Edge(Box)) {
                ++hits;
                left = std::min(left, c.Left);
                right = std::max(right, c.Right);
            }
        if (hits)
            line(QPoint(left, Y), QPoint(right - 1, Y));
    };
    // pw / 2 is 0 in whole numbers, so a left edge at 50 puts the line at 48, one pixel clear of
    // the box.
    vertical(
        lines.Left && (moving || IsLeftGrab(g)), [](const TRect &r) { return r.Left; },
        Box.Left - pw / 2 - 2);
    horizontal(
        lines.Top && (moving || IsTopGrab(g)), [](const TRect &r) { return r.Top; }, Box.Top - pw / 2 - 2);
    vertical(
        lines.Right && (moving || IsRightGrab(g)), [](const TRect &r) { return r.Right; },
        Box.Right + pw / 2 + 1);
    horizontal(
        lines.Bottom && (moving || IsBottomGrab(g)), [](const TRect &r) { return r.Bottom; },
        Box.Bottom + pw / 2 + 1);
}

} // namespace vtl
