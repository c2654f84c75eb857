// Process-wide caches of facts that are slow to work out: frame start times, media lengths, file facts,
// and a small round-robin store of preview bitmaps for owner-drawn lists.
#pragma once

#include <QImage>
#include <QString>
#include <QVector>

#include "model/MemoryData.h"
#include "platform/SysUtils.h"

namespace vtl {

class TCustomIniFile;

// Item: the frame's position (decimal); field: the frame's file; value: its start time in seconds.
// A start time cached for one file is thus not found once another file stands at that position.
class TVtlFrameStartTimesCache : public TQCustomMemoryData
{
public:
    explicit TVtlFrameStartTimesCache(QObject *owner = nullptr);

    double GetFrameTime(int position, const QString &file);
    void SetFrameTime(int position, const QString &file, double seconds);
    // The slideshow's total length, kept under the item equal to the number of frames.
    double GetSlideshowLength(int frameCount);
    void SetSlideshowLength(int frameCount, double seconds);
};

// Video length, video frame count and audio length per media file (full path). Lengths are kept as
// single-precision values; -1 means not cached.
class TVtlMultimediaLengthCache : public TQCustomMemoryData
{
public:
    explicit TVtlMultimediaLengthCache(QObject *owner = nullptr);

    float GetVideoLength(const QString &file);
    int GetVideoFrameCount(const QString &file);
    float GetAudioLength(const QString &file);
    void SetVideoLength(const QString &file, float seconds);
    void SetVideoFrameCount(const QString &file, int frames);
    void SetAudioLength(const QString &file, float seconds);
    void SetLengths(const QString &file, int videoFrames, float videoLength, float audioLength);
    void Remove(const QString &file);

    // The file's lengths in a project file's [Multimedia_Details], stamped with the file's date; written
    // only when an audio length is known and the file has a real date. Errors are swallowed.
    void SaveToIni(const QString &file, TCustomIniFile &ini);
    // Takes the lengths back only while the file still has the date they were stamped with, so a file
    // changed since the save is measured again. The stamp may be in the fixed form or in the short local
    // form that older versions wrote.
    void LoadFromIni(const QString &file, TCustomIniFile &ini);
};

// Crop ratio text and file date per file.
class TVtlFileInformationCache : public TQCustomMemoryData
{
public:
    explicit TVtlFileInformationCache(QObject *owner = nullptr);

    QString GetCropRatio(const QString &file);
    void SetCropRatio(const QString &file, const QString &text);
    TDateTime GetFileDate(const QString &file);
    void SetFileDate(const QString &file, TDateTime date);
    void Remove(const QString &file);
};

// A fixed number of bitmap slots, filled in turn; a new key overwrites the oldest slot once all are used.
class TVtlImageThumbnailCache
{
public:
    explicit TVtlImageThumbnailCache(int capacity);

    void AddBitmap(const QImage &bitmap, const QString &key);
    bool GetBitmap(QImage &bitmap, const QString &key) const;
    int IndexOf(const QString &key) const;
    void Clear();

    int Capacity() const { return FCapacity; }

private:
    struct TSlot
    {
        bool Used = false;
        QString Key;
        QImage Bitmap;
    };

    int FCapacity;
    QVector<TSlot> FSlots;
    int FNextSlot = -1;
    bool FSlotsMade = false;
};

// The three process-wide caches, made at first use and freed at exit.
TVtlFrameStartTimesCache &FrameStartTimesCache();
TVtlMultimediaLengthCache &MultimediaLengthCache();
TVtlFileInformationCache &FileInformationCache();

} // namespace vtl
