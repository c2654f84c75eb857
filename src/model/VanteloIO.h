// The project file (".vtl", ".vantelo"): the writer and reader of each of its parts, and the whole
// project written to and read from an INI object or a file.
//
// Every text value goes through the line-break codec of IniUtils (EncodeIniLineBreaks on the way in,
// DecodeIniLineBreaks on the way out), so a caption, a title or a file name that holds a line break
// keeps it and cannot break the file apart; blanks at the ends of a value are kept the same way. A path
// read back that does not exist as written has "\" turned into "/" (projects made on Windows). Readers
// visit only the numbered entries a section holds within its "Count".
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "model/ProjectTypes.h"
#include "platform/Result.h"
#include "platform/SysUtils.h"

namespace vtl {

class TCustomIniFile;
class TMemIniFile;
class TVtlMultimediaLengthCache;

inline const QString SectionMeta = QStringLiteral("Meta");
inline const QString SectionSettings = QStringLiteral("Settings");
inline const QString SectionFrameCaptions = QStringLiteral("Frame_Captions");
inline const QString SectionImages = QStringLiteral("Images");
inline const QString SectionCaptions = QStringLiteral("Captions");
inline const QString SectionIntervals = QStringLiteral("Intervals");
inline const QString SectionMotionEffects = QStringLiteral("MotionEffects");
inline const QString SectionTransitions = QStringLiteral("Transitions");
inline const QString SectionDisplayRects = QStringLiteral("DisplayRects");
inline const QString SectionWordTransitionText = QStringLiteral("WordTransitionText");
inline const QString SectionMusic = QStringLiteral("Music");
inline const QString SectionChapters = QStringLiteral("Chapters");
inline const QString SectionMultimediaLength = QStringLiteral("Multimedia_Length");
inline const QString SectionViewer = QStringLiteral("Viewer");

// Readers take at most this many chapters.
constexpr int MaxChapterCount = 10000;
constexpr int MotionEffectCount = 46;
constexpr int TransitionCount = 249;

// ---- Writers

// Frame index+1 into [Images] and, where it overrides the project, the per-frame sections; with a
// length text also [Multimedia_Length].
void WriteImageEntry(TCustomIniFile &ini, int index, const TVtlFileRecord &record, const QString &lengthText);
void WriteMusicEntry(TCustomIniFile &ini, int index, const QString &file, const QString &lengthText);
void WriteChapters(TCustomIniFile &ini, const QStringList &chapters);
void WriteProjectSettings(TCustomIniFile &ini, const QString &projectFile, const TVtlProject &project,
                          int chapterCount, int musicCount, int frameCount);
// The [Viewer] section of the copies made for PC slideshow discs; the viewer reads it.
void WriteViewerSettings(TCustomIniFile &ini, const TVtlViewerSettings &viewerSettings);

// ---- Readers

// The number of entries [Images] and [Music] hold within their "Count".
void ReadEntryCounts(TCustomIniFile &ini, int &imageCount, int &musicCount);
TVtlFileRecord ReadImageEntry(TCustomIniFile &ini, int index);
QString ReadMusicEntry(TCustomIniFile &ini, int index);
// The chapter list: at most MaxChapterCount, and no more than the section holds.
QStringList ReadChapters(TCustomIniFile &ini);
void ReadProjectSettings(TCustomIniFile &ini, const QString &projectFile, TVtlProject &project);

// The media length a copy for a PC slideshow disc stores for a file (-1 when none).
double ReadMultimediaLength(TCustomIniFile &ini, const QString &file);

struct TVtlProjectSummary
{
    TVtlProject Project;
    int ImageCount = 0;
    int MusicCount = 0;
    TDateTime EditDate = 0;
};
// For listing projects without loading them; false when the file cannot be read.
[[nodiscard]] bool ReadProjectSummary(const QString &file, TVtlProjectSummary &summary);

// Motion effect and transition texts of the per-frame sections.
QString MotionEffectToText(const TFrameMotionEffect &effect);
TFrameMotionEffect TextToMotionEffect(const QString &text);
QString TransitionToText(const TFrameTransition &transition);
TFrameTransition TextToTransition(const QString &text);

// ---- Whole projects

// What a project file holds besides the frame table.
struct TVtlProjectContents
{
    TVtlProject Project;
    QStringList Frames; // frame files in slideshow order
    QStringList Music;  // music files and silence entries
    QStringList Chapters;
};

// Empties ini (keeping its "CreateDate") and writes the whole project in the order of a complete file.
// With lengths, the media lengths of video frames and music files go into [Multimedia_Details]; the
// undo snapshot passes none.
void WriteVtlProject(TMemIniFile &ini, const QString &projectFile, const TVtlProjectContents &contents,
                     TVtlFrameRecords &frames, TVtlMultimediaLengthCache *lengths);
// Reads the whole project: contents replaced, each frame's overrides added to the frame table under its
// FrameRecordKey (the writer reads them the same way); with
// lengths, the still valid media lengths are taken into it.
void ReadVtlProject(TCustomIniFile &ini, const QString &projectFile, TVtlProjectContents &contents,
                    TVtlFrameRecords &frames, TVtlMultimediaLengthCache *lengths);

// Saves to a file atomically: a temporary file beside it is written and renamed over the old one, so a
// failed save raises and leaves the previous project whole.
void SaveVtlProjectFile(const QString &file, const TVtlProjectContents &contents, TVtlFrameRecords &frames,
                        TVtlMultimediaLengthCache *lengths);
// Reads a project file as ReadVtlProject does: its contents, or the reason it could not be read.
[[nodiscard]] TResult<TVtlProjectContents> LoadVtlProjectFile(const QString &file, TVtlFrameRecords &frames,
                                                              TVtlMultimediaLengthCache *lengths);

// The time a save stamps as "EditDate" (and "CreateDate" on a first save); tests fix it.
using TProjectClock = std::function<TDateTime()>;
TProjectClock SetProjectClock(TProjectClock clock);

} // namespace vtl
