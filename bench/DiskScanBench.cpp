// The disk scan over a generated tree of 100,000 files (100 folders of 10 subfolders of 100 files, made
// once and kept in $VTL_BENCH_DATA/diskscan or build/bench-data/diskscan), against `find` over the same
// tree in the same run: every file ("*.*" against `find -type f`) and one mask ("*.jpg" against
// `find -type f -name '*.jpg'`). Each is run five times after a first warming run; the best time counts.
// The goal is at most 1.5 times the time of `find`.
#include "utility/DiskScan.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

using namespace vtl;

namespace {

constexpr int TopFolders = 100;
constexpr int SubFolders = 10;
constexpr int FilesPerFolder = 100;
constexpr int Runs = 5;

QString DataFolder()
{
    const QByteArray env = qgetenv("VTL_BENCH_DATA");
    const QString base = env.isEmpty() ? QStringLiteral("build/bench-data") : QString::fromLocal8Bit(env);
    return QDir(base).absoluteFilePath(QStringLiteral("diskscan"));
}

// Every tenth file a .jpg, the rest .txt; empty files (the scan never reads them).
bool MakeTree(const QString &root)
{
    const QString done = root + QStringLiteral("/.complete");
    if (QFileInfo::exists(done))
        return true;
    std::printf("Making %d files in %s ...\n", TopFolders * SubFolders * FilesPerFolder, qPrintable(root));
    std::fflush(stdout);
    for (int t = 0; t < TopFolders; ++t)
        for (int s = 0; s < SubFolders; ++s) {
            const QString folder = QStringLiteral("%1/t%2/s%3").arg(root).arg(t).arg(s);
            if (!QDir().mkpath(folder))
                return false;
            for (int f = 0; f < FilesPerFolder; ++f) {
                const QString name =
                    QStringLiteral("%1/file%2.%3").arg(folder).arg(f).arg(f % 10 == 0 ? "jpg" : "txt");
                const int fd = ::open(QFile::encodeName(name).constData(), O_CREAT | O_WRONLY, 0644);
                if (fd < 0)
                    return false;
                ::close(fd);
            }
        }
    QFile marker(done);
    return marker.open(QIODevice::WriteOnly);
}

double BestOf(const std::function<qint64()> &run, qint64 &count)
{
    count = run(); // warms the caches
    double best = 1e18;
    for (int i = 0; i < Runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        count = run();
        best = std::min(best, clock.nsecsElapsed() / 1e6);
    }
    return best;
}

qint64 ScanCount(const QString &root, const QString &mask)
{
    TDiskScan scan;
    scan.SetStartDirectory(root);
    scan.FileMask = mask;
    qint64 files = 0;
    scan.Hooks.OnFileFound = [&files](const QString &) { ++files; };
    (void)scan.Scan();
    return files;
}

qint64 FindCount(const QString &root, const QStringList &extra)
{
    QProcess find;
    find.start(QStringLiteral("find"),
               QStringList{root, QStringLiteral("-type"), QStringLiteral("f")} + extra);
    find.waitForFinished(-1);
    return find.readAllStandardOutput().count('\n');
}

void Compare(const char *name, const QString &root, const QString &mask, const QStringList &findArgs)
{
    qint64 scanned = 0;
    qint64 found = 0;
    const double scanMs = BestOf([&] { return ScanCount(root, mask); }, scanned);
    const double findMs = BestOf([&] { return FindCount(root, findArgs); }, found);
    std::printf(
        "%-22s disk scan %7.1f ms (%lld files)   find %7.1f ms (%lld files)   ratio %.2f (goal <= 1.50)\n",
        name, scanMs, static_cast<long long>(scanned), findMs, static_cast<long long>(found),
        scanMs / findMs);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString root = DataFolder();
    if (!MakeTree(root)) {
        std::fprintf(stderr, "cannot make the tree in %s\n", qPrintable(root));
        return 1;
    }
    // The marker file is hidden from neither: both count it under "*.*" / -type f.
    Compare("every file (*.*)", root, QStringLiteral("*.*"), {});
    Compare("one mask (*.jpg)", root, QStringLiteral("*.jpg"),
            {QStringLiteral("-name"), QStringLiteral("*.jpg")});
    return 0;
}
