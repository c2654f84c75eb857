/*
 * Makes a DVD menu from a page in a chain of steps: render the page to a picture, encode the
 * picture as a short still video, then let spumux add the button pictures. Each step works on the
 * file of the one before in the job's temporary folder, and the first failure is logged and ends
 * the chain. The result structure is filled in only after the last step.
 */
#include "pages/PageDVDMenu.h"

#include "model/ProjectTypes.h"
#include "output/BurnDiskJob.h"
#include "output/BurnJobLog.h"
#include "output/BurnRunState.h"
#include "output/BurnWorkFolders.h"
#include "pages/MenuSubpictures.h"
#include "pages/PageServices.h"
#include "platform/Mcl.h"
#include "utility/ImageRoutine.h"

#include <QFile>

#include <cmath>

namespace vtl {

bool EncodeMenuVideo(const QImage &picture, const QString &file, TTVFormat tvFormat, double seconds,
                     QString &error)
{
    const bool pal = IsPALFormat(tvFormat);
    const QSize frame(720, pal ? 576 : 480);
    // The picture is stretched to the frame without keeping its proportions; the aspect ratio set
    // further down tells the player how to show it.
    const QImage image = picture.convertToFormat(QImage::Format_RGB32)
                             .scaled(frame, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // One second gives 25 frames for PAL and 29.97, rounded to 30, for NTSC. At least one frame is
    // made, even for a length of 0.
    const int frames = std::max(1, static_cast<int>(std::lround(seconds * (pal ? 25.0 : 30000.0 / 1001.0))));
    // An old file would otherwise satisfy the size test at the end.
    QFile::remove(file);
    const MclHandle handle = MclCreate();
    int handed = 0;
    // The encoder pulls its pictures through this callback. The same image is handed over until
    // the count is reached, and the next call reports the end of the source.
    MclAssignVideoSource(handle, [&](TMclSource *source) {
        if (handed++ < frames)
            MclSourceSetDIB(source, image);
        else
            MclSourceFinished(source);
    });
    MclSetFormatPreset(handle, MCL_PRESET_DVD, pal ? 0 : 1);
    MclVideoSetAspectRatio(handle, IsWidescreenFormat(tvFormat) ? 3 : 2);
    MclVideoSetFileName(handle, file);
    const int code = MclConvert(handle);
    if (code != MCL_OK)
        error = QStringLiteral("Menu video error %1: %2").arg(code).arg(MclGetErrorStr());
    MclFree(handle);
    // An encoder that reports success but leaves an empty file still counts as failed; the error
    // text stays unset in that case.
    return code == MCL_OK && QFile(file).size() > 0;
}

TPageDVDMenu::TPageDVDMenu(QString pageFile)
    : FPageFile(std::move(pageFile))
{}

bool TPageDVDMenu::MakeDVDMenu(TBurnDiskJob &job, TTVFormat tvFormat, int chapterCount, TDVDMenuFiles &menu)
{
    const QString routine = QStringLiteral("MakeDVDMenu");
    const QString folder = job.Folders().GetTempFolder();
    const QString image = folder + QStringLiteral("_kv_menu.png");
    const QString still = folder + QStringLiteral("_kv_menu_still.mpg");
    const QString output = folder + QStringLiteral("_kv_menu.mpg");
    job.Log().AddToLog(routine, QStringLiteral("Menu page: ") + FPageFile);

    TPageRenderInput input;
    input.PageFile = FPageFile;
    input.TVFormat = tvFormat;
    input.SlideshowCount = chapterCount;
    input.ChapterLinks = true;
    input.WorkFolder = WorkFolder;
    input.ClipArtFolders = ClipArtFolders;
    input.TexturesFolder = TexturesFolder;
    input.Log = [&job](const QString &r, const QString &text) { job.Log().AddToLog(r, text); };
    const TPageRenderResult page = RenderPageForOutput(input, image, job.Questions());
    if (!page.Ok) {
        job.Log().AddToLog(routine, QStringLiteral("Error: ") + page.Error, true);
        return false;
    }
    // Without a single button command the menu could be shown but would lead nowhere.
    if (page.MenuCommands.isEmpty()) {
        job.Log().AddToLog(
            routine, QStringLiteral("Error: the menu page has no button that plays the slideshow"), true);
        return false;
    }
    QImage picture;
    if (!LoadBitmapFromFile(picture, image)) {
        job.Log().AddToLog(routine, QStringLiteral("Error: cannot read ") + image, true);
        return false;
    }
    QString error;
    if (!EncodeMenuVideo(picture, still, tvFormat, Seconds, error)) {
        job.Log().AddToLog(routine, QStringLiteral("Error: ") + error, true);
        return false;
    }
    // The XML's name is derived from the picture's name, so rendering and multiplexing must use
    // the same image path. The cancel callback also processes waiting messages, which lets a click
    // on Cancel reach the job's state while spumux runs.
    const bool multiplexed = MultiplexDVDMenu(
        still, GetMenuXMLFileName(image), output, tvFormat,
        [&job](const QString &text) { job.Log().AddToLog(QStringLiteral("MultiplexDVDMenu"), text); },
        [&job] {
            job.Log().ProcessMessages();
            return job.State().Cancelled;
        });
    // The still is removed whether or not the multiplexing worked, hence before the test.
    QFile::remove(still);
    if (!multiplexed) {
        job.Log().AddToLog(routine, QStringLiteral("Unable to multiplex your DVD menu"), true);
        return false;
    }
    menu.VobFile = output;
    menu.ButtonCommands = page.MenuCommands;
    return true;
}

} // namespace vtl
