// The folder map of the session: the cache, data, documents, pictures and projects folders of the
// user, the folders of the data shipped with the program, and the files found there (the default
// music, the silence file, the title page templates). Folders end with "/".
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

#include "platform/ScreenFacts.h"

namespace vtl {

class TMainSession;

// The folders of the map; the numbers are those the settings and logs have always used.
enum class TFolderKind : int
{
    Cache = 3,   // the thumbnail disk cache: $XDG_CACHE_HOME/vantelo
    AppData = 4, // the program's data folder: $XDG_DATA_HOME/vantelo
    Current = 5, // the working folder
    Temp = 9,    // the private temporary folder
    Documents = 10,
    Pictures = 11,
    ClipArt = 15,
    Textures = 17,
    Projects = 18,
    Templates = 19, // title page templates
    DVDMenus = 20,
    Videos = 21, // the video files setting, else the projects folder's "Videos"
    Frames = 22,
};

class TSessionFolders
{
public:
    explicit TSessionFolders(TMainSession &session);

    QString GetFolder(TFolderKind kind);
    // The folder of the data shipped with the program: VANTELO_DATA_DIR, the installed share folder or
    // data/ of a build tree.
    static QString GetProgramFolder();
    static void SetProgramFolder(const QString &folder); // tests
    // The documents folder's "Vantelo" when it exists, else its "DVD Vantelo Projects" (made when
    // missing), else the documents folder itself.
    static QString GetProjectsFolder();
    QString GetDefaultBackgroundMusicFile();
    // Raises when the silence file is missing and raiseIfMissing is set.
    QString GetSilenceFile(bool raiseIfMissing);
    QString GetDefaultImagesFolder();
    QString GetDefaultDataFolder(bool withProductFolder);
    // Picks the grid's disk cache folder: the cache folder, else the temporary folder when the cache
    // folder cannot be made.
    void ChooseThumbnailCacheFolder();
    const QString &ThumbnailCacheFolder() const { return FThumbnailCacheFolder; }
    // The names (without extension) of the title page templates, "None" first.
    QStringList GetTitlePageTemplates();
    // The frame size of imported presentation pages: the setting, else the primary screen's size.
    QSize GetPowerPointFrameSize(const TScreenFacts &screen);

private:
    TMainSession &FSession;
    QString FAppDataFolder;
    QString FSilenceFile;
    QString FVideosFolder;
    QString FThumbnailCacheFolder;
};

} // namespace vtl
