/*
 * Holds three text tables built on TQCustomMemoryData, for frame start times, media lengths and
 * file facts, and apart from them a ring of bitmap copies. The tables answer a value that was not
 * cached with -1, 0 or empty text, which callers take as the sign to work it out and set it. Media
 * lengths can also travel through a project file: SaveToIni writes them with the file's date, and
 * LoadFromIni puts them back through SetLengths once the date and the values have passed its
 * checks. The three tables are shared by the whole process through the functions at the end, while
 * a bitmap ring belongs to whoever makes it.
 */
#include "model/ProjectCaches.h"

#include "model/StoredTimes.h"
#include "platform/IniFiles.h"
#include "utility/FileRoutine.h"
#include "utility/Routine.h"

#include <cmath>

namespace vtl {

namespace {

const QString FieldVideoLength = QStringLiteral("VID_LEN");
const QString FieldVideoFrames = QStringLiteral("VID_FRAMES");
const QString FieldAudioLength = QStringLiteral("AUD_LEN");
const QString FieldCropRatio = QStringLiteral("CROP_RATIO");
const QString FieldFileDate = QStringLiteral("FILE_DATE");
const QString FieldSlideshowLength = QStringLiteral("sslen");
const QString SectionDetails = QStringLiteral("Multimedia_Details");

// A single-precision length as text: the digits the single-precision value really holds.
QString LengthText(float value)
{
    return FloatToStr(static_cast<double>(value));
}

} // namespace

// ---- TVtlFrameStartTimesCache

TVtlFrameStartTimesCache::TVtlFrameStartTimesCache(QObject *owner)
    : TQCustomMemoryData(owner, TMemoryDataKeys::ExactKeys)
{}

// Gives -1 when nothing is cached, because 0 is a real start time, that of a show's first frame.
double TVtlFrameStartTimesCache::GetFrameTime(int position, const QString &file)
{
    return ReadFloat(IntToStr(position), file, -1);
}

void TVtlFrameStartTimesCache::SetFrameTime(int position, const QString &file, double seconds)
{
    WriteFloat(IntToStr(position), file, seconds);
}

// For 10 frames the total lies under item "10", where a start time for position 10 would lie too;
// the field name keeps them apart. A changed frame count misses the old total, but changed times
// with the same count do not, so the total then has to be set again or the cache cleared.
double TVtlFrameStartTimesCache::GetSlideshowLength(int frameCount)
{
    return ReadFloat(IntToStr(frameCount), FieldSlideshowLength, -1);
}

void TVtlFrameStartTimesCache::SetSlideshowLength(int frameCount, double seconds)
{
    WriteFloat(IntToStr(frameCount), FieldSlideshowLength, seconds);
}

// ---- TVtlMultimediaLengthCache

TVtlMultimediaLengthCache::TVtlMultimediaLengthCache(QObject *owner)
    : TQCustomMemoryData(owner, TMemoryDataKeys::ExactKeys)
{}

float TVtlMultimediaLengthCache::GetVideoLength(const QString &file)
{
    return static_cast<float>(ReadFloat(file, FieldVideoLength, -1));
}

int TVtlMultimediaLengthCache::GetVideoFrameCount(const QString &file)
{
    return ReadInteger(file, FieldVideoFrames, -1);
}

float TVtlMultimediaLengthCache::GetAudioLength(const QString &file)
{
    return static_cast<float>(ReadFloat(file, FieldAudioLength, -1));
}

void TVtlMultimediaLengthCache::SetVideoLength(const QString &file, float seconds)
{
    WriteString(file, FieldVideoLength, LengthText(seconds));
}

void TVtlMultimediaLengthCache::SetVideoFrameCount(const QString &file, int frames)
{
    WriteInteger(file, FieldVideoFrames, frames);
}

void TVtlMultimediaLengthCache::SetAudioLength(const QString &file, float seconds)
{
    WriteString(file, FieldAudioLength, LengthText(seconds));
}

// A length of -1 is stored like any other value and reads back the same as one that was never
// cached.
void TVtlMultimediaLengthCache::SetLengths(const QString &file, int videoFrames, float videoLength,
                                           float audioLength)
{
    SetVideoFrameCount(file, videoFrames);
    SetVideoLength(file, videoLength);
    SetAudioLength(file, audioLength);
}

void TVtlMultimediaLengthCache::Remove(const QString &file)
{
    DeleteValue(file, FieldVideoLength);
    DeleteValue(file, FieldVideoFrames);
    DeleteValue(file, FieldAudioLength);
}

// Writes two values under one key, the lengths and the date stamp; LoadFromIni needs both and must
// build the key in the same way.
void TVtlMultimediaLengthCache::SaveToIni(const QString &file, TCustomIniFile &ini)
{
    try {
        const float audioLength = GetAudioLength(file);
        // Written as a negation so that a NaN is turned away along with zero and the -1 of an
        // unknown length.
        if (!(audioLength > 0))
            return;
        const TDateTime date = vtl::GetFileDate(file, false);
        if (!(date >= 1))
            return;
        const QString key = MakeFileCacheKey(file, 0);
        // The order is video length, frame count, audio length. A sound file of 180 seconds
        // without cached video values gives "-1|-1|180".
        ini.WriteString(SectionDetails, key + QStringLiteral("_Details"),
                        LengthText(GetVideoLength(file)) + u'|' + IntToStr(GetVideoFrameCount(file)) + u'|' +
                            LengthText(audioLength));
        ini.WriteString(SectionDetails, key + QStringLiteral("_Date"), DateTimeToStr(date));
    } catch (...) {
        // A length that cannot be stored is measured again after the next load.
    }
}

// Nothing is set until every check has passed, so a refused entry leaves the lengths already
// cached for the file untouched.
void TVtlMultimediaLengthCache::LoadFromIni(const QString &file, TCustomIniFile &ini)
{
    try {
        const QString key = MakeFileCacheKey(file, 0);
        const TDateTime stored = StrToDateTimeAnyFormDef(
            ini.ReadString(SectionDetails, key + QStringLiteral("_Date"), QString()), 0);
        // A missing or unreadable stamp was read as 0 and ends here, before the file itself is
        // looked at.
        if (!(stored >= 1))
            return;
        const TDateTime current = vtl::GetFileDate(file, false);
        // Any difference counts, not just a newer date, so a file replaced by an older copy is
        // measured again too.
        if (!(current >= 1) || current != stored)
            return;
        const QString details = ini.ReadString(SectionDetails, key + QStringLiteral("_Details"), QString());
        if (details.isEmpty())
            return;
        const QStringList parts = details.split(u'|');
        if (parts.size() < 3)
            return;
        double videoLength = 0;
        int frames = 0;
        double audioLength = 0;
        // Everything after the second bar is taken as the audio length, so "1|2|3|4" leaves "3|4",
        // which is no number, and the whole entry is refused.
        if (!TryStrToFloat(parts.at(0), videoLength) || !TryStrToInt(parts.at(1), frames) ||
            !TryStrToFloat(parts.mid(2).join(u'|'), audioLength))
            return;
        // Lengths no file has are not taken: the file is measured again.
        const auto plausible = [](double seconds) {
            // The lower limit is -1, not 0, because SaveToIni writes -1 for a video length that is
            // not known.
            return std::isfinite(seconds) && seconds >= -1 && seconds <= MaxStoredMediaSeconds;
        };
        if (!plausible(videoLength) || !plausible(audioLength) || frames < -1)
            return;
        SetLengths(file, frames, static_cast<float>(videoLength), static_cast<float>(audioLength));
    } catch (...) {
        // Nothing is taken from an entry that cannot be read.
    }
}

// ---- TVtlFileInformationCache

TVtlFileInformationCache::TVtlFileInformationCache(QObject *owner)
    : TQCustomMemoryData(owner, TMemoryDataKeys::ExactKeys)
{}

QString TVtlFileInformationCache::GetCropRatio(const QString &file)
{
    return ReadString(file, FieldCropRatio);
}

// An empty text removes the entry, so it cannot be told from a ratio that was never set.
void TVtlFileInformationCache::SetCropRatio(const QString &file, const QString &text)
{
    WriteString(file, FieldCropRatio, text);
}

// A date of 0 means that none is cached.
TDateTime TVtlFileInformationCache::GetFileDate(const QString &file)
{
    return ReadDateTime(file, FieldFileDate, 0);
}

void TVtlFileInformationCache::SetFileDate(const QString &file, TDateTime date)
{
    WriteDateTime(file, FieldFileDate, date);
}

void TVtlFileInformationCache::Remove(const QString &file)
{
    DeleteValue(file, FieldCropRatio);
    DeleteValue(file, FieldFileDate);
}

// ---- TVtlImageThumbnailCache

TVtlImageThumbnailCache::TVtlImageThumbnailCache(int capacity)
    : FCapacity(qMax(0, capacity))
{}

// Fills the slots in turn: with three slots, keys A, B and C take 0 to 2, then the position wraps
// and D replaces A. Reading a bitmap does not make it younger. A key already held keeps its old
// bitmap, so a changed picture needs another key or a Clear first.
void TVtlImageThumbnailCache::AddBitmap(const QImage &bitmap, const QString &key)
{
    if (FCapacity <= 0)
        return;
    // The slots are made at the first add; until then the list is empty and IndexOf finds nothing.
    if (!FSlotsMade) {
        FSlots.resize(FCapacity);
        FNextSlot = 0;
        FSlotsMade = true;
    }
    if (FNextSlot >= FCapacity)
        FNextSlot = 0;
    if (IndexOf(key) >= 0)
        return;
    TSlot &slot = FSlots[FNextSlot];
    // A deep copy, so the caller may go on drawing on its own image or free the buffer behind it.
    slot.Bitmap = bitmap.copy();
    // A null bitmap leaves the slot unused and without a key, so IndexOf passes over it.
    slot.Used = !slot.Bitmap.isNull();
    slot.Key = slot.Used ? key : QString();
    ++FNextSlot;
}

// On a miss the caller's bitmap is left as it was. A hit gives a copy, so drawing on it does not
// change the slot.
bool TVtlImageThumbnailCache::GetBitmap(QImage &bitmap, const QString &key) const
{
    const int index = IndexOf(key);
    if (index < 0)
        return false;
    bitmap = FSlots.at(index).Bitmap.copy();
    return !bitmap.isNull();
}

// Tests Used as well as the key, since an unused slot has an empty key and would otherwise match
// an empty one. The index holds only until the next AddBitmap or Clear.
int TVtlImageThumbnailCache::IndexOf(const QString &key) const
{
    for (int i = 0; i < FSlots.size(); ++i) {
        if (FSlots.at(i).Used && FSlots.at(i).Key == key)
            return i;
    }
    return -1;
}

// Marks the slots unused and forgets their keys; the bitmaps stay in memory until their slots are
// filled again.
void TVtlImageThumbnailCache::Clear()
{
    for (TSlot &slot : FSlots) {
        slot.Used = false;
        slot.Key.clear();
    }
    if (FSlotsMade)
        FNextSlot = 0;
}

// ---- process-wide instances

TVtlFrameStartTimesCache &FrameStartTimesCache()
{
    // Made once at the first call, even if several threads arrive together. The table has no lock
    // of its own, so its use from more than one thread has to be ordered by the callers.
    static TVtlFrameStartTimesCache cache;
    return cache;
}

TVtlMultimediaLengthCache &MultimediaLengthCache()
{
    static TVtlMultimediaLengthCache cache;
    return cache;
}

TVtlFileInformationCache &FileInformationCache()
{
    static TVtlFileInformationCache cache;
    return cache;
}

} // namespace vtl
