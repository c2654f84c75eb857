// The single-pixel forms of the sampling loops (their leftover pixels), with internal linkage so that
// each instruction set's file has its own copy. The formulas are those of the vector lanes: a channel
// moves from a towards b by floor((b - a) x w2 / 512) for a weight w2 of 0 .. 512, and is shaded
// towards a colour by floor((c - colour) x k / 1024).
#pragma once

#include "render/TransitionSampling.h"

#include <cstdint>

namespace vtl::sampling {
namespace {

inline uint32_t PixelLerp(uint32_t a, uint32_t b, int w2, int shift)
{
    uint32_t out = 0;
    for (int s = 0; s < 32; s += 8) {
        const int ca = int((a >> s) & 0xff), cb = int((b >> s) & 0xff);
        out |= uint32_t(ca + (((cb - ca) * (1 << shift) * w2) >> 16)) << s;
    }
    return out;
}

// Weight 0 .. 512 of b.
inline uint32_t Lerp512(uint32_t a, uint32_t b, int w2)
{
    return PixelLerp(a, b, w2, 7);
}

// Weight 0 .. 1024 of b.
inline uint32_t Lerp1024(uint32_t a, uint32_t b, int w)
{
    return PixelLerp(a, b, w, 6);
}

template <bool Shaded, bool Over> inline void Finish(uint32_t *out, uint32_t pixel, const TTone &tone)
{
    if constexpr (Shaded)
        pixel = Lerp1024(tone.Colour, pixel, tone.Weight);
    if constexpr (Over)
        pixel = Lerp1024(*out, pixel, tone.Opacity);
    *out = pixel;
}

// The clamped 16.16 position p on a row whose last pixel is last (at least 1): the left pixel of the
// pair read and the weight of the right one. At the last pixel the pair is the one before it, with
// the whole weight on its right pixel.
inline void Locate(int32_t p, int32_t hi, int last, int &column, int &w2)
{
    p = p < 0 ? 0 : (p > hi ? hi : p);
    column = p >> 16;
    int f = (p >> 8) & 0xff;
    if (column >= last) {
        column = last - 1;
        f += 256;
    }
    w2 = f * 2;
}

template <bool Shaded, bool Over> inline void StretchPixel(const TRowStretch &r, int k, const TTone &tone)
{
    int c, w2;
    Locate(int32_t(uint32_t(r.Pos) + uint32_t(k) * uint32_t(r.Step)), r.Last << 16, r.Last, c, w2);
    Finish<Shaded, Over>(r.Out + k, Lerp512(r.Row[c], r.Row[c + 1], w2), tone);
}

template <bool Shaded, bool Over> inline void BlendPixel(const TRowBlend &r, int k, const TTone &tone)
{
    Finish<Shaded, Over>(r.Out + k, Lerp512(r.Row0[k], r.Row1[k], r.W2), tone);
}

template <bool Shaded> inline void ColumnPixel(const TColumnRow &r, int k, const TTone &tone)
{
    int32_t p = int32_t(uint32_t(r.Start[k]) + uint32_t(r.Y - r.FirstRow[k]) * uint32_t(r.Step[k]));
    p = p < r.Lo ? r.Lo : (p > r.Hi ? r.Hi : p);
    const auto *pair = reinterpret_cast<const uint32_t *>(r.Bits + (p >> 16) * r.Stride + r.Offset[k]);
    Finish<Shaded, false>(r.Out + k, Lerp512(pair[0], pair[1], r.Weight[k]), tone);
}

inline void AffinePixel(const TAffineRow &r, int k)
{
    int c, r0, wx, wy;
    Locate(int32_t(uint32_t(r.U) + uint32_t(k) * uint32_t(r.DU)), r.MaxU, r.MaxU >> 16, c, wx);
    Locate(int32_t(uint32_t(r.V) + uint32_t(k) * uint32_t(r.DV)), r.MaxV, r.MaxV >> 16, r0, wy);
    const auto *top = reinterpret_cast<const uint32_t *>(r.Bits + r0 * r.Stride) + c;
    const auto *bottom = reinterpret_cast<const uint32_t *>(r.Bits + (r0 + 1) * r.Stride) + c;
    r.Out[k] = Lerp512(Lerp512(top[0], bottom[0], wy), Lerp512(top[1], bottom[1], wy), wx);
}

} // namespace
} // namespace vtl::sampling
