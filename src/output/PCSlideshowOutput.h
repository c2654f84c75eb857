// The file outputs of the burn wizard's job besides video: a PC slideshow folder (prepared pictures
// and videos, music, background, logo, the project file the viewer reads and the viewer's files), a
// PDF file with one page per prepared picture, and an image folder of numbered pictures. All three
// start from one list of files in delivery order, which the job keeps in its GeneratedFiles.
#pragma once

#include "model/ProjectTypes.h"
#include "platform/ImageIO.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>

namespace vtl {

class TBurnDiskJob;
class TCustomIniFile;

// The PC slideshow folder for "Save DVD + PC" keeps everything but the disc-root files in this folder.
inline const QString PCSlideshowFilesFolder = QStringLiteral("VTL_FILES");
inline const QString PCSlideshowProjectExt = QStringLiteral(".vantelo");

// How a page becomes a picture file: with its initial reveal picture beside it or not, drawn at its
// size straight (direct) or through the work bitmap, on the background, with margins, and saved at the
// JPEG quality and size.
struct TPageImageOptions
{
    bool WithInitial = false;
    bool Direct = false;
    TVtlBackground Background;
    int VertMargin = 0;
    int HorzMargin = 0;
    int Quality = 1;
    QSize Size;
};

// What the page renderer and the main window give the file output. The base has no page renderer
// (title pages fail) and builds captions as the video renderer does.
class TPCSlideshowHost
{
public:
    virtual ~TPCSlideshowHost() = default;

    // Renders the page file into imageFile at size (with withInitial also its initial reveal picture,
    // named by GetInitialImageFileName); false when it cannot.
    virtual bool CreateTitlePageImage(const QString &pageFile, const QString &imageFile,
                                      const TPageImageOptions &options);
    // Makes sure file holds the page's transparency picture at size; false on failure.
    virtual bool EnsurePageTransparencyImage(const QString &pageFile, QSize size, const QString &file);
    // "a/b.jpg" gives "a/b_Initial.jpg"; "_Trans.bmp" for the transparency picture.
    virtual QString GetInitialImageFileName(const QString &file);
    virtual QString GetTransparencyFileName(const QString &file);
};

// The host in use; never null. Installs host (not owned; null goes back to the base).
TPCSlideshowHost &PCSlideshowHost();
void SetPCSlideshowHost(TPCSlideshowHost *host);

// Image folder name of frame index: "Holiday.jpg" gives "Holiday 000.jpg", "Holiday 1234.jpg".
QString NumberedFileName(const QString &numberedName, int index);

// The files a click map links to: the values of [Files] "File_1" to "File_<Count>" in number order, as
// written. Only the entries the map holds are visited, whatever its Count claims.
[[nodiscard]] QStringList ReadClickMapEntries(const TCustomIniFile &map);

// The slideshow name as a file name of its own: no folder separators, never "." or "..".
QString SlideshowFileName(const QString &name);

// PDF settings of the wizard: the paper size text gives code 0 ("A0") to 12 ("Auto", also for any text
// that is not a paper size).
int PDFPaperSizeCode(const QString &text);
// The paper size names in code order, "Auto" last.
const QStringList &PDFPaperSizeNames();

// The viewer files delivered beside a PC slideshow: the regular files of the viewer's folder, with
// "Autorun.inf" first and only when autoRun, then the viewer program, then the rest by name. Names
// that desktops start on their own from an inserted disc are never delivered.
QStringList GetViewerFiles(const QString &viewerExePath, bool autoRun);

// Where the file step of a creation job delivered its output.
struct TFileOutputResult
{
    QString Folder;  // the folder the files were copied into; "" when only the list was built
    QString PDFFile; // the PDF made, if any
};

// The PC slideshow, PDF or image step of a creation job: chooses the folder by the output action,
// builds and copies the list and, for PDF actions, makes the PDF. False when the job has to end
// (errors are logged and shown).
[[nodiscard]] bool CreateFileOutput(TBurnDiskJob &job, bool needOther, TFileOutputResult &result);

// The file list and its outputs, working on the job's state.
class TPCSlideshowOutput
{
public:
    // Job and host are not owned; no host gives PCSlideshowHost().
    explicit TPCSlideshowOutput(TBurnDiskJob &job, TPCSlideshowHost *host = nullptr);
    ~TPCSlideshowOutput();
    TPCSlideshowOutput(const TPCSlideshowOutput &) = delete;
    TPCSlideshowOutput &operator=(const TPCSlideshowOutput &) = delete;

    // Builds (or reuses) the list and, with a folder, copies it there ("VTL_FILES" holds all but the
    // disc-root files with useFilesFolder). True when the list holds a file and every copy was made or
    // waived. Raises EError when the files folder cannot be made or the folder is a source's own.
    [[nodiscard]] bool GeneratePCSlideshowFileList(const TPCSlideshowSettings &options,
                                                   const TVtlViewerSettings &viewerSettings,
                                                   const QString &numberedName, bool useFilesFolder,
                                                   bool isTestRun, const QString &folder);
    // Builds the list in the job's GeneratedFiles; true when it holds at least one file.
    [[nodiscard]] bool BuildPCSlideshowFileList(const TPCSlideshowSettings &options,
                                                const TVtlViewerSettings &viewerSettings,
                                                const QString &numberedName);
    // The list as one PDF file; afterwards the list holds only that file.
    [[nodiscard]] bool ConvertPCSlideshowToPDF(const QString &fileName);
    // Renders a page into imageFile, trying once more as ".bmp" (imageFile changed) when that fails.
    [[nodiscard]] bool GenerateTitlePageFile(const QString &pageFile, QString &imageFile,
                                             const TPageImageOptions &options);

    // The project file the last build wrote.
    const QString &ProjectFile() const { return FProjectFile; }

private:
    class TBuild;
    TBurnDiskJob &Job;
    TPCSlideshowHost *Host;
    QString FProjectFile;
};

} // namespace vtl
