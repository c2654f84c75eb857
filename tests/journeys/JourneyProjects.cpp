/*
 * Paints test pictures of known colours, stores them as files and saves projects that show them,
 * then reads screen grabs back to tell which photo is on view. PhotoColour links the two ends:
 * WritePhoto paints with it and ShownPhoto searches for it, so a photo number means the same on
 * disk and on screen. CaptionedFrames writes the photos and describes them as frames, and
 * WriteProject turns such frames into a project file.
 */
#include "JourneyProjects.h"

#include "JourneySupport.h"

#include "model/ProjectTypes.h"
#include "model/VanteloIO.h"
#include "pages/PageFile.h"
#include "pages/PageSurface.h"
#include "platform/Graphics.h"
#include "platform/IniFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <exception>

namespace vtl::journey {

QColor PhotoColour(int n)
{
    // The colours repeat after six: photo 7 looks like photo 1 (7 % 6 = 1), so ShownPhoto can tell
    // at most six apart. n must not be negative, as it would index before the table.
    static const QColor colours[] = {QColor(200, 40, 40),  QColor(40, 150, 60),   QColor(50, 70, 200),
                                     QColor(150, 60, 170), QColor(120, 120, 120), QColor(200, 110, 40)};
    return colours[n % 6];
}

QString WritePhoto(const QString &folder, int n, QSize size)
{
    QDir().mkpath(folder);
    QImage photo(size, QImage::Format_RGB32);
    photo.fill(PhotoColour(n));
    QPainter painter(&photo);
    // Thin lines every 80 pixels: a pan or zoom moves them, while most of the picture keeps its colour.
    painter.setPen(QPen(PhotoColour(n).lighter(140), 4));
    // At 1600 x 1200 this gives 20 vertical and 15 horizontal lines, 4 pixels wide. They cover
    // about a tenth of the picture, far from the half that ShownPhoto needs.
    for (int x = 40; x < size.width(); x += 80)
        painter.drawLine(x, 0, x, size.height());
    for (int y = 40; y < size.height(); y += 80)
        painter.drawLine(0, y, size.width(), y);
    painter.end();
    const QString file = QDir(folder).absoluteFilePath(QStringLiteral("Photo%1.jpg").arg(n));
    photo.save(file, "JPG", 95);
    return file;
}

QString WriteCirclePhoto(const QString &folder)
{
    QDir().mkpath(folder);
    QImage photo(1600, 1200, QImage::Format_RGB32);
    photo.fill(QColor(40, 40, 40));
    QPainter painter(&photo);
    painter.setRenderHint(QPainter::Antialiasing);
    // The default pen would draw a black outline over the circle's white edge.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPoint(800, 600), 300, 300);
    painter.end();
    const QString file = QDir(folder).absoluteFilePath(QStringLiteral("Circle.jpg"));
    photo.save(file, "JPG", 95);
    return file;
}

QString WriteLogo(const QString &folder, QSize size)
{
    QDir().mkpath(folder);
    QImage logo(size, QImage::Format_RGB32);
    logo.fill(LogoColour);
    // PNG keeps LogoColour exactly, where JPEG could shift it.
    const QString file = QDir(folder).absoluteFilePath(QStringLiteral("Logo.png"));
    logo.save(file, "PNG");
    return file;
}

QString WriteTitlePage(const QString &folder, const QColor &colour)
{
    QDir().mkpath(folder);
    TPageSurface page(720, 540);
    page.Style.BackgroundColor1 = QColorToColor(colour);
    page.Style.BackgroundColor2 = page.Style.BackgroundColor1;
    const QString file = QDir(folder).absoluteFilePath(QStringLiteral("Title.kvg"));
    SavePageFile(page, file);
    return file;
}

QList<TJourneyFrame> CaptionedFrames(const QString &folder, int count, int seconds, const QList<int> &panZoom)
{
    static const int motions[] = {0, 18, 30};
    QList<TJourneyFrame> frames;
    for (int n = 0; n < count; ++n) {
        TJourneyFrame frame;
        frame.File = WritePhoto(folder, n);
        frame.Caption = QStringLiteral("Frame %1").arg(n + 1);
        frame.DisplaySeconds = seconds;
        // The effect follows the place in panZoom, not the frame number: with {2, 5, 7, 9}, frame
        // 2 gets 0, frame 5 gets 18, frame 7 gets 30 and frame 9 gets 0 again. These numbers count
        // from 0, so frame 2 bears the caption "Frame 3".
        if (panZoom.contains(n))
            frame.MotionEffect = motions[panZoom.indexOf(n) % 3];
        frames << frame;
    }
    return frames;
}

bool WriteProject(const QString &file, const TJourneyProject &journey)
{
    // An exception from the writer becomes false, so the calling test can report a failure and go
    // on to its clean-up.
    try {
        QDir().mkpath(QFileInfo(file).absolutePath());
        TVtlProjectContents contents;
        TVtlFrameRecords records;
        for (const TJourneyFrame &frame : journey.Frames) {
            contents.Frames << frame.File;
            records.AddFileRecord(frame.File,
                                  MakeFileRecord(frame.File, frame.Caption, frame.DisplaySeconds,
                                                 MakeFrameMotionEffect(frame.MotionEffect, {}, {}, 0),
                                                 MakeFrameTransition(-1, -1, false), {}, {}));
        }
        TVtlProject &project = contents.Project;
        SetDefaultProjectSettings(project);
        project.Title = QFileInfo(file).completeBaseName();
        project.DefaultDelay = journey.Frames.isEmpty() ? 3 : journey.Frames.constFirst().DisplaySeconds;
        // Cuts between the frames, no fades: every grab shows one frame whole.
        project.Transitions.clear();
        project.TransitionDuration = 0;
        project.SlideshowFadeInOut = 0;
        project.FadeInOutDuration = 0;
        project.Background = MakeBackground(0, 0, QString());
        project.FrameCaptions.CaptionType = journey.Captions ? 4 : 0;
        project.FrameCaptions.CaptionPosition = 4;
        project.FrameCaptions.CaptionFontSize = journey.CaptionFontSize;
        project.FrameCaptions.CaptionFontColor = QColorToColor(CaptionColour);
        project.FrameCaptions.CaptionBackgroundColor = clNone;
        if (!journey.Logo.isEmpty()) {
            project.Logo.LogoEnabled = true;
            project.Logo.LogoFilename = journey.Logo;
            project.Logo.LogoPosition = 0;
            project.Logo.LogoSize = 100;
        }
        contents.Music = journey.Music;
        project.MusicPlayback = journey.MusicPlayback;
        SaveVtlProjectFile(file, contents, records, nullptr);
        // The section is added to the file just saved, so this has to follow SaveVtlProjectFile.
        if (!journey.Viewer.isEmpty()) {
            TMemIniFile ini(file);
            for (auto it = journey.Viewer.cbegin(); it != journey.Viewer.cend(); ++it)
                ini.WriteString(QStringLiteral("Viewer"), it.key(), it.value());
            ini.UpdateFile();
        }
        return QFileInfo::exists(file);
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace vtl::journey

namespace vtl::journey {

int ShownPhoto(const QImage &grab, const QRect &area, int count)
{
    // Half of the visible part of the area: 800 x 600 on screen needs 240000 pixels. An area
    // outside the grab gives 0, and without the test for half > 0 photo 0 would then match with no
    // pixels at all.
    const int half = area.intersected(grab.rect()).width() * area.intersected(grab.rect()).height() / 2;
    for (int n = 0; n < count; ++n)
        if (half > 0 && CountColour(grab, area, PhotoColour(n), 45) >= half)
            return n;
    return -1;
}

QString WriteCircleShow(const QString &file, int seconds)
{
    TJourneyProject project;
    project.Captions = false;
    // MotionEffect keeps its default of -2, so the circle stands still and its shape can be
    // measured.
    project.Frames = {TJourneyFrame{WriteCirclePhoto(QFileInfo(file).absolutePath()), QString(), seconds}};
    return WriteProject(file, project) ? file : QString();
}

} // namespace vtl::journey
