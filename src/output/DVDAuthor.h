// DVD-Video folders authored with dvdauthor: its XML project file with the titles and chapter lists,
// the chapter list of a slideshow, the run of the tool with its output shown through the job's log,
// and the test of what it left behind.
#pragma once

#include "utility/StoredCodes.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace vtl {

class TBurnDiskJob;

// The dvdauthor program: DVDAuthorProgram when set (tests point it at a stand-in), else "dvdauthor"
// from the search path.
extern QString DVDAuthorProgram;
QString GetDVDAuthorPath();
// The dvdauthor program exists and may be run.
bool DVDAuthorAvailable();

// The XMLEncoding setting, "UTF-8" when empty.
QString GetXMLEncoding();
// Tool XML in the encoding GetXMLEncoding names ("UTF-8" when the platform has no such encoding), its
// declaration made by declaration(encoding name). Raises EError for text that encoding cannot carry.
[[nodiscard]] QByteArray EncodeToolXML(const std::function<QString(const QString &encoding)> &declaredText);
// A value as written into tool XML: & < > " ' escaped. Raises EError for a control character, which
// no XML attribute can carry.
QString EscapeXMLValue(const QString &value);

// What a title does at its end: play again from its first chapter, go to the menu, stop, or play
// another title (numbered from 1).
struct TDVDTitleEnd
{
    enum class TKind
    {
        PlayAgain,
        Menu,
        Exit,
        Title
    };
    TKind Kind = TKind::Menu;
    int Title = 0; // the title played next, for Title

    [[nodiscard]] static constexpr TDVDTitleEnd PlayAgain() { return {TKind::PlayAgain, 0}; }
    [[nodiscard]] static constexpr TDVDTitleEnd Menu() { return {TKind::Menu, 0}; }
    [[nodiscard]] static constexpr TDVDTitleEnd Exit() { return {TKind::Exit, 0}; }
    [[nodiscard]] static constexpr TDVDTitleEnd PlayTitle(int title) { return {TKind::Title, title}; }
    bool operator==(const TDVDTitleEnd &) const = default;
};

// The dvdauthor command of a title's end.
[[nodiscard]] QString GetDVDPostCommand(TDVDTitleEnd end);
// One pgc element of a title; when conditional the g4 end runs while register g4 holds 1.
[[nodiscard]] QString GetDVDTitlePGC(const QString &vobFile, const QString &chapters, TDVDTitleEnd end,
                                     bool conditional, TDVDTitleEnd g4End);
// What a dvdauthor layout file holds: the folder dvdauthor authors into, the titles' pgc elements and
// the menu (left out without buttons), with the TV formats of the titles and of the menu.
struct TDVDAuthorLayout
{
    QString XMLFile; // the layout file written
    QString DestFolder;
    QString Titles;
    QString MenuVobFile;
    QString MenuButtons;
    TTVFormat TitleTVFormat = TTVFormat::NTSC;
    TTVFormat MenuTVFormat = TTVFormat::NTSC;
};

[[nodiscard]] bool CreateDVDAuthorXMLFile(TBurnDiskJob &job, const TDVDAuthorLayout &layout);
[[nodiscard]] bool CreateSingleTitleDVDAuthorXMLFile(TBurnDiskJob &job, const QString &xmlFile,
                                                     const QString &destFolder, const QString &vobFile,
                                                     const QString &chapters, TTVFormat tvFormat, bool loop);

// What becomes of one line of dvdauthor's output.
struct TDVDAuthorLine
{
    bool Log = false;   // written to the job log
    bool Error = false; // the tool reported an exception
    QString ErrorText;  // the text after ": Exception: "
    QString Shown;      // the line for the on-screen log
};
TDVDAuthorLine DVDAuthorOutputLine(const QString &line, const QString &idleText);

// Runs dvdauthor on the XML file with VIDEO_FORMAT of the TV format. True only when the tool ended
// with exit status 0 and wrote VIDEO_TS.IFO and VTS_01_0.IFO in this run: the old VIDEO_TS files
// are removed first so that stale files never pass for new ones. A missing dvdauthor is reported to
// the user as a part of the program to reinstall. A failed run leaves none of its files behind, and
// where its cause is known (the folder's drive filled up) failure tells it, for the one box the job
// shows; otherwise failure stays empty.
[[nodiscard]] bool CreateDVDFiles(TBurnDiskJob &job, const QString &destFolder, const QString &xmlFile,
                                  TTVFormat tvFormat, QString &failure);
// The text of a DVD folder whose drive filled up while the files were written.
[[nodiscard]] QString DiskFullText(const QString &folder);

// The facts of one frame a chapter list needs.
struct TChapterFrame
{
    bool Video = false;
    bool Chapter = false;        // marked as a chapter in the project
    float Seconds = 0;           // display time, or the length of a video
    float TransitionSeconds = 0; // 0 when the frame has no transition
};
// The chapter times of frames first to last ("00:00:00.00,..."); fadeIn is the project's fade-in
// length when it fades in (else 0). Marked frames make the chapters; without any, every frame up to
// 99 frames, every 5th up to 495, every 10th up to 990, else every N/99th rounded up. With the
// output frame rate a time names the frame the renderer starts there (to the hundredth, rounded
// up); without one (0), whole seconds.
QString CreateDVDChapterList(const std::vector<TChapterFrame> &frames, float fadeIn, int first, int last,
                             double frameRate = 0);
// The chapter list of the job's frames first to last (-1: the last frame); raises EError
// "Error creating DVD chapter list: ..." on failure.
QString GenerateDVDChapterList(TBurnDiskJob &job, int first, int last);

} // namespace vtl
