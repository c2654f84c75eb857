// The multi-slideshow project file (".zvt"): INI text with a [Settings] section for the disc and its
// menu and one section "Slideshow n" per slideshow in disc order. Reading is bounded and skips a
// slideshow listed twice (so that removing one entry never deletes the other's video); writing keeps
// the sections of an older, longer file and replaces the file atomically.
#pragma once

#include "multi/ZvtSlideshow.h"

#include <QString>
#include <QStringList>

namespace vtl {

// Output formats of a disc. The file stores the numbers.
enum class TZvtDiscFormat : int
{
    zdfPC = 5,
    zdfDVD = 12,
    zdfDVDAndPC = 99,
};

[[nodiscard]] constexpr int ZvtDiscFormatCode(TZvtDiscFormat format)
{
    return static_cast<int>(format);
}

// The format a stored number names; a number none of the three names reads as DVD.
[[nodiscard]] constexpr TZvtDiscFormat ZvtDiscFormatFromCode(int code)
{
    switch (static_cast<TZvtDiscFormat>(code)) {
    case TZvtDiscFormat::zdfPC:
    case TZvtDiscFormat::zdfDVD:
    case TZvtDiscFormat::zdfDVDAndPC:
        return static_cast<TZvtDiscFormat>(code);
    }
    return TZvtDiscFormat::zdfDVD;
}

// Crop positions of the user's own menu background. The file stores the numbers, which are also the
// menu background's alignment (0 top, 1 centred, 2 bottom).
enum class TZvtCrop : int
{
    zcTop = 0,
    zcCenter = 1,
    zcBottom = 2,
};

[[nodiscard]] constexpr int ZvtCropCode(TZvtCrop crop)
{
    return static_cast<int>(crop);
}

// The position a stored number names. A number none of the three names is kept as read (a later save
// writes it back unchanged) and centres.
[[nodiscard]] constexpr TZvtCrop ZvtCropFromCode(int code)
{
    return static_cast<TZvtCrop>(code);
}

// The settings of a multi-slideshow project as the file holds them.
struct TZvtSettings
{
    QString MultishowName;
    TZvtDiscFormat Format = TZvtDiscFormat::zdfDVD;
    TTVFormat VideoFormat = TTVFormat::PAL; // stored as its code
    int VideoQuality = 1;
    QString SelectedDVDMenuThemeFile;
    QString CustomMenuFilename;
    TZvtCrop BackgroundImageCrop = TZvtCrop::zcCenter;
    QString BackgroundImage;
    QString MusicFilename; // empty: no menu music
    bool AddPlayAll = false;
    bool AddExit = true;
    bool MenuMatchesSlideshowList = false;

    TTVFormat TVFormat() const { return VideoFormat; }
    void SetTVFormat(TTVFormat format) { VideoFormat = format; }
};

// At most this many slideshows are read from a file.
constexpr int MaxZvtSlideshows = 999;

class TZvtFile
{
public:
    explicit TZvtFile(QString fileName);

    // Reads the settings (defaults: the given ones) and the slideshows: their file names in order
    // and their records into records. A listed project that exists gets its length and size from the
    // project. Raises EError with the reason (a project without frames, an unreadable file).
    void Load(TZvtSettings &settings, QStringList &slideshows, TZvtSlideshowRecords &records,
              const TZvtPlaces &places) const;
    // Writes everything; false with the reason when the file could not be replaced (the old file then
    // stays as it was).
    [[nodiscard]] bool Save(const TZvtSettings &settings, const QStringList &slideshows,
                            const TZvtSlideshowRecords &records, const TZvtPlaces &places,
                            QString &error) const;

private:
    QString FFileName;
};

// The written form of a build date (ISO 8601); the reader also takes the older local forms.
QString ZvtDateToText(TDateTime value);
TDateTime ZvtTextToDate(const QString &text);

} // namespace vtl
