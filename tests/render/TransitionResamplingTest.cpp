// The transitions that stretch, turn or bend a picture resample it with our own fixed-point loops:
// they draw the same pixels with either instruction set, and stay within a few levels of the
// platform's smooth painter, which is the straightforward reference.
#include "TransitionTestPictures.h"
#include "render/TransitionDrawing.h"
#include "render/TransitionEffects.h"
#include "render/TransitionSampling.h"

#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace vtl {
namespace {

// The types drawn through the resampling loops.
std::vector<TIETransitionType> ResampledTypes()
{
    std::vector<TIETransitionType> types;
    auto range = [&](int from, int to) {
        for (int t = from; t <= to; ++t)
            types.push_back(TIETransitionType(t));
    };
    range(iettCenterZoom1, iettExpandOutFromVerticalCenter); // 29 .. 48: expands and zooms
    range(iettBuildUpFromLeft, iettUnrollFromBottom);        // 57 .. 64
    range(iettShrinkToTopLeft, iettShrinkToCenter);          // 69 .. 73
    types.push_back(iettQuartersExpandToCenter);
    range(iettPushAndSqueezeLeft, iettPushAndSqueezeDown); // 155 .. 158
    range(iettPageFlip, iettReversePageFlip2);             // 186 .. 189
    range(iettCubeRotateFromLeft, iettCubeRotateFromBottom);
    range(iettAngledTwistIn, iettMultipleAngledTwistOut);
    range(iettCubeRotateFromLeft2, iettCubeRotateFromBottom2);
    return types;
}

constexpr int Steps[] = {1, 103, 256, 400, 512, 640, 777, 1000};

// A smooth picture without seams: neighbouring pixels differ by a level or two, so that two good resamplers
// agree closely wherever both draw.
QImage Smooth(int w, int h, int seed)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            row[x] = qRgb(x * 200 / (w - 1) + seed * 20, y * 200 / (h - 1) + seed * 25,
                          255 - (x + y) * 200 / (w + h - 2) - seed * 15);
    }
    return image;
}

// The frames of one type at the steps, one after the other as a video draws them.
std::vector<QImage> Frames(TIETransitionType type, const QImage &from, const QImage &to, bool alternative)
{
    AlternativeTransitions = alternative;
    TIETransitionEffects engine;
    engine.Transition = type;
    engine.BackgroundColor = QColor(20, 40, 200);
    engine.PrepareBitmaps(from, to);
    std::vector<QImage> frames;
    QImage frame;
    for (int step : Steps) {
        engine.CreateFrameAtStep(frame, step);
        frames.push_back(frame.copy());
    }
    AlternativeTransitions = false;
    return frames;
}

struct TRestore
{
    TSamplingIsa Isa = SamplingIsa();
    ~TRestore()
    {
        (void)SetSamplingIsa(Isa);
        SetResampler(TResampler::Own);
        AlternativeTransitions = false;
    }
};

TEST(TransitionResampling, BothInstructionSetsDrawTheSamePixels)
{
    TRestore restore;
    if (!SetSamplingIsa(TSamplingIsa::Avx2))
        GTEST_SKIP() << "the processor has no AVX2";
    // Odd sizes leave pixels over after the vector loops; the detailed pictures show any difference.
    const QImage from = test::SeededPicture(203, 117, 1), to = test::SeededPicture(203, 117, 2);
    for (TIETransitionType type : ResampledTypes())
        for (bool alternative : {false, true}) {
            ASSERT_TRUE(SetSamplingIsa(TSamplingIsa::Avx2));
            const std::vector<QImage> wide = Frames(type, from, to, alternative);
            ASSERT_TRUE(SetSamplingIsa(TSamplingIsa::Sse2));
            const std::vector<QImage> narrow = Frames(type, from, to, alternative);
            for (size_t i = 0; i < wide.size(); ++i)
                ASSERT_EQ(wide[i], narrow[i])
                    << "type " << type << " step " << Steps[i] << " alternative " << alternative;
        }
}

// The row stretch of each set gives the same pixels for steps on both sides of two pixels (where the
// wide loop changes how it reads), from positions before the row to past its end and with each tone;
// the row is exactly as long as its last pixel asks, so that a read past it shows.
TEST(TransitionResampling, BothInstructionSetsStretchRowsAlike)
{
    TRestore restore;
    if (!SetSamplingIsa(TSamplingIsa::Avx2))
        GTEST_SKIP() << "the processor has no AVX2";
    const QImage picture = test::SeededPicture(61, 1, 3);
    const int last = picture.width() - 1;
    const std::vector<uint32_t> row(reinterpret_cast<const uint32_t *>(picture.constScanLine(0)),
                                    reinterpret_cast<const uint32_t *>(picture.constScanLine(0)) + last + 1);
    const int32_t steps[] = {0, 1, 0x8000, 0x10000, 0x18001, 0x1ffff, 0x20000, 0x20001, 0x20100, 0x30000};
    const sampling::TTone tones[] = {
        {}, {0xff102030u, 700, 1024}, {0xff102030u, 1024, 300}, {0xff405060u, 333, 900}};
    // Starts from before the row to its last pixel, on every half pixel and just before it.
    for (int32_t step : steps)
        for (int32_t half = -0x50000; half <= (last << 16); half += 0x8000)
            for (const int32_t start : {half, half - 1})
                for (const sampling::TTone &tone : tones)
                    for (int n : {7, 8, 29, 64}) {
                        std::vector<uint32_t> wide(size_t(n), 0xff808080u), narrow = wide;
                        sampling::Avx2Kernels().Stretch({wide.data(), row.data(), n, start, step, last},
                                                        tone);
                        sampling::Sse2Kernels().Stretch({narrow.data(), row.data(), n, start, step, last},
                                                        tone);
                        ASSERT_EQ(wide, narrow) << "step " << step << " start " << start << " n " << n
                                                << " shade " << tone.Weight << " opacity " << tone.Opacity;
                    }
}

// A stretch that the frame's edge cuts off reads its source only as far as the drawn pixels reach,
// with either set: drawn on a thread of its own, whose work rows are only as long as this drawing needs,
// so that a read past what the drawing prepared shows.
TEST(TransitionResampling, AStretchCutOffByTheFrameReadsOnlyWhatItDraws)
{
    TRestore restore;
    const QImage src = test::SeededPicture(300, 10, 1);
    auto draw = [&](TSamplingIsa isa) {
        QImage frame(100, 20, QImage::Format_RGB32);
        frame.fill(qRgb(0, 0, 0));
        std::thread([&] {
            if (SetSamplingIsa(isa))
                StretchDraw(frame, QRect(-50, 0, 400, 17), src, src.rect());
        }).join();
        return frame;
    };
    const QImage narrow = draw(TSamplingIsa::Sse2);
    if (!SetSamplingIsa(TSamplingIsa::Avx2))
        GTEST_SKIP() << "the processor has no AVX2";
    EXPECT_EQ(draw(TSamplingIsa::Avx2), narrow);
}

// FNV-1a over the pixels of a frame (its visible bytes, row by row).
uint64_t FrameChecksum(const QImage &frame)
{
    uint64_t hash = 14695981039346656037ull;
    for (int y = 0; y < frame.height(); ++y) {
        const uchar *row = frame.constScanLine(y);
        for (qsizetype i = 0; i < qsizetype(frame.width()) * 4; ++i)
            hash = (hash ^ row[i]) * 1099511628211ull;
    }
    return hash;
}

// A type's frames at the steps, at one size and look, as checksums.
struct TChecksumCase
{
    TIETransitionType Type;
    QSize Size;
    bool Alternative;
    uint64_t Checksums[std::size(Steps)];
};

// Every case draws its frames exactly, whichever loops draw them.
template <size_t N> void ExpectChecksums(const TChecksumCase (&cases)[N])
{
    for (TSamplingIsa isa : {TSamplingIsa::Sse2, TSamplingIsa::Avx2}) {
        if (!SetSamplingIsa(isa))
            continue;
        for (const TChecksumCase &c : cases) {
            const QImage from = test::SeededPicture(c.Size.width(), c.Size.height(), 1);
            const QImage to = test::SeededPicture(c.Size.width(), c.Size.height(), 2);
            const std::vector<QImage> frames = Frames(c.Type, from, to, c.Alternative);
            for (size_t i = 0; i < frames.size(); ++i)
                EXPECT_EQ(FrameChecksum(frames[i]), c.Checksums[i])
                    << "type " << c.Type << " size " << c.Size.width() << " alternative " << c.Alternative
                    << " step " << Steps[i] << " isa " << int(isa);
        }
    }
}

// The twists of many cells keep their exact pixels whichever loops draw them: checksums of frames at
// two sizes (one odd, with pixels over after the vector loops) and several steps.
TEST(TransitionResampling, MultipleTwistsKeepTheirExactFrames)
{
    TRestore restore;
    const TChecksumCase cases[] = {
        {iettMultipleAngledTwistIn,
         {203, 117},
         false,
         {3867043314415371436ull, 17436471846376561561ull, 12587400654113507539ull, 1400222962519502834ull,
          4014397373539425288ull, 8977986038499728944ull, 10463923264952615864ull, 12384575446231560934ull}},
        {iettMultipleAngledTwistIn,
         {720, 576},
         false,
         {826166662364749312ull, 2629037761952705927ull, 12681079369200512711ull, 17071622183254135437ull,
          6448880087360690627ull, 6015506426066924790ull, 9058223035098918075ull, 3847378505119095214ull}},
        {iettMultipleAngledTwistOut,
         {203, 117},
         false,
         {12390743780187203557ull, 9530628530242078502ull, 12683170885394665331ull, 1505142456934947887ull,
          11177323493345261183ull, 2135697843945301253ull, 248290423375853764ull, 657194970904167933ull}},
        {iettMultipleAngledTwistOut,
         {720, 576},
         false,
         {2423642961863719589ull, 10380423480272205906ull, 15137375947251234262ull, 12848321315185082144ull,
          17920139411149124238ull, 12628913345260347613ull, 15709553238315501968ull, 1296385400262761504ull}},
    };
    ExpectChecksums(cases);
}

// The cube rotates from the top and the bottom, whose faces are stretched along their rows, keep their
// exact pixels whichever loops draw them, shaded and in the alternative look.
TEST(TransitionResampling, VerticalCubeRotatesKeepTheirExactFrames)
{
    TRestore restore;
    const TChecksumCase cases[] = {
        {iettCubeRotateFromTop2,
         {203, 117},
         false,
         {1490915129221178531ull, 13788597244946268338ull, 6714697934490129750ull, 6771373620282945105ull,
          350840567385314730ull, 2625373710319601302ull, 14804174718656835022ull, 6131382121589137720ull}},
        {iettCubeRotateFromTop2,
         {720, 576},
         false,
         {18170044358463542137ull, 8123188779913430250ull, 14512366864020353695ull, 1274088581058861107ull,
          5460443407550633145ull, 8645665037563850698ull, 10671062400458268202ull, 16862149575642089164ull}},
        {iettCubeRotateFromTop2,
         {720, 576},
         true,
         {8140878508997015245ull, 6078253818187390482ull, 15883101251670076939ull, 17327074185319563240ull,
          16815527093827061973ull, 11630966216580848989ull, 5829937158998064585ull, 11398954694621293597ull}},
        {iettCubeRotateFromBottom2,
         {203, 117},
         false,
         {1490915129221178531ull, 15271807317694729357ull, 9544439073246396775ull, 9033311337838072620ull,
          13148678105045019206ull, 2792370773602410381ull, 12386687362239893270ull, 27905287768036017ull}},
        {iettCubeRotateFromBottom2,
         {720, 576},
         false,
         {2707877915882203745ull, 12815409750268221935ull, 4985025881341918371ull, 10583922876471147187ull,
          9349623779994903695ull, 16565938735679427831ull, 946420918645467009ull, 13667836687645040954ull}},
        {iettCubeRotateFromBottom2,
         {720, 576},
         true,
         {17700383123900157666ull, 14726589547712159141ull, 13282897472405779043ull, 859321377131774245ull,
          53059619464275678ull, 11502058255800638451ull, 4649372569306442322ull, 816945616819377378ull}},
    };
    ExpectChecksums(cases);
}

// The 3D page flips and the cube rotates from the left and the right, whose pages and faces are mapped
// column by column, keep their exact pixels whichever loops draw them, shaded and in the alternative look.
TEST(TransitionResampling, PagesAndSideFacesKeepTheirExactFrames)
{
    TRestore restore;
    const TChecksumCase cases[] = {
        {iettPageFlip2,
         {203, 117},
         false,
         {15274374493435095375ull, 16627038262629352815ull, 10999722251960741659ull, 18318176592420332042ull,
          8802474126722814141ull, 14503993197879495571ull, 12879629857791628147ull, 6409287501438095876ull}},
        {iettPageFlip2,
         {720, 576},
         false,
         {13258798724291132654ull, 14567160792122285962ull, 6147373995905451804ull, 556227348386494770ull,
          13586227038207788307ull, 3379500577290328690ull, 13686457955962173144ull, 6612906396121044164ull}},
        {iettPageFlip2,
         {720, 576},
         true,
         {13258798724291132654ull, 6568875711404918284ull, 17712897283282254128ull, 212554811048310840ull,
          15844314272263918979ull, 4161614798117600209ull, 13121183998840046234ull, 13472374233462321822ull}},
        {iettReversePageFlip2,
         {203, 117},
         false,
         {9108460391381569652ull, 10766274938394461934ull, 4210196060208501291ull, 11715008188500951691ull,
          10603856535225871605ull, 10644106193505343087ull, 3019743426111745189ull, 14214812691243181563ull}},
        {iettReversePageFlip2,
         {720, 576},
         false,
         {15811633699990263884ull, 10675588758265751082ull, 4297254834639687583ull, 11990090914911675890ull,
          6696336667932174614ull, 16033913534637493188ull, 17814446209594144931ull, 13498722253208968071ull}},
        {iettReversePageFlip2,
         {720, 576},
         true,
         {15811633699990263884ull, 12040542710758585471ull, 14401193596628982209ull, 14661904469933653316ull,
          65825868354586190ull, 7715834629195826308ull, 9694497360469868068ull, 12503637420557164660ull}},
        {iettCubeRotateFromLeft2,
         {203, 117},
         false,
         {1490915129221178531ull, 3670337562111891408ull, 3175364653293419009ull, 17045065783638106609ull,
          6589384166631837159ull, 17498942267347578225ull, 6461147790660661897ull, 10845723447005211247ull}},
        {iettCubeRotateFromLeft2,
         {720, 576},
         false,
         {10624392325499657514ull, 9345341217050793826ull, 11264802058654669712ull, 4726589641519532472ull,
          13138303890265651182ull, 17415091347774698920ull, 10891667353827915736ull, 2725289489300472554ull}},
        {iettCubeRotateFromLeft2,
         {720, 576},
         true,
         {7089224401907963711ull, 7929125403843036071ull, 7215829114268114702ull, 13858205564171674273ull,
          2822284244713429167ull, 10649852937466007851ull, 4493004958825610899ull, 15069216149060142175ull}},
        {iettCubeRotateFromRight2,
         {203, 117},
         false,
         {1490915129221178531ull, 10840015959247879041ull, 2371680593571426202ull, 4485677880709889936ull,
          11295398537126107844ull, 17493653543400893222ull, 15212206337261394505ull,
          17866064327835391644ull}},
        {iettCubeRotateFromRight2,
         {720, 576},
         false,
         {18251708144169479263ull, 5103149518061234150ull, 10589984926528322348ull, 13285999859627574243ull,
          12619063736551973825ull, 10471389836483734387ull, 16708185862653648366ull, 8030054465261903041ull}},
        {iettCubeRotateFromRight2,
         {720, 576},
         true,
         {17589416269192176479ull, 1924888029220395178ull, 129182459801003130ull, 1914399690267140914ull,
          2859254500891015396ull, 8880620622974994109ull, 12848557146915394865ull, 6424643471017413795ull}},
    };
    ExpectChecksums(cases);
}

// The twists of the whole picture keep their exact pixels whichever loops draw them.
TEST(TransitionResampling, TwistsKeepTheirExactFrames)
{
    TRestore restore;
    const TChecksumCase cases[] = {
        {iettAngledTwistIn,
         {203, 117},
         false,
         {3742105539323866950ull, 13513371025687417399ull, 13023589979355129078ull, 17341660832609908100ull,
          14430880216061536086ull, 8106125905226914021ull, 16607530113085455331ull, 10113887768482490344ull}},
        {iettAngledTwistIn,
         {720, 576},
         false,
         {2423642961863719589ull, 17385472986596067653ull, 4058110967176723589ull, 15731024712695006888ull,
          373308065732264136ull, 13935627834621832150ull, 706031598173697464ull, 888021980353329755ull}},
        {iettAngledTwistOut,
         {203, 117},
         false,
         {1490915129221178531ull, 13399314337296600741ull, 1611971907521069832ull, 501809449596714982ull,
          5854457195313609305ull, 7989412450095039044ull, 6510665254170467953ull, 2913316554166042416ull}},
        {iettAngledTwistOut,
         {720, 576},
         false,
         {2423642961863719589ull, 2211964416301055502ull, 2030766376011405194ull, 17308781820810039241ull,
          4795173444334967577ull, 9023785688332567907ull, 13048174345511128938ull, 4981055540719915407ull}},
    };
    ExpectChecksums(cases);
}

// How far two frames are apart: pixels more than tolerance levels apart in some channel, and the
// largest difference among the others.
struct TDistance
{
    int Far = 0;
    int Largest = 0;
};

TDistance Distance(const QImage &a, const QImage &b, int tolerance)
{
    TDistance d;
    for (int y = 0; y < a.height(); ++y) {
        const auto *p = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *q = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            int largest = 0;
            for (int shift : {0, 8, 16})
                largest =
                    std::max(largest, std::abs(int((p[x] >> shift) & 255) - int((q[x] >> shift) & 255)));
            if (largest > tolerance)
                ++d.Far;
            else
                d.Largest = std::max(d.Largest, largest);
        }
    }
    return d;
}

TEST(TransitionResampling, OwnLoopsStayCloseToThePlatformPainter)
{
    TRestore restore;
    const int w = 240, h = 150;
    const QImage from = Smooth(w, h, 1), to = Smooth(w, h, 2);
    for (TIETransitionType type : ResampledTypes()) {
        SetResampler(TResampler::Own);
        const std::vector<QImage> ours = Frames(type, from, to, false);
        SetResampler(TResampler::Platform);
        const std::vector<QImage> reference = Frames(type, from, to, false);
        for (size_t i = 0; i < ours.size(); ++i) {
            const TDistance d = Distance(ours[i], reference[i], 4);
            // Only pixels on the slanted or moving edges may be decided differently: a few lines.
            EXPECT_LE(d.Far, 4 * (w + h)) << "type " << type << " step " << Steps[i];
            EXPECT_LE(d.Largest, 4) << "type " << type << " step " << Steps[i];
        }
    }
}

// A straightforward bilinear affine drawing in floating point: each pixel whose centre maps into the
// rectangle, sampled at its centre with the neighbours clamped to the rectangle.
QImage ReferenceAffine(const QImage &canvas, const QImage &src, const QRect &rect,
                       const QTransform &transform)
{
    QImage out = canvas.copy();
    const QTransform inverse = transform.inverted();
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            const QPointF p = inverse.map(QPointF(x + 0.5, y + 0.5));
            if (p.x() < rect.left() || p.x() >= rect.left() + rect.width() || p.y() < rect.top() ||
                p.y() >= rect.top() + rect.height())
                continue;
            const double u = std::clamp(p.x() - rect.left() - 0.5, 0.0, rect.width() - 1.0);
            const double v = std::clamp(p.y() - rect.top() - 0.5, 0.0, rect.height() - 1.0);
            const int c0 = std::min(int(u), rect.width() - 2), r0 = std::min(int(v), rect.height() - 2);
            const double fx = u - c0, fy = v - r0;
            QRgb pixel = 0xff000000u;
            for (int shift : {0, 8, 16}) {
                auto at = [&](int c, int r) {
                    return double((src.pixel(rect.left() + c, rect.top() + r) >> shift) & 255);
                };
                const double top = at(c0, r0) + (at(c0 + 1, r0) - at(c0, r0)) * fx;
                const double bottom = at(c0, r0 + 1) + (at(c0 + 1, r0 + 1) - at(c0, r0 + 1)) * fx;
                pixel |= QRgb(std::lround(top + (bottom - top) * fy)) << shift;
            }
            out.setPixel(x, y, pixel);
        }
    return out;
}

TEST(TransitionResampling, AffineDrawingMatchesAStraightforwardSampler)
{
    TRestore restore;
    const QImage src = Smooth(90, 70, 3);
    QImage canvas(120, 100, QImage::Format_RGB32);
    canvas.fill(qRgb(255, 0, 255));
    struct TCase
    {
        QRect Rect;
        QTransform Transform;
    };
    const TCase cases[] = {
        {src.rect(), QTransform(1.2, 0.3, -0.4, 0.9, 30, 5)},            // turned and sheared
        {QRect(10, 5, 40, 50), QTransform(0.5, -0.2, 0.7, 1.1, 20, 30)}, // a part, squeezed
        {src.rect(), QTransform(-1, 0, 0, 1, 100, 10)},                  // mirrored
        {QRect(60, 40, 50, 50), QTransform(2, 0, 0, 2, -150, -90)},      // a part clipped to the picture
        {src.rect(), QTransform(1, 0, 0, 1, 15, 12)},                    // moved only
    };
    for (TSamplingIsa isa : {TSamplingIsa::Sse2, TSamplingIsa::Avx2}) {
        if (!SetSamplingIsa(isa))
            continue;
        for (size_t i = 0; i < std::size(cases); ++i) {
            QImage ours = canvas.copy();
            AffineDraw(ours, src, cases[i].Rect, cases[i].Transform);
            const QImage reference =
                ReferenceAffine(canvas, src, cases[i].Rect.intersected(src.rect()), cases[i].Transform);
            const TDistance d = Distance(ours, reference, 2);
            // Pixel centres on an edge may fall either way; every other pixel within two levels.
            EXPECT_LE(d.Far, 12) << "case " << i;
            EXPECT_LE(d.Largest, 2) << "case " << i;
        }
    }
}

// A backdrop gives the frame of copying its area first and drawing over it, whoever resamples.
TEST(TransitionResampling, ABackdropFillsOnlyWhatTheDrawingLeavesUncovered)
{
    TRestore restore;
    const QImage src = Smooth(90, 70, 3);
    const QImage backdrop = Smooth(120, 100, 1);
    QImage canvas(120, 100, QImage::Format_RGB32);
    canvas.fill(qRgb(255, 0, 255));
    struct TCase
    {
        QRect Rect;
        QTransform Transform;
        QRect Area;
    };
    const TCase cases[] = {
        {QRect(10, 10, 40, 30), QTransform(0.8, -0.1, 0.2, 0.9, 14, 18), QRect(10, 10, 40, 30)}, // inside
        {src.rect(), QTransform(1.2, 0.3, -0.4, 0.9, 30, 5), QRect(0, 0, 120, 100)}, // spills over
        {src.rect(), QTransform(1, 0, 0, 1, 15, 12), QRect(100, 80, 60, 60)},        // area beside, clipped
        {QRect(5, 5, 20, 20), QTransform(1, 0, 0, 1e-9, 0, 0), QRect(0, 0, 30, 30)}, // squeezed: area only
    };
    for (TResampler resampler : {TResampler::Own, TResampler::Platform})
        for (TSamplingIsa isa : {TSamplingIsa::Sse2, TSamplingIsa::Avx2}) {
            SetResampler(resampler);
            if (!SetSamplingIsa(isa))
                continue;
            for (size_t i = 0; i < std::size(cases); ++i) {
                QImage expected = canvas.copy();
                CopyRect(expected, cases[i].Area.topLeft(), backdrop, cases[i].Area);
                AffineDraw(expected, src, cases[i].Rect, cases[i].Transform);
                QImage ours = canvas.copy();
                AffineDraw(ours, src, cases[i].Rect, cases[i].Transform, {&backdrop, cases[i].Area});
                EXPECT_EQ(ours, expected) << "case " << i << " resampler " << int(resampler);
            }
        }
}

} // namespace
} // namespace vtl
