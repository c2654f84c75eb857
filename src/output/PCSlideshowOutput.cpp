/*
 * Turns a job's frames, music, background, logo and viewer into a list of files to deliver, copies
 * that list into a folder when one is given, and can bind the pictures into one PDF.
 * CreateFileOutput picks the folder and settings, GeneratePCSlideshowFileList reuses or builds the
 * list and copies it, and ConvertPCSlideshowToPDF replaces the list with the PDF. The list lives
 * in the job's folders object and is shared by these steps, so the PDF step must follow the list
 * step. TBuild keeps delivered names apart during one build.
 */
#include "output/PCSlideshowOutput.h"

#include "model/Globals.h"
#include "model/ProjectTypes.h"
#include "model/VanteloIO.h"
#include "output/BurnDiskJob.h"
#include "output/BurnEstimates.h"
#include "output/BurnJobLog.h"
#include "output/BurnRequest.h"
#include "output/BurnRunState.h"
#include "output/BurnWizardHost.h"
#include "output/BurnWizardPages.h"
#include "output/BurnWorkFolders.h"
#include "output/MediaFacts.h"
#include "output/SilenceFiles.h"
#include "output/VideoRenderer.h"
#include "platform/Dialogs.h"
#include "platform/Exception.h"
#include "platform/ImageIO.h"
#include "platform/IniFiles.h"
#include "render/IEFunctions.h"
#include "render/MotionEffectGlobals.h"
#include "render/MotionEffects.h"
#include "render/TransitionEffects.h"
#include "utility/FileProblems.h"
#include "utility/FileRoutine.h"
#include "utility/ImageRoutine.h"
#include "utility/Routine.h"
#include "utility/StoredCodes.h"
#include "utility/SystemRoutine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>
#include <algorithm>
#include <array>
#include <map>

namespace vtl {

namespace {

const QString BuildRoutine = QStringLiteral("_GeneratePCSlideshowFileList");

TPCSlideshowHost BaseHost;
TPCSlideshowHost *InstalledHost = nullptr;

// The extension with its dot ("" when there is none) and the name without it.
QString ExtOf(const QString &name)
{
    const QString suffix = QFileInfo(name).suffix();
    return suffix.isEmpty() ? QString() : u'.' + suffix;
}

QString WithoutExt(const QString &name)
{
    // The suffix is looked for in the last part of the path, so "/a.b/c" keeps its folder's dot,
    // and "x.tar.gz" loses just ".gz".
    return name.left(name.size() - ExtOf(name).size());
}

QString ChangeExt(const QString &path, const QString &ext)
{
    return WithoutExt(path) + ext;
}

QString BareName(const QString &path)
{
    return QFileInfo(path).fileName();
}

// Names that desktops open or run by themselves when a disc is inserted.
bool IsAutoStartName(const QString &name)
{
    static const std::array<QString, 8> names = {
        QStringLiteral("autorun.inf"), QStringLiteral("autorun"),    QStringLiteral("autorun.sh"),
        QStringLiteral(".autorun"),    QStringLiteral("autoopen"),   QStringLiteral(".autoopen"),
        QStringLiteral("autostart"),   QStringLiteral(".autostart"),
    };
    // The names in the table are lower case, so "AutoRun.INF" has to be lowered before it can
    // match.
    const QString lower = name.toLower();
    return std::find(names.begin(), names.end(), lower) != names.end();
}

// The file a click map names, when it is a relative name of an existing regular file inside folder
// (links followed); "" for anything else, so that no other file of the user travels with the show.
QString ResolveInsideFolder(const QString &folder, const QString &entry)
{
    QString name = entry.trimmed();
    // An entry such as "sub\a.jpg" has to be found also where only the forward slash separates
    // folders.
    name.replace(u'\\', u'/');
    if (name.isEmpty() || QDir::isAbsolutePath(name))
        return {};
    // The canonical path has links and ".." resolved and is empty for a file that does not exist.
    // Comparing the resolved paths is what stops an entry like "../x.jpg", or a link that leads
    // out of the folder.
    const QString own = QFileInfo(folder).canonicalFilePath();
    const QFileInfo info(QDir(folder).filePath(name));
    const QString target = info.canonicalFilePath();
    // The slash added to the folder matters: without it "/a/show2/x.jpg" would pass as lying
    // inside "/a/show".
    if (own.isEmpty() || target.isEmpty() || !target.startsWith(own + u'/'))
        return {};
    return QFileInfo(target).isFile() ? target : QString();
}

} // namespace

// Reads the linked file names in the order of their numbers, whatever their order in the section.
// It walks the lines that are there instead of asking for each number up to Count, so a huge Count
// costs nothing and gaps are passed over. With Count=3 and the lines File_3=c, File_1=a, File_4=d
// the result is a, c, since 4 lies above Count. When a number occurs twice, the first line wins.
QStringList ReadClickMapEntries(const TCustomIniFile &map)
{
    const QString section = QStringLiteral("Files");
    const int count = map.ReadInteger(section, QStringLiteral("Count"), 0);
    if (count <= 0)
        return {};
    const QString prefix = QStringLiteral("File_");
    QStringList lines;
    map.ReadSectionValues(section, lines);
    std::map<int, QString> entries;
    for (const QString &line : std::as_const(lines)) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0 || !line.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        // The prefix holds no "=", so eq is never smaller than the prefix's size and the slice is
        // valid. "File_=x" gives empty digits, which fail the conversion and are skipped.
        const QStringView digits = QStringView(line).sliced(prefix.size(), eq - prefix.size());
        bool ok = false;
        const int k = digits.toInt(&ok);
        // Only the name the key of number k is read by: "File_7", not "File_07" or "File_+7".
        if (ok && k >= 1 && k <= count && digits == QString::number(k))
            entries.emplace(k, line.sliced(eq + 1));
    }
    QStringList result;
    result.reserve(qsizetype(entries.size()));
    for (auto &[k, value] : entries)
        result << std::move(value);
    return result;
}

// ---- Host ----

bool TPCSlideshowHost::CreateTitlePageImage(const QString &, const QString &, const TPageImageOptions &)
{
    // With this base host no title page can be drawn: GenerateTitlePageFile fails on both of its
    // tries, and the list build then ends with an error.
    return false;
}

bool TPCSlideshowHost::EnsurePageTransparencyImage(const QString &, QSize, const QString &)
{
    return false;
}

QString TPCSlideshowHost::GetInitialImageFileName(const QString &file)
{
    // "page.jpg" gives "page_Initial.jpg". The build looks for the reveal effect's first picture
    // under this name right after the page is drawn, so a host that draws pages must write it
    // there.
    return WithoutExt(file) + QStringLiteral("_Initial") + ExtOf(file);
}

QString TPCSlideshowHost::GetTransparencyFileName(const QString &file)
{
    // The extension is fixed, whatever the picture's own is: "page.jpg" gives "page_Trans.bmp".
    // The build passes this name to EnsurePageTransparencyImage and then checks that the file
    // exists.
    return WithoutExt(file) + QStringLiteral("_Trans.bmp");
}

TPCSlideshowHost &PCSlideshowHost()
{
    return InstalledHost ? *InstalledHost : BaseHost;
}

// The host is not owned. An output object takes its host when it is constructed, so installing
// another one later does not reach objects already made, and a host must outlive those that took
// it.
void SetPCSlideshowHost(TPCSlideshowHost *host)
{
    InstalledHost = host;
}

// ---- Free routines ----

QString NumberedFileName(const QString &numberedName, int index)
{
    // "Show.jpg" with index 7 gives "Show 007.jpg". Three digits are a minimum and not a limit:
    // index 1000 gives "Show 1000.jpg", which no longer sorts by name after "Show 999.jpg".
    const QString digits = QString::number(index).rightJustified(3, u'0');
    return WithoutExt(numberedName) + u' ' + digits + ExtOf(numberedName);
}

// Makes a title usable as a file name of at most 200 bytes. The length is measured in UTF-8
// because common file systems limit a name's bytes and not its letters: 150 letters of two bytes
// each are cut to 100. A character stored as a surrogate pair is removed whole, since half of one
// would be no valid text. The last trim removes a space that the cut may have left at the end.
QString SlideshowFileName(const QString &name)
{
    QString result = TitleToFolderName(name);
    // Room for the extensions and numbers added to it.
    while (result.toUtf8().size() > 200)
        result.chop(result.size() > 1 && result.back().isLowSurrogate() ? 2 : 1);
    return result.trimmed();
}

const QStringList &PDFPaperSizeNames()
{
    static const QStringList names = {
        QStringLiteral("A0"),       QStringLiteral("A1"),        QStringLiteral("A2"),
        QStringLiteral("A3"),       QStringLiteral("A4"),        QStringLiteral("A5"),
        QStringLiteral("A6"),       QStringLiteral("B5"),        QStringLiteral("US Letter"),
        QStringLiteral("US Legal"), QStringLiteral("US Ledger"), QStringLiteral("US Tabloid"),
        QStringLiteral("Auto"),
    };
    return names;
}

// The code is the name's place in PDFPaperSizeNames: "us letter" gives 8 and "Auto" gives 12.
// Unknown or empty text gives the last entry, so "Auto" must stay last, and moving a name changes
// the code handed to the PDF writer.
int PDFPaperSizeCode(const QString &text)
{
    const QStringList &names = PDFPaperSizeNames();
    for (qsizetype i = 0; i < names.size(); ++i)
        if (names.at(i).compare(text, Qt::CaseInsensitive) == 0)
            return int(i);
    return int(names.size() - 1);
}

// Lists the files beside the viewer program, without those in subfolders: first Autorun.inf when
// asked for, then the viewer itself, then the others, each group sorted by name.
QStringList GetViewerFiles(const QString &viewerExePath, bool autoRun)
{
    const QFileInfo exe(viewerExePath);
    const QDir folder(exe.absolutePath());
    QStringList autorun, viewer, rest;
    for (const QFileInfo &info : folder.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        if (!info.isFile())
            continue;
        const QString name = info.fileName();
        if (IsAutoStartName(name)) {
            // The Windows file is inert here and delivered only when asked for.
            if (autoRun && name.compare(QStringLiteral("Autorun.inf"), Qt::CaseInsensitive) == 0)
                autorun << info.absoluteFilePath();
            // The other names that start by themselves, such as "autorun.sh", are dropped here
            // even when autoRun is true.
            continue;
        }
        if (name == exe.fileName() ||
            name.compare(QStringLiteral("VanteloViewer.exe"), Qt::CaseInsensitive) == 0)
            viewer << info.absoluteFilePath();
        else
            rest << info.absoluteFilePath();
    }
    return autorun + viewer + rest;
}

// ---- One list build ----

// The working state of one list build: the bare names already delivered (compared without regard to
// case, so that no two delivered files can meet under one name on a disc) and the job it fills.
class TPCSlideshowOutput::TBuild
{
public:
    TBuild(TBurnDiskJob &job)
        : Job(job)
    {}

    TBurnDiskJob &Job;

    // Names are compared case-folded, so "A.jpg" and "a.JPG" count as the same name.
    bool HasName(const QString &name) const { return Names.contains(name.toCaseFolded()); }
    void ReserveName(const QString &name) { Names.insert(name.toCaseFolded()); }

    // Puts a file on the delivery list and counts its size. A negative size counts as zero, so
    // that it cannot lower the total. The name is reserved here, which is what makes the next
    // UniqueWorkCopy avoid it; a single video build makes no such copies and needs no reservation.
    void AddOutputFile(const QString &file)
    {
        Job.Folders().GeneratedFiles() << file;
        Job.Folders().ExtraFilesSize += std::max<std::int64_t>(0, GetFileSizeBytes(file));
        if (Job.Request().GetMode() != TBurnJobMode::SingleVideo)
            ReserveName(BareName(file));
    }

    // The file delivered as wantedName or, when that name is taken, as "name 2.ext", "name 3.ext" ...;
    // a file that keeps its own name is delivered from its place, any other from a copy in the work
    // folder. Raises EError "Error copying the file: " when the copy fails.
    QString UniqueWorkCopy(const QString &file, const QString &wantedName)
    {
        // Numbers are added to the wanted name and not to the last try: with "a.jpg" and "a 2.jpg"
        // taken the result is "a 3.jpg". The name found is not reserved here. The caller must do
        // that through AddOutputFile or ReserveName before it asks for the next one, or two files
        // could get the same name.
        QString name = wantedName;
        for (int n = 2; HasName(name); ++n)
            name = WithoutExt(wantedName) + u' ' + QString::number(n) + ExtOf(wantedName);
        if (name == BareName(file))
            return file;
        const QString target = Job.Folders().GetWorkFolder() + name;
        if (QFileInfo(target).absoluteFilePath() == QFileInfo(file).absoluteFilePath())
            throw EError(QStringLiteral("Identical paths Error"));
        if (!CopyFileVerified(file, target, false))
            throw EError(QStringLiteral("Error copying the file: ") + BareName(file));
        Job.Folders().AddTempFile(target);
        return target;
    }

    QString MakeUniqueWorkCopy(const QString &file) { return UniqueWorkCopy(file, BareName(file)); }

    // A click map beside a picture: the files it links to and the map itself under the picture's
    // delivered name. Errors are shown and the build goes on.
    void CheckForClickMapFile(const QString &mapFile, const QString &outMapName)
    {
        if (!QFileInfo::exists(mapFile))
            return;
        const QString routine = QStringLiteral("CheckForClickMapFile");
        Job.Log().AddToLog(routine, QStringLiteral("Processing Map file: ") + mapFile);
        try {
            const QString folder = QFileInfo(mapFile).absolutePath();
            // The map passes the same check as its entries, so a map that is a link to a file
            // outside the picture's folder is refused as well.
            const QString map = ResolveInsideFolder(folder, BareName(mapFile));
            if (map.isEmpty())
                throw EError(QStringLiteral("Not a file of the picture's folder"));
            const TMemIniFile ini(map);
            for (const QString &entry : ReadClickMapEntries(ini)) {
                const QString file = ResolveInsideFolder(folder, entry);
                if (file.isEmpty()) {
                    Job.Log().AddToLog(routine, QStringLiteral("Skipped map entry: ") + entry);
                    continue;
                }
                // A file linked again (by this map or another) is delivered once.
                if (LinkedFiles.contains(file))
                    continue;
                // The set holds resolved paths, so two entries that spell the same file
                // differently, such as "a.jpg" and "./a.jpg", are recognised as one.
                LinkedFiles.insert(file);
                AddOutputFile(MakeUniqueWorkCopy(file));
            }
            const QString delivered = UniqueWorkCopy(map, outMapName);
            AddOutputFile(delivered);
        } catch (const std::exception &e) {
            Job.Log().AddToLog(routine, QStringLiteral("Error: ") + QString::fromUtf8(e.what()));
            Job.Questions().Ask(QStringLiteral("An error was encountered processing the map file, %1.")
                                    .arg(BareName(mapFile)),
                                TMsgDlgType::mtError, mbOK);
        }
    }

private:
    // The delivered bare names, case-folded.
    QSet<QString> Names;
    // The files click maps linked to (canonical paths), each delivered once.
    QSet<QString> LinkedFiles;
};

// ---- The outputs ----

TPCSlideshowOutput::TPCSlideshowOutput(TBurnDiskJob &job, TPCSlideshowHost *host)
    : Job(job)
    , Host(host ? host : &PCSlideshowHost())
{}

TPCSlideshowOutput::~TPCSlideshowOutput() = default;

// Draws a title page into imageFile, and after a failure tries once more as a bitmap. imageFile is
// changed in place, for example from "page.jpg" to "page.bmp", so the caller must go on with the
// name it gets back and not with the one it passed.
bool TPCSlideshowOutput::GenerateTitlePageFile(const QString &pageFile, QString &imageFile,
                                               const TPageImageOptions &options)
{
    if (Host->CreateTitlePageImage(pageFile, imageFile, options))
        return true;
    imageFile = ChangeExt(imageFile, QStringLiteral(".bmp"));
    Job.Log().AddToLog(QStringLiteral("GenerateTitlePage"),
                       QStringLiteral("Save error, try to save to: ") + imageFile);
    return Host->CreateTitlePageImage(pageFile, imageFile, options);
}

// Prepares the files in the work folder and writes a project file that refers to the prepared
// paths. The frames come first, then music, background, logo, chapters and settings, and last the
// viewer's files. A missing frame that the user does not accept, a cancel, too little disk space
// or an error ends the build with false. On success it returns whether the list holds at least one
// file.
bool TPCSlideshowOutput::BuildPCSlideshowFileList(const TPCSlideshowSettings &options,
                                                  const TVtlViewerSettings &viewerSettings,
                                                  const QString &numberedName)
{
    // AddOutputFile adds to this sum, so it has to start at zero for each build.
    Job.Folders().ExtraFilesSize = 0;
    // The texture, logo, music mode and caption type are changed in this local project further
    // down, so that the project file describes the delivered files.
    TVtlProject project = Job.Request().GetProject();
    const TSlideshowFormat format = Job.Request().GetSelectedSlideshowFormat();
    // For PDF and image output the list gets no reveal pictures, music, texture, logo, viewer or
    // project file.
    const bool outputIsFiles = format == TSlideshowFormat::PDF || format == TSlideshowFormat::Images;
    (void)Job.Folders().DeleteAllTemporaryFiles(true, false);
    TBuild build(Job);
    FProjectFile.clear();

    if (Job.Request().GetMode() == TBurnJobMode::SingleVideo) {
        // A single video takes the first entry of the music list as the file to deliver, adds the
        // viewer with its Autorun.inf whatever options.AutoRun says, and writes no project file.
        build.AddOutputFile(Job.Request().MusicFiles().value(0));
        for (const QString &file : GetViewerFiles(Job.Host().GetViewerExePath(), true))
            build.AddOutputFile(file);
        return true;
    }

    // Title pages are made at the stored title page size, whatever the screen they are made on.
    const QSize pageSize(options.TitlePageSize.X, options.TitlePageSize.Y);
    const QStringList &frames = Job.Request().FrameFiles();
    const int frameCount = int(frames.size());
    std::unique_ptr<TMemIniFile> ini;
    TIEFunctions images;
    images.OnErrorLog = Job.Log().ImageErrorLog();
    try {
        Job.Log().AddToLog(BuildRoutine, QStringLiteral("Source Image Count: %1").arg(frameCount));
        Job.Log().AddToLog(BuildRoutine, QStringLiteral("Dimensions: ") +
                                             PointToText(TPoint{pageSize.width(), pageSize.height()}));
        Job.State().JobState = jsPreparing;
        FProjectFile = Job.Folders().GenerateKVTTempFile(SlideshowFileName(Job.Request().GetSlideshowName()) +
                                                         PCSlideshowProjectExt);
        Job.Folders().AddTempFile(FProjectFile);
        ini = std::make_unique<TMemIniFile>(FProjectFile);
        // The object may have loaded an earlier file of the same name, whose entries would
        // otherwise mix with the new ones.
        ini->Clear();
        // The project file is written however the build ends.
        const auto save = qScopeGuard([&] {
            // The guard runs while the block is being left, possibly because of another exception.
            // An exception that got out of it there would end the program, so it is caught and
            // logged here. The guard also runs before the catch block further down shows its
            // message.
            try {
                ini->UpdateFile();
            } catch (const std::exception &e) {
                Job.Log().AddToLog(BuildRoutine, QStringLiteral("Error: ") + QString::fromUtf8(e.what()));
            }
        });
        QStringList chapters;
        // Counts the entries written, while i counts the frames of the request. They part when a
        // missing frame is skipped: with the second of three frames missing, the entries are 0 and
        // 1, but numbered pictures are called 000 and 002.
        int imageCount = 0;
        TVtlFrameRecords *records = Job.Request().FrameRecords();
        // Captions as the video and the preview build them.
        const std::unique_ptr<TVideoRenderHost> renderHost = Job.Host().CreateRenderHost();

        for (int i = 0; i < frameCount; ++i) {
            const QString file = Job.Request().GetFrameFile(i);
            // After a yes the frame is left out and the loop goes on; any other answer ends the
            // build.
            if (!SafeFileExists(file)) {
                Job.Log().AddToLog(BuildRoutine,
                                   QStringLiteral("fileexists(") + file + QStringLiteral(")=FALSE"));
                if (Job.Questions().Ask(QStringLiteral("One of your source images cannot be found: \r\n") +
                                            file + QStringLiteral("\r\nAre you sure you want to continue?"),
                                        TMsgDlgType::mtError, mbYes | mbNo) != mrYes)
                    return false;
                continue;
            }
            Job.Log().UpdateProgress(QStringLiteral("Preparing Files") + Job.Log().FormatTaskNumber(1),
                                     QStringLiteral("Preparing Files"), 0, 5, i, frameCount);
            if (Job.State().Cancelled || !Job.Estimates().CheckMinimumDiskSpace())
                return false;

            const TFrameKind kind = Job.Request().GetFrameKind(i);
            const QString name = BareName(file);
            QString dest;
            QString caption;
            QString length;
            if (kind == TFrameKind::Video) {
                Job.Log().LogOut(QStringLiteral("Adding video file: ") + name, true, false);
                if (numberedName.isEmpty()) {
                    dest = build.MakeUniqueWorkCopy(file);
                } else {
                    // A video is copied and not converted, so it keeps its own extension: frame 4
                    // of "Show.jpg" becomes "Show 004.mp4" when the source is an mp4. If that copy
                    // fails, the video is delivered under its own name instead.
                    dest = Job.Folders().GenerateKVTTempFile(
                        ChangeExt(NumberedFileName(numberedName, i), ExtOf(file)), false, true);
                    Job.Folders().AddTempFile(dest);
                    if (!CopyFileVerified(file, dest, false))
                        dest = build.MakeUniqueWorkCopy(file);
                }
                // Only videos get a length; for pictures the text passed to WriteImageEntry stays
                // empty.
                length = FloatToStr(GetMediaVideoLength(dest, true));
            } else if (kind == TFrameKind::TitlePage) {
                Job.Log().LogOut(QStringLiteral("Creating frame from title page: ") + name, true, false);
                dest = Job.Folders().GenerateKVTTempFile(
                    numberedName.isEmpty() ? WithoutExt(name) + Job.Request().GetTempImageExtension()
                                           : NumberedFileName(numberedName, i),
                    false, true);
                Job.Folders().AddTempFile(dest);
                QSize size = pageSize;
                QString source;
                try {
                    // The source picture only helps to choose the size, so a failure to find it is
                    // no error: the page is then drawn at the title page size.
                    if (ModelServices().GetPageSourceFile)
                        source = ModelServices().GetPageSourceFile(file, false);
                } catch (...) {
                    source.clear();
                }
                // A page built on a photo takes the photo's size. With a page size of 1920 x 1080,
                // a photo of 800 x 600 gives a page of 800 x 600. One of 4000 x 3000 gives 1920 x
                // 1080 when large images are shrunk, and 4000 x 3000 when they are not. A photo
                // whose size cannot be read has width 0 and leaves the page size in place.
                if (!source.isEmpty() && !IsTitlePageFile(source)) {
                    const QSize photo = images.GetImageSize(source);
                    const bool tooLarge = options.ShrinkLargeImages && (photo.width() > pageSize.width() ||
                                                                        photo.height() > pageSize.height());
                    if (photo.width() > 0 && !tooLarge)
                        size = photo;
                }
                TCurrentMotionEffectRecord motion;
                Job.Request().GetFrameMotion(i, motion);
                const bool reveal = motion.Kind == PanZoomKindReveal;
                TVtlBackground background;
                ClearBackground(background);
                // A reveal effect needs a second picture of how the page begins, so the host is
                // asked to write that one too.
                if (!GenerateTitlePageFile(file, dest,
                                           {.WithInitial = reveal,
                                            .Direct = true,
                                            .Background = background,
                                            .VertMargin = 0,
                                            .HorzMargin = 0,
                                            .Quality = AppSettings().JPEGSaveQuality,
                                            .Size = size}))
                    throw EError(QStringLiteral("Image with Text save error"));
                // The drawing may have changed the name to a bitmap's, so the final name is
                // registered again. The names of the reveal pictures below are derived from this
                // final name too.
                Job.Folders().AddTempFile(dest);
                if (reveal && !outputIsFiles) {
                    const QString initial = Host->GetInitialImageFileName(dest);
                    if (!SafeFileExists(initial))
                        throw EError(QStringLiteral("Reveal effect image save error"));
                    build.AddOutputFile(initial);
                    Job.Folders().AddTempFile(initial);
                    // This kind of transition needs a transparency picture besides the first one.
                    // If either of them is missing the build stops, so no show is delivered with
                    // half of the effect.
                    if (IsTransparentRevealTransition(motion.RevealTransition)) {
                        const QString trans = Host->GetTransparencyFileName(dest);
                        if (!Host->EnsurePageTransparencyImage(file, pageSize, trans) ||
                            !SafeFileExists(trans))
                            throw EError(QStringLiteral("Reveal effect transparent image save error"));
                        build.AddOutputFile(trans);
                        Job.Folders().AddTempFile(trans);
                    }
                }
            } else {
                Job.Log().LogOut(QStringLiteral("Creating image frame: ") + name, true, false);
                // When shrinking is off, the size of 0 x 0 keeps the resize branch below from
                // being taken, and the picture need not be measured.
                const QSize photo = options.ShrinkLargeImages ? images.GetImageSize(file) : QSize(0, 0);
                const QString numbered =
                    numberedName.isEmpty() ? QString() : NumberedFileName(numberedName, i);
                // One side over the limit is enough: against 1920 x 1080 a picture of 1000 x 2000
                // is resized because of its height. Resizing comes before the numbered copy, so a
                // large picture is written once, straight to its final name.
                if (photo.width() > pageSize.width() || photo.height() > pageSize.height()) {
                    dest = Job.Folders().GenerateKVTTempFile(
                        numbered.isEmpty() ? WithoutExt(name) + Job.Request().GetTempImageExtension()
                                           : numbered,
                        false, true);
                    Job.Folders().AddTempFile(dest);
                    TThumbnailStyle style;
                    style.W = pageSize.width();
                    style.H = pageSize.height();
                    style.Quality = 2;
                    if (!CreateThumbnailFile(file, dest, style, AppSettings().JPEGSaveQuality))
                        throw EError(QStringLiteral("Error encountered resizing image"));
                } else if (!numbered.isEmpty()) {
                    dest = Job.Folders().GenerateKVTTempFile(numbered, false, true);
                    Job.Folders().AddTempFile(dest);
                    // With the same extension, in any case, the file is copied as it is, which
                    // loses no quality. With another one it is converted: for "Show.jpg" a "b.JPG"
                    // is copied, while "b.png" and "b.jpeg" are converted. If this fails the
                    // picture is delivered under its own name, outside the numbering.
                    const bool ok = ExtOf(file).compare(ExtOf(numbered), Qt::CaseInsensitive) == 0
                                        ? CopyFileVerified(file, dest, false)
                                        : images.ConvertImageFile(file, dest,
                                                                  {.Quality = AppSettings().JPEGSaveQuality,
                                                                   .FalseExtAllowed = true});
                    if (!ok)
                        dest = build.MakeUniqueWorkCopy(file);
                } else {
                    dest = build.MakeUniqueWorkCopy(file);
                }
                // Built from the source path and not from dest, because the work copy may carry
                // another name.
                caption = renderHost->BuildFrameCaption(
                    file, project.FrameCaptions,
                    records ? records->GetCaption(Job.Request().FrameKey(i)) : QString());
            }
            // A prepared file never takes a name already delivered, nor one a click map brings.
            dest = build.MakeUniqueWorkCopy(dest);
            build.ReserveName(BareName(dest));

            // The map is looked for beside the source picture, but takes the name of the delivered
            // one. For "x.jpg" delivered as "x 2.jpg", x.xmp goes out as "x 2.xmp". The picture's
            // name is reserved before this, so a linked file cannot take it.
            build.CheckForClickMapFile(ChangeExt(file, QStringLiteral(".xmp")),
                                       ChangeExt(BareName(dest), QStringLiteral(".xmp")));

            // Starts from the frame's stored record, or a default one when the request has no
            // records, and then replaces the fields that depend on this output. What is not
            // replaced goes into the project file as it was.
            TVtlFileRecord record =
                records ? records->GetFileRecord(Job.Request().FrameKey(i)) : TVtlFileRecord();
            record.FileName = dest;
            record.DisplayTime = Job.Request().ImageTime(i);
            record.Transition.Time =
                Job.Request().CheckTimeValue(record.Transition.Time, project.TransitionDuration);
            record.Caption = caption;
            WriteImageEntry(*ini, imageCount, record, length);
            // Chapters are listed by source path in the request, so the lookup uses file, while
            // the project file gets the path of the delivered copy.
            if (Job.Request().Chapters().contains(file))
                chapters << dest;
            ++imageCount;
            // A PDF has no page for a video, so the video is kept off the list, although its entry
            // in the project file is written.
            if (!(kind == TFrameKind::Video && format == TSlideshowFormat::PDF))
                build.AddOutputFile(dest);
        }

        const QStringList &music = Job.Request().MusicFiles();
        if (!music.isEmpty() && !outputIsFiles) {
            for (int j = 0; j < music.size(); ++j) {
                if (Job.State().Cancelled || !Job.Estimates().CheckMinimumDiskSpace())
                    return false;
                // A silence name goes into the project file as it stands; it is neither copied nor
                // put on the list.
                const bool silence = IsSilenceFileName(music.at(j));
                const QString file = silence ? music.at(j) : build.MakeUniqueWorkCopy(music.at(j));
                Job.Log().AddToLog(BuildRoutine, QStringLiteral("Music File: ") + file);
                WriteMusicEntry(*ini, j, file, FloatToStr(GetMediaAudioLength(file, true)));
                if (!silence)
                    build.AddOutputFile(file);
            }
            // The written display times are already the stretched ones.
            if (project.MusicPlayback == TMusicPlaybackMode::Stretch)
                project.MusicPlayback =
                    Job.Request().Stretched() ? TMusicPlaybackMode::PlayOnce : TMusicPlaybackMode::Loop;
        }

        const QString texture = project.Background.BGTextureFile;
        // BlurredImageBackground is a marker in the texture field and not the name of a file, so
        // it stays in the project unchanged and nothing is copied for it.
        if (!texture.isEmpty() && texture != BlurredImageBackground && SafeFileExists(texture) &&
            !outputIsFiles) {
            const QString copy = build.MakeUniqueWorkCopy(texture);
            project.Background.BGTextureFile = copy;
            Job.Log().AddToLog(BuildRoutine, QStringLiteral("Background Image: ") + copy);
            build.AddOutputFile(copy);
        }

        if (project.Logo.IsLogoEnabled() && SafeFileExists(project.Logo.LogoFilename) && !outputIsFiles) {
            const QString copy = build.MakeUniqueWorkCopy(project.Logo.LogoFilename);
            project.Logo.LogoFilename = copy;
            Job.Log().AddToLog(BuildRoutine, QStringLiteral("Logo Image: ") + copy);
            build.AddOutputFile(copy);
        } else {
            // The logo is switched off when its file is missing or not delivered, so the written
            // project does not ask for a picture that did not come with it.
            project.Logo.LogoEnabled = false;
        }

        // Every frame's caption is built above, none for a title page: the copy shows those, never one
        // the player would build from the copied files' names.
        if (project.FrameCaptions.CaptionType != CaptionTypeCode(TCaptionType::None))
            project.FrameCaptions.CaptionType = CaptionTypeCode(TCaptionType::Own);
        WriteChapters(*ini, chapters);
        WriteProjectSettings(*ini, Job.Host().ProjectFileName(), project, int(chapters.size()),
                             int(music.size()), imageCount);
        WriteViewerSettings(*ini, viewerSettings);

        const TBurnJobMode mode = Job.Request().GetMode();
        if (mode != TBurnJobMode::MultishowVideo && mode != TBurnJobMode::MultishowProject && !outputIsFiles)
            for (const QString &file : GetViewerFiles(Job.Host().GetViewerExePath(), options.AutoRun))
                build.AddOutputFile(file);
        // Put on the list directly and not through AddOutputFile: the save guard writes the file
        // only when this block ends, so its size is not known yet and is not part of
        // ExtraFilesSize.
        if (!outputIsFiles)
            Job.Folders().GeneratedFiles() << FProjectFile;
    } catch (const std::exception &e) {
        const QString message = QString::fromUtf8(e.what());
        Job.Log().AddToLog(BuildRoutine, QStringLiteral("PC Slideshow Error: ") + message, true);
        Job.Questions().Ask(QStringLiteral("An error was encountered creating your slideshow file list: ") +
                                message,
                            TMsgDlgType::mtError, mbOK);
        return false;
    }

    const qsizetype count = Job.Folders().GeneratedFiles().size();
    Job.Log().AddToLog(BuildRoutine, QStringLiteral("Count: %1").arg(count));
    // Marks the list as up to date, so a later GeneratePCSlideshowFileList can reuse it. This is
    // reached only after a complete build; the exits with false inside the block leave the mark as
    // it was.
    Job.Folders().SetOutputChanged(false);
    return count > 0;
}

// Makes sure there is a file list, then copies it into folder, or leaves the files where they are
// when folder is empty. Returns false when the user cancels or declines to go on, when space runs
// out or when the list is empty. A wrong destination or a files folder that cannot be made raises
// EError, which CreateFileOutput turns into a message.
bool TPCSlideshowOutput::GeneratePCSlideshowFileList(const TPCSlideshowSettings &options,
                                                     const TVtlViewerSettings &viewerSettings,
                                                     const QString &numberedName, bool useFilesFolder,
                                                     bool isTestRun, const QString &folder)
{
    const QString routine = QStringLiteral("GeneratePCSlideshowFileList");
    Job.State().Cancelled = false;
    QStringList &files = Job.Folders().GeneratedFiles();
    // After a PDF the list holds only the PDF: a PDF is always made from a new list.
    if (Job.Folders().GetOutputChanged() ||
        Job.Request().GetSelectedSlideshowFormat() == TSlideshowFormat::PDF)
        files.clear();
    // A list that is still up to date is used again, so a further copy of the same show needs no
    // new conversion of its pictures.
    if (files.isEmpty() && !BuildPCSlideshowFileList(options, viewerSettings, numberedName))
        return false;

    const qsizetype count = files.size();
    if (folder.isEmpty()) {
        Job.Log().AddToLog(routine, QStringLiteral("Count: %1").arg(count));
        return count > 0;
    }

    const QString root = IncludeTrailingSlash(folder);
    // A copy that fails, is cancelled or is stopped by a full disk takes back what it wrote: the copied
    // files, and the files folder when it made it.
    struct TWritten
    {
        TBurnJobLog &Log;
        QStringList Files;
        QString MadeFolder;
        bool Kept = false;
        // Runs on each way out of the method, a thrown error included. Kept is set only after the
        // last file, so an early return needs no cleaning code of its own.
        ~TWritten()
        {
            if (Kept)
                return;
            for (const QString &file : std::as_const(Files))
                if (!QFile::remove(file) && QFileInfo::exists(file))
                    Log.AddToLog(QStringLiteral("GeneratePCSlideshowFileList"),
                                 QStringLiteral("Could not remove ") + file);
            // The files are removed first because rmdir takes away only an empty folder. If
            // something else lies in it, the folder stays.
            if (!MadeFolder.isEmpty())
                (void)QDir().rmdir(MadeFolder);
        }
    } written{Job.Log(), {}, {}};
    QString filesFolder;
    if (useFilesFolder) {
        filesFolder = root + PCSlideshowFilesFolder + u'/';
        // Noted before the folder is made, since afterwards its absence could no longer be seen. A
        // folder that was already there is not taken back.
        if (!QFileInfo::exists(filesFolder))
            written.MadeFolder = filesFolder;
        if (!EnsureFolderExists(filesFolder))
            throw EError(QStringLiteral("Could not create Slideshow Files folder"));
    }
    // The loop walks its own copy of the list, so its indexes stay valid if the job's list changes
    // meanwhile.
    const QStringList list = files;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QString &file = list.at(i);
        Job.Log().UpdateProgress(QStringLiteral("Copying Files") + Job.Log().FormatTaskNumber(2),
                                 QStringLiteral("Copying Files"), 5, 55, i, count);
        // Files that belong in the root of a disc stay there even when the others go into the
        // files folder.
        const QString target =
            (useFilesFolder && !Job.Folders().IsDiscRootFile(file) ? filesFolder : root) + BareName(file);
        // A copy onto its own source would destroy it.
        const QString source = QFileInfo(file).absolutePath();
        if (SameFolder(folder, source) || SameFolder(QFileInfo(target).absolutePath(), source))
            throw EError(QStringLiteral(
                "ERROR: Destination folder for slideshow output matches source folder location"));
        if (Job.State().Cancelled || !Job.Estimates().CheckMinimumDiskSpace())
            return false;
        // A file of the name that was there before counts as written only once it is overwritten.
        const bool existed = QFileInfo::exists(target);
        QString reason;
        const bool copied = CopyFileVerified(file, target, false, reason);
        // A failed copy to a new name may have left part of a file, so it is taken back too. A
        // failed copy over an older file is not noted, so the clean-up leaves that older file
        // alone.
        if (copied || !existed)
            written.Files << target;
        if (!copied) {
            Job.Log().AddToLog(routine,
                               QStringLiteral("XCopyFile Error: %1 to %2: %3").arg(file, target, reason));
            // After a yes the file is left out and the copying goes on, so the method can return
            // true with a file missing from the folder.
            if (Job.Questions().Ask(
                    QStringLiteral("An error was encountered copying the file, %1.\r\n\r\n%2\r\n\r\nAre "
                                   "you sure you want to continue?")
                        .arg(BareName(file), reason),
                    TMsgDlgType::mtConfirmation, mbYes | mbNo) != mrYes)
                return false;
        }
        if (isTestRun)
            Job.Folders().AddTempFile(target);
    }
    Job.Log().AddToLog(routine, QStringLiteral("Count: %1").arg(count));
    written.Kept = count > 0;
    return count > 0;
}

// Binds the listed pictures into one PDF and then makes that PDF the whole list. Pictures that
// could not be read cause a warning but no failure; any other problem is stored in CreationError,
// shown, and answered with false.
bool TPCSlideshowOutput::ConvertPCSlideshowToPDF(const QString &fileName)
{
    try {
        TImageIO io;
        TPDFDocumentOptions document;
        document.Author = QStringLiteral("DVD Vantelo ") + GetAppProductVersion();
        document.Title = Job.Request().GetDiscLabel();
        document.Compression = Job.Request().Pages().PDFCompression;
        document.PaperSize = PDFPaperSizeCode(Job.Request().Pages().PDFPaperSize);
        // A document that could not be finished is no success, even when an older file of the name exists.
        const QStringList files = Job.Folders().GeneratedFiles();
        QStringList leftOut;
        if (!CreatePDFFromImages(io, fileName, files, document, &leftOut) || !SafeFileExists(fileName))
            throw EError(QStringLiteral("The PDF file, %1, could not be created.\r\n\r\n%2")
                             .arg(fileName, io.LastError()));
        // Videos have no page; a picture that could not be read is a page the user must hear is missing,
        // numbered as it would have stood in the document.
        QStringList missing;
        // Counts the pages as if none had failed. With a.jpg, b.mp4 and c.jpg, where c.jpg cannot
        // be read, the video is passed over and the message names "Page 2: c.jpg".
        int page = 0;
        for (const QString &file : files) {
            if (IsSupportedVideoFile(file))
                continue;
            ++page;
            if (leftOut.contains(file))
                missing << QStringLiteral("Page %1: %2").arg(page).arg(BareName(file));
        }
        if (!missing.isEmpty()) {
            Job.Log().AddToLog(QStringLiteral("ConvertPCSlideshowToPDF"),
                               QStringLiteral("Pictures not loaded: ") + missing.join(QStringLiteral(", ")));
            Job.Questions().Ask(QStringLiteral("The PDF file, %1, was made without these pages, whose "
                                               "pictures could not be read:\r\n\r\n")
                                        .arg(BareName(fileName)) +
                                    missing.join(QStringLiteral("\r\n")),
                                TMsgDlgType::mtWarning, mbOK);
        }
        // The pictures were only material for the document, so the list and the size now stand for
        // the PDF alone. This is why GeneratePCSlideshowFileList clears the list before another
        // PDF.
        Job.Folders().GeneratedFiles() = QStringList{fileName};
        Job.Folders().ExtraFilesSize = GetFileSizeBytes(fileName);
        return true;
    } catch (const std::exception &e) {
        const QString message = QString::fromUtf8(e.what());
        Job.Log().AddToLog(QStringLiteral("ConvertPCSlideshowToPDF"), QStringLiteral("Failure: ") + message);
        Job.State().CreationError = message;
        Job.Questions().Ask(message, TMsgDlgType::mtError, mbOK);
        return false;
    }
}

} // namespace vtl

namespace vtl {

namespace {

// The viewer options written into a PC slideshow's project file, from the job's pages and the
// program's settings; also kept as the viewer defaults.
QString PreviewFolder(TBurnDiskJob &job)
{
    // An empty name means that there is no preview folder to use, and the job's temporary folder
    // takes its place.
    const QString folder = job.Folders().CreatePreviewFolder();
    return folder.isEmpty() ? job.Folders().GetTempFolder() : IncludeTrailingSlash(folder);
}

} // namespace

// Makes the output made of plain files: the PC slideshow itself when needOther is false, otherwise
// numbered images or a PDF. It chooses a folder, fills it through TPCSlideshowOutput and, for a
// PDF, converts the list afterwards.
bool CreateFileOutput(TBurnDiskJob &job, bool needOther, TFileOutputResult &result)
{
    result = TFileOutputResult();
    const TOutputAction action = job.Request().GetOutputAction();
    const bool preview = job.State().PreviewRun;
    const QString output = job.Request().GetOutputPath();
    const QFileInfo outputInfo(output);
    try {
        // Stays empty when no branch below applies, as when a PDF is saved without preview. The
        // files are then listed but not copied, and the PDF is made from where they lie.
        QString folder;
        if (preview && (action == TOutputAction::BurnImages || action == TOutputAction::SaveImages)) {
            folder = PreviewFolder(job);
        } else if (action == TOutputAction::SaveImages) {
            // Saved images go into a new folder beside the chosen file, named after it without its
            // last extension, so the pictures do not mix with what is already there.
            folder = GetUniqueFolderName(IncludeTrailingSlash(outputInfo.absolutePath()) +
                                             SlideshowFileName(outputInfo.completeBaseName()),
                                         QStringLiteral(" "));
        } else if (!preview && (action == TOutputAction::SavePC || action == TOutputAction::SaveDVDPC ||
                                action == TOutputAction::SaveVideoPC)) {
            const TBurnJobMode mode = job.Request().GetMode();
            folder =
                mode == TBurnJobMode::MultishowVideo || mode == TBurnJobMode::MultishowProject
                    ? IncludeTrailingSlash(job.Request().Pages().OutputFile + job.Request().SubFolderName)
                    : output;
        } else if (preview || action == TOutputAction::BurnPDF || action == TOutputAction::BurnImages) {
            folder = PreviewFolder(job);
        }
        if (!folder.isEmpty() && !EnsureFolderExists(folder))
            throw EError(QStringLiteral("Could not create Slideshow Files folder"));
        // Set before the work begins, so the caller knows the folder even when a later step fails.
        result.Folder = folder;

        TPCSlideshowOutput files(job);
        const TVtlViewerSettings viewer = GetViewerSettings(job);
        if (!needOther)
            return files.GeneratePCSlideshowFileList(AppSettings().PCSlideshowSettings, viewer, QString(),
                                                     action == TOutputAction::SaveDVDPC && !preview, preview,
                                                     folder);

        // The request's page choices for this output; the stored settings are the wizard's to change.
        TPCSlideshowSettings settings = AppSettings().PCSlideshowSettings;
        settings.TitlePageSize =
            TPoint{job.Request().Pages().TitlePageSize.width(), job.Request().Pages().TitlePageSize.height()};
        settings.ShrinkLargeImages = job.Request().Pages().ShrinkLargeImages;
        QString numbered;
        if (action == TOutputAction::BurnImages || action == TOutputAction::SaveImages) {
            // The name's extension decides the format the build converts pictures to, so one is
            // added when it is missing: "Trip" becomes "Trip.jpg", and the pictures "Trip
            // 000.jpg", "Trip 001.jpg" and so on. For a PDF the name stays empty and the pictures
            // are not numbered.
            numbered = SlideshowFileName(outputInfo.fileName());
            if (ExtOf(numbered).isEmpty())
                numbered += QStringLiteral(".jpg");
        }
        if (!files.GeneratePCSlideshowFileList(settings, viewer, numbered, false, preview, folder))
            return false;
        if (action != TOutputAction::BurnPDF && action != TOutputAction::SavePDF)
            return true;
        QString pdf = output;
        // A saved PDF goes straight to the path the user chose. For a preview or a disc it is made
        // in the chosen folder under a name not yet in use there.
        if (preview || action == TOutputAction::BurnPDF) {
            QString name = SlideshowFileName(outputInfo.fileName());
            // ".pdf" alone has four characters, so a shorter name than five holds no title before
            // the extension, and the show's own name is used. "a.pdf" has five and is kept.
            if (outputInfo.fileName().size() < 5)
                name = SlideshowFileName(job.Request().GetSlideshowName()) + QStringLiteral(".pdf");
            pdf = GetUniqueFileName(IncludeTrailingSlash(folder) + name, QStringLiteral("_"));
        }
        result.PDFFile = pdf;
        return files.ConvertPCSlideshowToPDF(pdf);
    } catch (const std::exception &e) {
        // This receives what is thrown here or by the copying. Errors inside the list build or the
        // conversion have already been shown there and come back as false, so the user does not
        // see them twice.
        const QString message = QString::fromUtf8(e.what());
        job.Log().AddToLog(QStringLiteral("CreateSS"), QStringLiteral("Error: ") + message, true);
        job.Questions().Ask(message, TMsgDlgType::mtError, mbOK);
        return false;
    }
}

} // namespace vtl
