// Automatic photo rotation: the camera's orientation tag of each listed photo, what will happen to it,
// and the run that turns the chosen ones upright (in place, or into copies in the work folder).
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace vtl {

class TQuestionHost;
class TSessionProgress;

// How a photo file is turned.
struct TPictureTurn
{
    int Angle = 0;   // degrees clockwise: 90, 180 or 270
    QString Target;  // empty: the file itself
    int Quality = 0; // JPEG quality of a re-encode; 0 keeps the imaging layer's
    bool HighQuality = false;
};

// Turns a photo file, the orientation tag set to 1: JPEG files by right angles without re-encoding
// where that keeps every pixel. Every command that turns a user's photo turns it here, so that a
// read-only mark that cannot be cleared is told to the user through questions whichever way the turn
// came. False when the turn failed; the photo is then left as it was.
[[nodiscard]] bool TurnPictureFile(const QString &file, const TPictureTurn &turn, TQuestionHost &questions);

// One listed file with its orientation code (0 no tag or not a JPEG file, 1 upright, 3, 6 and 8 turned,
// 9 missing, anything else an unknown tag).
struct TRotateFile
{
    QString FileName;
    int Orientation = 0;
    bool Enabled = false; // only codes other than 0, 1 and 9 can be chosen
    bool Checked = false;
};

// The code needs turning (2 to 8).
[[nodiscard]] bool OrientationNeedsTurning(int orientation);
// The turn of a code in degrees clockwise: 180 (3), 90 (6), 270 (8), else 0.
[[nodiscard]] int OrientationAngle(int orientation);
// The status text of an entry ("Will be rotated 90°", "Will not be processed", ...).
[[nodiscard]] QString RotateStatusText(const TRotateFile &entry);
// JPEG quality of a photo set upright by its camera orientation where it must be encoded again.
constexpr int CameraTurnQuality = 99;
// The turn that sets a photo upright by its camera orientation code (3, 6, 8) into target (empty: the
// file itself).
[[nodiscard]] TPictureTurn CameraTurn(int orientation, const QString &target);
// An entry for a file and its code, enabled and checked unless the code is 0, 1 or 9.
[[nodiscard]] TRotateFile MakeRotateFile(const QString &fileName, int orientation);
// The entries of a list of files, codes read from the files.
[[nodiscard]] std::vector<TRotateFile> ReadRotateFiles(const QStringList &files, bool checkDimensions);

// What the run asks of the window.
struct TAutoRotateHooks
{
    // The progress display at position of maximum; false once the user cancelled.
    std::function<bool(int position, int maximum, const QString &message)> Progress;
    // An error on a file: true goes on with the next one.
    std::function<bool(const QString &file, const QString &error)> ContinueAfterError;
    // The file's thumbnail dropped from the caches.
    std::function<void(const QString &file)> DropThumbnail;
    // Where what the user must know of a file is told; none: the log.
    TQuestionHost *Questions = nullptr;
};

// Hooks that show the run in the session's cancellable progress display ("Rotating Images") and drop
// each file's thumbnail through dropThumbnail, so the grid draws the turned picture.
[[nodiscard]] TAutoRotateHooks SessionRotateHooks(TSessionProgress &progress,
                                                  std::function<void(const QString &file)> dropThumbnail);

struct TAutoRotateOptions
{
    // Files outside WorkFolder are turned into copies there; empty: every file is turned in place.
    QString WorkFolder;
};

// Turns the enabled, checked entries with the codes 3, 6 and 8 upright, the orientation tag set to 1.
// A copy's name replaces the file's name in files (compared ignoring case) and in its entry; a copy
// whose file is not in the list is removed again and counts as an error. Returns the number turned.
int RotateCheckedFiles(std::vector<TRotateFile> &entries, QStringList &files,
                       const TAutoRotateOptions &options, const TAutoRotateHooks &hooks);

} // namespace vtl
