// The multi-slideshow project as the wizard edits it, without a window: its settings, the slideshow
// list in disc order with the records of the slideshows, the custom menu, the project file's name
// and whether anything changed since it was read or saved. Adding checks and reads a slideshow,
// removing deletes its prepared video (inside the video folders only), the totals tell whether the
// disc is full. Messages go to the hooks' host.
#pragma once

#include "multi/ZvtFile.h"
#include "multi/ZvtSlideshow.h"
#include "platform/Dialogs.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace vtl {

// What adding a slideshow asks of the main window.
struct TMultishowProjectHooks
{
    // A video whose type needs it is converted (file then names the copy); false when that failed.
    std::function<bool(QString &file)> ConvertVideoIfNeeded;
    // Checks a project's files before it is added (true: add it).
    std::function<bool(const QString &file)> CheckSlideshowIsValid;
    // Where the errors of loading, saving and adding go; none: no window, the log has them.
    TQuestionHost *Questions = nullptr;
};

// From this total the slideshows no longer fit on a single-layer DVD.
constexpr int DiscFullMB = 4484;

class TMultishowProject
{
public:
    explicit TMultishowProject(TMultishowProjectHooks hooks = {});

    TZvtSettings Settings;
    QStringList Slideshows;
    TZvtSlideshowRecords Records;
    TZvtPlaces Places;
    TZvtFilenameForFormat CustomMenu;
    QString ZvtFileName;
    bool Modified = false;

    // Empties the project (name, list, records, file name).
    void NewProject();
    // Reads the file; on an error the message box says why and the result is false.
    [[nodiscard]] bool LoadZvtFile(const QString &fileName);
    // Writes the file; false (and said) when it could not be saved.
    [[nodiscard]] bool SaveZvtFile(const QString &fileName);
    // The project's file in the folder, made from its name (valid for a file, at most 50 characters)
    // and unique.
    QString MakeZvtFileName(const QString &folder) const;

    // Adds a project or video; false (with the reason shown) when it was not added.
    bool AddSlideshow(const QString &file, bool check);
    // Removes the rows, deleting their prepared videos of the disc's TV format.
    void RemoveSlideshows(QList<int> rows);
    // Moves the rows one place; a single row wraps around at the ends, several move as a list box's
    // selection does (MoveRowsOnePlace: a block at an end stays). Gives the rows' new places.
    QList<int> MoveSlideshows(QList<int> rows, bool up);
    // The first slideshow whose file is missing (kinds worked out again); -1 for none.
    int FirstMissingSlideshow();

    TZvtSlideshow GetSlideshow(int index) const;
    void SetSlideshow(int index, TZvtSlideshow &record);
    int GetSlideshowCount() const { return static_cast<int>(Slideshows.size()); }

    int TotalSizeMB() const;
    int TotalSeconds() const;
    static bool IsDiscFull(int totalMB) { return totalMB >= DiscFullMB; }
    TTVFormat MenuTVFormat() const;

private:
    TQuestionHost &Questions() const;

    TMultishowProjectHooks FHooks;
};

} // namespace vtl
