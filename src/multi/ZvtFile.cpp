/*
 * Stores a multi-slideshow project as an ini file with a "Settings" section and one numbered
 * section for each slideshow. Load reads the settings first, then builds the list and stores a
 * record for each path it accepts; Save looks the records up by those paths and writes the same
 * keys. Of a slideshow's prepared videos, only the one in the active format is stored. Load raises
 * an error when the file is not there, while Save reports an Exception through its error text and
 * false.
 */
#include "multi/ZvtFile.h"

#include "model/Globals.h"
#include "model/IniUtils.h"
#include "platform/IniFiles.h"
#include "utility/Routine.h"

#include <QFileInfo>

namespace vtl {
namespace {

const QString Settings = QStringLiteral("Settings");

// Numbered from 1 and with a space, "Slideshow 1", unlike the "Slideshow_1" of the menu file.
QString SlideshowSection(int n)
{
    return QStringLiteral("Slideshow %1").arg(n);
}

} // namespace

// Every space is replaced, not just the one between date and time.
QString ZvtDateToText(TDateTime value)
{
    QString text = DateTimeToStr(value);
    return text.replace(u' ', u'T');
}

// Blank or unreadable text gives 0, so a missing date does not stop a load.
TDateTime ZvtTextToDate(const QString &text)
{
    return StrToDateTimeAnyFormDef(text.trimmed(), 0);
}

TZvtFile::TZvtFile(QString fileName)
    : FFileName(std::move(fileName))
{}

// The list is cleared here but the records are not, so the caller should pass empty ones, as
// TMultishowProject does through NewProject. Settings are overwritten one by one as they are read.
void TZvtFile::Load(TZvtSettings &settings, QStringList &slideshows, TZvtSlideshowRecords &records,
                    const TZvtPlaces &places) const
{
    // Checked first, so that a wrong path raises an error instead of giving a project made of
    // default values.
    if (!QFileInfo(FFileName).isFile())
        throw EError(QStringLiteral("The project could not be located: ") + FFileName);
    TMemIniFile ini(FFileName);
    TZvtSettings &s = settings;
    s.MultishowName = ini.ReadString(Settings, QStringLiteral("MultishowName"), QString());
    s.Format = ZvtDiscFormatFromCode(
        ReadIniInteger(ini, Settings, QStringLiteral("Format"), ZvtDiscFormatCode(TZvtDiscFormat::zdfDVD)));
    // A code none of the four formats has reads as PAL.
    s.VideoFormat = TVFormatFromCode(
        ReadIniInteger(ini, Settings, QStringLiteral("VideoFormat"), TVFormatCode(s.VideoFormat)) & 127,
        TTVFormat::PAL);
    // The mask keeps the low seven bits, so the result lies between 0 and 127 whatever the file
    // says: 130 reads as 2, -1 as 127. A missing key takes the application's default quality,
    // whereas a missing VideoFormat keeps the value the settings came with.
    s.VideoQuality = ReadIniInteger(ini, Settings, QStringLiteral("VideoQuality"),
                                    AppSettings().BurnDefaults.SlideshowOutputQuality) &
                     127;
    s.CustomMenuFilename = ini.ReadString(Settings, QStringLiteral("CustomMenuFilename"), QString());
    s.BackgroundImageCrop = ZvtCropFromCode(ReadIniInteger(
        ini, Settings, QStringLiteral("BackgroundImageCrop"), ZvtCropCode(TZvtCrop::zcCenter)));
    s.BackgroundImage = ini.ReadString(Settings, QStringLiteral("BackgroundImage"), QString());
    s.SelectedDVDMenuThemeFile =
        ini.ReadString(Settings, QStringLiteral("SelectedDVDMenuThemeFile"), QString());
    s.MusicFilename = ini.ReadString(Settings, QStringLiteral("MusicFilename"), QString());
    s.AddPlayAll =
        ReadIniBool(ini, Settings, QStringLiteral("AddPlayAll"), AppSettings().AddPlayAllToMultishow);
    s.AddExit = ReadIniBool(ini, Settings, QStringLiteral("AddExit"), AppSettings().AddExitToMultishow);
    // The count drives the loop below, so it is kept in range: a negative one reads no slideshow,
    // and one that is too large stops at MaxZvtSlideshows.
    const int count =
        std::clamp(ReadIniInteger(ini, Settings, QStringLiteral("SlideshowsCount"), 0), 0, MaxZvtSlideshows);

    slideshows.clear();
    for (int n = 1; n <= count; ++n) {
        const QString section = SlideshowSection(n);
        // A missing section gives an empty name and is passed over without ending the loop. With a
        // count of 3 and no section 2, slideshows 1 and 3 are loaded, and the next save numbers
        // them 1 and 2.
        const QString file = ini.ReadString(section, QStringLiteral("FileName"), QString());
        // Skipped: an empty entry, and a slideshow already listed under any spelling of its path
        // (its records and its video would be shared).
        if (file.isEmpty() ||
            std::any_of(slideshows.cbegin(), slideshows.cend(), [&file](const QString &listed) {
                return listed.compare(file, Qt::CaseInsensitive) == 0 || SameFilePath(listed, file);
            }))
            continue;
        TZvtSlideshow record = InitZvtSlideshow();
        record.FileName = file;
        // The cast keeps the lowest byte, so 258 becomes 2. A value such as 7, which names no
        // action, is kept as it is.
        record.FinishAction = ZvtFinishActionFromCode(
            static_cast<std::uint8_t>(ReadIniInteger(ini, section, QStringLiteral("FinishAction"), 0)));
        record.Length = ReadIniInteger(ini, section, QStringLiteral("Length_Sec"), 0);
        record.Size = ReadIniInteger(ini, section, QStringLiteral("Size_MB"), 0);
        record.Title = ini.ReadString(section, QStringLiteral("Title"), QString());
        // A prepared video of a format none of the four names is no prepared video.
        const int code = ReadIniInteger(ini, section, QStringLiteral("DVDVideoActiveFormat"), 0) & 127;
        if (IsTVFormatCode(code)) {
            // The file holds one set of video keys, so name, date and chapters all go to this
            // format; the other formats stay as InitZvtSlideshow left them.
            const TTVFormat format = TVFormatFromCode(code, TTVFormat::NTSC);
            SetDVDVideoFilename(record, format,
                                ini.ReadString(section, QStringLiteral("DVDVideoFilename"), QString()));
            SetDVDVideoBuildDate(
                record, format,
                ZvtTextToDate(ini.ReadString(section, QStringLiteral("DVDVideoBuildDate"), QString())));
            SetDVDVideoChapters(record, format,
                                ini.ReadString(section, QStringLiteral("DVDVideoChapters"), QString()));
        }
        // Outside the format test on purpose of the data: quality belongs to the whole record, not
        // to one format, so it is read even when the format code is unusable.
        SetDVDVideoQuality(record, ReadIniInteger(ini, section, QStringLiteral("DVDVideoQuality"),
                                                  AppSettings().BurnDefaults.SlideshowOutputQuality));
        // For a project, length and size are taken from the project file itself, which may have
        // changed since the save. Videos and missing files keep the stored numbers.
        if (GetFileKind(record, true) == TZvtFileKind::Project) {
            const TZvtSlideshow project = ReadProjectEntry(file);
            record.Length = project.Length;
            record.Size = project.Size;
        }
        slideshows << file;
        WriteZvtSlideshow(records, file, record, places);
    }
    // A file without this key reads as false, so its menu counts as not matching the list.
    s.MenuMatchesSlideshowList =
        ReadIniBool(ini, Settings, QStringLiteral("MenuMatchesSlideshowList"), false);
}

// Returns false with the reason in error; on success error is left as it was.
bool TZvtFile::Save(const TZvtSettings &settings, const QStringList &slideshows,
                    const TZvtSlideshowRecords &records, const TZvtPlaces &places, QString &error) const
{
    if (FFileName.isEmpty()) {
        error = QStringLiteral("No file name");
        return false;
    }
    try {
        TMemIniFile ini(FFileName);
        const TZvtSettings &s = settings;
        ini.WriteString(Settings, QStringLiteral("MultishowName"), s.MultishowName);
        WriteIniInteger(ini, Settings, QStringLiteral("Format"), ZvtDiscFormatCode(s.Format));
        WriteIniInteger(ini, Settings, QStringLiteral("VideoFormat"), TVFormatCode(s.VideoFormat));
        // The same mask as in Load, so a saved quality reads back unchanged.
        WriteIniInteger(ini, Settings, QStringLiteral("VideoQuality"), s.VideoQuality & 127);
        ini.WriteString(Settings, QStringLiteral("SelectedDVDMenuThemeFile"), s.SelectedDVDMenuThemeFile);
        ini.WriteString(Settings, QStringLiteral("CustomMenuFilename"), s.CustomMenuFilename);
        WriteIniInteger(ini, Settings, QStringLiteral("BackgroundImageCrop"),
                        ZvtCropCode(s.BackgroundImageCrop));
        ini.WriteString(Settings, QStringLiteral("BackgroundImage"), s.BackgroundImage);
        ini.WriteString(Settings, QStringLiteral("MusicFilename"), s.MusicFilename);
        WriteIniBool(ini, Settings, QStringLiteral("AddPlayAll"), s.AddPlayAll);
        WriteIniBool(ini, Settings, QStringLiteral("AddExit"), s.AddExit);
        WriteIniBool(ini, Settings, QStringLiteral("MenuMatchesSlideshowList"), s.MenuMatchesSlideshowList);
        // Load reads no further than this count, so any section with a higher number is ignored.
        WriteIniInteger(ini, Settings, QStringLiteral("SlideshowsCount"),
                        static_cast<int>(slideshows.size()));
        for (int i = 0; i < slideshows.size(); ++i) {
            // List positions start at 0 and sections at 1: entry 0 goes to "Slideshow 1".
            const QString section = SlideshowSection(i + 1);
            TZvtSlideshow record = ReadZvtSlideshow(records, slideshows.at(i));
            // Picks which prepared video is saved. Name, date and chapters below must all be asked
            // for with this same format, because Load files them together under the code written
            // here.
            const TTVFormat format = GetDVDVideoActiveFormat(record);
            ini.WriteString(section, QStringLiteral("FileName"), record.FileName);
            WriteIniInteger(ini, section, QStringLiteral("FinishAction"),
                            ZvtFinishActionCode(record.FinishAction));
            WriteIniInteger(ini, section, QStringLiteral("Length_Sec"), record.Length);
            WriteIniInteger(ini, section, QStringLiteral("Size_MB"), record.Size);
            ini.WriteString(section, QStringLiteral("Title"), record.Title);
            WriteIniInteger(ini, section, QStringLiteral("DVDVideoActiveFormat"), TVFormatCode(format));
            ini.WriteString(section, QStringLiteral("DVDVideoFilename"),
                            GetDVDVideoFilename(record, format, places));
            ini.WriteString(section, QStringLiteral("DVDVideoBuildDate"),
                            ZvtDateToText(GetDVDVideoBuildDate(record, format)));
            ini.WriteString(section, QStringLiteral("DVDVideoChapters"), GetDVDVideoChapters(record, format));
            WriteIniInteger(ini, section, QStringLiteral("DVDVideoQuality"), record.DVDVideoQuality & 127);
        }
        // The values are collected in memory and reach the disk only with this call, so an
        // exception in the lines above leaves an existing file as it was.
        ini.UpdateFile();
    } catch (const Exception &e) {
        error = e.Message();
        return false;
    }
    return true;
}

} // namespace vtl
