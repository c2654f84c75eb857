// The build of a multi-slideshow disc: each slideshow converted once into its prepared DVD video (and
// reused while it is current), the DVD menu rendered from its page and multiplexed with its button
// overlays, the dvdauthor layout with one title per slideshow, the PC menu file for the viewer, and
// the last step that authors and burns or saves the disc. The build renders and burns nothing
// itself: it prepares the one burn wizard job for each step and has its host run it.
#pragma once

#include "multi/ZvtFile.h"
#include "multi/ZvtSlideshow.h"
#include "pages/TitlePageDocument.h"
#include "platform/Dialogs.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace vtl {

class TBurnDiskJob;
class TBurnWizardHost;
class TJobBurner;

// The burn wizard as the build drives it; the build's questions and errors go to the host too.
class TMultishowBuildHost : public TQuestionHost
{
public:
    virtual ~TMultishowBuildHost() = default;
    // The one burn wizard job of the build, made on first use and kept until the host goes.
    virtual TBurnDiskJob &BurnJob() = 0;
    // Runs the prepared job (the wizard shown modally): 1 done, 990 back, 991 done and power off,
    // anything else cancelled or failed.
    virtual int RunBurnWizard() = 0;
    // The multi-slideshow window hides while the burn wizard works.
    virtual void HideForBuild(bool hide) { (void)hide; }
    // Saves the multi-slideshow project; false when it could not be saved.
    virtual bool SaveProject() { return true; }
    // A slideshow's record changed (its prepared video recorded or forgotten): the project has
    // changes to save.
    virtual void ProjectChanged() {}
};

// What the build reads of the multi-slideshow project.
struct TMultishowDisc
{
    TZvtSettings Settings;
    QStringList Slideshows;
    TZvtSlideshowRecords *Records = nullptr; // not owned
    TZvtPlaces Places;
    QString ZvtFileName;
    // The page of the chosen menu style and the fitted background behind it (empty: the page's own).
    QString MenuPageFile;
    QString MenuBackground;
    // The menu page is a page of its own (a custom menu), used as it stands rather than filled as a
    // template.
    bool MenuIsPage = false;
    // The "Exit" entry is offered (PC discs).
    bool ExitEnabled = false;
    // A widescreen template is laid out in its alternate (4:3) geometry.
    bool AlternateLayout = false;

    bool IsDVD() const { return Settings.Format != TZvtDiscFormat::zdfPC; }
    bool IsPC() const { return Settings.Format != TZvtDiscFormat::zdfDVD; }
    TTVFormat TVFormat() const { return Settings.TVFormat(); }
    int Quality() const { return Settings.VideoQuality; }
    TTVFormat MenuTVFormat() const;
    // The menu entry lines ("n: Title", Play All, Exit) and the slideshows' files in list order.
    void GetMenuEntries(QStringList &entries, QStringList &files) const;
    // The page editor's request for the menu at the TV format, with the project name as heading.
    TMenuPageBuild MenuPageBuild(TTVFormat tvFormat) const;
    // The menu page laid out by the page editor for the slideshows and saved into pageFile; what
    // reading it asks goes to questions. Raises EError with the reason when it cannot be read whole or
    // written.
    void SaveMenuPage(TTVFormat tvFormat, const QString &pageFile, TQuestionHost &questions) const;
    // The page editor's picture request for the saved menu page at the TV format.
    TPageImageRequest MenuImageRequest(TTVFormat tvFormat, const QString &pageFile,
                                       const QString &picture) const;
};

// How a build ended.
enum class TMultishowBuildResult
{
    Done,     // the disc was made
    Back,     // the wizard stays open (a step went back, failed or was refused)
    Close,    // the wizard closes (a step was cancelled)
    PowerOff, // done; the computer is to be powered off
};

class TMultishowBuild
{
public:
    // Nothing is owned.
    TMultishowBuild(TMultishowBuildHost &host, TMultishowDisc &disc);

    // The whole build (after the menu checks of the window).
    TMultishowBuildResult Build();
    // Converts slideshow index with the conversion format (12, 99 or 5): the wizard's result code.
    int BuildSlideshow(int index, bool several, TZvtDiscFormat format);
    // The DVD menu video and its button commands; false with the reason shown.
    [[nodiscard]] bool CreateDVDMenu(QString &menuVideo, QString &buttonCommands, bool &hasPlayAll);
    // The PC menu file "Slideshows.VanteloMenu" and its picture in the temporary folder.
    [[nodiscard]] bool CreatePCMenu(QString &menuFile, QString &picture, TTVFormat tvFormat,
                                    const QString &music, const QString &title);
    // The dvdauthor layout of the disc; empty when it could not be written. Raises EError for a
    // slideshow whose prepared video is missing.
    QString CreateDVDLayoutFile(const QString &destinationFolder, const QString &menuVideo, bool hasPlayAll,
                                const QString &buttonCommands);
    // Deletes the prepared videos of the listed slideshows for the disc's TV format.
    void DeletePreparedVideos();

    TZvtSlideshow GetSlideshow(int index) const;
    void SetSlideshow(int index, TZvtSlideshow &record);

    // The number of slideshows converted by the last build (tests and benchmarks).
    int ConvertedCount() const { return FConverted; }

private:
    // Renders the menu page (entries, heading and background applied) into picture with its
    // overlays and spumux XML.
    [[nodiscard]] bool CreateMenuImage(QString &picture, QString &buttonCommands, bool &hasPlayAll);
    // The still menu picture as a menu video with the menu music (or 5 seconds of silence).
    QString CreateMenuMPEG(const QString &menuPicture, const QString &music);
    // The menu picture at the shape of the frame it was drawn at, for the menu video.
    QString DisplayMenuPicture(const QString &picture) const;
    void Log(const QString &routine, const QString &text);

    TMultishowBuildHost &FHost;
    TMultishowDisc &FDisc;
    int FConverted = 0;
    // A record was written since the project was last saved by the build.
    bool FRecordsChanged = false;
};

} // namespace vtl
