// The files of a DVD-Video folder as the burn wizard's job knows them: the VIDEO_TS and AUDIO_TS
// folders, the DVD files in the order they go onto a disc, their size (by which authoring is judged),
// deleting a generated DVD folder again, and the file system of the disc the burning steps build.
// Every routine logs through the job's log.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

namespace vtl {

class TBurnDiskJob;

// File system kinds of a disc image.
enum : std::uint8_t
{
    fsISO9660 = 0,
    fsISO9660Joliet = 1,
    fsUDF = 2,
    fsUDFISO = 3,
};

// The file system a disc image is built with.
struct TDiscFileSystem
{
    std::uint8_t Kind = fsISO9660Joliet;
    int Option = 1;
    double UDFRevision = 0;
    int SecondFlag = 0;
    QString Text;
};

// The name the log gives a file system kind: "ISO9660", "ISO9660Joilet", "UDF", "UDFISO".
QString FileSystemKindName(std::uint8_t kind);

// dvdFolder + "VIDEO_TS/" ("" for an empty folder). With raiseWhenMissing a folder that does not
// exist is logged and raises EError "DVD Video folder not found!".
QString TemporaryVideoTSFolder(TBurnDiskJob &job, const QString &dvdFolder, bool raiseWhenMissing);
// dvdFolder + "AUDIO_TS/" ("" for an empty folder).
QString TemporaryAudioTSFolder(const QString &dvdFolder);

// The files of dvdFolder/VIDEO_TS in burning order: VIDEO_TS.IFO, VIDEO_TS.BUP, VTS_01_0.IFO,
// VTS_01_1.VOB to VTS_01_5.VOB and VTS_01_0.BUP, then the others in name order. True when the list
// holds more than one file; a missing or unreadable folder is logged for the summary.
[[nodiscard]] bool GetDVDFileList(TBurnDiskJob &job, const QString &dvdFolder, QStringList &list);
// The bytes of those files; 0 unless the list holds more than one file. Raises EError when the
// VIDEO_TS folder went away meanwhile.
std::int64_t GetSizeOfDVDVideoFiles(TBurnDiskJob &job, const QString &dvdFolder);
// Deletes the DVD files of dvdFolder, then its AUDIO_TS and VIDEO_TS folders and dvdFolder itself
// where they are left empty; gives the number of files deleted. Files that are no DVD-Video files
// (VIDEO_TS.* and VTS_nn_n.* with IFO, BUP or VOB) are kept. Never raises.
int DeleteDVDFolderFiles(TBurnDiskJob &job, const QString &dvdFolder);
// The same for the job's last DVD folder (DVDFilesFolder), which is forgotten afterwards.
void DeleteDVDVideoFiles(TBurnDiskJob &job);

// The file system of the job's output action: UDF 1.02 for "Burn DVD", UDF with ISO 9660 for
// "Burn DVD + PC", ISO 9660 with Joliet for the rest.
void GetFileSystem(TBurnDiskJob &job, TDiscFileSystem &fileSystem);

} // namespace vtl
