/*
 * Keeps a list of slideshow files and, beside it, records that are looked up by file path, so
 * reordering the list moves no record. Loading and saving go through TZvtFile; adding, removing
 * and moving work in memory, set Modified and mark the menu as no longer matching the list.
 * Places.Slideshows is a second copy of the list, which the helpers that take Places receive with
 * it. Errors while loading, saving or adding are shown through Questions() and reported as false.
 */
#include "multi/MultishowProject.h"

#include "model/ProjectTypes.h"
#include "multi/MultishowDiscLayout.h"
#include "platform/Contract.h"
#include "platform/Dialogs.h"
#include "utility/FileRoutine.h"
#include "utility/Routine.h"
#include "utility/StringListUtils.h"

#include <QFileInfo>
#include <algorithm>

namespace vtl {

TMultishowProject::TMultishowProject(TMultishowProjectHooks hooks)
    : FHooks(std::move(hooks))
{}

// Settings other than the two set here keep their values, and so does CustomMenu. TZvtFile::Load
// relies on this for the video format, which it leaves as it is when the file has none.
void TMultishowProject::NewProject()
{
    ZvtFileName.clear();
    Settings.MultishowName.clear();
    Slideshows.clear();
    Places.Slideshows.clear();
    Records.Clear();
    Modified = false;
    Settings.MenuMatchesSlideshowList = true;
}

TQuestionHost &TMultishowProject::Questions() const
{
    return FHooks.Questions ? *FHooks.Questions : NoQuestionHost();
}

// The open project is emptied before the file is read, so after a failure it is gone, and whatever
// was read before the error stays in place. ZvtFileName is empty afterwards even on success;
// setting it is left to the caller.
bool TMultishowProject::LoadZvtFile(const QString &fileName)
{
    NewProject();
    try {
        TZvtFile(fileName).Load(Settings, Slideshows, Records, Places);
        // During Load the places still hold the empty list from NewProject; they get the new list
        // only once it is complete.
        Places.Slideshows = Slideshows;
        // The file stores a single custom menu name. NewProject does not touch CustomMenu, so
        // without this reset names of the previous project would remain.
        CustomMenu = {};
        SetFilenameForFormat(CustomMenu, Settings.TVFormat(), Settings.CustomMenuFilename);
    } catch (const std::exception &e) {
        Questions().Ask(QStringLiteral("An error was encountered loading your multiple slideshow project:") +
                            QString::fromUtf8(e.what()),
                        TMsgDlgType::mtError, mbOK);
        return false;
    }
    Modified = false;
    return true;
}

bool TMultishowProject::SaveZvtFile(const QString &fileName)
{
    // Without a name nothing is written, yet the result is true and Modified keeps its value.
    if (fileName.isEmpty())
        return true;
    // The setting is only the stored form of CustomMenu, so it has to be refreshed before the file
    // is written.
    Settings.CustomMenuFilename = GetFilenameForFormat(CustomMenu, MenuTVFormat());
    QString error;
    if (!TZvtFile(fileName).Save(Settings, Slideshows, Records, Places, error)) {
        Questions().Ask(QStringLiteral("Your multiple slideshow project could not be saved: ") + error,
                        TMsgDlgType::mtError, mbOK);
        return false;
    }
    Modified = false;
    return true;
}

QString TMultishowProject::MakeZvtFileName(const QString &folder) const
{
    return GetUniqueFileName(IncludeTrailingSlash(folder) +
                                 MakeValidFileName(Settings.MultishowName, false, 50) +
                                 QStringLiteral(".zvt"),
                             QStringLiteral("("));
}

bool TMultishowProject::AddSlideshow(const QString &fileName, bool check)
{
    QString file = fileName;
    try {
        // Compares the paths as text, ignoring case, before a hook or a read is spent on a file
        // that is already listed.
        if (std::any_of(Slideshows.cbegin(), Slideshows.cend(),
                        [&file](const QString &s) { return s.compare(file, Qt::CaseInsensitive) == 0; }))
            throw EError(
                QStringLiteral("The project could not be added.  It already exists in your slideshow list."));
        TZvtSlideshow record;
        if (FileMatchesExtList(file, SupportedVideoExtList)) {
            // The hook may replace file with the path of the converted copy; the record, the title
            // and the list entry below then all use the copy. When a hook says no, this method
            // shows no message of its own.
            if (FHooks.ConvertVideoIfNeeded && !FHooks.ConvertVideoIfNeeded(file))
                return false;
            record = ReadVideoEntry(file, Settings.VideoQuality, Places);
        } else if (IsVtlProjectFile(file)) {
            if (check && FHooks.CheckSlideshowIsValid && !FHooks.CheckSlideshowIsValid(file))
                return false;
            record = ReadProjectEntry(file);
        } else {
            throw EError(QStringLiteral(
                "The project could not be added.  You have not specified a supported project type."));
        }
        // Only the last extension is dropped: "Trip.part1.mp4" gets the title "Trip.part1".
        if (record.Title.isEmpty())
            record.Title = QFileInfo(file).completeBaseName();
        // The list grows only after the checks and the reading are done, so an error up to here
        // leaves the project unchanged. The places get the new list before they are passed on with
        // the record.
        Slideshows << file;
        Places.Slideshows = Slideshows;
        WriteZvtSlideshow(Records, file, record, Places);
    } catch (const std::exception &e) {
        Questions().Ask(QString::fromUtf8(e.what()), TMsgDlgType::mtError, mbOK);
        return false;
    }
    Settings.MenuMatchesSlideshowList = false;
    Modified = true;
    return true;
}

void TMultishowProject::RemoveSlideshows(QList<int> rows)
{
    // Highest row first, so that a removal does not shift the rows still to come: rows 1 and 3 go
    // as 3, then 1.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    // A row given twice would otherwise remove a second slideshow. unique only drops neighbours,
    // so it needs the sorting above.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // Rows of the list shown: all of them stand for slideshows, or nothing is removed.
    VTL_CHECK(std::ranges::all_of(rows, [this](int row) { return row >= 0 && row < Slideshows.size(); }),
              return);
    for (const int row : rows) {
        // The record is found through the list entry, so it must be read, and its video deleted,
        // before the row goes.
        TZvtSlideshow record = GetSlideshow(row);
        ClearDVDVideo(record, Settings.TVFormat(), Places);
        Slideshows.removeAt(row);
    }
    Places.Slideshows = Slideshows;
    Settings.MenuMatchesSlideshowList = false;
    Modified = true;
}

QList<int> TMultishowProject::MoveSlideshows(QList<int> rows, bool up)
{
    std::sort(rows.begin(), rows.end());
    const int count = GetSlideshowCount();
    // Nothing can move, so Modified and the menu flag stay as they are.
    if (rows.isEmpty() || count < 2)
        return rows;
    if (rows.size() == 1) {
        // One slideshow wraps around at the ends.
        const int from = rows.first();
        // With four slideshows, row 0 moved up goes to 3 and row 3 moved down goes to 0.
        const int to = up ? (from == 0 ? count - 1 : from - 1) : (from == count - 1 ? 0 : from + 1);
        // A move, not a swap, so the others keep their order when one wraps around: A B C D with A
        // moved up becomes B C D A.
        Slideshows.move(from, to);
        rows = {to};
    } else {
        rows = MoveRowsOnePlace(count, rows, up ? -1 : 1,
                                [this](int from, int to) { Slideshows.swapItemsAt(from, to); });
    }
    Settings.MenuMatchesSlideshowList = false;
    Modified = true;
    return rows;
}

int TMultishowProject::FirstMissingSlideshow()
{
    for (int i = 0; i < GetSlideshowCount(); ++i) {
        // The kind is worked out on a local copy, which is not written back to Records.
        TZvtSlideshow record = GetSlideshow(i);
        if (GetFileKind(record, true) == TZvtFileKind::Missing)
            return i;
    }
    return -1;
}

TZvtSlideshow TMultishowProject::GetSlideshow(int index) const
{
    VTL_CHECK(index >= 0 && index < Slideshows.size(), return {});
    return ReadZvtSlideshow(Records, Slideshows.at(index));
}

// The record is stored under the path in the list, not under record.FileName.
void TMultishowProject::SetSlideshow(int index, TZvtSlideshow &record)
{
    VTL_CHECK(index >= 0 && index < Slideshows.size(), return);
    WriteZvtSlideshow(Records, Slideshows.at(index), record, Places);
}

int TMultishowProject::TotalSizeMB() const
{
    int total = 0;
    for (int i = 0; i < GetSlideshowCount(); ++i)
        total += GetSlideshow(i).Size;
    return total;
}

int TMultishowProject::TotalSeconds() const
{
    int total = 0;
    for (int i = 0; i < GetSlideshowCount(); ++i)
        total += GetSlideshow(i).Length;
    return total;
}

// The menu's format can differ from the one in the settings, since it also depends on the number
// of slideshows and on AddPlayAll. Ask again after either changes instead of keeping the result.
TTVFormat TMultishowProject::MenuTVFormat() const
{
    return GetMenuTVFormat(Settings.TVFormat(), GetSlideshowCount(), Settings.AddPlayAll);
}

} // namespace vtl
