// One slideshow of a multi-slideshow disc (a slideshow project or a video file) and its prepared DVD
// video: the MPEG that becomes its title on the disc, with the TV format, quality, chapters and date
// it was built with. A record holds at most one prepared video, the one of its active TV format.
// The records of a disc live in TZvtSlideshowRecords, keyed by the slideshow's file name.
//
// A prepared video named in a project file is outside input: it is only ever deleted when it lies
// inside the videos folder or the project's output folder, has a video extension and is not a
// slideshow's own file.
#pragma once

#include "model/MemoryData.h"
#include "multi/MultishowMenuFile.h"
#include "platform/SysUtils.h"
#include "utility/StoredCodes.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace vtl {

// What the file of a slideshow is; worked out on demand.
enum class TZvtFileKind : std::uint8_t
{
    Unknown = 0,
    Missing = 1,
    Project = 2,
    Video = 3,
};

struct TZvtSlideshow
{
    TZvtFileKind FileKind = TZvtFileKind::Unknown;
    QString DVDVideoFilename;
    TDateTime DVDVideoBuildDate = 0;
    QString DVDVideoChapters;
    std::uint8_t DVDVideoActiveFormat = 0; // the stored code of the TV format
    std::uint8_t DVDVideoQuality = 0;
    QString FileName;
    TZvtFinishAction FinishAction = TZvtFinishAction::zfaReturnToMenu; // stored as a number from 0 to 255
    std::int32_t Length = 0;                                           // seconds
    std::int32_t Size = 0;                                             // MB on the disc
    QString Title;
};

// Where prepared videos go and may be deleted: the videos folder (default names) and the
// multi-slideshow project's output folder.
struct TZvtPlaces
{
    QString VideosFolder;
    QString OutputFolder;
    // The listed slideshows: two whose files share a name get default video names of their own.
    QStringList Slideshows;
};

// The custom menu page made for one TV format.
struct TZvtFilenameForFormat
{
    QString FileName;
    std::uint8_t Format = 0; // the stored code of the TV format
};

// A new record: the default finish action and output quality of the settings.
TZvtSlideshow InitZvtSlideshow();
// The TV format of the record's prepared video (NTSC for a code none of the four names).
TTVFormat GetDVDVideoActiveFormat(const TZvtSlideshow &record);

TZvtFileKind GetFileKind(TZvtSlideshow &record, bool refresh);
// The videos folder + file name without extension + TV format suffix + ".mpeg". Every slideshow has
// a name of its own: when another listed slideshow's file has the same name, a short digest of the
// file's whole path follows the name ("Demo 1a2b3c4d PAL.mpeg").
QString GetDefaultDVDVideoFilename(const TZvtSlideshow &record, TTVFormat format, const TZvtPlaces &places);
// The recorded video of the active format when it exists (a vanished one clears the build date),
// else the default name for the format.
QString GetDVDVideoFilename(TZvtSlideshow &record, TTVFormat format, const TZvtPlaces &places);
TDateTime GetDVDVideoBuildDate(const TZvtSlideshow &record, TTVFormat format);
// "00:00:00.00" when none is recorded.
QString GetDVDVideoChapters(const TZvtSlideshow &record, TTVFormat format);
void SetDVDVideo(TZvtSlideshow &record, TTVFormat format, const QString &fileName, int quality,
                 const QString &chapters, const TZvtPlaces &places);
// Deletes the format's prepared video (when it may be deleted, see the top of this file) and, for the
// active format, forgets it.
void ClearDVDVideo(TZvtSlideshow &record, TTVFormat format, const TZvtPlaces &places);
// Whether the prepared video may be used for a build at the format and quality: one of a higher
// quality serves a lower one, a project edited after the build makes it stale, and a video the
// record does not name but that lies under the default name is stale.
bool IsDVDVideoCurrent(TZvtSlideshow &record, TTVFormat format, int quality, const TZvtPlaces &places);
// Change only for the active format or with a value (a date above 0).
void SetDVDVideoFilename(TZvtSlideshow &record, TTVFormat format, const QString &name);
void SetDVDVideoChapters(TZvtSlideshow &record, TTVFormat format, const QString &text);
void SetDVDVideoBuildDate(TZvtSlideshow &record, TTVFormat format, TDateTime date);
void SetDVDVideoQuality(TZvtSlideshow &record, int quality);

// Whether a prepared video may be deleted: a video file inside one of the places, not the
// slideshow's own file (paths compared after resolving links).
bool MayDeletePreparedVideo(const QString &video, const QString &slideshowFile, const TZvtPlaces &places);
// a and b name the same file (canonical paths; a missing file by its clean absolute path).
bool SameFilePath(const QString &a, const QString &b);

QString GetFilenameForFormat(const TZvtFilenameForFormat &rec, TTVFormat format);
void SetFilenameForFormat(TZvtFilenameForFormat &rec, TTVFormat format, const QString &name);

// The records of a disc, keyed by file name (compared without regard to case).
class TZvtSlideshowRecords : public TQCustomMemoryData
{
    Q_OBJECT

public:
    explicit TZvtSlideshowRecords(QObject *owner = nullptr);
};

TZvtSlideshow ReadZvtSlideshow(const TZvtSlideshowRecords &records, const QString &fileName);
void WriteZvtSlideshow(TZvtSlideshowRecords &records, const QString &fileName, TZvtSlideshow &record,
                       const TZvtPlaces &places);

// A record from a project's summary; raises EError when the project has no frames or cannot be read.
// A project that does not store its length (one saved by another program, or never timed) has its
// length worked out from its frames, and its size from that.
TZvtSlideshow ReadProjectEntry(const QString &fileName);
// A record from a video file; a DVD-ready MPEG is its own prepared video. Raises EError for a file
// without a readable length.
TZvtSlideshow ReadVideoEntry(const QString &fileName, int quality, const TZvtPlaces &places);

// Deletes the prepared videos of the slideshows for the TV format (the records are not changed).
void DeletePreparedVideos(const QStringList &slideshows, const TZvtSlideshowRecords &records,
                          TTVFormat format, const TZvtPlaces &places);

// Menu entry lines: "n: Title".
QString FormatMenuEntry(int number, const QString &caption);
QString GetPlayAllMenuEntry();
QString GetExitMenuEntry();

bool IsZvtFile(const QString &fileName);

} // namespace vtl
