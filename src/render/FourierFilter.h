// Frequency filtering of a picture: each colour channel's two-dimensional Fourier transform is
// multiplied by a mask that keeps or removes details by their size, then transformed back. Sizes are
// periods in pixels of the picture the filter is made for; Scaled gives the same filter for a copy of
// that picture at another scale (the effects dialog's preview).
#pragma once

#include <QImage>
#include <QSize>

namespace vtl {

enum class TFFTFilterKind
{
    None,
    LowPass,  // keeps details of SmallDetail pixels and more: the picture is smoothed
    HighPass, // keeps details of LargeDetail pixels and less, and the mean brightness
    BandStop, // removes details from SmallDetail to LargeDetail pixels (a pattern of that size)
    BandPass, // keeps details from SmallDetail to LargeDetail pixels, and the mean brightness
};

struct TFFTFilter
{
    TFFTFilterKind Kind = TFFTFilterKind::None;
    double SmallDetail = 4;  // pixels, at least 2 (the finest detail a picture holds)
    double LargeDetail = 16; // pixels

    [[nodiscard]] bool IsIdentity() const { return Kind == TFFTFilterKind::None; }
    // The filter for the picture scaled by scale (detail sizes follow the pixels).
    [[nodiscard]] TFFTFilter Scaled(double scale) const;
    // How much of a wave of that frequency (cycles per pixel, 0 the mean) passes: 0..1. The mask's
    // edges are soft, so that a cut makes no ripples around edges.
    [[nodiscard]] double Gain(double frequency) const;
    bool operator==(const TFFTFilter &) const = default;
};

// A picture too large for the memory the transform needs is left as it is.
void ApplyFFTFilter(QImage &picture, const TFFTFilter &filter);

// The picture's spectrum as the FFT page shows it: the logarithm of the brightness's transform, the
// mean in the middle and the finest details at the edges (size x size square, both directions up to
// half a cycle per pixel), the parts that filter removes darkened and tinted blue.
[[nodiscard]] QImage FFTSpectrumPicture(const QImage &picture, const TFFTFilter &filter, int size);

} // namespace vtl
