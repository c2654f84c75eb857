// Presentations (.pptx, .ppt, .pps) as slideshow frames: LibreOffice Impress converts the file to PDF
// and each page becomes a picture; the slide timings, transitions and sounds come from the .pptx
// package itself (a zip of XML).
#pragma once

#include "model/ProjectTypes.h"
#include "utility/Routine.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace vtl {

class TMainSession;

// What the package says of one slide.
struct TSlideFacts
{
    int AdvanceTime = 0; // whole seconds; 0 none
    int EntryEffect = 0; // the presentation program's entry-effect code (0: no transition)
    double SpeedMs = -1; // the transition's length in milliseconds; -1 unknown
    QStringList Sounds;  // package entries of the slide's sounds: its transition's and those placed on it
};

struct TPresentationFacts
{
    std::vector<TSlideFacts> Slides;
    bool Loop = false;
};

// The project transition id of an entry-effect code: -2 none, -1 random for an unknown code.
[[nodiscard]] int PowerPointEntryEffectToTransition(int entryEffect);
// The entry-effect code of a transition element of the package ("fade", "wipe" ...) and its
// direction attributes; -1 for an element without a code (a random transition).
[[nodiscard]] int TransitionElementToEntryEffect(const QString &element, const QString &direction,
                                                 const QString &orientation, bool throughBlack);
// The most a .pptx package may unpack to, in all and for one XML part: the converter unpacks it whole,
// and a small file of a huge part would keep it busy for minutes and take gigabytes.
constexpr qint64 MaxPresentationUnpackedBytes = qint64(1) << 30;
constexpr qint64 MaxPresentationXmlPartBytes = qint64(64) << 20;
// Reads the slides of a .pptx package; false with error set when it is not one, or when it unpacks to
// more than the limits above (known from its directory before anything is unpacked).
[[nodiscard]] bool ReadPresentationPackage(const QString &fileName, TPresentationFacts &facts,
                                           QString &error);
// The most sound bytes one presentation brings in all.
constexpr qint64 MaxPresentationSoundBytes = qint64(256) << 20;
// Writes the slides' sounds (".wav" and ".mp3" entries of the package) into folder under their base
// names, each entry once, at most MaxPresentationSoundBytes in all; gives the files written. A sound
// that cannot be read or written ends the work with error set; the files written before it stay.
[[nodiscard]] QStringList ExtractPresentationSounds(const QString &fileName, const TPresentationFacts &facts,
                                                    const QString &folder, QString &error);
// What an error of the import's sound step says before its reason; the slides stay imported.
inline const QString PresentationSoundErrorText = QStringLiteral("An error was encountered:");
// The frame record of a slide picture for a project's default display and transition times.
[[nodiscard]] TVtlFileRecord SlideFrameRecord(const TSlideFacts &slide, int defaultDelay,
                                              int transitionDuration);

// Running LibreOffice: the program (VTL_SOFFICE, else "soffice" on the path) and how long a
// conversion may take.
struct TOfficeConversion
{
    QString Program;
    int TimeoutMs = 180000;
    // Asked while the conversion runs (about ten times a second); false cancels it.
    std::function<bool()> KeepWaiting;
};
// What a failed import says before its reason.
inline const QString PresentationErrorText =
    QStringLiteral("An error was encountered converting your PowerPoint file: ");
// What a failed import says when LibreOffice Impress, which does the converting, cannot be started.
inline const QString ConverterMissingText =
    QStringLiteral("You do not appear to have LibreOffice Impress installed.  LibreOffice Impress is "
                   "required when converting PowerPoint presentations.");
inline const QString ConversionCancelledText = QStringLiteral("The conversion was cancelled.");
// The user's own Cancel ended an import: the open project is as the import left it, and nothing is
// told as an error.
class EImportCancelled : public EError
{
public:
    EImportCancelled()
        : EError(ConversionCancelledText)
    {}
};
// Converts a document to PDF in outFolder, every slide a page (hidden ones too), with a throw-away private
// profile and macros disabled. The converter runs in a process group of its own, which ends with the
// conversion (also when it times out or is cancelled): no process of it is left behind. Its temporary files
// go inside outFolder.
[[nodiscard]] bool ConvertToPdf(const QString &document, const QString &outFolder,
                                const TOfficeConversion &office, QString &pdf, QString &error);
// The same for another format ("pptx", or with the filter and its options: "pdf:filter:options"):
// converted names the file written.
[[nodiscard]] bool ConvertOfficeDocument(const QString &document, const QString &outFolder,
                                         const QString &format, const TOfficeConversion &office,
                                         QString &converted, QString &error);

// "PowerPoint import quality": Standard renders the slides at the frame box, Highest at twice its
// size (at most MaxPresentationPictureSide a side, the
// proportions kept), so that zooms and crops stay sharp.
enum class TPresentationQuality
{
    Standard,
    Highest,
};
constexpr int MaxPresentationPictureSide = 4096;
[[nodiscard]] QSize PresentationPictureBox(const QSize &box, TPresentationQuality quality);

// Imports the presentation into the session: a new project titled after the file (or appended when
// append is set), one frame per slide (hidden ones too) rendered into box, the sounds added to the music
// list. Everything that can fail runs before the open project is touched; failures raise EError.
void ImportPresentationFile(TMainSession &session, const QString &fileName, bool append, const QSize &box,
                            const TOfficeConversion &office = {});

} // namespace vtl
