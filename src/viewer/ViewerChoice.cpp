/*
 * Turns command-line names, folders, menu files and stored settings into the player's next step.
 * ChooseWhatToPlay settles on one path and KindOfFile sorts it. For a menu, the caller's state
 * holds the slideshow number: SlideshowProjectFile derives a file from it without changing it, and
 * AdvanceToNextSlideshow moves it on. A finish action becomes a looping code through
 * LoopingAfterFinishAction, the same kind of code EndOfShowAction takes when a show ends. The
 * screen saver part loads a project list, prunes it and lets the caller's draw function pick one
 * entry.
 */
#include "viewer/ViewerChoice.h"

#include "model/Globals.h"
#include "model/ProjectTypes.h"
#include "platform/IniFiles.h"
#include "platform/Registry.h"
#include "platform/SysUtils.h"
#include "platform/TextEncoding.h"
#include "utility/FileRoutine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

namespace vtl {

const QStringList &PlayableExtensions()
{
    // The order is the search priority of FindPlayableFile. The mixed case of the entries does not
    // matter, since names are compared without regard to case.
    static const QStringList extensions = {
        MultishowMenuExt,       QStringLiteral(".vantelo"), QStringLiteral(".vtl"), QStringLiteral(".MPEG"),
        QStringLiteral(".MPG"), QStringLiteral(".AVI"),     QStringLiteral(".WMV"), QStringLiteral(".MP4")};
    return extensions;
}

QString FindFirstFileWithExt(const QString &folder, const QString &extension)
{
    // An empty path must stop here, because QDir would take it as the current directory.
    if (folder.isEmpty())
        return {};
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    // The length test passes over a file whose whole name is the extension, such as ".vtl"; the
    // listing includes hidden files, so such a name can turn up.
    for (const QString &name : names)
        if (name.size() > extension.size() && name.endsWith(extension, Qt::CaseInsensitive))
            return dir.absoluteFilePath(name);
    return {};
}

QString FindPlayableFile(const QString &folder)
{
    const QString files = IncludeTrailingSlash(folder) + ViewerFilesFolder;
    // The extension counts for more than the place: a ".vantelo" file in the folder itself wins
    // over an ".AVI" file in the files folder.
    for (const QString &ext : PlayableExtensions()) {
        QString found = FindFirstFileWithExt(files, ext);
        if (found.isEmpty())
            found = FindFirstFileWithExt(folder, ext);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

bool IsMultishowMenuFile(const QString &file)
{
    return file.endsWith(MultishowMenuExt, Qt::CaseInsensitive);
}

// Nothing means that no path was found, Unknown that there is a path but none of the three tests
// accepts it. The first test that matches decides.
TPlayKind KindOfFile(const QString &file)
{
    if (file.isEmpty())
        return TPlayKind::Nothing;
    if (IsMultishowMenuFile(file))
        return TPlayKind::Menu;
    if (IsVtlProjectFile(file))
        return TPlayKind::Project;
    if (IsSupportedVideoFile(file))
        return TPlayKind::Video;
    return TPlayKind::Unknown;
}

// Only the first named file counts. A named folder without a playable file ends as Nothing, with
// no second search in the program folder, and a named file that does not exist still gets its
// absolute path and a kind.
TPlayChoice ChooseWhatToPlay(const QStringList &files, const QString &screenSaverPick, bool isScreenSaver,
                             const QString &programFolder)
{
    TPlayChoice choice;
    if (!files.isEmpty()) {
        // Every named file goes through the same rules; a folder is searched as the program's folder.
        const QString &named = files.first();
        if (QFileInfo(named).isDir())
            choice.File = FindPlayableFile(named);
        else
            choice.File = QFileInfo(named).absoluteFilePath();
    } else if (isScreenSaver) {
        choice.File = screenSaverPick;
    } else {
        choice.File = FindPlayableFile(programFolder);
    }
    choice.Kind = KindOfFile(choice.File);
    return choice;
}

TFinishAction ReadFinishAction(const TCustomIniFile &menu, int slideshow)
{
    switch (ReadMenuFinishAction(menu, slideshow)) {
    case TZvtFinishAction::zfaNextSlideshow:
        return TFinishAction::NextSlideshow;
    case TZvtFinishAction::zfaReplay:
        return TFinishAction::OwnLooping;
    default:
        return TFinishAction::ShowMenu;
    }
}

std::uint8_t LoopingAfterFinishAction(TFinishAction action, std::uint8_t looping)
{
    switch (action) {
    case TFinishAction::NextSlideshow:
        return 4;
    case TFinishAction::OwnLooping:
        // The slideshow's own 1 or 2 is kept and any other code becomes 2, so a slideshow stored
        // with 0 loops when the menu asks for a replay.
        return looping == 1 || looping == 2 ? looping : 2;
    default:
        return 3;
    }
}

QString SlideshowProjectFile(const TVtlViewerMultishowSettings &state)
{
    // Zero and the negative link codes name no slideshow, so no folder name is built from them.
    if (state.SelectedSlideshow <= 0 || state.MenuFile.isEmpty())
        return {};
    const QString name = SlideshowFolderPrefix + QString::number(state.SelectedSlideshow);
    // The slideshows lie beside the menu or, when the menu sits in VTL_FILES, one folder up.
    const QDir menuFolder = QFileInfo(state.MenuFile).absoluteDir();
    QStringList folders = {menuFolder.absoluteFilePath(name)};
    QDir up = menuFolder;
    // cdUp fails at the root, which leaves the menu's own folder as the single candidate. For
    // slideshow 3 of a menu in "/d/VTL_FILES" the candidates are "/d/VTL_FILES/Slideshow_3" and
    // then "/d/Slideshow_3".
    if (up.cdUp())
        folders << up.absoluteFilePath(name);
    // A candidate that exists but holds nothing playable does not end the search; the next one is
    // still tried.
    for (const QString &folder : std::as_const(folders)) {
        if (!QFileInfo(folder).isDir())
            continue;
        for (const QString &ext : {QStringLiteral(".vantelo"), QStringLiteral(".vtl")}) {
            const QString file = FindFirstFileWithExt(folder, ext);
            if (!file.isEmpty())
                return file;
        }
        // A slideshow folder may hold a video in place of a project.
        const QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
        // Unlike the project search above, this listing leaves hidden files out.
        for (const QString &file : names)
            if (IsSupportedVideoFile(file))
                return QDir(folder).absoluteFilePath(file);
    }
    return {};
}

QString MenuMusicFile(const TVtlViewerMultishowSettings &state)
{
    if (state.MenuFile.isEmpty())
        return {};
    const QString folder = QFileInfo(state.MenuFile).absolutePath();
    // The extension goes before the name: "z.mp3" is taken ahead of "a.wav".
    for (const QString &ext : {QStringLiteral(".mp3"), QStringLiteral(".wav"), QStringLiteral(".wma")}) {
        const QString file = FindFirstFileWithExt(folder, ext);
        if (!file.isEmpty())
            return file;
    }
    return {};
}

QString MenuTitle(const TCustomIniFile &menu)
{
    const QString title = menu.ReadString(QStringLiteral("PageInfo"), QStringLiteral("Title"), QString());
    return title.isEmpty() ? QStringLiteral("Slideshow") : title;
}

// The state changes even when the result is false. With slideshows 1 to 3, number 3 becomes 4,
// which has no file: play-all then returns false with 4 still selected, otherwise the number goes
// back to 1. A gap in the numbering counts as the end.
bool AdvanceToNextSlideshow(TVtlViewerMultishowSettings &state)
{
    ++state.SelectedSlideshow;
    if (!SlideshowProjectFile(state).isEmpty())
        return true;
    if (state.PlayAll)
        return false;
    state.SelectedSlideshow = 1;
    return !SlideshowProjectFile(state).isEmpty();
}

TEndOfShow EndOfShowAction(std::uint8_t looping)
{
    switch (LoopingOf(looping)) {
    case TViewerLooping::Stop:
        return TEndOfShow::Stop;
    case TViewerLooping::Replay:
        return TEndOfShow::Replay;
    case TViewerLooping::ShowMenu:
        return TEndOfShow::ShowMenu;
    case TViewerLooping::NextSlideshow:
        return TEndOfShow::NextSlideshow;
    default:
        return TEndOfShow::Ask;
    }
}

TEndOfShow AfterReplayQuestion(bool yes, bool hasMenu)
{
    if (yes)
        return TEndOfShow::Replay;
    return hasMenu ? TEndOfShow::ShowMenu : TEndOfShow::Stop;
}

std::uint8_t ToggledLooping(std::uint8_t looping)
{
    // Codes such as 3 or 4 are not remembered: toggling 4 twice gives 2 and then 0.
    return looping == 1 || looping == 2 ? 0 : 2;
}

// ---- Screen saver's project list ----

QString ScreenSaverDataFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                           QStringLiteral("/vantelo/viewer");
    QDir().mkpath(folder);
    // Runs on each call, so a folder that already exists is also set to owner-only access.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return IncludeTrailingSlash(folder);
}

void DropInvalidProjects(QStringList &projects)
{
    // Going backwards keeps the indexes still to be visited valid, as removeAt moves the later
    // entries down. The reference into the list must not be used after the removal.
    for (int i = projects.size() - 1; i >= 0; --i) {
        const QString &file = projects.at(i);
        if (!IsVtlProjectFile(file) || !QFileInfo(file).isFile())
            projects.removeAt(i);
    }
}

TScreenSaverSettings LoadScreenSaverSettings()
{
    TScreenSaverSettings s;
    s.DataFolder = ScreenSaverDataFolder();
    {
        TRegistry reg(KEY_READ);
        if (reg.OpenKeyReadOnly(VtlRegistryKey)) {
            s.DefaultProjectFolder = reg.ReadString(QStringLiteral("DefaultLoadProjectFolder"));
            reg.CloseKey();
        }
    }
    s.PlayMusic = ReadAppRegBool(QStringLiteral("DVD Vantelo"), QString(),
                                 QStringLiteral("PlayScreensaverMusic"), true);
    QFile list(s.DataFolder + ScreenSaverListFile);
    if (list.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&list);
        while (!in.atEnd()) {
            const QString line = in.readLine().trimmed();
            if (!line.isEmpty())
                s.Projects << line;
        }
        DropInvalidProjects(s.Projects);
    }
    // Tested after the pruning, so a missing list, an empty one and one whose projects are all
    // gone lead alike to the recent projects, read from MRU1 to MRU10 and pruned the same way.
    if (s.Projects.isEmpty()) {
        TRegistry reg(KEY_READ);
        if (reg.OpenKeyReadOnly(VtlRegistryKey + QStringLiteral("\\MRUList"))) {
            for (int n = 1; n <= 10; ++n) {
                const QString value = reg.ReadString(QStringLiteral("MRU%1").arg(n));
                if (!value.isEmpty())
                    s.Projects << value;
            }
        }
        DropInvalidProjects(s.Projects);
    }
    return s;
}

// The registry values are written first, so they are already stored when a failed list write
// raises.
void SaveScreenSaverSettings(const TScreenSaverSettings &settings)
{
    {
        TRegistry reg;
        if (reg.OpenKey(VtlRegistryKey, true)) {
            if (settings.DefaultProjectFolder.isEmpty())
                reg.DeleteValue(QStringLiteral("DefaultLoadProjectFolder"));
            else
                reg.WriteString(QStringLiteral("DefaultLoadProjectFolder"), settings.DefaultProjectFolder);
            reg.WriteString(QStringLiteral("PlayScreensaverMusic"),
                            settings.PlayMusic ? QStringLiteral("True") : QStringLiteral("False"));
        }
    }
    const QString folder = settings.DataFolder.isEmpty() ? ScreenSaverDataFolder() : settings.DataFolder;
    QByteArray list;
    // One path per line in UTF-8, the form the loader reads. An empty list gives an empty file,
    // and the next load then falls back to the recent projects.
    for (const QString &project : settings.Projects)
        list += (project + u'\n').toUtf8();
    QString error;
    if (!SaveFileAtomic(IncludeTrailingSlash(folder) + ScreenSaverListFile, list, &error))
        throw Exception(error);
}

QString PickRandomScreenSaverProject(const TScreenSaverSettings &settings,
                                     const std::function<int(int count)> &draw)
{
    if (settings.Projects.isEmpty())
        return {};
    // The draw function gets a count of at least 1, and an index outside the list gives an empty
    // string here.
    const int index = draw(static_cast<int>(settings.Projects.size()));
    return settings.Projects.value(index);
}

} // namespace vtl
