// Picture operations of the imaging platform that the transitions draw with: block copies, halftone
// stretching, projective drawing and per-byte blends, on 32-bit frames (QImage::Format_RGB32). Every
// operation clips to both pictures, so callers may pass rectangles that reach outside.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QTransform>
#include <array>
#include <cstdint>
#include <limits>

namespace vtl {

// Copies srcRect of src to dst with its top-left corner at dstPos, pixel for pixel.
void CopyRect(QImage &dst, const QPoint &dstPos, const QImage &src, const QRect &srcRect);
// Copies the whole of src to dst at (0, 0) at src's own size.
void CopyWhole(QImage &dst, const QImage &src);
// Stretches srcRect of src into dstRect of dst with smooth (bilinear) resampling, straight from the
// rows of 32-bit frames; a rectangle of the same size is copied exactly. Empty rectangles draw nothing.
void StretchDraw(QImage &dst, const QRect &dstRect, const QImage &src, const QRect &srcRect);
// StretchDraw laid over what dstRect holds with weight / 1024 (the blend of BlendBytes); 1024 draws.
void StretchBlend(QImage &dst, const QRect &dstRect, const QImage &src, const QRect &srcRect, int weight);
// Which pixels besides the shape ProjectiveDraw fills with a background colour: a quadrilateral with
// two vertical sides the rest of the columns it spans, one with two horizontal sides the rest of the
// rows, so that faces drawn side by side need no background under them.
enum class TProjectiveFill : uint8_t
{
    None,
    Columns,
    Rows
};

// What ProjectiveDraw does besides drawing.
struct TProjectiveOptions
{
    // Under 1024 every drawn pixel is shaded towards ShadeColour:
    // (ShadeColour x (1024 - ShadeWeight) + pixel x ShadeWeight) >> 10.
    int ShadeWeight = 1024;
    QRgb ShadeColour = 0;
    TProjectiveFill Fill = TProjectiveFill::None;
    QRgb Background = 0;
    // A shape with two vertical sides is drawn (and its columns filled) only from FirstColumn to
    // LastColumn, mapped as the whole shape: the part another shape covers next is not drawn twice.
    int FirstColumn = 0;
    int LastColumn = std::numeric_limits<int>::max();
};
// Draws srcRect of src so that its top-left, top-right, bottom-right and bottom-left corners land on
// the four points given, with smooth resampling. A degenerate quadrilateral draws nothing. Shapes with
// two vertical or two horizontal sides (pages, cube faces) go through a scanline mapper.
void ProjectiveDraw(QImage &dst, const QImage &src, const QRect &srcRect,
                    const std::array<QPoint, 4> &corners, const TProjectiveOptions &options);
void ProjectiveDraw(QImage &dst, const QImage &src, const QRect &srcRect,
                    const std::array<QPoint, 4> &corners, int shadeWeight = 1024, QRgb shadeColour = 0);
// Draws srcRect of src (clipped to it) mapped into dst by transform (an affine mapping from src's
// coordinates), bilinear and clamped at the rectangle's edges: the pixels whose centres the mapped
// rectangle covers. A mapping that squeezes it to a line draws nothing.
// With a backdrop, the pixels of its Area that the mapped rectangle leaves uncovered are copied from its
// Picture (at the same place): the same frame as copying the area first, without writing the covered
// pixels twice.
struct TAffineBackdrop
{
    const QImage *Picture = nullptr;
    QRect Area;
};
void AffineDraw(QImage &dst, const QImage &src, const QRect &srcRect, const QTransform &transform,
                const TAffineBackdrop &backdrop = {});

// Who resamples the stretches, projective and affine drawings of 32-bit frames: our own fixed-point
// loops, or the platform's smooth painter (a reference for comparisons).
enum class TResampler : uint8_t
{
    Own,
    Platform
};
TResampler Resampler();
void SetResampler(TResampler resampler);
// Fills rect of dst (clipped) with one colour.
void FillRect(QImage &dst, const QRect &rect, QRgb colour);
// Lays colour over rect of dst with constant opacity opacity / 255.
void AlphaFillRect(QImage &dst, const QRect &rect, QRgb colour, int opacity);

// Per byte: dst = (a x (1024 - weight) + b x weight) >> 10, weight 0..1024. dst may be a or b.
void BlendBytes(uchar *dst, const uchar *a, const uchar *b, qsizetype count, int weight);
// The same per pixel, each with its own weight (0..1024): dst may be a or b.
void BlendPixels(QRgb *dst, const QRgb *a, const QRgb *b, const uint16_t *weights, int count);

// The picture as a Format_RGB32 frame of exactly width x height: converted when needed, placed at
// (0, 0) over background when its size differs.
QImage FramePicture(const QImage &picture, int width, int height, QRgb background);

} // namespace vtl
