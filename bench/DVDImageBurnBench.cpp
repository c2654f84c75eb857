// Burning a DVD-Video folder as one UDF image to a file drive ("stdio:"), against making the same
// image with the outside tool alone (genisoimage -dvd-video -udf -o) and, for scale, a plain ISO 9660
// image of the folder with xorriso -as mkisofs (whose -dvd-video and UDF this xorriso lacks). Wall time of
// each (best of the runs), the ratio of the burn to genisoimage's write (goal: at most 1.2x), and the peak
// memory of this process, which must stay flat: the image is streamed, never held.
//
//   DVDImageBurnBench [size in MB, default 4096] [runs, default 2]
//
// The DVD folder (one title, authored with dvdauthor from a generated MPEG-2 clip used over and over
// until the size is reached) is made once and kept in $VTL_BENCH_DATA/dvdimage-SIZE or
// build/bench-data/dvdimage-SIZE.
#include "burning/BurnLibrary.h"
#include "burning/Burner.h"
#include "burning/Devices.h"
#include "utility/FileRoutine.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

using namespace vtl;

namespace {

long PeakMB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

bool Run(const QString &program, const QStringList &arguments)
{
    const TProcessResult run = RunProcess(program, arguments, CaptureOptions());
    if (run.ExitCode != 0)
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), run.StdErr.constData());
    return run.ExitCode == 0;
}

// A DVD folder of about the size.
bool MakeDVDFolder(const QString &folder, qint64 megabytes)
{
    if (QFileInfo::exists(folder + QStringLiteral("/DVD/VIDEO_TS/VIDEO_TS.IFO")))
        return true;
    QDir().mkpath(folder);
    const QString clip = folder + QStringLiteral("/clip.mpg");
    // 20 s of noisy picture at the highest DVD rate: about 24 MB.
    if (!Run(QStringLiteral("ffmpeg"),
             {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
              QStringLiteral("-i"), QStringLiteral("testsrc2=size=720x576:rate=25,noise=alls=40:allf=t"),
              QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
              QStringLiteral("sine=frequency=440:sample_rate=48000"), QStringLiteral("-t"),
              QStringLiteral("20"), QStringLiteral("-target"), QStringLiteral("pal-dvd"),
              QStringLiteral("-b:v"), QStringLiteral("9000k"), QStringLiteral("-y"), clip}))
        return false;
    const qint64 clipSize = QFileInfo(clip).size();
    const qint64 copies = std::max<qint64>(1, megabytes * 1048576 / std::max<qint64>(1, clipSize));
    // One name per use (links to the one clip): dvdauthor takes a file once.
    QString vobs;
    for (qint64 i = 0; i < copies; ++i) {
        const QString link = folder + QStringLiteral("/clip%1.mpg").arg(i);
        QFile::remove(link);
        if (!QFile::link(clip, link))
            return false;
        vobs += QStringLiteral("<vob file=\"%1\"/>").arg(link);
    }
    const QString xml = folder + QStringLiteral("/dvd.xml");
    QFile file(xml);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QStringLiteral(
                   "<dvdauthor dest=\"%1/DVD\"><vmgm><menus><video format=\"pal\"/></menus></vmgm>"
                   "<titleset><titles><video format=\"pal\"/><pgc>%2</pgc></titles></titleset></dvdauthor>")
                   .arg(folder, vobs)
                   .toUtf8());
    file.close();
    std::printf("authoring a DVD folder of %lld copies of a %.1f MB clip...\n", copies,
                double(clipSize) / 1048576.0);
    std::fflush(stdout);
    QDir(folder + QStringLiteral("/DVD")).removeRecursively();
    return Run(QStringLiteral("dvdauthor"), {QStringLiteral("-x"), xml});
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const qint64 megabytes = argc > 1 ? QString::fromLocal8Bit(argv[1]).toLongLong() : 4096;
    const int runs = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 2;
    QString data = qEnvironmentVariable("VTL_BENCH_DATA");
    if (data.isEmpty())
        data = QCoreApplication::applicationDirPath() + QStringLiteral("/../bench-data");
    const QString folder = QDir(data).absoluteFilePath(QStringLiteral("dvdimage-%1").arg(megabytes));
    if (!MakeDVDFolder(folder, megabytes))
        return 1;
    const QString dvd = folder + QStringLiteral("/DVD");
    qint64 folderBytes = 0;
    for (const QFileInfo &info : QDir(dvd + QStringLiteral("/VIDEO_TS")).entryInfoList(QDir::Files))
        folderBytes += info.size();
    std::printf("DVD folder: %.0f MB\n", double(folderBytes) / 1048576.0);

    (void)InitializeStarBurn();
    const QString ours = folder + QStringLiteral("/burnt.iso");
    const QString reference = folder + QStringLiteral("/reference.iso");
    double bestOurs = 1e30, bestGen = 1e30, bestXorriso = 1e30;
    const long peakBefore = PeakMB();
    // Each step starts with the disk's writes of the one before done (sync, untimed), and the burn and
    // genisoimage take turns at going first: the second writer of a run would otherwise wait for the
    // first one's pages to reach the disk.
    auto burn = [&] {
        QFile::remove(ours);
        ::sync();
        QElapsedTimer timer;
        timer.start();
        {
            TsbBurner burner;
            const TResult<TsbDeviceItem> item = ExamineDevice(QStringLiteral("stdio:") + ours);
            if (!item) {
                std::fprintf(stderr, "%s\n", qPrintable(item.Error()));
                return false;
            }
            burner.DeviceAddress = item.Value().Address;
            burner.DiscType = item.Value().DiscType;
            burner.VolumeLabel = QStringLiteral("BENCH");
            if (!burner.PrepareGrabber() || !burner.CreateDVDVideoUDFTree(dvd, {}, QString(), {}) ||
                burner.Burn() != TBurnResult::Ok) {
                std::fprintf(stderr, "burn failed: %s\n", qPrintable(burner.ErrorText()));
                return false;
            }
        }
        bestOurs = std::min(bestOurs, timer.nsecsElapsed() / 1e9);
        QFile::remove(ours);
        return true;
    };
    // The outside tool with its arguments, into best.
    auto tool = [&](const QString &program, const QStringList &arguments, double &best) {
        QFile::remove(reference);
        ::sync();
        QElapsedTimer timer;
        timer.start();
        if (!Run(program, arguments))
            return false;
        best = std::min(best, timer.nsecsElapsed() / 1e9);
        QFile::remove(reference);
        return true;
    };
    auto genisoimage = [&] {
        return tool(QStringLiteral("genisoimage"),
                    {QStringLiteral("-dvd-video"), QStringLiteral("-udf"), QStringLiteral("-R"),
                     QStringLiteral("-quiet"), QStringLiteral("-V"), QStringLiteral("BENCH"),
                     QStringLiteral("-o"), reference, dvd},
                    bestGen);
    };
    for (int run = 0; run < runs; ++run) {
        const bool ok = run % 2 == 0 ? burn() && genisoimage() : genisoimage() && burn();
        // xorriso 1.5.4 has no -dvd-video (nor UDF): a plain image of the folder, for scale.
        if (!ok || !tool(QStringLiteral("xorriso"),
                         {QStringLiteral("-as"), QStringLiteral("mkisofs"), QStringLiteral("-R"),
                          QStringLiteral("-quiet"), QStringLiteral("-V"), QStringLiteral("BENCH"),
                          QStringLiteral("-o"), reference, dvd},
                         bestXorriso))
            return 1;
    }
    (void)UninitializeStarBurn();
    const double mb = double(folderBytes) / 1048576.0;
    std::printf("burn to stdio: drive        %7.2f s  %6.0f MB/s\n", bestOurs, mb / bestOurs);
    std::printf("genisoimage -dvd-video -udf %7.2f s  %6.0f MB/s  ratio %.2f\n", bestGen, mb / bestGen,
                bestOurs / bestGen);
    std::printf("xorriso -as mkisofs (no UDF) %7.2f s  %6.0f MB/s  ratio %.2f\n", bestXorriso,
                mb / bestXorriso, bestOurs / bestXorriso);
    std::printf("ratio burn / genisoimage %.2f (goal <= 1.2x): %s\n", bestOurs / bestGen,
                bestOurs <= 1.2 * bestGen ? "met" : "missed");
    std::printf("peak memory: %ld MB before, %ld MB after (goal: flat)\n", peakBefore, PeakMB());
    return 0;
}
