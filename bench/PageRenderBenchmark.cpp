// A DVD menu page of 12 buttons and a title over a 12-megapixel photo: every render kind (page, select,
// highlight, initial, transparency, without buttons) at 1440 x 1152 on one thread, cold (the page read
// and the photo decoded in the run) and warm (the renderer kept, as for the pictures of one menu), and
// the spumux step of a 720 x 576 menu with the same buttons.
#include "pages/MenuSubpictures.h"
#include "pages/PageDVDMenu.h"
#include "pages/PageFile.h"
#include "pages/PageRenderer.h"
#include "pages/PageServices.h"
#include "platform/Dialogs.h"

#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <QThreadPool>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

using namespace vtl;

// Builds one menu page file and one photo on disk and times three ways of using them. The inputs
// form a chain of function-local statics: asking for the page file makes the photo, which makes
// the temporary folder, each once per process and reused afterwards. The two page benchmarks share
// one list of renders and differ in whether the surface and renderer are rebuilt inside the timed
// loop. The third prepares its still and picture before its loop, so that it times the
// multiplexing step alone.
QTemporaryDir &Folder()
{
    static QTemporaryDir folder;
    return folder;
}

// A 4000 x 3000 JPEG with gradients, edges and noise, so that decoding and scaling do real work.
QString PhotoFile()
{
    static const QString file = [] {
        // Format_RGB32 stores one 32-bit QRgb per pixel, which the cast of the scan line below
        // depends on.
        QImage image(4000, 3000, QImage::Format_RGB32);
        quint32 seed = 12345;
        for (int y = 0; y < image.height(); ++y) {
            auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                seed = seed * 1664525u + 1013904223u;
                // The top four bits give noise of 0 to 15. Red and green can pass 255 and are
                // masked: at x = 3999, 254 + 15 = 269 becomes 13, a hard edge. Blue reaches at
                // most 200 + 15 = 215 and needs no mask.
                const int noise = int(seed >> 28);
                row[x] = qRgb((x * 255 / 4000 + noise) & 255, (y * 255 / 3000 + noise) & 255,
                              ((x / 60 + y / 60) % 2) * 200 + noise);
            }
        }
        const QString name = Folder().filePath(QStringLiteral("photo.jpg"));
        image.save(name, "JPEG", 90);
        return name;
    }();
    return file;
}

QString PageFile()
{
    static const QString file = [] {
        TPageSurface page(720, 576);
        page.Style.ShowTexture = true;
        page.Style.BackgroundFile = PhotoFile();
        page.Style.DrawMethod = TTextureDrawMethod::Stretch;
        page.Style.ButtonStyle = TDVDMenuButtonStyle{2, 0xDD0000, 0x00DD00};
        TVtlLabel title;
        title.Caption = QStringLiteral("Our Summer Holiday");
        title.Font = QFont(QStringLiteral("DejaVu Sans"), 36, QFont::Bold);
        title.FontColor = 0x00FFFF;
        title.Alignment = taCenter;
        title.RevealEffectMode = TRevealMode::EndOnly;
        // The label is moved into the page, so the bounds are set through the reference Add
        // returns, not on the emptied local.
        page.Add(std::move(title)).SetBounds(QRect(20, 20, 680, 70));
        for (int i = 0; i < 12; ++i) {
            TVtlLabel button;
            button.Caption = QStringLiteral("Chapter %1").arg(i + 1);
            button.Font = QFont(QStringLiteral("DejaVu Sans"), 18);
            button.FontColor = 0xFFFFFF;
            button.Alignment = taCenter;
            button.SetLabelType(pltDVDButton);
            button.SetDVDButtonStyle(page.Style.ButtonStyle);
            button.SetDVDButtonEnabled(true);
            button.DVDButtonLinkIndex = i + 1;
            // Three columns, four rows: button 11 has column 2 and row 3, so it starts at (480,
            // 420) and ends at 670 x 470, inside the 720 x 576 page.
            page.Add(std::move(button)).SetBounds(QRect(60 + (i % 3) * 210, 120 + (i / 3) * 100, 190, 50));
        }
        const QString name = Folder().filePath(QStringLiteral("menu.kvg"));
        SavePageFile(page, name);
        return name;
    }();
    return file;
}

// Casts 0 to PageRenderKindCount - 1 to the enum, so the kinds must stay numbered without gaps
// from zero for each to be rendered.
void RenderAllKinds(TPageRenderer &renderer)
{
    TPageRenderOptions options;
    options.Width = 1440;
    options.Height = 1152;
    options.MenuFrame = QSize(1440, 1152);
    options.HighQuality = true;
    for (int kind = 0; kind < PageRenderKindCount; ++kind) {
        options.Kind = static_cast<TPageRenderKind>(kind);
        const QImage image = renderer.RenderToBitmap(options);
        // constBits() reads the pixels without detaching the image, so no copy is added to the
        // measured time.
        benchmark::DoNotOptimize(image.constBits());
    }
}

// A failed load is reported on stderr only; the caller still gets a surface.
std::unique_ptr<TPageSurface> ReadPage()
{
    auto surface = std::make_unique<TPageSurface>(720, 576);
    if (!LoadPageFile(*surface, PageFile(), {}, NoQuestionHost()))
        std::fprintf(stderr, "cannot read the page\n");
    return surface;
}

void AllKindsCold(benchmark::State &state)
{
    for (auto _ : state) {
        const auto surface = ReadPage();
        // Declared after the surface it refers to, so it is destroyed before it in each pass.
        TPageRenderer renderer(*surface);
        RenderAllKinds(renderer);
    }
}

void AllKindsWarm(benchmark::State &state)
{
    const auto surface = ReadPage();
    TPageRenderer renderer(*surface);
    // An untimed round first, so that the loop measures a renderer that has already drawn every
    // kind.
    RenderAllKinds(renderer);
    for (auto _ : state)
        RenderAllKinds(renderer);
}

void Spumux(benchmark::State &state)
{
    TPageRenderInput input;
    input.PageFile = PageFile();
    input.TVFormat = TTVFormat::PAL;
    const QString image = Folder().filePath(QStringLiteral("menu.png"));
    const TPageRenderResult page = RenderPageForOutput(input, image, NoQuestionHost());
    QImage picture;
    QString error;
    const QString still = Folder().filePath(QStringLiteral("still.mpg"));
    // The order matters: the picture is loaded from the file the render was asked to write, and
    // the still is encoded from that picture. The first failure stops the chain and the benchmark
    // is skipped.
    if (!page.Ok || !picture.load(image) || !EncodeMenuVideo(picture, still, TTVFormat::PAL, 1, error)) {
        state.SkipWithError("the menu could not be made");
        return;
    }
    const QString output = Folder().filePath(QStringLiteral("menu.mpg"));
    for (auto _ : state)
        if (!MultiplexDVDMenu(still, GetMenuXMLFileName(image), output, TTVFormat::PAL))
            state.SkipWithError("spumux failed");
}

BENCHMARK(AllKindsCold)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(AllKindsWarm)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(Spumux)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin when the application object is constructed, so this must come
    // first. A value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // One core: no helper threads for scaling.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    // Qt has by now taken its own options out of argv, which leaves the benchmark flags to be
    // parsed here.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
