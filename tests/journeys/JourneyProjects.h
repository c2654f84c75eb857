// What the journeys show: photos of one colour each with a pattern that makes pan and zoom visible,
// a logo of its own colour, and saved projects of them written by the project file writer.
#pragma once

#include "utility/StoredCodes.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QMap>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

namespace vtl::journey {

// The caption colour: no photo or logo comes near it.
inline const QColor CaptionColour(255, 255, 0);
// The logo's colour.
inline const QColor LogoColour(0, 230, 230);

// The base colour of photo n (from 0): each far from the others, the caption and the logo.
[[nodiscard]] QColor PhotoColour(int n);
// Photo n as a JPEG of size in folder ("PhotoN.jpg"): its colour with a lighter grid drawn over it, so
// that a pan or zoom moves lines across the screen. Its path.
QString WritePhoto(const QString &folder, int n, QSize size = QSize(1600, 1200));
// A photo of 1600 x 1200 in folder ("Circle.jpg"): a white circle 600 pixels across in the middle of
// dark grey, whose shape in a video tells its picture geometry. Its path.
QString WriteCirclePhoto(const QString &folder);
// The logo as a PNG of size in folder; its path.
QString WriteLogo(const QString &folder, QSize size = QSize(160, 100));
// A title page file ("Title.kvg") of one colour in folder; its path.
QString WriteTitlePage(const QString &folder, const QColor &colour);
// Which of the first count photos fills most of the area of a grab: its number, or -1 when none
// covers at least half of it (a transition, a black screen, a box in front).
[[nodiscard]] int ShownPhoto(const QImage &grab, const QRect &area, int count);

// One frame of a journey's project.
struct TJourneyFrame
{
    QString File;
    QString Caption;
    int DisplaySeconds = 3;
    // The frame's motion effect (-2 none, 0 to 45 the named ones).
    int MotionEffect = -2;
};

// Photos 0 to count-1 written to folder, as frames of seconds each with the captions "Frame 1", ...;
// the frames named in panZoom move (a pan, a zoom in and a zoom out in turn), the others stand still.
[[nodiscard]] QList<TJourneyFrame> CaptionedFrames(const QString &folder, int count, int seconds,
                                                   const QList<int> &panZoom = {});

struct TJourneyProject
{
    QList<TJourneyFrame> Frames;
    // The frames' own captions are shown (bottom centre, CaptionColour).
    bool Captions = true;
    int CaptionFontSize = 40;
    // The logo's file (none when empty), at the top left.
    QString Logo;
    QStringList Music;
    TMusicPlaybackMode MusicPlayback = TMusicPlaybackMode::Loop;
    // Keys of the [Viewer] section; without any, the project has no such section.
    QMap<QString, QString> Viewer;
};

// Writes the project to file (".vtl") with the program's own project writer; false when it failed.
[[nodiscard]] bool WriteProject(const QString &file, const TJourneyProject &project);
// A project (file, ".vtl") of the one photo of WriteCirclePhoto, written beside it, shown for seconds
// without a caption; its file, or empty when it could not be written.
[[nodiscard]] QString WriteCircleShow(const QString &file, int seconds);

} // namespace vtl::journey
