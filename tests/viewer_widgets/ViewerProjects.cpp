/*
 * Builds the files on disk that the player's tests open: projects with generated pictures, title
 * pages, menu pages and menus that cannot be read. The project and page writers create the
 * folders, fill a model in memory, save it through the program's own save functions and return the
 * path. Pictures take their colour from their frame number, so a test can tell from the pixels
 * which frame is showing.
 */
#include "ViewerProjects.h"

#include "model/ProjectTypes.h"
#include "model/VanteloIO.h"
#include "pages/PageFile.h"
#include "pages/PageSurface.h"
#include "platform/Graphics.h"
#include "platform/IniFiles.h"
#include "platform/OutsideFile.h"
#include "render/VtlLabel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QImage>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace vtl::test {

QColor ViewerPictureColour(int n)
{
    static const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan, Qt::magenta};
    // The colours repeat after six: picture 7 is green like picture 1. n must not be negative, as
    // the remainder would then index before the array.
    return colours[n % 6];
}

QString WriteViewerProject(const QString &folder, const QString &name, const TViewerProjectOptions &options)
{
    const QString pictures = options.PictureFolder.isEmpty() ? folder : options.PictureFolder;
    QDir().mkpath(folder);
    QDir().mkpath(pictures);
    TVtlProjectContents contents;
    TVtlFrameRecords frames;
    // Files decides the count when it is given: two files make two frames, even with Frames at 3.
    const int count = options.Files.isEmpty() ? options.Frames : int(options.Files.size());
    for (int n = 0; n < count; ++n) {
        // value() gives an empty string past the end of the list, so a missing or empty entry gets
        // a generated picture.
        QString file = options.Files.value(n);
        if (file.isEmpty()) {
            file = QDir(pictures).absoluteFilePath(QStringLiteral("Frame%1.jpg").arg(n));
            QImage picture(options.PictureSize, QImage::Format_RGB32);
            picture.fill(ViewerPictureColour(n));
            picture.save(file, "JPG", 95);
        }
        contents.Frames << file;
        // With MotionFrames {1}, frame 1 gets MotionEffect and the others -1; an empty list gives
        // it to all of them. A caption list shorter than the frames leaves the rest without one.
        frames.AddFileRecord(
            file, MakeFileRecord(
                      file, options.Captions.value(n), options.DisplaySeconds,
                      MakeFrameMotionEffect(options.MotionFrames.isEmpty() || options.MotionFrames.contains(n)
                                                ? options.MotionEffect
                                                : -1,
                                            {}, {}, 0),
                      MakeFrameTransition(options.Transition, options.TransitionSeconds, false), {}, {}));
    }
    TVtlProject &project = contents.Project;
    // The defaults come first so that the settings below replace them.
    SetDefaultProjectSettings(project);
    project.Title = name;
    project.DefaultDelay = options.DisplaySeconds;
    project.TransitionDuration = options.TransitionSeconds;
    project.FadeInOutDuration = 0;
    project.SetSlideshowFade(options.Fade);
    project.MotionEffects.clear();
    project.Transitions.clear();
    project.Background = MakeBackground(0, 0, options.Texture);
    project.FrameCaptions.CaptionType = options.CaptionType;
    project.Logo = options.Logo;
    contents.Music = options.Music;
    project.MusicPlayback = options.MusicPlayback;
    project.FrameCaptions.CaptionPosition = 4;
    project.FrameCaptions.CaptionFontSize = 40;
    project.FrameCaptions.CaptionFontColor = 0x00FFFFFF;
    project.FrameCaptions.CaptionBackgroundColor = clNone;
    const QString file = QDir(folder).absoluteFilePath(name);
    SaveVtlProjectFile(file, contents, frames, nullptr);
    // The project must be saved by now: the values are added to the finished file, and reach the
    // disk only with UpdateFile.
    if (!options.Viewer.isEmpty()) {
        TMemIniFile ini(file);
        for (auto it = options.Viewer.cbegin(); it != options.Viewer.cend(); ++it)
            ini.WriteString(QStringLiteral("Viewer"), it.key(), it.value());
        ini.UpdateFile();
    }
    return file;
}

QString WriteViewerTitlePage(const QString &file, const QColor &colour, QSize pageSize)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    TPageSurface page(pageSize.width(), pageSize.height());
    page.Style.BackgroundColor1 = QColorToColor(colour);
    page.Style.BackgroundColor2 = page.Style.BackgroundColor1;
    SavePageFile(page, file);
    return file;
}

QStringList WriteUnreadableMenus(const QString &folder)
{
    // Both menus have the same file name, so each needs its own folder.
    const QString fifo = folder + QStringLiteral("/fifo/Slideshows.VanteloMenu");
    const QString huge = folder + QStringLiteral("/huge/Slideshows.VanteloMenu");
    for (const QString &menu : {fifo, huge})
        EXPECT_TRUE(QDir().mkpath(QFileInfo(menu).absolutePath()));
    // Opening a FIFO for reading normally blocks until a writer comes, so a plain open would hang
    // here. A second call with the same folder fails, as the FIFO exists already.
    EXPECT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QFile file(huge);
    // resize() sets the length without any content being written.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(MaxTextFileBytes + 1));
    return {fifo, huge};
}

QString WriteViewerMenu(const QString &file, const QList<TViewerMenuButton> &buttons, QSize pageSize)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    TPageSurface page(pageSize.width(), pageSize.height());
    for (const TViewerMenuButton &button : buttons) {
        TVtlLabel label;
        label.Caption = button.Caption;
        label.SetLabelType(pltDVDButton);
        label.DVDButtonLinkIndex = button.Link;
        // The label is moved into the page, so its bounds are set on what Add returns, not on the
        // local label.
        page.Add(std::move(label)).SetBounds(button.Bounds);
    }
    SavePageFile(page, file);
    return file;
}

} // namespace vtl::test
