/*
 * Turns a slideshow's titles into a DVD-Video folder by writing a dvdauthor XML file and running
 * dvdauthor on it. Data flows one way: frame times become a chapter list, the list goes into a
 * title's pgc element, the pgc goes into the XML file, and CreateDVDFiles hands that file to the
 * tool, so the XML must be on disk before the run. The job is shared throughout: its log takes the
 * trace and the on-screen status, and its state carries the job phase and the cancel flag. The XML
 * writers and the tool run report failure by returning false, while the text helpers and the
 * chapter list throw EError.
 */
#include "output/DVDAuthor.h"

#include "model/Globals.h"
#include "model/ProjectTypes.h"
#include "output/BurnDiskJob.h"
#include "output/BurnJobLog.h"
#include "output/BurnRequest.h"
#include "output/BurnRunState.h"
#include "output/BurnWizardHost.h"
#include "output/DiscFileSystem.h"
#include "output/MediaFacts.h"
#include "platform/Dialogs.h"
#include "utility/FileRoutine.h"
#include "utility/Routine.h"
#include "utility/StoredCodes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringEncoder>
#include <algorithm>
#include <cmath>

namespace vtl {

QString DVDAuthorProgram;

QString GetDVDAuthorPath()
{
    if (!DVDAuthorProgram.isEmpty())
        return DVDAuthorProgram;
    // When the search finds nothing the bare name is returned. It is not an absolute path, so
    // DVDAuthorAvailable answers false for it, yet CreateDVDFiles still has a program name to try
    // and to log.
    const QString found = QStandardPaths::findExecutable(QStringLiteral("dvdauthor"));
    return found.isEmpty() ? QStringLiteral("dvdauthor") : found;
}

bool DVDAuthorAvailable()
{
    // The absolute path test tells a program that was found from the bare fallback name. It also
    // means that a relative path in DVDAuthorProgram counts as not available.
    const QFileInfo program(GetDVDAuthorPath());
    return program.isAbsolute() && program.isFile() && program.isExecutable();
}

QString GetXMLEncoding()
{
    return AppSettings().XMLEncoding.isEmpty() ? QStringLiteral("UTF-8") : AppSettings().XMLEncoding;
}

QByteArray EncodeToolXML(const std::function<QString(const QString &encoding)> &declaredText)
{
    // The name is kept in a variable because it may change below: declaredText must receive the
    // encoding really used, or the XML declaration would contradict the bytes that follow it.
    QString encoding = GetXMLEncoding();
    QStringEncoder encoder(encoding.toLatin1().constData());
    if (!encoder.isValid()) {
        encoding = QStringLiteral("UTF-8");
        encoder = QStringEncoder(QStringEncoder::Utf8);
    }
    // The result has to be a QByteArray, not auto: Qt's encode returns a lazy object and converts
    // only on this assignment. The hasError test below means something only after that conversion
    // has run.
    const QByteArray bytes = encoder.encode(declaredText(encoding));
    if (encoder.hasError())
        throw EError(QStringLiteral("The XML cannot be written in %1").arg(encoding));
    return bytes;
}

// Works character by character, so an ampersand produced by an escape is not escaped again: A&B
// becomes A&amp;B. Tab, CR and LF are below 0x20 and are refused like the other control
// characters. The result is for attribute values only; finished elements must not go through here.
QString EscapeXMLValue(const QString &value)
{
    QString out;
    out.reserve(value.size() + 16);
    for (const QChar c : value) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            throw EError(QStringLiteral("A control character cannot be written into XML: %1").arg(value));
        switch (c.unicode()) {
        case u'&':
            out += QStringLiteral("&amp;");
            break;
        case u'<':
            out += QStringLiteral("&lt;");
            break;
        case u'>':
            out += QStringLiteral("&gt;");
            break;
        case u'"':
            out += QStringLiteral("&quot;");
            break;
        case u'\'':
            out += QStringLiteral("&apos;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString GetDVDPostCommand(TDVDTitleEnd end)
{
    switch (end.Kind) {
    case TDVDTitleEnd::TKind::PlayAgain:
        return QStringLiteral("jump chapter 1;");
    case TDVDTitleEnd::TKind::Menu:
        return QStringLiteral("call menu;");
    case TDVDTitleEnd::TKind::Exit:
        return QStringLiteral("exit;");
    // Title leaves the switch because its command needs the number: PlayTitle(2) gives "jump title
    // 2;". The number is written as it comes, so the caller must pass a title that exists in the
    // layout, counted from 1.
    case TDVDTitleEnd::TKind::Title:
        break;
    }
    return QStringLiteral("jump title %1;").arg(end.Title);
}

QString GetDVDTitlePGC(const QString &vobFile, const QString &chapters, TDVDTitleEnd end, bool conditional,
                       TDVDTitleEnd g4End)
{
    QString post = GetDVDPostCommand(end);
    // The g4 command must stand first, since the commands run in order and the plain one would
    // otherwise leave the title before g4 is tested. With end Menu and g4End PlayTitle(2) the text
    // is "if (g4==1) jump title 2; call menu;".
    if (conditional)
        post = QStringLiteral("if (g4==1) %1 %2").arg(GetDVDPostCommand(g4End), post);
    // The three values go into one arg call, which fills the placeholders in a single pass. With
    // chained calls a file name containing %2 would be taken for a placeholder. No line break
    // follows the last tag, so whoever joins several pgc elements has to add it.
    return QStringLiteral("        <pgc>\r\n"
                          "          <vob file=\"%1\" chapters=\"%2\" />\r\n"
                          "          <post>%3 </post>\r\n"
                          "        </pgc>")
        .arg(EscapeXMLValue(vobFile), EscapeXMLValue(chapters), post);
}

namespace {

// The TV standard and the picture shape come from separate formats. The menu passes the titles'
// format first and its own second, so both parts of the titleset declare the same standard while a
// 4:3 menu may stand before 16:9 titles.
QString VideoElement(TTVFormat formatTV, TTVFormat aspectTV)
{
    return QStringLiteral("<video format=\"%1\" aspect=\"%2\" />")
        .arg(IsPALFormat(formatTV) ? QStringLiteral("pal") : QStringLiteral("ntsc"),
             IsWidescreenFormat(aspectTV) ? QStringLiteral("16:9") : QStringLiteral("4:3"));
}

} // namespace

// Collects the lines first and opens the file only once the text has been encoded, so an
// unwritable character leaves an existing XML file untouched. Titles and MenuButtons go in as
// finished markup and must already be escaped; the folder and the menu file name are escaped here.
// Empty MenuButtons drop both the menu and the jump to it. Exceptions are logged and turned into
// false.
bool CreateDVDAuthorXMLFile(TBurnDiskJob &job, const TDVDAuthorLayout &layout)
{
    const QString &xmlFile = layout.XMLFile;
    const QString &destFolder = layout.DestFolder;
    const QString &titles = layout.Titles;
    const QString &menuVobFile = layout.MenuVobFile;
    const QString &menuButtons = layout.MenuButtons;
    const TTVFormat titleTVFormat = layout.TitleTVFormat;
    const TTVFormat menuTVFormat = layout.MenuTVFormat;
    const QString routine = QStringLiteral("CreateDVDAuthorXMLFile");
    try {
        QStringList lines;
        lines
            << QStringLiteral("<dvdauthor dest=\"%1\">").arg(EscapeXMLValue(ExcludeTrailingSlash(destFolder)))
            << QStringLiteral("  <vmgm>");
        // A disc with a menu starts in it.
        if (!menuButtons.isEmpty())
            lines << QStringLiteral("    <fpc>jump titleset 1 menu;</fpc>");
        lines << QStringLiteral("  </vmgm>") << QStringLiteral("  <titleset>");
        if (!menuButtons.isEmpty()) {
            // The buttons text supplies its own line break after each button, which is why the vob
            // element is appended to it directly. The post command returns to cell 1, so the menu
            // repeats instead of ending.
            lines << QStringList{QStringLiteral("    <menus>"),
                                 QStringLiteral("      ") + VideoElement(titleTVFormat, menuTVFormat),
                                 QStringLiteral("      <pgc entry=\"root\" pause=\"0\">"),
                                 QStringLiteral("        ") + menuButtons +
                                     QStringLiteral("        <vob file=\"%1\" />")
                                         .arg(EscapeXMLValue(menuVobFile)),
                                 QStringLiteral("       <post>jump cell 1; </post>"),
                                 QStringLiteral("      </pgc>"),
                                 QStringLiteral("    </menus>")}
                         .join(QStringLiteral("\r\n"));
        }
        lines << QStringLiteral("      <titles>")
              << QStringLiteral("        ") + VideoElement(titleTVFormat, titleTVFormat) << titles
              << QStringLiteral("      </titles>") << QStringLiteral("  </titleset>")
              << QStringLiteral("</dvdauthor>");
        QString text;
        const QByteArray bytes = EncodeToolXML([&](const QString &encoding) {
            text =
                QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\r\n").arg(EscapeXMLValue(encoding)) +
                lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
            // Logged before the text is encoded, so the log shows the XML even when the encoding
            // step then throws.
            job.Log().AddToLog(routine, QStringLiteral("XML: ") + text);
            return text;
        });
        QFile file(xmlFile);
        // QFile buffers what it is given, so a full drive may show only when the buffer is written
        // out. Checking flush as well as the byte count keeps a cut-off file from being reported
        // as written.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() ||
            !file.flush())
            throw EError(QStringLiteral("Unable to write %1: %2").arg(xmlFile, file.errorString()));
        return true;
    } catch (const std::exception &e) {
        const QString yes = QStringLiteral("True"), no = QStringLiteral("False");
        job.Log().AddToLog(routine, QStringLiteral("Error: ") + QString::fromUtf8(e.what()));
        job.Log().AddToLog(routine, QStringLiteral("XMLFilename: ") + xmlFile);
        job.Log().AddToLog(routine,
                           QStringLiteral("XMLFileExists: ") + (QFileInfo::exists(xmlFile) ? yes : no));
        job.Log().AddToLog(routine, QStringLiteral("XMLFolderExists: ") +
                                        (QFileInfo(xmlFile).absoluteDir().exists() ? yes : no));
        return false;
    }
}

// Building the pgc can throw, for example on a control character in vobFile, and it happens before
// CreateDVDAuthorXMLFile with its own handler is entered. The try block here keeps the promise
// that failure comes back as false. The Menu end passed for g4 has no effect because conditional
// is false.
bool CreateSingleTitleDVDAuthorXMLFile(TBurnDiskJob &job, const QString &xmlFile, const QString &destFolder,
                                       const QString &vobFile, const QString &chapters, TTVFormat tvFormat,
                                       bool loop)
{
    QString pgc;
    try {
        pgc = GetDVDTitlePGC(vobFile, chapters, loop ? TDVDTitleEnd::PlayAgain() : TDVDTitleEnd::Exit(),
                             false, TDVDTitleEnd::Menu());
    } catch (const std::exception &e) {
        job.Log().AddToLog(QStringLiteral("CreateDVDAuthorXMLFile"),
                           QStringLiteral("Error: ") + QString::fromUtf8(e.what()));
        return false;
    }
    return CreateDVDAuthorXMLFile(job, {.XMLFile = xmlFile,
                                        .DestFolder = destFolder,
                                        .Titles = pgc,
                                        .MenuVobFile = {},
                                        .MenuButtons = {},
                                        .TitleTVFormat = tvFormat,
                                        .MenuTVFormat = tvFormat});
}

// Sorts one output line without touching the job. Logging and display are decided separately: a
// line with an @ is kept out of both, while one hidden only for another banner word is still
// logged. An error line such as "x: Exception: bad file" gives the ErrorText "bad file".
TDVDAuthorLine DVDAuthorOutputLine(const QString &line, const QString &idleText)
{
    TDVDAuthorLine result;
    result.Log = !line.contains(u'@');
    const QString exception = QStringLiteral(": Exception: ");
    const qsizetype at = line.indexOf(exception, 0, Qt::CaseInsensitive);
    if (at >= 0) {
        result.Error = true;
        result.ErrorText = line.mid(at + exception.size());
    }
    QString shown = line;
    if (shown.isEmpty())
        shown = idleText;
    // This replacement must come before the general removal of "STAT: ", which would take away the
    // prefix it looks for. "STAT: fixing VOBU" is shown as "Updating VOBU".
    shown.replace(QStringLiteral("STAT: fixing"), QStringLiteral("Updating"), Qt::CaseInsensitive);
    shown.remove(QStringLiteral("STAT: "), Qt::CaseInsensitive);
    static const char *const banner[] = {"author", "version",   "bugs",   "@",
                                         "WARN:",  "gnugetopt", "Locale", "ASCII"};
    // The words are matched anywhere in the line and in any case, so a message that merely
    // mentions dvdauthor is also replaced by the idle text on screen.
    for (const char *word : banner) {
        if (shown.contains(QLatin1String(word), Qt::CaseInsensitive)) {
            shown = idleText;
            break;
        }
    }
    result.Shown = shown;
    return result;
}

namespace {
// Less room than this left on a drive counts as a full drive.
constexpr std::int64_t FullDriveBytes = 1024 * 1024;
} // namespace

QString DiskFullText(const QString &folder)
{
    return QStringLiteral("There is not enough free space to create your DVD files in %1 (No space left on "
                          "device).\r\n\r\nFree some disk space or choose a folder on another drive, then "
                          "try again.")
        .arg(folder);
}

// Runs in a fixed order: clear the folder, run the tool, judge its files, look for a full drive,
// then clean up. An exception inside the try block counts as a failed run and goes through the
// same cleanup, and JobState returns to jsIdle after success and failure alike.
bool CreateDVDFiles(TBurnDiskJob &job, const QString &destFolder, const QString &xmlFile, TTVFormat tvFormat,
                    QString &failure)
{
    failure.clear();
    const QString routine = QStringLiteral("CreateDVDFiles");
    const QString idle = QStringLiteral("Creating DVD Files...");
    job.Log().AddToLog(routine, QStringLiteral("Start, in: %1,  out: %2").arg(xmlFile, destFolder));
    job.Log().LogOut(idle, true, true);
    job.State().JobState = jsAuthoring;
    bool made = false;
    // The tool reports a full drive in its own words (the C library's text of ENOSPC).
    bool diskFull = false;
    try {
        // Old DVD files go first (with the folders they leave empty), so that none passes for new.
        (void)DeleteDVDFolderFiles(job, destFolder);
        // Has to follow the deletion, which may have removed destFolder itself once it was empty.
        if (!EnsureFolderExists(destFolder))
            throw EError(QStringLiteral("Unable to create output folder for DVD files"));
        const QString program = GetDVDAuthorPath();
        job.Log().AddToLog(routine, QStringLiteral("DVDAuthor Path: ") + program);
        const QStringList arguments{QStringLiteral("-x"), xmlFile};
        job.Log().AddToLog(routine, QStringLiteral("Command: %1 -x %2").arg(program, xmlFile));
        // One second is taken off because a file system may store times more coarsely than the
        // clock. A run begun at 10:00:05.7 may leave a file stamped 10:00:05, which still passes
        // against 10:00:04.7.
        const QDateTime started = QDateTime::currentDateTimeUtc().addSecs(-1);
        TProcessOptions options;
        // A cancel while the tool runs stops it at once.
        options.Cancel = [&job] {
            // Called before the flag is read, so a cancel that arrives while messages are
            // processed takes effect in this same check.
            job.Log().ProcessMessages();
            return job.State().Cancelled;
        };
        options.Environment << (IsPALFormat(tvFormat) ? QStringLiteral("VIDEO_FORMAT=PAL")
                                                      : QStringLiteral("VIDEO_FORMAT=NTSC"));
        // Output arrives in chunks that may end in the middle of a line or of a multibyte
        // character. Bytes are gathered here and decoded only when the line is complete.
        QByteArray pending;
        const auto handleLine = [&](const QByteArray &bytes) {
            const TDVDAuthorLine line = DVDAuthorOutputLine(QString::fromLocal8Bit(bytes), idle);
            // Tested on the raw bytes of every line, including those kept out of the log. Once set
            // the flag stays set, so later lines cannot hide the cause.
            diskFull = diskFull || bytes.contains("No space left on device");
            if (line.Log)
                job.Log().AddToLog(QStringLiteral("DVDEncode"), QString::fromLocal8Bit(bytes));
            if (line.Error)
                job.Log().AddToLog(QStringLiteral("DVDEncode"),
                                   QStringLiteral("Error Encountered: ") + line.ErrorText, true);
            job.Log().LogOut(line.Shown, false, true);
        };
        options.OnOutput = [&](const QByteArray &chunk) {
            for (const char c : chunk) {
                // Either character ends a line, so progress text that ends in a bare CR is shown
                // at once. A CR LF pair produces an extra empty line, which is displayed as the
                // idle text.
                if (c == '\r' || c == '\n') {
                    handleLine(pending);
                    pending.clear();
                } else {
                    pending += c;
                }
            }
        };
        const TProcessResult run = RunProcess(program, arguments, options);
        // Handles a last line that ended without a line break; without this call a final error
        // message would be lost.
        handleLine(pending);
        job.Log().AddToLog(routine, QStringLiteral("Result: %1").arg(run.ExitCode));
        if (!run.Started)
            job.Log().AddToLog(routine, QStringLiteral("Not started: ") + run.Error);
        const QString videoTS = IncludeTrailingSlash(destFolder) + QStringLiteral("VIDEO_TS/");
        const auto writtenNow = [&](const QString &name) {
            const QFileInfo info(videoTS + name);
            return info.exists() && info.size() > 0 && info.lastModified().toUTC() >= started;
        };
        // The exit code alone is not enough. Both IFO files must be non-empty and recent, and the
        // size test fails as well when VIDEO_TS holds fewer than two files, because
        // GetSizeOfDVDVideoFiles then returns 0.
        made = run.Started && run.ExitCode == 0 && writtenNow(QStringLiteral("VIDEO_TS.IFO")) &&
               writtenNow(QStringLiteral("VTS_01_0.IFO")) && GetSizeOfDVDVideoFiles(job, destFolder) > 0;
        job.Log().AddToLog(routine, QStringLiteral("DVD Files Exist? - ") +
                                        (made ? QStringLiteral("True") : QStringLiteral("False")));
        if (!made && !DVDAuthorAvailable()) {
            job.Log().AddToLog(routine, QStringLiteral("DVDAuthor Exists? False"), true);
            (void)job.Questions().Ask(
                QStringLiteral("The DVD Exporting files cannot be located.  You will need to "
                               "reinstall %1!")
                    .arg(QStringLiteral("DVD Vantelo")),
                TMsgDlgType::mtError, mbOK);
        } else if (!made) {
            job.Log().AddToLog(routine, QStringLiteral("DVDAuthor Error"));
            job.Log().AddToLog(routine, QStringLiteral("XML Exists? ") + (QFileInfo::exists(xmlFile)
                                                                              ? QStringLiteral("True")
                                                                              : QStringLiteral("False")));
        }
    } catch (const std::exception &e) {
        job.Log().AddToLog(routine, QStringLiteral("Error: ") + QString::fromUtf8(e.what()));
        made = false;
    }
    // The free space must be measured before the cleanup below, which gives back the room the
    // failed run had used. A negative value is not taken for a full drive; 500000 bytes free
    // counts as full, 1048576 does not. After a cancel the check is skipped, as the reason for
    // stopping is known.
    if (!made && !diskFull && !job.State().Cancelled) {
        // dvdauthor does not always say so ("Error 0 -- Success -- writing data" after a short write):
        // a drive left without room when the run failed is taken for the cause.
        const std::int64_t free = job.Host().GetDriveFreeSpace(destFolder);
        job.Log().AddToLog(routine, QStringLiteral("Space left on the drive: %1").arg(free));
        diskFull = free >= 0 && free < FullDriveBytes;
    }
    if (!made) {
        // Nothing of a failed run stays under the names of finished DVD files.
        job.Log().AddToLog(routine, QStringLiteral("Removing the files of the failed run"));
        (void)DeleteDVDFolderFiles(job, destFolder);
        if (diskFull) {
            failure = DiskFullText(destFolder);
            job.Log().AddToLog(routine, QStringLiteral("Error: No space left on device: ") + destFolder,
                               true);
        }
    }
    job.State().JobState = jsIdle;
    job.Log().AddToLog(routine, QStringLiteral("End"));
    return made;
}

namespace {

// The latest time a chapter list names (999:59:59): later times, and lengths that are no number, are
// held to the range rather than overflowing the conversion to whole hundredths.
constexpr double MaxChapterSeconds = 999.0 * 3600 + 59 * 60 + 59;

// A length in seconds held to 0..MaxChapterSeconds; one that is no number counts as 0.
double ChapterSeconds(double seconds)
{
    // The finite test comes first because clamp would pass a NaN straight through. Positive
    // infinity becomes the maximum; NaN and negative infinity fail the comparison with 0 and
    // become 0.
    return std::isfinite(seconds) ? std::clamp(seconds, 0.0, MaxChapterSeconds)
                                  : (seconds > 0 ? MaxChapterSeconds : 0.0);
}

// h:mm:ss.ff of t. With a frame rate the time is that of the frame the renderer starts at t (where
// it puts the key frame), rounded up to the hundredth so that dvdauthor never picks the group of
// pictures before it; without one, whole seconds.
QString ChapterTime(double t, double frameRate)
{
    t = ChapterSeconds(t);
    double exact = std::floor(t) * 100;
    if (std::isfinite(frameRate) && frameRate > 0) {
        // At 29.97 frames per second, t = 5 is nearest to frame 150, which starts at 5.005 s and
        // is written as 00:00:05.01. The small subtraction stops rounding noise from lifting an
        // exact value: frame 125 at 25 per second stays 5.00 and does not become 5.01.
        const double frame = std::round(t * frameRate);
        exact = std::ceil(frame / frameRate * 100.0 - 1e-6);
    }
    // Clamped a second time because rounding to a frame can pass the limit, and an extreme frame
    // rate can make the product infinite, which counts as 0 here.
    const qint64 hundredths =
        qint64(std::isfinite(exact) ? std::clamp(exact, 0.0, MaxChapterSeconds * 100) : 0.0);
    // An hour has 360000 hundredths and a minute 6000, so 372345 splits into 1 h, 2 min, 3 s and
    // 45, written 01:02:03.45.
    const qint64 h = hundredths / 360000;
    const qint64 m = hundredths / 6000 % 60;
    const qint64 s = hundredths / 100 % 60;
    return QStringLiteral("%1:%2:%3.%4")
        .arg(h, 2, 10, QLatin1Char('0'))
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(s, 2, 10, QLatin1Char('0'))
        .arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

} // namespace

// Walks the frames once, adding up their start times in t and writing t whenever the next chapter
// frame is reached. Times count from frame first, not from the start of the project. Three 5 s
// images, the last two with 1 s transitions and no marks, give
// 00:00:00.00,00:00:05.00,00:00:11.00. With no frames the result is just 00:00:00.00.
QString CreateDVDChapterList(const std::vector<TChapterFrame> &frames, float fadeIn, int first, int last,
                             double frameRate)
{
    const int n = int(frames.size());
    // A start past the end names no frame; holding it to n keeps first + interval in range.
    first = std::clamp(first, 0, n);
    // A negative or too large last means the final frame. With an empty list it becomes -1, and
    // the loop below does not run.
    if (last < 0 || last > n - 1)
        last = n - 1;
    bool marked = false;
    QList<int> chapters;
    for (int i = 0; i < n; ++i) {
        if (!frames[std::size_t(i)].Chapter)
            continue;
        // Set even for a mark outside first to last. Such a range then gets only the opening
        // chapter instead of falling back to regular intervals.
        marked = true;
        if (i >= first && i <= last)
            chapters << i;
    }
    // The steps keep unmarked lists within the 99 chapters a DVD title can hold: 495 frames by 5
    // and 990 by 10 both give 99. Above that the division rounds up, so 1000 frames give 1098 / 99
    // = 11. The count is that of the whole list, not of the chosen range.
    int interval = 1;
    if (n >= 100 && n <= 495)
        interval = 5;
    else if (n >= 496 && n <= 990)
        interval = 10;
    else if (n > 990)
        interval = (n + 98) / 99;
    // Relies on chapters being in ascending order, which the loop above ensures; -1 means that no
    // mark is left and ends the walk.
    const auto nextMarked = [&](int after) {
        for (const int c : chapters)
            if (c > after)
                return c;
        return -1;
    };
    QString text = QStringLiteral("00:00:00.00,");
    int next = marked ? (chapters.isEmpty() ? -1 : chapters.first()) : first + interval;
    double t = 0;
    if (first == 0 && n > 0 && !frames[0].Video)
        t = ChapterSeconds(fadeIn);
    for (int i = first; i <= last && next >= 0; ++i) {
        if (i == next) {
            // Time 0 already stands at the head of the list, so a mark on the first frame must not
            // write it twice. After a fade-in t is above 0, and a marked first frame then gets its
            // own entry.
            if (t > 0)
                text += ChapterTime(t, frameRate) + u',';
            next = marked ? nextMarked(i) : next + interval;
            if (next < 0)
                break;
        }
        const TChapterFrame &frame = frames[std::size_t(i)];
        double d = ChapterSeconds(frame.Seconds);
        // A transition adds time only between two still images. It is counted with the frame it
        // leads into, after that frame's chapter time has been written, so the chapter starts
        // where the transition begins.
        if (!frame.Video && i > 0 && frame.TransitionSeconds > 0 && !frames[std::size_t(i - 1)].Video)
            d += ChapterSeconds(frame.TransitionSeconds);
        t = ChapterSeconds(t + d);
    }
    // The text begins with an entry and its comma and each addition ends with one, so there is
    // exactly one comma to remove.
    text.chop(1);
    return text;
}

// Gathers each frame's facts from the job's request and leaves the arithmetic to
// CreateDVDChapterList. All frames are collected, not only first to last, because the interval
// depends on the total and a transition on the frame before.
QString GenerateDVDChapterList(TBurnDiskJob &job, int first, int last)
{
    const QString routine = QStringLiteral("GenerateDVDChapterList");
    job.Log().AddToLog(routine, QStringLiteral("Frames %1 to %2").arg(first).arg(last));
    try {
        const TVtlProject &project = job.Request().GetProject();
        std::vector<TChapterFrame> frames;
        const int count = int(job.Request().FrameTimes().size());
        for (int i = 0; i < count; ++i) {
            TChapterFrame frame;
            const QString file = job.Request().GetFrameFile(i);
            frame.Video = job.Request().GetFrameKind(i) == TFrameKind::Video;
            // Marks are looked up by file name, ignoring case, so a file used in several frames
            // makes each of them a chapter.
            frame.Chapter = job.Request().Chapters().contains(file, Qt::CaseInsensitive);
            if (frame.Video) {
                // A negative length is held to 0 so that a video whose length cannot be used does
                // not move later chapters backwards.
                frame.Seconds = std::max(0.0f, GetMediaVideoLength(file, true));
            } else {
                frame.Seconds = float(job.Request().ImageTime(i));
                if (job.Request().GetTransitionType(i) != 0)
                    frame.TransitionSeconds = float(job.Request().GetTransitionSeconds(i));
            }
            frames.push_back(frame);
        }
        const bool fadesIn = FadesIn(project.GetSlideshowFade());
        const QString list = CreateDVDChapterList(frames, fadesIn ? float(project.FadeInOutDuration) : 0.0f,
                                                  first, last, job.Request().GetFrameRate());
        job.Log().AddToLog(routine, QStringLiteral("Video Str: %1").arg(list));
        return list;
    } catch (const std::exception &e) {
        throw EError(QStringLiteral("Error creating DVD chapter list: ") + QString::fromUtf8(e.what()));
    }
}

} // namespace vtl
