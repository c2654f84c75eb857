/*
 * Turns photos upright by their orientation code and tells beforehand what will happen to each.
 * ReadRotateFiles builds the entries, whose code and check mark decide both the text of
 * RotateStatusText and the work of RotateCheckedFiles. The run takes one file at a time through
 * TurnPictureFile, makes sure of its tag and then points the file list and the entry to the copy,
 * if one was made. List and entries change as it goes, so a cancelled run leaves the finished
 * files recorded.
 */
#include "editor/AutoRotation.h"

#include "editor/SessionProgress.h"
#include "model/ProjectTypes.h"
#include "platform/Dialogs.h"
#include "render/IEFunctions.h"
#include "utility/FileRoutine.h"
#include "utility/Routine.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace vtl {

bool TurnPictureFile(const QString &file, const TPictureTurn &turn, TQuestionHost &questions)
{
    TIEFunctions ie;
    ie.Questions = &questions;
    TImageTransform transform;
    transform.Rotate = true;
    transform.Angle = turn.Angle;
    transform.Background = clWhite;
    transform.AllowLossless = true;
    transform.HighQuality = turn.HighQuality;
    transform.Quality = turn.Quality;
    return ie.TransformImageFile(file, turn.Target.isEmpty() ? file : turn.Target, transform);
}

// Wider than OrientationAngle: codes 2, 4, 5 and 7 are true here but have the angle 0, so
// RotateCheckedFiles passes them over.
bool OrientationNeedsTurning(int orientation)
{
    return orientation >= 2 && orientation <= 8;
}

int OrientationAngle(int orientation)
{
    switch (orientation) {
    case 3:
        return 180;
    case 6:
        return 90;
    case 8:
        return 270;
    default:
        return 0;
    }
}

QString RotateStatusText(const TRotateFile &entry)
{
    // The fixed codes are answered before the check mark, so a missing file is named as such even
    // when unchecked. A checked entry with code 5 ends at no support further down, as its angle is
    // 0.
    switch (entry.Orientation) {
    case 1:
        return QStringLiteral("Is Correctly Orientated");
    case 9:
        return QStringLiteral("File not Found!");
    case 0:
        return QStringLiteral("Does not support Auto-Rotate");
    default:
        break;
    }
    if (!entry.Checked)
        return QStringLiteral("Will not be processed");
    const int angle = OrientationAngle(entry.Orientation);
    if (angle == 0)
        return QStringLiteral("Does not support Auto-Rotate");
    return QStringLiteral("Will be rotated %1°").arg(angle);
}

TRotateFile MakeRotateFile(const QString &fileName, int orientation)
{
    TRotateFile entry;
    entry.FileName = fileName;
    entry.Orientation = orientation;
    entry.Enabled = orientation != 0 && orientation != 1 && orientation != 9;
    entry.Checked = entry.Enabled;
    return entry;
}

std::vector<TRotateFile> ReadRotateFiles(const QStringList &files, bool checkDimensions)
{
    std::vector<TRotateFile> entries;
    entries.reserve(static_cast<size_t>(files.size()));
    TIEFunctions ie;
    for (const QString &file : files)
        entries.push_back(MakeRotateFile(file, ie.GetJPEGOrientation(file, checkDimensions)));
    return entries;
}

// The hooks hold progress by reference, so it must outlive them. ContinueAfterError and Questions
// stay unset for the caller to fill in.
TAutoRotateHooks SessionRotateHooks(TSessionProgress &progress,
                                    std::function<void(const QString &file)> dropThumbnail)
{
    TAutoRotateHooks hooks;
    hooks.DropThumbnail = std::move(dropThumbnail);
    hooks.Progress = [&progress](int position, int maximum, const QString &message) {
        return progress.ShowCancellableProgress(position, maximum, 1000, message,
                                                QStringLiteral("Rotating Images"));
    };
    return hooks;
}

namespace {

// The copy of a file outside the work folder, or the file itself.
QString RotateTarget(const QString &file, const TAutoRotateOptions &options)
{
    if (options.WorkFolder.isEmpty() || IsInWorkFolder(file, options.WorkFolder))
        return file;
    // The unique name keeps two photos called IMG_1.jpg from different folders from overwriting
    // each other in the work folder.
    return GetUniqueFileName(IncludeTrailingSlash(options.WorkFolder) + QFileInfo(file).fileName(),
                             QStringLiteral(" "));
}

} // namespace

TPictureTurn CameraTurn(int orientation, const QString &target)
{
    TPictureTurn turn;
    turn.Angle = OrientationAngle(orientation);
    turn.Target = target;
    turn.Quality = CameraTurnQuality;
    turn.HighQuality = true;
    return turn;
}

int RotateCheckedFiles(std::vector<TRotateFile> &entries, QStringList &files,
                       const TAutoRotateOptions &options, const TAutoRotateHooks &hooks)
{
    int turned = 0;
    const int count = static_cast<int>(entries.size());
    for (int i = 0; i < count; ++i) {
        TRotateFile &entry = entries[static_cast<size_t>(i)];
        const QString file = entry.FileName;
        // Declared outside the try so that the handler can find and remove an unfinished copy.
        QString target;
        try {
            if (hooks.DropThumbnail)
                hooks.DropThumbnail(file);
            // Stands after the thumbnail is dropped, which therefore happens for skipped entries
            // too.
            if (!entry.Enabled || !entry.Checked || OrientationAngle(entry.Orientation) == 0)
                continue;
            target = RotateTarget(file, options);
            if (target.isEmpty())
                throw EError(QStringLiteral("Rotate Error"));
            // Asked before anything is written, so cancelling leaves no copy behind. Skipped
            // entries count in the position: the third of ten shows as 3 of 10 even if it is the
            // first one turned.
            if (hooks.Progress &&
                !hooks.Progress(
                    i + 1, count,
                    QStringLiteral("Rotating the photo, %1").arg(QFileInfo(file).completeBaseName())))
                break;
            if (!TurnPictureFile(file, CameraTurn(entry.Orientation, target),
                                 hooks.Questions ? *hooks.Questions : NoQuestionHost()))
                throw EError(QStringLiteral("Rotate Error"));
            TIEFunctions ie;
            // The turned picture is upright: a re-encoded turn must not keep the old tag.
            if (ie.GetJPEGOrientationEx(target, false) != 1 && !ie.SetJPEGOrientation(target, 1))
                throw EError(QStringLiteral("Rotate Error"));
            if (target != file) {
                const auto at = std::find_if(files.begin(), files.end(), [&file](const QString &listed) {
                    return listed.compare(file, Qt::CaseInsensitive) == 0;
                });
                if (at == files.end())
                    throw EError(QStringLiteral("File not located in file list"));
                *at = target;
                // Changed last, after the list accepted the copy, so the entry does not name a
                // copy that the handler deletes.
                entry.FileName = target;
            }
            // The copy now belongs to the list, and an empty target keeps the handler away from
            // it.
            target.clear();
            ++turned;
        } catch (const Exception &e) {
            // A copy that no list names would be left behind in the work folder.
            if (!target.isEmpty() && target != file)
                QFile::remove(target);
            // Without the hook the first error ends the run; files turned before it stay counted.
            if (!hooks.ContinueAfterError || !hooks.ContinueAfterError(file, e.Message()))
                break;
        }
    }
    return turned;
}

} // namespace vtl
