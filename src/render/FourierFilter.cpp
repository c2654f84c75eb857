#include "render/FourierFilter.h"

#include "render/PictureFilters.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <numbers>
#include <vector>

namespace vtl {

namespace {

// The soft edge of a cut: a wave passes fully below cutoff / SoftEdge and not at all above
// cutoff x SoftEdge.
constexpr double SoftEdge = 1.2;

// Trivial, so that a large buffer of them is not filled before it is written.
struct TComplex
{
    float Re;
    float Im;
};

TComplex Add(TComplex a, TComplex b)
{
    return {a.Re + b.Re, a.Im + b.Im};
}
TComplex Sub(TComplex a, TComplex b)
{
    return {a.Re - b.Re, a.Im - b.Im};
}
TComplex Mul(TComplex a, TComplex b)
{
    return {a.Re * b.Re - a.Im * b.Im, a.Re * b.Im + a.Im * b.Re};
}
// The factor of the inverse transform (sign -1) is the conjugate.
TComplex Conj(TComplex w, float sign)
{
    return {w.Re, w.Im * sign};
}

int PaddedSize(int n)
{
    // A little room at least, in which the far edges are joined smoothly (the transform sees the
    // picture repeated without end).
    const int wanted = n + std::min(n, 16);
    int size = 1;
    while (size < wanted)
        size <<= 1;
    return size;
}

// Radix-2 transform of one length; the twiddle factors and the bit-reversed order are made once.
class TFFTPlan
{
public:
    explicit TFFTPlan(int n)
        : FSize(n)
        , FTwiddle(size_t(std::max(1, n / 2)))
        , FReverse(size_t(n))
    {
        for (int k = 0; k < n / 2; ++k) {
            const double angle = -2.0 * std::numbers::pi * k / n;
            FTwiddle[size_t(k)] = {float(std::cos(angle)), float(std::sin(angle))};
        }
        int bits = 0;
        while ((1 << bits) < n)
            ++bits;
        for (int i = 0; i < n; ++i) {
            int r = 0;
            for (int b = 0; b < bits; ++b)
                r |= ((i >> b) & 1) << (bits - 1 - b);
            FReverse[size_t(i)] = r;
        }
    }

    // In place; the inverse is not divided by the length.
    void Transform(TComplex *a, bool inverse) const
    {
        const int n = FSize;
        for (int i = 0; i < n; ++i) {
            const int j = FReverse[size_t(i)];
            if (i < j)
                std::swap(a[i], a[j]);
        }
        // The first stage's factors are all 1.
        for (int i = 0; i + 1 < n; i += 2) {
            const TComplex u = a[i], v = a[i + 1];
            a[i] = {u.Re + v.Re, u.Im + v.Im};
            a[i + 1] = {u.Re - v.Re, u.Im - v.Im};
        }
        const float sign = inverse ? -1.0f : 1.0f;
        int half = 2;
        // Two stages at a time while two remain: one pass over the data, three products per four values.
        for (; half * 2 < n; half *= 4) {
            const int step1 = n / (2 * half), step2 = n / (4 * half);
            for (int i = 0; i < n; i += 4 * half)
                for (int j = 0; j < half; ++j) {
                    const TComplex w1 = Conj(FTwiddle[size_t(j * step1)], sign);
                    const TComplex w2 = Conj(FTwiddle[size_t(j * step2)], sign);
                    TComplex *p = a + i + j;
                    const TComplex t1 = Mul(p[half], w1), t3 = Mul(p[3 * half], w1);
                    const TComplex b0 = Add(p[0], t1), b1 = Sub(p[0], t1);
                    const TComplex b2 = Add(p[2 * half], t3), b3 = Sub(p[2 * half], t3);
                    const TComplex u2 = Mul(b2, w2);
                    // The second pair's factor is w2 turned by a quarter (-i forward, +i inverse).
                    const TComplex v3 = Mul(b3, w2);
                    const TComplex u3 = {sign * v3.Im, -sign * v3.Re};
                    p[0] = Add(b0, u2);
                    p[2 * half] = Sub(b0, u2);
                    p[half] = Add(b1, u3);
                    p[3 * half] = Sub(b1, u3);
                }
        }
        // A last single stage when their number was odd.
        if (half < n) {
            const int step = n / (2 * half);
            for (int i = 0; i < n; i += 2 * half)
                for (int j = 0; j < half; ++j) {
                    const TComplex t = Mul(a[i + j + half], Conj(FTwiddle[size_t(j * step)], sign));
                    a[i + j + half] = Sub(a[i + j], t);
                    a[i + j] = Add(a[i + j], t);
                }
        }
    }

private:
    int FSize;
    std::vector<TComplex> FTwiddle;
    std::vector<int> FReverse;
};

// The frequency (cycles per pixel, signed) of index k of a transform of length n.
double Frequency(int k, int n)
{
    return double(k <= n / 2 ? k : k - n) / n;
}

// A picture's channels in the frequency domain. Two real channels travel together as the real and
// imaginary parts of one transform: a mask that is real and the same for opposite frequencies filters
// both at once without mixing them.
class TSpectrum
{
public:
    TSpectrum(int width, int height)
        : FWidth(width)
        , FHeight(height)
        , FNx(PaddedSize(width))
        , FNy(PaddedSize(height))
        , FRows(FNx)
        , FColumns(FNy)
        , FData(std::make_unique_for_overwrite<TComplex[]>(size_t(FNx) * size_t(FNy)))
    {}

    int Nx() const { return FNx; }
    int Ny() const { return FNy; }
    TComplex *Row(int y) { return FData.get() + size_t(y) * size_t(FNx); }

    // load(y, row) fills the picture's part of row y (FWidth values); then the whole transform.
    template <typename Load> void Forward(Load &&load, bool parallel)
    {
#pragma omp parallel for schedule(static) if (parallel)
        for (int y = 0; y < FHeight; ++y) {
            TComplex *row = Row(y);
            load(y, row);
            PadLine(row, 1, FWidth, FNx);
            FRows.Transform(row, false);
        }
        // The padding rows mix two picture rows; the row transform is linear, so they are mixed after it.
#pragma omp parallel for schedule(static) if (parallel)
        for (int y = FHeight; y < FNy; ++y) {
            const int d1 = y - FHeight + 1, d2 = FNy - y;
            const TComplex *a = Row(std::max(FHeight - d1, 0));
            const TComplex *b = Row(std::min(d2 - 1, FHeight - 1));
            const float wa = float(d2) / float(d1 + d2), wb = float(d1) / float(d1 + d2);
            TComplex *row = Row(y);
            for (int x = 0; x < FNx; ++x)
                row[x] = {a[x].Re * wa + b[x].Re * wb, a[x].Im * wa + b[x].Im * wb};
        }
    }

    // Each column transformed, multiplied by gain (cycles per pixel across and down) and, with
    // inverse, transformed back; the picture's rows then back too, handed to store(y, row) scaled.
    template <typename Gain, typename Store> void Filter(Gain &&gain, Store &&store, bool parallel)
    {
        const int block = std::min(8, FNx);
#pragma omp parallel if (parallel)
        {
            std::vector<TComplex> columns(size_t(FNy) * size_t(block));
#pragma omp for schedule(static)
            for (int bx = 0; bx < FNx; bx += block) {
                for (int y = 0; y < FNy; ++y) {
                    const TComplex *row = Row(y) + bx;
                    for (int c = 0; c < block; ++c)
                        columns[size_t(c) * size_t(FNy) + size_t(y)] = row[c];
                }
                for (int c = 0; c < block; ++c) {
                    TComplex *column = columns.data() + size_t(c) * size_t(FNy);
                    FColumns.Transform(column, false);
                    const double fx = Frequency(bx + c, FNx);
                    for (int y = 0; y < FNy; ++y) {
                        const auto g = float(gain(fx, Frequency(y, FNy)));
                        column[y] = {column[y].Re * g, column[y].Im * g};
                    }
                    FColumns.Transform(column, true);
                }
                for (int y = 0; y < FHeight; ++y) {
                    TComplex *row = Row(y) + bx;
                    for (int c = 0; c < block; ++c)
                        row[c] = columns[size_t(c) * size_t(FNy) + size_t(y)];
                }
            }
        }
        const float scale = 1.0f / (float(FNx) * float(FNy));
#pragma omp parallel for schedule(static) if (parallel)
        for (int y = 0; y < FHeight; ++y) {
            TComplex *row = Row(y);
            FRows.Transform(row, true);
            for (int x = 0; x < FWidth; ++x)
                row[x] = {row[x].Re * scale, row[x].Im * scale};
            store(y, row);
        }
    }

    // Only the forward transform of the columns (for showing the spectrum).
    void ForwardColumns()
    {
        std::vector<TComplex> column(static_cast<size_t>(FNy));
        for (int x = 0; x < FNx; ++x) {
            for (int y = 0; y < FNy; ++y)
                column[size_t(y)] = Row(y)[x];
            FColumns.Transform(column.data(), false);
            for (int y = 0; y < FNy; ++y)
                Row(y)[x] = column[size_t(y)];
        }
    }

private:
    // Fills line[size..padded) so that the line runs smoothly from its last value round to its first:
    // each padding value mixes the mirror images of both ends, weighted by nearness.
    static void PadLine(TComplex *line, int stride, int size, int padded)
    {
        for (int x = size; x < padded; ++x) {
            const int d1 = x - size + 1, d2 = padded - x;
            const TComplex a = line[size_t(std::max(size - d1, 0)) * size_t(stride)];
            const TComplex b = line[size_t(std::min(d2 - 1, size - 1)) * size_t(stride)];
            const float wa = float(d2) / float(d1 + d2), wb = float(d1) / float(d1 + d2);
            line[size_t(x) * size_t(stride)] = {a.Re * wa + b.Re * wb, a.Im * wa + b.Im * wb};
        }
    }

    int FWidth;
    int FHeight;
    int FNx;
    int FNy;
    TFFTPlan FRows;
    TFFTPlan FColumns;
    std::unique_ptr<TComplex[]> FData;
};

int ToByte(float v)
{
    return static_cast<int>(std::clamp(v, 0.0f, 255.0f) + 0.5f);
}

// 1 well below cutoff, 0 well above, a smooth step between.
double Pass(double frequency, double cutoff)
{
    const double low = cutoff / SoftEdge, high = cutoff * SoftEdge;
    if (frequency <= low)
        return 1.0;
    if (frequency >= high)
        return 0.0;
    const double t = (frequency - low) / (high - low);
    return 1.0 - t * t * (3.0 - 2.0 * t);
}

} // namespace

TFFTFilter TFFTFilter::Scaled(double scale) const
{
    TFFTFilter scaled = *this;
    scaled.SmallDetail *= scale;
    scaled.LargeDetail *= scale;
    return scaled;
}

double TFFTFilter::Gain(double frequency) const
{
    // A detail of n pixels is a wave of 1 / n cycles per pixel.
    const double small = 1.0 / std::max(SmallDetail, 1e-6);
    const double large = 1.0 / std::max(LargeDetail, 1e-6);
    const double high = std::max(small, large), low = std::min(small, large);
    const bool mean = frequency <= 0.0;
    switch (Kind) {
    case TFFTFilterKind::None:
        return 1.0;
    case TFFTFilterKind::LowPass:
        return Pass(frequency, small);
    case TFFTFilterKind::HighPass:
        return mean ? 1.0 : 1.0 - Pass(frequency, large);
    case TFFTFilterKind::BandStop:
        return 1.0 - (Pass(frequency, high) - Pass(frequency, low));
    case TFFTFilterKind::BandPass:
        return mean ? 1.0 : Pass(frequency, high) - Pass(frequency, low);
    }
    return 1.0;
}

void ApplyFFTFilter(QImage &picture, const TFFTFilter &filter)
{
    if (filter.IsIdentity() || picture.isNull())
        return;
    MakeRGB32(picture);
    const int w = picture.width(), h = picture.height();
    const bool parallel = qint64(w) * h >= 256 * 1024;
    static_cast<void>(picture.bits()); // detached before the threads write into its lines
    std::unique_ptr<TSpectrum> made;
    try {
        made = std::make_unique<TSpectrum>(w, h);
    } catch (const std::bad_alloc &) {
        return; // a picture too large for the memory stays as it is, like any other failed effect
    }
    TSpectrum &spectrum = *made;
    const auto gain = [&filter](double fx, double fy) { return filter.Gain(std::sqrt(fx * fx + fy * fy)); };
    // Red and green together, then blue.
    for (const bool redGreen : {true, false}) {
        spectrum.Forward(
            [&](int y, TComplex *row) {
                const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
                for (int x = 0; x < w; ++x)
                    row[x] = redGreen ? TComplex{float(qRed(line[x])), float(qGreen(line[x]))}
                                      : TComplex{float(qBlue(line[x])), 0.0f};
            },
            parallel);
        spectrum.Filter(
            gain,
            [&](int y, const TComplex *row) {
                auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
                for (int x = 0; x < w; ++x) {
                    const QRgb p = line[x];
                    line[x] = redGreen ? qRgba(ToByte(row[x].Re), ToByte(row[x].Im), qBlue(p), qAlpha(p))
                                       : qRgba(qRed(p), qGreen(p), ToByte(row[x].Re), qAlpha(p));
                }
            },
            parallel);
    }
}

QImage FFTSpectrumPicture(const QImage &picture, const TFFTFilter &filter, int size)
{
    if (picture.isNull() || size <= 0)
        return {};
    const QImage source = picture.convertToFormat(QImage::Format_RGB32);
    const int w = source.width(), h = source.height();
    TSpectrum spectrum(w, h);
    spectrum.Forward(
        [&](int y, TComplex *row) {
            const auto *line = reinterpret_cast<const QRgb *>(source.constScanLine(y));
            for (int x = 0; x < w; ++x)
                row[x] = {float(qGray(line[x])), 0.0f};
        },
        false);
    spectrum.ForwardColumns();
    const int nx = spectrum.Nx(), ny = spectrum.Ny();
    std::vector<float> level(size_t(nx) * size_t(ny));
    float top = 0;
    for (int y = 0; y < ny; ++y)
        for (int x = 0; x < nx; ++x) {
            const TComplex c = spectrum.Row(y)[x];
            const float v = std::log1p(std::hypot(c.Re, c.Im));
            level[size_t(y) * size_t(nx) + size_t(x)] = v;
            if (x != 0 || y != 0) // the mean alone would outshine everything
                top = std::max(top, v);
        }
    // Each place shows the nearest frequency, or the strongest of those that fall on it, so that a
    // narrow peak is not lost when the spectrum is shown smaller than it is.
    std::vector<float> shown(size_t(size) * size_t(size));
    const auto place = [size](int k, int n) {
        return std::clamp(static_cast<int>(std::floor((Frequency(k, n) + 0.5) * size)), 0, size - 1);
    };
    for (int j = 0; j < size; ++j) {
        const int ky = (static_cast<int>(std::lround(((j + 0.5) / size - 0.5) * ny)) + ny) % ny;
        for (int i = 0; i < size; ++i) {
            const int kx = (static_cast<int>(std::lround(((i + 0.5) / size - 0.5) * nx)) + nx) % nx;
            shown[size_t(j) * size_t(size) + size_t(i)] = level[size_t(ky) * size_t(nx) + size_t(kx)];
        }
    }
    for (int ky = 0; ky < ny; ++ky) {
        const int j = place(ky, ny);
        for (int kx = 0; kx < nx; ++kx) {
            float &v = shown[size_t(j) * size_t(size) + size_t(place(kx, nx))];
            v = std::max(v, level[size_t(ky) * size_t(nx) + size_t(kx)]);
        }
    }
    QImage out(size, size, QImage::Format_RGB32);
    for (int j = 0; j < size; ++j) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(j));
        const double fy = (j + 0.5) / size - 0.5;
        for (int i = 0; i < size; ++i) {
            const double fx = (i + 0.5) / size - 0.5;
            const float v =
                top > 0 ? std::min(1.0f, shown[size_t(j) * size_t(size) + size_t(i)] / top) : 0.0f;
            const auto g = float(filter.Gain(std::hypot(fx, fy)));
            const float grey = 255.0f * v * (0.3f + 0.7f * g);
            line[i] = qRgb(ToByte(grey), ToByte(grey), ToByte(grey + (1.0f - g) * 110.0f));
        }
    }
    return out;
}

} // namespace vtl
