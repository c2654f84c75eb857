// Opening "Slideshow Properties" on a project of 10,000 frames, offscreen: the time from creating the
// dialog until it is shown with every page filled (the effect lists, the play list and the previews'
// first state). Goal: 150 ms or less.
#include "dialogs/ProjectOptionsDialog.h"
#include "editor/MainSession.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace vtl;

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir scratch;
    TRegistry::SetStoreFileName(scratch.filePath(QStringLiteral("registry.ini")));
    TMainSessionParts parts;
    TMainSession session(parts);
    constexpr int Frames = 10000;
    for (int i = 0; i < Frames; ++i)
        session.Files().AppendFrame(scratch.filePath(QStringLiteral("photo%1.jpg").arg(i)));
    session.MusicList() = {QStringLiteral("Silence~30"), QStringLiteral("Silence~45")};

    constexpr int Runs = 15;
    std::vector<double> ms;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        TdlgProjectOptions dialog(nullptr, session, [] { return true; });
        dialog.SetActivePage(poTransitions);
        dialog.show();
        QApplication::processEvents();
        ms.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        dialog.reject();
    }
    std::sort(ms.begin(), ms.end());
    const double first = ms.front();
    std::printf("Slideshow Properties on %d frames, time to shown over %d runs: min %.1f ms, median %.1f ms, "
                "max %.1f ms (goal <= 150 ms)\n",
                Frames, Runs, first, ms[ms.size() / 2], ms.back());
    TRegistry::SetStoreFileName(QString());
    return 0;
}
