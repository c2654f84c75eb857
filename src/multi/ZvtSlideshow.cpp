/*
 * Builds, stores and checks the record of one slideshow on a disc, together with the prepared DVD
 * video that belongs to it. A record comes from a project summary, from a video file or from the
 * keyed table, and goes back to the table field by field. Name, date and chapters are asked for by
 * TV format and compared with the record's active one, so another format gets the default name, no
 * date and no chapters. Deletion goes through ClearDVDVideo, which asks MayDeletePreparedVideo
 * first. The places passed in supply the folders and the list of slideshows that default names
 * depend on.
 */
#include "multi/ZvtSlideshow.h"

#include "model/Globals.h"
#include "model/ProjectTypes.h"
#include "model/VanteloIO.h"
#include "output/FrameTransition.h"
#include "output/MediaFacts.h"
#include "output/OutputFormats.h"
#include "utility/FileRoutine.h"
#include "utility/Rounding.h"
#include "utility/Routine.h"
#include "utility/StoredCodes.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace vtl {
namespace {

// ReadZvtSlideshow and WriteZvtSlideshow share these names. After a change of spelling, values
// stored under the old name are no longer found and read as their defaults.
const QString FieldFinishAction = QStringLiteral("Finish_Action");
const QString FieldLength = QStringLiteral("Length");
const QString FieldSize = QStringLiteral("Size");
const QString FieldTitle = QStringLiteral("Title");
const QString FieldActiveFormat = QStringLiteral("DVD_Video_Active_Format");
const QString FieldVideoFilename = QStringLiteral("DVD_Video_Filename");
const QString FieldBuildDate = QStringLiteral("DVD_Video_Build_Date");
const QString FieldChapters = QStringLiteral("DVD_Video_Chapters");
const QString FieldQuality = QStringLiteral("DVD_Video_Quality");
const QString NoChapters = QStringLiteral("00:00:00.00");

// A folder of that name does not count as existing.
bool Exists(const QString &file)
{
    return !file.isEmpty() && QFileInfo(file).isFile();
}

// canonicalFilePath follows links but returns an empty string for a file that does not exist. Such
// a file falls back to its absolute path with "." and ".." removed.
QString ResolvedPath(const QString &file)
{
    const QFileInfo info(file);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// Expects file to have gone through ResolvedPath already; only the folder is resolved here. An
// unset folder contains nothing.
bool InsideFolder(const QString &file, const QString &folder)
{
    if (folder.isEmpty())
        return false;
    const QString resolved = ResolvedPath(ExcludeTrailingSlash(folder));
    // The added slash keeps a sibling folder out: "/videos2/a.mpeg" starts with "/videos" but not
    // with "/videos/".
    return file.startsWith(resolved + u'/');
}

} // namespace

TZvtSlideshow InitZvtSlideshow()
{
    TZvtSlideshow record;
    record.FinishAction =
        ZvtFinishActionFromCode(static_cast<std::uint8_t>(AppSettings().DefaultZvtSlideshowFinishAction));
    record.DVDVideoQuality = AppSettings().BurnDefaults.SlideshowOutputQuality;
    return record;
}

TTVFormat GetDVDVideoActiveFormat(const TZvtSlideshow &record)
{
    return TVFormatFromCode(record.DVDVideoActiveFormat, TTVFormat::NTSC);
}

namespace {

// Compares the raw stored code. A record whose code none of the formats has is therefore active
// for no format, although GetDVDVideoActiveFormat answers NTSC for it.
bool IsActiveFormat(const TZvtSlideshow &record, TTVFormat format)
{
    return TVFormatCode(format) == record.DVDVideoActiveFormat;
}

} // namespace

// The answer is kept in the record, Missing included. A file that appears or vanishes after the
// first call is noticed only when refresh is true.
TZvtFileKind GetFileKind(TZvtSlideshow &record, bool refresh)
{
    if (refresh || record.FileKind == TZvtFileKind::Unknown) {
        if (!Exists(record.FileName))
            record.FileKind = TZvtFileKind::Missing;
        else if (IsVtlProjectFile(record.FileName))
            record.FileKind = TZvtFileKind::Project;
        else
            record.FileKind = TZvtFileKind::Video;
    }
    return record.FileKind;
}

// The name depends on the current list in places: once the other slideshow of the same name leaves
// the list, the digest is dropped and the plain name comes back.
QString GetDefaultDVDVideoFilename(const TZvtSlideshow &record, TTVFormat format, const TZvtPlaces &places)
{
    QString name = QFileInfo(record.FileName).completeBaseName();
    const bool shared =
        std::any_of(places.Slideshows.cbegin(), places.Slideshows.cend(), [&](const QString &other) {
            // Skips the record's own entry, which would otherwise always count as a clash.
            // Extensions are ignored, so "Demo.zvl" and "demo.mpg" clash.
            return other != record.FileName &&
                   QFileInfo(other).completeBaseName().compare(name, Qt::CaseInsensitive) == 0;
        });
    // The digest is taken from the resolved path, so it does not depend on the order of the list
    // or on how the path was written.
    if (shared)
        name += u' ' + QString::fromLatin1(QCryptographicHash::hash(ResolvedPath(record.FileName).toUtf8(),
                                                                    QCryptographicHash::Md5)
                                               .toHex()
                                               .left(8));
    return IncludeTrailingSlash(places.VideosFolder) + name + GetTVFormatSuffix(format) +
           QStringLiteral(".mpeg");
}

// The returned file need not exist. The record is not const because a vanished video resets its
// build date.
QString GetDVDVideoFilename(TZvtSlideshow &record, TTVFormat format, const TZvtPlaces &places)
{
    if (IsActiveFormat(record, format) && !record.DVDVideoFilename.isEmpty()) {
        if (Exists(record.DVDVideoFilename))
            return record.DVDVideoFilename;
        // The date described the file that is gone. The recorded name stays, but callers get the
        // default one.
        record.DVDVideoBuildDate = 0;
    }
    return GetDefaultDVDVideoFilename(record, format, places);
}

// 0 stands for "not built", which IsDVDVideoCurrent treats as stale for a project.
TDateTime GetDVDVideoBuildDate(const TZvtSlideshow &record, TTVFormat format)
{
    if (IsActiveFormat(record, format) && Exists(record.DVDVideoFilename))
        return record.DVDVideoBuildDate;
    return 0;
}

QString GetDVDVideoChapters(const TZvtSlideshow &record, TTVFormat format)
{
    QString result;
    if (IsActiveFormat(record, format) && Exists(record.DVDVideoFilename))
        result = record.DVDVideoChapters;
    return result.isEmpty() ? NoChapters : result;
}

// Replacing a video of the same format only overwrites the record; the earlier file is not deleted
// here. With a new format the old video is cleared first, while the active code still names the
// old format, because ClearDVDVideo finds the file through that code.
void SetDVDVideo(TZvtSlideshow &record, TTVFormat format, const QString &fileName, int quality,
                 const QString &chapters, const TZvtPlaces &places)
{
    // Only a video the record names is thrown away: a file that merely has the old format's
    // default name belongs to nobody we know of.
    if (!IsActiveFormat(record, format) && !record.DVDVideoFilename.isEmpty())
        ClearDVDVideo(record, GetDVDVideoActiveFormat(record), places);
    record.DVDVideoActiveFormat = static_cast<std::uint8_t>(TVFormatCode(format));
    record.DVDVideoFilename = fileName;
    record.DVDVideoBuildDate = Now();
    record.DVDVideoChapters = chapters;
    // Keeps the low seven bits, so the stored quality lies between 0 and 127; 130 would become 2.
    record.DVDVideoQuality = static_cast<std::uint8_t>(quality & 127);
}

// Empty names match nothing, not even each other.
bool SameFilePath(const QString &a, const QString &b)
{
    return !a.isEmpty() && !b.isEmpty() && ResolvedPath(a) == ResolvedPath(b);
}

// The folder test uses the resolved path, so a link inside the videos folder that points elsewhere
// is judged by its target.
bool MayDeletePreparedVideo(const QString &video, const QString &slideshowFile, const TZvtPlaces &places)
{
    if (video.isEmpty() || !FileMatchesExtList(video, SupportedVideoExtList))
        return false;
    if (SameFilePath(video, slideshowFile))
        return false;
    const QString resolved = ResolvedPath(video);
    return InsideFolder(resolved, places.VideosFolder) || InsideFolder(resolved, places.OutputFolder);
}

// For a format that is not active the file under the default name is the target, and the record
// stays as it is.
void ClearDVDVideo(TZvtSlideshow &record, TTVFormat format, const TZvtPlaces &places)
{
    // The name has to be fetched before the fields below are emptied.
    const QString video = GetDVDVideoFilename(record, format, places);
    if (Exists(video) && MayDeletePreparedVideo(video, record.FileName, places))
        QFile::remove(video);
    // The record forgets the video even when the file was not allowed to be deleted or could not
    // be removed.
    if (IsActiveFormat(record, format)) {
        record.DVDVideoFilename.clear();
        record.DVDVideoChapters.clear();
        record.DVDVideoBuildDate = 0;
        record.DVDVideoQuality = AppSettings().BurnDefaults.SlideshowOutputQuality;
    }
}

// True does not promise that a video exists, only that none on disk is out of date.
bool IsDVDVideoCurrent(TZvtSlideshow &record, TTVFormat format, int quality, const TZvtPlaces &places)
{
    // The record names no usable video for this format, so the answer rests on the default name
    // alone: a file lying there is stale, an empty place is fine.
    if (!IsActiveFormat(record, format) || !Exists(record.DVDVideoFilename))
        return !Exists(GetDefaultDVDVideoFilename(record, format, places));
    switch (GetFileKind(record, false)) {
    case TZvtFileKind::Video:
        // A video source has no edit date to compare, and the quality asked for plays no part. A
        // build date of 0 passes.
        return record.DVDVideoBuildDate >= 0;
    case TZvtFileKind::Project: {
        // With a recorded quality of 2, a request for 1 or 2 goes on to the date check, while a
        // request for 3 fails here.
        if (record.DVDVideoBuildDate == 0 || record.DVDVideoChapters.isEmpty() ||
            record.DVDVideoQuality < quality)
            return false;
        TVtlProjectSummary summary;
        if (!ReadProjectSummary(record.FileName, summary))
            return false;
        // Equal dates count as current; only a later edit makes the video stale.
        return record.DVDVideoBuildDate >= summary.EditDate;
    }
    default:
        // The source file is missing, so there is nothing to compare the existing video with.
        return true;
    }
}

// An empty name for another format is ignored, so it cannot switch the active format. A real name
// does switch it, and leaves date, chapters and quality as they were.
void SetDVDVideoFilename(TZvtSlideshow &record, TTVFormat format, const QString &name)
{
    if (IsActiveFormat(record, format) || !name.isEmpty()) {
        record.DVDVideoActiveFormat = static_cast<std::uint8_t>(TVFormatCode(format));
        record.DVDVideoFilename = name;
    }
}

void SetDVDVideoChapters(TZvtSlideshow &record, TTVFormat format, const QString &text)
{
    if (IsActiveFormat(record, format) || !text.isEmpty()) {
        record.DVDVideoActiveFormat = static_cast<std::uint8_t>(TVFormatCode(format));
        record.DVDVideoChapters = text;
    }
}

// Same rule as for the name, with a date of 0 or less taking the place of the empty text.
void SetDVDVideoBuildDate(TZvtSlideshow &record, TTVFormat format, TDateTime date)
{
    if (IsActiveFormat(record, format) || date > 0) {
        record.DVDVideoActiveFormat = static_cast<std::uint8_t>(TVFormatCode(format));
        record.DVDVideoBuildDate = date;
    }
}

void SetDVDVideoQuality(TZvtSlideshow &record, int quality)
{
    record.DVDVideoQuality = static_cast<std::uint8_t>(quality & 127);
}

// Empty when the page was made for another format or its file is gone.
QString GetFilenameForFormat(const TZvtFilenameForFormat &rec, TTVFormat format)
{
    return TVFormatCode(format) == rec.Format && Exists(rec.FileName) ? rec.FileName : QString();
}

void SetFilenameForFormat(TZvtFilenameForFormat &rec, TTVFormat format, const QString &name)
{
    if (TVFormatCode(format) == rec.Format || !name.isEmpty()) {
        rec.Format = static_cast<std::uint8_t>(TVFormatCode(format));
        rec.FileName = name;
    }
}

TZvtSlideshowRecords::TZvtSlideshowRecords(QObject *owner)
    : TQCustomMemoryData(owner, TMemoryDataKeys::IgnoreCase)
{}

// FileKind is not stored, so it starts as Unknown and GetFileKind works it out on first use.
TZvtSlideshow ReadZvtSlideshow(const TZvtSlideshowRecords &records, const QString &fileName)
{
    TZvtSlideshow record = InitZvtSlideshow();
    record.FileName = fileName;
    record.FinishAction = ZvtFinishActionFromCode(
        static_cast<std::uint8_t>(records.ReadInteger(fileName, FieldFinishAction, 0)));
    record.Length = records.ReadInteger(fileName, FieldLength, 0);
    record.Size = records.ReadInteger(fileName, FieldSize, 0);
    record.Title = records.ReadString(fileName, FieldTitle);
    // A prepared video of a format none of the four names is no prepared video.
    const int code = records.ReadInteger(fileName, FieldActiveFormat, 0);
    if (IsTVFormatCode(code)) {
        const TTVFormat format = TVFormatFromCode(code, TTVFormat::NTSC);
        // The first setter with a value makes the format active, after which the later ones apply
        // even when empty. If all three values are missing, the record keeps its initial format
        // code.
        SetDVDVideoFilename(record, format, records.ReadString(fileName, FieldVideoFilename));
        SetDVDVideoBuildDate(record, format, records.ReadDateTime(fileName, FieldBuildDate, 0));
        SetDVDVideoChapters(record, format, records.ReadString(fileName, FieldChapters));
    }
    // Quality belongs to no format, so it is read even when the format code was rejected.
    SetDVDVideoQuality(record, records.ReadInteger(fileName, FieldQuality,
                                                   AppSettings().BurnDefaults.SlideshowOutputQuality));
    return record;
}

// A record without an existing video is stored with the default name, date 0 and the "00:00:00.00"
// chapter text. A format code none of the four names is stored as NTSC.
void WriteZvtSlideshow(TZvtSlideshowRecords &records, const QString &fileName, TZvtSlideshow &record,
                       const TZvtPlaces &places)
{
    const TTVFormat format = GetDVDVideoActiveFormat(record);
    records.WriteInteger(fileName, FieldFinishAction, ZvtFinishActionCode(record.FinishAction));
    records.WriteInteger(fileName, FieldLength, record.Length);
    records.WriteInteger(fileName, FieldSize, record.Size);
    records.WriteString(fileName, FieldTitle, record.Title);
    records.WriteInteger(fileName, FieldActiveFormat, TVFormatCode(format));
    records.WriteString(fileName, FieldVideoFilename, GetDVDVideoFilename(record, format, places));
    records.WriteDateTime(fileName, FieldBuildDate, GetDVDVideoBuildDate(record, format));
    records.WriteString(fileName, FieldChapters, GetDVDVideoChapters(record, format));
    records.WriteInteger(fileName, FieldQuality, record.DVDVideoQuality & 127);
}

namespace {

// A project's length from its frames: each frame's own display time (else the default), a video's
// length, the transitions between pictures and the fades, as the renderer times them; or the reason the
// project could not be read.
TResult<double> ProjectLengthFromFrames(const QString &fileName)
{
    TVtlFrameRecords frames;
    const TResult<TVtlProjectContents> loaded = LoadVtlProjectFile(fileName, frames, nullptr);
    if (!loaded)
        return TFailure{loaded.Error()};
    const TVtlProjectContents &contents = loaded.Value();
    const TVtlProject &project = contents.Project;
    // Runs parallel to the frame list: keys.at(i) belongs to Frames.at(i).
    const QStringList keys = FrameRecordKeys(contents.Frames);
    double seconds = 0;
    for (int i = 0; i < contents.Frames.size(); ++i) {
        const QString &file = contents.Frames.at(i);
        if (IsSupportedVideoFile(file)) {
            // A negative length counts as 0 and does not shorten the total.
            seconds += std::max(0.0f, GetMediaVideoLength(file, true));
        } else {
            const int own = frames.GetDisplayTime(keys.at(i));
            // A picture without a time of its own takes the project's default, but at least 1.
            seconds += own > 0 ? own : std::max(project.DefaultDelay, 1);
        }
        // The first frame has no transition into it. Three pictures of 5 seconds with transitions
        // of 1 second make 3 * 5 + 2 * 1 = 17.
        if (i > 0)
            seconds += GetTransitionInto(keys.at(i - 1), keys.at(i), &frames, project).Seconds;
    }
    const bool fadeIn = FadesIn(project.GetSlideshowFade());
    const bool fadeOut = FadesOut(project.GetSlideshowFade());
    // A fade adds time only next to a picture; a video at that end of the show adds none.
    if (fadeIn && !contents.Frames.isEmpty() && !IsSupportedVideoFile(contents.Frames.first()))
        seconds += project.FadeInOutDuration;
    if (fadeOut && !contents.Frames.isEmpty() && !IsSupportedVideoFile(contents.Frames.last()))
        seconds += project.FadeInOutDuration;
    return seconds;
}

} // namespace

TZvtSlideshow ReadProjectEntry(const QString &fileName)
{
    TVtlProjectSummary summary;
    if (!ReadProjectSummary(fileName, summary))
        throw EError(QStringLiteral("The project could not be read: ") + fileName);
    if (summary.ImageCount == 0)
        throw EError(QStringLiteral("The project does not contain any images or videos."));
    TZvtSlideshow record = InitZvtSlideshow();
    record.FileName = fileName;
    record.Title = summary.Project.Title;
    record.Length = static_cast<std::int32_t>(summary.Project.SlideshowLength);
    record.Size = static_cast<std::int32_t>(summary.Project.SlideshowSizeAsDVD);
    if (record.Length <= 0) {
        // Where the frames cannot be read or timed, the summary's figures stand.
        try {
            if (const TResult<double> seconds = ProjectLengthFromFrames(fileName)) {
                record.Length = static_cast<std::int32_t>(Round(seconds.Value()));
                // Size follows from the rounded length, so the two figures agree.
                record.Size = static_cast<std::int32_t>(EstimateDVDSizeMB(static_cast<float>(record.Length)));
            }
        } catch (const std::exception &) {
        }
    }
    return record;
}

TZvtSlideshow ReadVideoEntry(const QString &fileName, int quality, const TZvtPlaces &places)
{
    std::uint8_t dvdCode = 0;
    const float length = GetMediaVideoLengthAndAspect(fileName, dvdCode);
    // Written as a negation so that a NaN length is refused along with a negative one. A length of
    // exactly 0 passes.
    if (!(length >= 0))
        throw EError(QStringLiteral("%1 is a blank or unsupported video file.")
                         .arg(QFileInfo(fileName).completeBaseName()));
    TZvtSlideshow record = InitZvtSlideshow();
    record.FileName = fileName;
    record.Length = static_cast<std::int32_t>(Round(length));
    record.Size = static_cast<std::int32_t>(EstimateDVDSizeMB(static_cast<float>(record.Length)));
    // The code is one above the enum value: 1 to 4 become formats 0 to 3, and 0 leaves the record
    // without a prepared video.
    if (dvdCode >= 1 && dvdCode <= 4)
        SetDVDVideo(record, static_cast<TTVFormat>(dvdCode - 1), fileName, quality, QString(), places);
    return record;
}

void DeletePreparedVideos(const QStringList &slideshows, const TZvtSlideshowRecords &records,
                          TTVFormat format, const TZvtPlaces &places)
{
    for (const QString &file : slideshows) {
        // A local copy: the table still names the deleted file, and GetDVDVideoFilename finds it
        // gone on a later call.
        TZvtSlideshow record = ReadZvtSlideshow(records, file);
        ClearDVDVideo(record, format, places);
    }
}

QString FormatMenuEntry(int number, const QString &caption)
{
    // The caption is inserted last, so a "%1" inside a title is not taken for a placeholder.
    return QStringLiteral("%1: %2").arg(number).arg(caption);
}

QString GetPlayAllMenuEntry()
{
    // Gives "-1: Play All"; the exit entry uses -2.
    return FormatMenuEntry(-1, QStringLiteral("Play All"));
}

QString GetExitMenuEntry()
{
    return FormatMenuEntry(-2, QStringLiteral("Exit"));
}

bool IsZvtFile(const QString &fileName)
{
    return FileHasExt(fileName, QStringLiteral(".zvt"));
}

} // namespace vtl
