/*
 * Resets and fills project and frame records, works out where a project's work folder lies, and
 * sorts files into kinds by extension. What this layer cannot supply itself (default transitions,
 * the default slideshow folder, the image extensions, a page's source file) comes through
 * callbacks in one shared services record, which SetModelServices replaces. Each callback is
 * tested before it is called, so an unset one gives an empty value or the plainer answer. The
 * folder functions build on each other: the stored folder first, then one beside the project file
 * or under the default folder, then the default folder itself.
 */
#include "aTypes.h"

#include <QDir>
#include <QFileInfo>

#include "QFileRoutine.h"
#include "QRoutine.h"
#include "SysUtils.h"

namespace vtl {

namespace {

TVtlModelServices &Services()
{
    // Being local to the function, the record is built at the first call, so even a caller running
    // during static initialisation finds it ready.
    static TVtlModelServices services;
    return services;
}

QString WithTrailingSlash(const QString &folder)
{
    // An empty folder stays empty; a slash added to it would turn "no folder" into the root
    // folder.
    if (folder.isEmpty() || folder.endsWith(u'/'))
        return folder;
    return folder + u'/';
}

QString WithoutTrailingSlash(const QString &folder)
{
    QString result = folder;
    // The length test keeps a lone "/": "/a//" becomes "/a", but the root is not reduced to an
    // empty path.
    while (result.size() > 1 && result.endsWith(u'/'))
        result.chop(1);
    return result;
}

bool MakeFolder(const QString &folder)
{
    // An empty name counts as a failure and is not passed on.
    return !folder.isEmpty() && EnsureFolderExists(folder, false);
}

QString CleanAbsolutePath(const QString &path)
{
    // Works on the text only: a relative path is taken from the current directory and "/a/b/../c"
    // becomes "/a/c". Links are not followed, and the file need not exist.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

// ---- Frame records

void ClearFrameMotionEffect(TFrameMotionEffect &effect)
{
    effect = TFrameMotionEffect();
}

void ClearFrameTransition(TFrameTransition &transition)
{
    transition = TFrameTransition();
}

void ClearFileRecord(TVtlFileRecord &record)
{
    record = TVtlFileRecord();
}

TFrameMotionEffect MakeFrameMotionEffect(int effectID, const TRect &startRect, const TRect &endRect,
                                         float percentStationary)
{
    return TFrameMotionEffect{effectID, startRect, endRect, percentStationary};
}

TFrameTransition MakeFrameTransition(int effect, int time, bool showAlternative)
{
    return TFrameTransition{effect, time, showAlternative};
}

TVtlFileRecord MakeFileRecord(const QString &fileName, const QString &caption, int displayTime,
                              const TFrameMotionEffect &motionEffect, const TFrameTransition &transition,
                              const TRect &displayRect, const QString &wordTransitionText)
{
    return TVtlFileRecord{fileName,   caption,     displayTime,       motionEffect,
                          transition, displayRect, wordTransitionText};
}

// ---- Project record

void ClearBackground(TVtlBackground &background)
{
    background = TVtlBackground();
}

TVtlBackground MakeBackground(TColor color, TColor color2, const QString &textureFile)
{
    return TVtlBackground{textureFile, color, color2};
}

bool TFrameCaptions::CaptionIsBold() const
{
    return CaptionFontStyle.testFlag(fsBold);
}

bool TFrameCaptions::CaptionIsItalic() const
{
    return CaptionFontStyle.testFlag(fsItalic);
}

bool TFrameCaptions::CaptionIsUnderline() const
{
    return CaptionFontStyle.testFlag(fsUnderline);
}

void ClearCurrentMotionEffect(TCurrentMotionEffectRecord &effect)
{
    effect.Kind = 0;
    effect.StartRect = TRect();
    effect.CustomStartRect = TRect();
    effect.EndRect = TRect();
    effect.CustomEndRect = TRect();
    effect.PercentStationary = 0;
    effect.RectsGiven = false;
}

void SetDefaultProjectSettings(TVtlProject &project)
{
    project.WorkFolder.clear();
    project.Title = DefaultProjectTitle;
    project.DefaultDelay = 5;
    project.MotionEffects.clear();
    // With no callback set, a new project starts with an empty transition list.
    project.Transitions = Services().DefaultTransitions ? Services().DefaultTransitions() : QString();
    project.TransitionDuration = 1;
    ClearBackground(project.Background);
    project.MusicPlayback = 1;
    project.LoopSlideshow = false;
    project.UseVideoSoundTrack = true;
    project.AutoCropPercent = 0;
    project.SlideshowFadeInOut = 3;
    project.FadeInOutDuration = 1;
    project.FrameCaptions.CaptionType = 0;
    project.FrameCaptions.CaptionMargin = 3;
    project.Logo = TLogoDisplay();
    project.BackgroundMusicLength = 0;
    project.AllowAlternativeTransitions = true;
    project.WordTransitionText = DefaultWordTransitionText;
    project.WordTransitionFont = DefaultWordTransitionFont;
    project.WordTransitionStyle = TFontStyles(fsBold);
    project.SlideshowLength = 0;
    project.SlideshowSizeAsDVD = 0;
}

void ClearProjectSettings(TVtlProject &project)
{
    SetDefaultProjectSettings(project);
}

// ---- Services of the layers above

TVtlModelServices SetModelServices(const TVtlModelServices &services)
{
    // Services() returns a reference, so the old record must be copied before it is overwritten.
    // The caller can pass the returned copy back in to restore it.
    TVtlModelServices previous = Services();
    Services() = services;
    return previous;
}

const TVtlModelServices &ModelServices()
{
    return Services();
}

// ---- Work folder

QString GetDefaultSlideshowFolder()
{
    // The trailing slash goes because this text replaces %BASE% in stored folders: with
    // "/u/Shows/" as the default, "%BASE%/Trip" gives "/u/Shows/Trip" and not a double slash.
    return WithoutTrailingSlash(Services().DefaultSlideshowFolder ? Services().DefaultSlideshowFolder()
                                                                  : QString());
}

void SetProjectWorkFolder(TVtlProject &project, const QString &text)
{
    QString folder = text;
    folder.replace(QStringLiteral("%BASE%"), GetDefaultSlideshowFolder(), Qt::CaseInsensitive);
    // Only a folder that exists now is kept. Anything else is stored as empty, which makes
    // GetProjectWorkFolder work out a default instead.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder.clear();
    project.WorkFolder = folder;
}

QString GetDefaultWorkFolder(const QString &projectFile, bool create, const QString &title)
{
    QString folder;
    if (!projectFile.isEmpty()) {
        const QFileInfo info(projectFile);
        // Only the last extension is dropped: "/p/My.Trip.vtl" gives "/p/My.Trip/".
        folder = WithTrailingSlash(info.path()) + info.completeBaseName() + u'/';
    } else {
        const QString base = GetDefaultSlideshowFolder();
        if (base.isEmpty())
            return QString();
        folder = WithTrailingSlash(base) + (title.isEmpty() ? DefaultProjectTitle : title) + u'/';
    }
    // With create set, an empty result also means that the folder could not be made; without it
    // the path is returned whether or not it exists.
    if (create && !MakeFolder(folder))
        return QString();
    return folder;
}

QString GetProjectWorkFolder(const TVtlProject &project, const QString &projectFile, bool create)
{
    if (!project.WorkFolder.isEmpty()) {
        const QString folder = WithTrailingSlash(project.WorkFolder);
        // If the stored folder cannot be made, control falls through to the default one instead of
        // failing.
        if (!create || MakeFolder(folder))
            return folder;
    }
    const QString folder = GetDefaultWorkFolder(projectFile, create, project.Title);
    if (!folder.isEmpty())
        return folder;
    // The last resort is the default slideshow folder itself. It is not created here, and the
    // result is empty when no default is known.
    return WithTrailingSlash(GetDefaultSlideshowFolder());
}

QString GetStoredWorkFolder(const TVtlProject &project, const QString &projectFile)
{
    // The stored text is returned as it stands, without the added slash that a derived folder
    // carries.
    if (!project.WorkFolder.isEmpty())
        return project.WorkFolder;
    // Passing false keeps this a pure question: no folder is made on disk.
    if (!projectFile.isEmpty())
        return GetProjectWorkFolder(project, projectFile, false);
    return QString();
}

bool IsInWorkFolder(const QString &file, const QString &workFolder)
{
    if (file.isEmpty() || workFolder.isEmpty())
        return false;
    // The closing slash stops a match on part of a name: with the work folder "/w/Trip", the file
    // "/w/Trip2/a.jpg" is outside. The comparison is case-sensitive, and the folder is not inside
    // itself.
    const QString folder = WithTrailingSlash(CleanAbsolutePath(workFolder));
    const QString path = CleanAbsolutePath(file);
    return path.size() > folder.size() && path.startsWith(folder);
}

int GetProjectOutputFormat(const TVtlProject &)
{
    return 4;
}

// ---- File kinds

bool IsVtlProjectFile(const QString &file)
{
    return FileHasExt(file, QStringLiteral(".vtl")) || FileHasExt(file, QStringLiteral(".vantelo"));
}

bool HasTitlePageExt(const QString &file)
{
    return FileHasExt(file, QStringLiteral(".kvg"));
}

bool IsTitlePageFile(const QString &file)
{
    return FileMatchesExtList(file, TitlePageExtList);
}

bool IsSupportedVideoFile(const QString &file)
{
    return FileMatchesExtList(file, SupportedVideoExtList);
}

bool IsImageFile(const QString &file)
{
    const QString list = Services().ImageFileExtensions ? Services().ImageFileExtensions() : QString();
    // Without a list nothing counts as an image.
    return !list.isEmpty() && FileMatchesExtList(file, list);
}

bool IsSilenceEntry(const QString &file)
{
    if (!file.startsWith(SilencePrefix))
        return false;
    double seconds = 0;
    // Only whether the rest of the text is a number matters; the number itself is dropped, so the
    // prefix alone is no silence entry.
    return TryStrToFloat(file.mid(SilencePrefix.size()), seconds);
}

bool IsAudioFile(const QString &file)
{
    return IsSilenceEntry(file) || FileMatchesExtList(file, AudioExtList);
}

// Gives 3 for a title page, 2 for one whose source file was asked for and found, 1 for a video and
// 0 for anything else, so 0 does not prove that the file is a picture. The page test comes first
// and wins for an extension in both lists.
int GetFrameFileType(const QString &file, bool checkSource)
{
    if (IsTitlePageFile(file)) {
        if (checkSource && Services().GetPageSourceFile &&
            !Services().GetPageSourceFile(file, false).isEmpty())
            return 2;
        return 3;
    }
    if (IsSupportedVideoFile(file))
        return 1;
    return 0;
}

QString MegabytesToText(int megabytes)
{
    if (megabytes == 0)
        return QStringLiteral("<1");
    return IntToStrThousands(megabytes);
}

// ---- TV formats

QString GetTVFormatSuffix(int format)
{
    // Each suffix begins with a space so that it can be appended straight to a name; an unknown
    // code adds nothing.
    switch (format) {
    case 0:
        return QStringLiteral(" NTSC");
    case 1:
        return QStringLiteral(" PAL");
    case 2:
        return QStringLiteral(" NTSC Wide");
    case 3:
        return QStringLiteral(" PAL Wide");
    default:
        return QString();
    }
}

QString GetTVFormatName(int format)
{
    switch (format) {
    case 0:
        return QStringLiteral("Standard (NTSC)");
    case 1:
        return QStringLiteral("Standard (PAL)");
    case 2:
        return QStringLiteral("Widescreen (NTSC)");
    case 3:
        return QStringLiteral("Widescreen (PAL)");
    default:
        return QString();
    }
}

QString GetTVStandardName(int standard)
{
    switch (standard) {
    case 0:
        return QStringLiteral("NTSC");
    case 1:
        return QStringLiteral("PAL");
    default:
        return QString();
    }
}

bool IsPALFormat(int format)
{
    // The codes are 0 NTSC, 1 PAL, 2 NTSC wide and 3 PAL wide, so the odd ones are PAL and those
    // from 2 up are wide.
    return format == 1 || format == 3;
}

bool IsWidescreenFormat(int format)
{
    return format == 2 || format == 3;
}

bool IsPALStandard(int standard)
{
    return standard == 1;
}

int GetWidescreenFormat(int standard)
{
    // A standard other than 1, even an unknown one, gives the NTSC wide format.
    return IsPALStandard(standard) ? 3 : 2;
}

} // namespace vtl
