// Thumbnail sheets of the thumbnail grid benchmark's photos (1,000 pictures of 4000 x 3000, made by
// ThumbGridBench in $VTL_BENCH_DATA/thumbgrid or build/bench-data/thumbgrid) printed to a PDF, 4 across
// and 6 down on A4 at 300 dots per inch, against ImageMagick's montage of the same photos at the same
// layout in the same run (montage writes JPEG sheets, one run a sheet: the PDF coder is closed by
// Debian's ImageMagick policy).
//
//   ThumbSheetBench [photos]
#include "dialogs/FramePrinting.h"
#include "render/IEFunctions.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

using namespace vtl;

namespace {

constexpr int Columns = 4;
constexpr int Rows = 6;

class TFileList : public TPrintFrameSource
{
public:
    QStringList Files;
    int FrameCount() const override { return static_cast<int>(Files.size()); }
    QString FrameFile(int index) const override { return Files.at(index); }
    bool Progress(int, int, int, const QString &, const QString &) override { return true; }
};

QStringList Photos(int count)
{
    const QByteArray env = qgetenv("VTL_BENCH_DATA");
    const QString base = env.isEmpty() ? QStringLiteral("build/bench-data") : QString::fromLocal8Bit(env);
    const QString folder = QDir(base).absoluteFilePath(QStringLiteral("thumbgrid"));
    QStringList files;
    for (int n = 0; n < count; ++n) {
        const QString file = QStringLiteral("%1/photo%2.jpg").arg(folder).arg(n, 4, 10, QLatin1Char('0'));
        if (!QFileInfo::exists(file))
            return {};
        files << file;
    }
    return files;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    TFileList show;
    show.Files = Photos(count);
    if (show.Files.isEmpty()) {
        std::printf("The photos are missing: run ThumbGridBench once to make them.\n");
        return 1;
    }
    QTemporaryDir work;
    const int sheets = (count + Columns * Rows - 1) / (Columns * Rows);

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(work.filePath(QStringLiteral("ours.pdf")));
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setResolution(300);
    TIEFunctions functions;
    TThumbSheetOptions options;
    options.Heading = QStringLiteral("Benchmark");
    options.Shadow = false;
    QElapsedTimer clock;
    clock.start();
    const TSheetResult result =
        PrintThumbnailSheets(printer, functions, show, options, {Columns, Rows, 3, false, 0});
    const double ours = clock.elapsed() / 1000.0;
    std::printf("ours:    %d photos on %d sheets in %.2f s (%.1f ms a photo)%s\n", result.CellsDrawn,
                result.Sheets, ours, 1000 * ours / count, result.Done ? "" : " NOT DONE");

    // The same sheets with montage: A4 at 300 dpi is 2480 x 3508; 4 x 6 cells with a heading band.
    const int cellW = 2480 * 94 / 100 / Columns;
    const int cellH = (3508 * 94 / 100 - 3508 / 14) / Rows;
    // One montage run a sheet: given all photos at once, montage holds every picture in memory and
    // runs out of its pixel cache long before the thousandth.
    // Settings that apply to the pictures read (font, label, reduced decoding) come before them.
    const QStringList reading = {
        QStringLiteral("-font"),   QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
        QStringLiteral("-label"),  QStringLiteral("Frame %p"),
        QStringLiteral("-define"), QStringLiteral("jpeg:size=%1x%2").arg(cellW * 2).arg(cellH * 2)};
    const QStringList layout = {
        QStringLiteral("-tile"),
        QStringLiteral("%1x%2").arg(Columns).arg(Rows),
        QStringLiteral("-geometry"),
        QStringLiteral("%1x%2+%3+%3").arg(cellW * 94 / 100).arg(cellH * 75 / 100).arg(cellW * 3 / 100),
        QStringLiteral("-title"),
        QStringLiteral("Benchmark"),
        QStringLiteral("-units"),
        QStringLiteral("PixelsPerInch"),
        QStringLiteral("-density"),
        QStringLiteral("300")};
    clock.restart();
    for (int first = 0, sheet = 0; first < count; first += Columns * Rows, ++sheet) {
        QStringList arguments = reading;
        arguments << show.Files.mid(first, Columns * Rows) << layout
                  << work.filePath(QStringLiteral("montage-%1.jpg").arg(sheet));
        QProcess montage;
        montage.start(QStringLiteral("/usr/bin/montage"), arguments);
        if (!montage.waitForFinished(-1) || montage.exitCode() != 0) {
            std::printf("montage failed: %s\n", montage.readAllStandardError().constData());
            return 1;
        }
    }
    const double theirs = clock.elapsed() / 1000.0;
    std::printf("montage: %d photos on %d sheets in %.2f s (%.1f ms a photo)\n", count, sheets, theirs,
                1000 * theirs / count);
    std::printf("ours / montage: %.2fx (goal <= 1.0x)\n", ours / theirs);
    return 0;
}
