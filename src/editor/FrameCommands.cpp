/*
 * Carries out the commands that act on slideshow frames: removing, rotating, editing, inserting,
 * moving, sorting and showing properties. A command takes the current or selected frames from the
 * session's list, works through the replaceable tools of TFrameCommandsHost, and then brings grid,
 * preview and project state up to date. Commands that change the list save an undo step before
 * they touch it; a rotation changes the picture files instead, so it saves its step afterwards
 * with data that UndoRotation can read. The grid lock, busy cursor and key state are held by scope
 * guards, so early returns and exceptions release them.
 */
#include "editor/FrameCommands.h"

#include "editor/AddFiles.h"
#include "editor/AutoRotation.h"
#include "editor/CurrentFrame.h"
#include "editor/FileListSort.h"
#include "editor/FrameCaptions.h"
#include "editor/FrameEditing.h"
#include "editor/FrameSelection.h"
#include "editor/MainSession.h"
#include "model/Globals.h"
#include "model/ProjectCaches.h"
#include "output/PCSlideshowOutput.h"
#include "pages/PageServices.h"
#include "platform/Dialogs.h"
#include "platform/Exception.h"
#include "platform/ImageIO.h"
#include "platform/IniFiles.h"
#include "render/IEFunctions.h"
#include "render/MotionEffectGlobals.h"
#include "utility/FileRoutine.h"
#include "utility/StoredCodes.h"
#include "utility/ThumbnailLayout.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <algorithm>
#include <cmath>

namespace vtl {

namespace {

constexpr int RotateAnimation = 1000;
// The launch of this number asks first whether to go on.
constexpr int LaunchQuestionAt = 5;
// The pop-up menus' GPS test looks at no more selected frames than this.
constexpr int GPSTestLimit = 20;

QString BareFileName(const QString &file)
{
    return QFileInfo(file).fileName();
}

// The grid's update lock for one command, released (with a repaint) on every way out.
[[nodiscard]] auto LockGrid(TFrameCommandsHost &tools)
{
    // The caller has to keep the returned guard in a named variable: a guard that is not kept is
    // destroyed at once and would unlock the grid before the work starts.
    tools.LockGrid(true);
    return qScopeGuard([&tools] { tools.LockGrid(false); });
}

// The hourglass for one command.
[[nodiscard]] auto BusyCursor(TMainSessionHost &view)
{
    view.SetBusy(true);
    return qScopeGuard([&view] { view.SetBusy(false); });
}

// The preview stopped and the window's keys off while a command runs; the keys back at the end.
[[nodiscard]] auto PrepareKeys(TMainSession &session, TFrameCommandsHost &tools)
{
    session.View().StopPreview();
    tools.SetKeyPreview(false);
    return qScopeGuard([&tools] { tools.SetKeyPreview(true); });
}

// Reads "d/1 m/1 s/100" (degrees, minutes, seconds as rationals) into degrees.
bool ParseGPSRationals(const QString &text, double &degrees)
{
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // One to three parts are accepted, so degrees alone or degrees and minutes are enough.
    if (parts.isEmpty() || parts.size() > 3)
        return false;
    double value = 0;
    double scale = 1;
    for (const QString &part : parts) {
        const QStringList fraction = part.split(QLatin1Char('/'));
        bool okNumerator = false, okDenominator = true;
        const double numerator = fraction.value(0).toDouble(&okNumerator);
        const double denominator = fraction.size() > 1 ? fraction.at(1).toDouble(&okDenominator) : 1.0;
        // A part without a slash counts as divided by 1. A zero denominator is refused, as are a
        // missing number and a second slash.
        if (!okNumerator || !okDenominator || fraction.size() > 2 || denominator == 0)
            return false;
        // The scale runs 1, 60, 3600. "48/1 30/1 3600/100" gives 48 + 30/60 + 36/3600 = 48.51.
        value += numerator / denominator / scale;
        scale *= 60;
    }
    if (!std::isfinite(value))
        return false;
    degrees = value;
    return true;
}

} // namespace

// ---- Default tools ----

bool TFrameCommandsHost::IsPlainPhotoPage(const QString &pageFile, QString &source)
{
    const TMemIniFile page(pageFile);
    // source is filled even when the answer is false, so it means a plain photo only together with
    // a true result.
    source = page.ReadString(QStringLiteral("Page_Style"), QStringLiteral("SourceFile"), QString());
    // A page that has a source photo and no items shows nothing beyond the photo; a missing item
    // count reads as 0.
    return !source.isEmpty() && page.ReadInteger(QStringLiteral("PageInfo"), QStringLiteral("Items"), 0) <= 0;
}

void TFrameCommandsHost::DeletePageImageFiles(const QString &pageFile)
{
    // The qualified name reaches the free function. Without "vtl::" the name would be looked up as
    // this member, which takes a single argument.
    if (!pageFile.isEmpty())
        vtl::DeletePageImageFiles(pageFile, false, QString());
}

void TFrameCommandsHost::AutoRotateImages(const QStringList &files)
{
    AutoRotateByOrientation(files, NoQuestionHost());
}

// ---- Free helpers ----

bool ImageIsEditable(const QString &file, bool showMessage, TQuestionHost &questions)
{
    if (IsEditableImageFile(file))
        return true;
    // Commands on several frames pass false here, so that a mixed selection does not raise one
    // message for each file.
    if (showMessage)
        questions.Ask(NotEditableText.arg(BareFileName(file)), TMsgDlgType::mtInformation, mbOK);
    return false;
}

bool FrameHasBorders(TMainSession &session, int index)
{
    TVtlFrameRecords &records = session.FrameRecords();
    const QString key = session.GetFrameKey(index);
    // The answer comes from the stored settings and the frame's type, not from the picture: a
    // display rectangle equal to an empty TRect, no custom motion effect, and no title page.
    return records.GetDisplayRect(key) == TRect() && records.GetEffectID(key) != TMotionEffectId::Custom &&
           GetFrameFileType(session.GetFrameFilename(index), true) != TFrameKind::TitlePage;
}

bool ReadGPSPosition(const QString &file, TGPSPosition &position)
{
    TImageIO io;
    if (!io.ParamsFromFile(file) || !io.Params.EXIF_HasEXIF)
        return false;
    const QMap<QString, QString> &tags = io.Params.EXIF_Tags;
    double latitude = 0, longitude = 0;
    // A missing tag reads as an empty text, which does not parse, so a photo with only one of the
    // two coordinates has no position.
    if (!ParseGPSRationals(tags.value(QStringLiteral("Exif.GPSInfo.GPSLatitude")), latitude) ||
        !ParseGPSRationals(tags.value(QStringLiteral("Exif.GPSInfo.GPSLongitude")), longitude))
        return false;
    // The limits are tested on the values as read, before the hemisphere tags below turn their
    // sign.
    if (latitude > 90 || longitude > 180)
        return false;
    // 33.5 with the reference "S" becomes -33.5; without a reference the value keeps its sign.
    // Longitude follows the same rule with "W".
    if (tags.value(QStringLiteral("Exif.GPSInfo.GPSLatitudeRef"))
            .startsWith(QLatin1Char('S'), Qt::CaseInsensitive))
        latitude = -latitude;
    if (tags.value(QStringLiteral("Exif.GPSInfo.GPSLongitudeRef"))
            .startsWith(QLatin1Char('W'), Qt::CaseInsensitive))
        longitude = -longitude;
    // position is written last, so it stays untouched whenever the result is false.
    position.Latitude = latitude;
    position.Longitude = longitude;
    return true;
}

QString FormatMapCoordinates(double longitude, double latitude)
{
    // The parameters come longitude first, the text latitude first: a longitude of 2.3522 and a
    // latitude of 48.8566 give "48.856600,2.352200".
    return QStringLiteral("%1,%2").arg(latitude, 0, 'f', 6).arg(longitude, 0, 'f', 6);
}

int AutoRotateByOrientation(const QStringList &files, TQuestionHost &questions)
{
    int turned = 0;
    for (const QString &file : files) {
        if (!IsJPEGFile(file, false))
            continue;
        TImageIO io;
        if (!io.ParamsFromFile(file) || !io.Params.EXIF_HasEXIF)
            continue;
        const int orientation = io.Params.EXIF_Orientation;
        // These are the orientations that a plain turn puts right. 1 needs no turn, and the
        // mirrored ones (2, 4, 5 and 7) are left alone.
        if (orientation != 3 && orientation != 6 && orientation != 8)
            continue;
        try {
            if (!TurnPictureFile(file, CameraTurn(orientation, QString()), questions))
                throw EError(QStringLiteral("Rotate Error"));
            FileInformationCache().Remove(file);
            // Counts only pictures whose turn succeeded; an error shows its message, and the loop
            // goes on with the next file.
            ++turned;
        } catch (const Exception &e) {
            questions.Ask(RotateErrorText.arg(file) + QStringLiteral("\r\n\r\n") + e.Message(),
                          TMsgDlgType::mtInformation, mbOK);
        }
    }
    return turned;
}

// ---- TFrameCommands ----

struct TFrameCommands::TPrivate
{
    TPrivate(TMainSession &session, TAddFiles &addFiles)
        : Session(session)
        , AddFiles(addFiles)
    {}

    TMainSession &Session;
    TAddFiles &AddFiles;
    TFrameCommandsHost OwnTools;
    // Points at the built-in tools until SetTools names others, and goes back to them when it is
    // given null, so the commands can use it without a test.
    TFrameCommandsHost *Tools = &OwnTools;
    // The page on which the properties dialog opens next, kept from one call to the next.
    int LastPropertiesPage = 0;

    TThumbnailItemList &List() { return Session.FrameList(); }

    // The frames a command on images works on: the current one in full screen, else the selected ones
    // in list order (taken first: the commands show messages and progress). False, after saying so,
    // when there are none.
    bool ImageCommandFrames(QString &current, QStringList &selected)
    {
        Session.StorePosition();
        // Filled in both modes. In the grid the rotation compares it with the turned files to
        // decide whether the preview has to be shown again.
        current = Session.GetFrameFilename(Session.GetCurrentFrameIndex());
        selected.clear();
        const bool fullScreen = Session.State().FFullScreen;
        if (!fullScreen) {
            for (int i = 0; i < List().Count(); ++i)
                if (List().Selected(i))
                    selected << List().Item(i);
        }
        // Full screen needs a current frame, the grid at least one selected frame. In full screen
        // the selected list stays empty, so callers have to work from current there.
        if (fullScreen ? current.isEmpty() : selected.isEmpty()) {
            Session.View().Ask(NoImagesSelectedText, TMsgDlgType::mtInformation, mbOK);
            return false;
        }
        return true;
    }
    TMainSessionHost &View() { return Session.View(); }

    // The frame insertion of title, blank and map frames: selected and made current.
    void InsertNewFrame(int position, const QString &file)
    {
        TThumbnailItemList &list = List();
        // A position equal to the count appends the frame; anything outside the list is moved to
        // its nearer end.
        const int at = std::clamp(position, 0, list.Count());
        list.Insert(at, file);
        list.SetSelected(-1, false);
        list.SetSelected(at, true);
        // The new frame has to be current before the caller stores its motion effect, because the
        // effect is filed under the current frame's key.
        list.SetItemIndex(at);
    }
    void AfterNewFrame()
    {
        // Called after the new frame's effect is stored, so that the controls and the requested
        // preview see the finished frame.
        View().UpdateThumbGrid();
        View().DoSelectStatus();
        Tools->UpdateFrameControls();
        Session.Files().SetSlideshowTimesHaveChanged();
        Session.StartUp().RequestShowFrame();
    }
};

TFrameCommands::TFrameCommands(TMainSession &session, TAddFiles &addFiles, TFrameCommandsHost *tools)
    : d(std::make_unique<TPrivate>(session, addFiles))
{
    SetTools(tools);
    // A rotation turned the photos themselves: its undo turns them back.
    session.Files().SetUndoDataHandler([this](const QString &data) { UndoRotation(data); });
}

TFrameCommands::~TFrameCommands()
{
    // The handler captured this object. Left in place, it would be called on a destroyed object at
    // the next undo of a rotation.
    d->Session.Files().SetUndoDataHandler({});
}

void TFrameCommands::SetTools(TFrameCommandsHost *tools)
{
    d->Tools = tools ? tools : &d->OwnTools;
}

TFrameCommandsHost &TFrameCommands::Tools()
{
    return *d->Tools;
}

int TFrameCommands::LastFramePropertiesPage() const
{
    return d->LastPropertiesPage;
}

// ---- Removing ----

void TFrameCommands::actRemoveExecute()
{
    TMainSession &session = d->Session;
    TMainSessionState &state = session.State();
    TThumbnailItemList &list = d->List();

    QString name;
    int count = 0;
    if (state.FFullScreen) {
        name = session.GetFrameFilename(state.FFullScreenIndex);
        count = name.isEmpty() ? 0 : 1;
    } else {
        const int index = list.ItemIndex();
        // The name is meant for the question about a single frame. When the current row is not the
        // selected one, a general wording takes its place.
        name = index >= 0 && list.Selected(index) ? list.Item(index) : QStringLiteral("the selected file");
        count = list.SelectedCount();
    }
    if (count == 0)
        return;

    QString question;
    // The setting has three levels: 0 asks each time, 1 asks only when several frames go, 2 or
    // more asks no more.
    if (count == 1 && AppSettings().ConfirmFrameRemoval == 0)
        question = RemoveOneFrameQuestion.arg(BareFileName(name));
    else if (count > 1 && AppSettings().ConfirmFrameRemoval < 2)
        question = RemoveFramesQuestion.arg(count);
    if (!question.isEmpty()) {
        bool alwaysConfirm = true;
        const TMessageCheckOptions options{.Caption = RemoveFramesCaption,
                                           .Text = question,
                                           .Type = TMsgDlgType::mtConfirmation,
                                           .CheckCaption = AlwaysConfirmRemovalText,
                                           .DefaultResult = mrYes,
                                           .Buttons = mbYes | mbNo};
        if (d->Session.View().AskUser(CheckBoxRequest(options, alwaysConfirm)) != mrYes)
            return;
        // Reached only after a Yes. Clearing the box while removing one frame stores 1, so several
        // frames still ask; clearing it while removing several stores 2.
        if (!alwaysConfirm)
            AppSettings().ConfirmFrameRemoval = count == 1 ? 1 : 2;
    }

    session.StorePosition();
    bool soundtrackBefore = false;
    {
        const auto lock = LockGrid(*d->Tools);
        session.Files().SaveUndo(QStringLiteral("Remove Frame"));
        // Noted before the frames go and compared at the end, so the music display is refreshed
        // only when the removal changed the answer.
        soundtrackBefore = d->AddFiles.CanUseVideoSoundtrack();
        auto removeAt = [&](int index) {
            // The frame's data goes first, because its file name is read from the row; after the
            // deletion the same index names the next frame.
            RemoveFrameFileData(session, list.Item(index));
            list.Delete(index);
        };
        if (state.FFullScreen) {
            removeAt(state.FFullScreenIndex);
        } else {
            int i = 0;
            // i stays put after a removal because the next frame slides into its row. With B and C
            // selected in A B C D, both are removed at row 1, then D is looked at there, and A D
            // remains.
            while (i < list.Count()) {
                if (list.Selected(i))
                    removeAt(i);
                else
                    ++i;
            }
        }
        session.Files().SetProjectHasChanged(true);
        d->View().UpdateThumbGrid();
        list.SetSelected(-1, false);
        session.readposition();
    }

    // The file remembered here may be the one just removed, so it is forgotten before another
    // frame is shown.
    state.FCurrentFile.clear();
    d->View().DoSelectStatus();
    if (list.Count() > 0) {
        d->View().ShowCurrentFrame(true, false);
    } else {
        // Full screen cannot go on without a frame: the state is reset first, and then the window
        // is told to leave it.
        if (state.FFullScreen) {
            d->Session.View().Ask(NoImagesRemainingText, TMsgDlgType::mtInformation, mbOK);
            state.FFullScreen = false;
            state.FHideAll = false;
            d->Tools->LeaveFullScreen();
        }
        // No frame is left to show: the panel drops the last one's picture, label and fields.
        d->View().ClearCurrentFile();
    }
    session.Files().SetSlideshowTimesHaveChanged();
    if (d->AddFiles.CanUseVideoSoundtrack() != soundtrackBefore)
        d->View().UpdateBGMusicDisplay();
}

// ---- Rotating ----

namespace {

// The undo data of a rotation: the turn that undoes it, then the pictures turned, one a line.
const QString RotateUndoTag = QStringLiteral("Rotate:");

bool TurnImageFile(const QString &image, int angle, TQuestionHost &questions)
{
    TPictureTurn turn;
    turn.Angle = angle;
    turn.Quality = AppSettings().JPEGSaveQuality;
    try {
        // A refused turn and a raised exception both come back as false, so the callers have one
        // failure to handle.
        return TurnPictureFile(image, turn, questions);
    } catch (const Exception &) {
        return false;
    }
}

} // namespace

bool TFrameCommands::RotateFrameImage(const QString &file, bool left)
{
    // Angles count clockwise, so a left turn is 270 degrees. The undo data of a left turn holds
    // 90, which completes the circle.
    if (!TurnImageFile(TMainSession::GetFrameSourceImage(file), left ? 270 : 90, d->Session.View())) {
        d->Session.View().Ask(RotateErrorText.arg(file), TMsgDlgType::mtInformation, mbOK);
        return false;
    }
    TurnedImageChanged(file);
    return true;
}

void TFrameCommands::TurnedImageChanged(const QString &file)
{
    // The image files made for a page still show its photo as it was before the turn, so they are
    // deleted.
    if (HasTitlePageExt(file))
        d->Tools->DeletePageImageFiles(file);
    // The picture's size and crop facts changed with it.
    FileInformationCache().Remove(TMainSession::GetFrameSourceImage(file));
    // Refreshed last, so that the new thumbnail cannot be based on the facts just dropped from the
    // cache.
    d->Tools->RefreshThumbnail(file);
}

namespace {

QByteArray ContentHash(const QString &file)
{
    QFile f(file);
    // A file that cannot be read has an empty hash, and RestoreKeptPicture refuses an empty hash
    // instead of comparing it.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    return hash.addData(&f) ? hash.result().toHex() : QByteArray();
}

// The undo line of a turned frame: the frame's file, and where the picture's bytes before the turn are
// kept with the hash of the turned picture ("file\tkept\thash"); the file alone when nothing was kept.
QString RotateUndoLine(const QString &file, const QString &kept)
{
    if (kept.isEmpty())
        return file;
    // Must be called after the turn: the hash is taken from the picture as it is on the disk now
    // and later identifies exactly that state.
    return file + u'\t' + kept + u'\t' +
           QString::fromLatin1(ContentHash(TMainSession::GetFrameSourceImage(file)));
}

// Puts the kept bytes back when the picture is still the one the turn made: the user's own file, not a
// picture turned back and encoded once more. False when it cannot.
bool RestoreKeptPicture(const QString &image, const QString &kept, const QString &turnedHash)
{
    // A different hash means the picture was changed again after the turn. Copying the old bytes
    // back would lose that change, so the caller turns the picture back instead.
    if (kept.isEmpty() || !QFileInfo(kept).isFile() || turnedHash.isEmpty() ||
        ContentHash(image) != turnedHash.toLatin1())
        return false;
    return CopyFileVerified(kept, image, true);
}

} // namespace

void TFrameCommands::UndoRotation(const QString &data)
{
    // The handler is given the data of an undo step; the tag tells a rotation's data from any
    // other.
    if (!data.startsWith(RotateUndoTag))
        return;
    QStringList lines = data.split(u'\n');
    // From "Rotate:90", a line break and then one line for each picture, the first line is taken
    // off and yields 90; what remains in lines are the pictures.
    const int angle = lines.takeFirst().mid(RotateUndoTag.size()).toInt();
    for (const QString &line : std::as_const(lines)) {
        const QStringList parts = line.split(u'\t');
        const QString file = parts.first();
        // A line of one part has no kept copy. The restore then fails at once and the picture is
        // turned back by the angle.
        const QString kept = parts.size() == 3 ? parts.at(1) : QString();
        const QString image = TMainSession::GetFrameSourceImage(file);
        // Putting the original bytes back comes first because it loses nothing; turning back is
        // tried only when that is not possible.
        if (!RestoreKeptPicture(image, kept, parts.size() == 3 ? parts.at(2) : QString()) &&
            !TurnImageFile(image, angle, d->Session.View())) {
            d->Session.View().Ask(RotateErrorText.arg(file), TMsgDlgType::mtInformation, mbOK);
            // A picture that could not be brought back does not stop the others, and its kept copy
            // is not deleted.
            continue;
        }
        // By now the picture is back by one way or the other, so the copy has done its work.
        if (!kept.isEmpty())
            (void)DeleteTempItem(kept);
        TurnedImageChanged(file);
    }
}

QString TFrameCommands::KeepPictureForUndo(const QString &file)
{
    const QString image = TMainSession::GetFrameSourceImage(file);
    const QString kept = GetTempCopyName(image);
    // An empty result means there is no copy. The rotation still goes ahead, and its undo has to
    // turn the picture back instead.
    if (kept.isEmpty())
        return {};
    // A copy that failed may have left part of a file behind, so the name is cleaned up before
    // giving up.
    if (!CopyFileVerified(image, kept, true)) {
        (void)DeleteTempItem(kept);
        return {};
    }
    return kept;
}

// Serves both directions: left picks the angle, the name of the undo step and the opposite angle
// stored for the undo.
void TFrameCommands::actRotateLeftExecute(bool left)
{
    TMainSession &session = d->Session;
    const TMainSessionState &state = session.State();
    QString current;
    QStringList files;
    if (!d->ImageCommandFrames(current, files))
        return;
    // Collects only the pictures that were really turned. If it stays empty, no undo step is
    // saved.
    QStringList turned;
    QStringList undoLines; // what the undo step turns back, and how
    {
        // These guards end with the block, in reverse order, so the progress run is over, the grid
        // unlocked and the keys back before the undo step is saved.
        const auto keys = PrepareKeys(session, *d->Tools);
        const auto lock = LockGrid(*d->Tools);
        const auto busy = BusyCursor(d->View());
        const TProgressRun run(session.Progress());

        if (state.FFullScreen) {
            if (ImageIsEditable(TMainSession::GetFrameSourceImage(current), true, d->Session.View())) {
                // The copy has to be made before the turn, which overwrites the file; the undo
                // line has to be built after it, because it hashes the result.
                const QString kept = KeepPictureForUndo(current);
                if (RotateFrameImage(current, left)) {
                    turned << current;
                    undoLines << RotateUndoLine(current, kept);
                } else if (!kept.isEmpty())
                    (void)DeleteTempItem(kept);
            }
            d->View().ShowCurrentFrame(true, false);
        } else {
            const int selected = static_cast<int>(files.size());
            for (int done = 0; done < selected; ++done) {
                const QString &file = files.at(done);
                // The message about an unsuitable file appears only when a single frame is
                // selected. In a larger selection such files are passed over but still counted in
                // the progress.
                if (ImageIsEditable(TMainSession::GetFrameSourceImage(file), selected < 2,
                                    d->Session.View())) {
                    const QString kept = KeepPictureForUndo(file);
                    if (!RotateFrameImage(file, left)) {
                        if (!kept.isEmpty())
                            (void)DeleteTempItem(kept);
                        // The first failure ends the run, after RotateFrameImage has shown its
                        // message. The pictures turned until then stay turned and are covered by
                        // the undo step.
                        break;
                    }
                    turned << file;
                    undoLines << RotateUndoLine(file, kept);
                }
                // Asked after each picture, so a cancel takes effect between two files and does
                // not interrupt a turn halfway.
                if (selected > 1 && !session.Progress().ShowCancellableProgress(
                                        done + 1, selected, RotateAnimation,
                                        QStringLiteral("Rotating the file, ") + BareFileName(file),
                                        QStringLiteral("Processing...")))
                    break;
            }
            // The preview shows the turned picture.
            if (turned.contains(current))
                d->View().ShowCurrentFrame(true, false);
        }
    }
    // The project is as it was; one undo step turns the pictures back.
    if (!turned.isEmpty())
        session.Files().SaveUndo(left ? QStringLiteral("Rotate Left") : QStringLiteral("Rotate Right"),
                                 RotateUndoTag + QString::number(left ? 90 : 270) + u'\n' +
                                     undoLines.join(u'\n'));
    d->View().UpdateThumbGrid();
}

void TFrameCommands::actAutoRotateExecute()
{
    TMainSession &session = d->Session;
    session.StorePosition();
    {
        const auto keys = PrepareKeys(session, *d->Tools);
        const auto lock = LockGrid(*d->Tools);
        const auto busy = BusyCursor(d->View());
        QStringList frames, images;
        for (int i = 0; i < session.GetFrameCount(); ++i) {
            const QString frame = session.GetFrameFilename(i);
            const QString image = TMainSession::GetFrameSourceImage(frame);
            // Pictures that cannot be edited are skipped without a message, since this command
            // goes through the whole slideshow.
            if (!ImageIsEditable(image, false, d->Session.View()))
                continue;
            // Done for each editable page before the turning starts, because this loop does not
            // know which photos will be turned.
            if (HasTitlePageExt(frame))
                d->Tools->DeletePageImageFiles(frame);
            // The two lists differ for pages: the thumbnails are refreshed by frame file, the
            // turning works on the source images.
            frames << frame;
            images << image;
        }
        {
            const TProgressRun run(session.Progress());
            d->Tools->AutoRotateImages(images);
        }
        for (const QString &frame : frames)
            d->Tools->RefreshThumbnail(frame);
        // The preview shows the current frame's photo as it is now, as its thumbnail does.
        QString current;
        if (session.GetCurrentFrameFile(current) && frames.contains(current))
            d->View().ShowCurrentFrame(true, false);
    }
    d->View().UpdateThumbGrid();
}

// ---- Text, title, blank and map frames ----

TRevealSettings TFrameCommands::GetFrameRevealProps()
{
    TRevealSettings reveal;
    const TMotionEffectId effect = d->Tools->PanelMotionEffect();
    if (!IsRevealMotionEffect(effect)) {
        // The effect is off, yet transition and percentage are filled from the defaults, so an
        // editor that opens with these settings has values to start from.
        reveal.Enabled = false;
        reveal.Transition =
            static_cast<std::int16_t>(GetRevealTransition(AppSettings().DefaultRevealEffect.Transition));
        reveal.PercentStationary = AppSettings().DefaultPhotoWithTextRevealEffect.PercentStationary;
    } else {
        reveal.Enabled = true;
        reveal.Transition = static_cast<std::int16_t>(RevealEffectTransition(effect));
        QString file;
        // The percentage is stored with the frame and not in the panel; without a current frame it
        // is 0.
        reveal.PercentStationary =
            d->Session.GetCurrentFrameFile(file)
                ? d->Session.FrameRecords().GetEffectPercentStationary(d->Session.GetCurrentFrameKey())
                : 0.0f;
    }
    return reveal;
}

void TFrameCommands::SetFrameRevealEffect(const QString &file, const TRevealSettings &reveal,
                                          bool updatePanel, TMotionEffectId motionEffect)
{
    TVtlFrameRecords &records = d->Session.FrameRecords();
    // The file is the current frame's.
    const QString key = d->Session.GetFrameKeyFor(d->Session.GetCurrentFrameIndex(), file);
    TMotionEffectId stored = motionEffect;
    if (reveal.Enabled) {
        // With the reveal enabled its transition alone decides the stored effect, and motionEffect
        // is ignored.
        stored = RevealMotionEffect(GetRevealTransition(reveal.Transition));
        records.SetEffectID(key, stored);
        records.SetEffectPercentStationary(key, reveal.PercentStationary);
    } else {
        // With the reveal disabled the given effect is stored, and the frame's stationary
        // percentage is left as it is.
        records.SetEffectID(key, motionEffect);
    }
    // The panel shows what the frame now holds.
    if (updatePanel)
        d->Tools->SetPanelMotionEffect(stored);
}

void TFrameCommands::ReplaceCurrentFrameFile(const QString &file)
{
    try {
        d->Session.Files().ReplaceCurrentFrameFile(file);
    } catch (...) {
        // The frame keeps its old file.
    }
}

void TFrameCommands::actEditTextExecute(bool convertToPage)
{
    TMainSession &session = d->Session;
    QString file;
    if (!session.GetCurrentFrameFile(file))
        return;
    session.State().FCurrentFile = file;
    const bool isPage = HasTitlePageExt(file);
    // Empty for a page without a photo; such a page gets no suggestions from a picture.
    const QString photo = isPage ? d->AddFiles.Tools().GetPageSourceFile(file) : file;
    QStringList suggestions;
    if (!photo.isEmpty())
        FillCaptionChoices(session, photo, suggestions);
    // Guarantees at least one entry, which the calls to suggestions.first() further down rely on.
    if (suggestions.isEmpty())
        suggestions << session.Files().GetSlideshowTitle();
    const TMotionEffectId panelEffect = d->Tools->PanelMotionEffect();
    // The effect the frame falls back to when the edit leaves the reveal off. A reveal effect
    // cannot be that, so it turns into None; any other effect is kept.
    const TMotionEffectId keptEffect =
        IsRevealMotionEffect(panelEffect) ? TMotionEffectId::None : panelEffect;

    if (isPage) {
        TRevealSettings reveal = GetFrameRevealProps();
        QString page = file;
        if (d->Tools->CreateTitleFrame(page, suggestions, reveal)) {
            QString source;
            // When the text was removed in the editor, only a photo is left in the page, and the
            // frame goes back to that photo itself.
            if (d->Tools->IsPlainPhotoPage(page, source)) {
                ReplaceCurrentFrameFile(source);
            } else {
                if (page != file)
                    ReplaceCurrentFrameFile(page);
                // Runs after the frame has taken the new file, because the effect is filed under
                // the current frame with that file.
                SetFrameRevealEffect(page, reveal, true, keptEffect);
            }
        }
    } else {
        // A photo that still follows the project default gets the default reveal for photos with
        // text when that is enabled; otherwise the settings come from the panel and the frame.
        TRevealSettings reveal = panelEffect == TMotionEffectId::ProjectDefault &&
                                         AppSettings().DefaultPhotoWithTextRevealEffect.Enabled
                                     ? AppSettings().DefaultPhotoWithTextRevealEffect
                                     : GetFrameRevealProps();
        QString page;
        bool saved;
        if (convertToPage) {
            session.Files().SaveUndo(QStringLiteral("Convert Image to Page"));
            saved = d->Tools->EditTitleFrame(page, file, suggestions.first(), reveal);
        } else {
            session.Files().SaveUndo(QStringLiteral("Add Text to Image"));
            saved = d->Tools->EditImageText(file, page, suggestions.first(), reveal, suggestions);
        }
        // Both editors return the new page's name in page; without a name the frame keeps its
        // photo.
        if (saved && !page.isEmpty()) {
            ReplaceCurrentFrameFile(page);
            // With the reveal off nothing is stored here, so the effect is not overwritten.
            if (reveal.Enabled)
                SetFrameRevealEffect(page, reveal, true, TMotionEffectId::ProjectDefault);
        }
    }

    d->Tools->RefreshThumbnail(file);
    const int index = session.GetCurrentFrameIndex();
    if (index >= 0 && !session.State().FFullScreen)
        d->List().SetSelected(index, true);
    d->View().RepaintThumbGrid();
    d->View().ShowCurrentFrame(true, false);
    session.Files().SetProjectHasChanged(false);
}

bool TFrameCommands::RemoveTextFromFrame()
{
    TMainSession &session = d->Session;
    QString file;
    if (d->List().SelectedCount() == 0 || !session.GetCurrentFrameFile(file))
        return false;
    const bool isPage = HasTitlePageExt(file);
    const QString photo = isPage ? d->AddFiles.Tools().GetPageSourceFile(file) : QString();
    // Empty for a plain photo as well as for a page without one. isPage then selects the message
    // that fits.
    if (photo.isEmpty()) {
        d->Session.View().Ask(isPage ? TitlePageTextText : NoTextAssignedText, TMsgDlgType::mtInformation,
                              mbOK);
        return false;
    }
    if (d->Session.View().Ask(RemoveTextQuestion.arg(BareFileName(photo)), TMsgDlgType::mtConfirmation,
                              mbYes | mbNo) != mrYes)
        return false;
    session.Files().SaveUndo(QStringLiteral("Remove Text"));
    // The photo is put in place before the effect is looked at, so that the key used below is the
    // one the frame has with its photo.
    ReplaceCurrentFrameFile(photo);
    d->Tools->RefreshThumbnail(file);
    d->View().RepaintThumbGrid();
    // A photo cannot keep a page's reveal effect: it goes back to the project default.
    if (IsRevealMotionEffect(d->Tools->PanelMotionEffect()) ||
        IsRevealMotionEffect(session.FrameRecords().GetEffectID(session.GetCurrentFrameKey()))) {
        session.FrameRecords().SetEffectID(session.GetCurrentFrameKey(), TMotionEffectId::ProjectDefault);
        d->Tools->SetPanelMotionEffect(TMotionEffectId::ProjectDefault);
    }
    d->View().ShowCurrentFrame(true, false);
    session.Files().SetProjectHasChanged(false);
    return true;
}

void TFrameCommands::EditFrameImage()
{
    TMainSession &session = d->Session;
    QString frame;
    if (!session.GetCurrentFrameFile(frame))
        return;
    const bool isPage = HasTitlePageExt(frame);
    const QString source = isPage ? d->AddFiles.Tools().GetPageSourceFile(frame) : frame;
    if (source.isEmpty() || !ImageIsEditable(source, true, d->Session.View()))
        return;
    // Edited copies are JPEG photos, whatever the original's format.
    QString copy;
    const QString workFolder = session.Files().GetWorkFolder(false);
    // Noted before GetUniqueWorkFilename is called, which may create the folder. An empty name
    // counts as present, so that nothing is removed for it later.
    const bool workFolderThere = workFolder.isEmpty() || QFileInfo(workFolder).isDir();
    // A photo already in the work folder is the project's own file and is edited in place: copy
    // stays empty. Others get a new name, for example "beach.png" one based on "beach.jpg".
    if (!d->AddFiles.IsInWorkFolder(source)) {
        const QFileInfo info(source);
        copy = d->AddFiles.GetUniqueWorkFilename(info.completeBaseName() + QStringLiteral(".jpg"));
    }
    // Goes in as the photo to edit and comes back as the file that holds the result; the
    // comparison below tells an edit in place from a new copy.
    QString edited = source;
    if (!d->Tools->EditImageFile(edited, copy, true)) {
        // The work folder made for a copy that was never written goes again (only when still empty).
        if (!workFolderThere)
            (void)QDir().rmdir(workFolder);
        return;
    }
    d->Tools->RefreshThumbnail(frame);
    if (edited != source) {
        // The edited copy takes the photo's place; one undo step puts the photo back.
        session.Files().SaveUndo(QStringLiteral("Edit Image"));
        session.Files().SetProjectHasChanged(false);
        // A page stays the frame's file and only gets another source photo; a plain photo is
        // replaced as the frame's file.
        if (isPage)
            (void)d->AddFiles.Tools().SetPageSourceFile(frame, edited);
        else
            ReplaceCurrentFrameFile(edited);
        d->Tools->RefreshThumbnail(edited);
    }
    // Needed for an edit in place as well: the page's file is the same, but the photo under it has
    // changed.
    if (isPage)
        d->Tools->DeletePageImageFiles(frame);
    // The grid shows the edited picture now, not at its next repaint.
    d->View().RepaintThumbGrid();
    d->View().ShowCurrentFrame(true, false);
}

void TFrameCommands::actTitleFrameExecute(bool blank)
{
    TMainSession &session = d->Session;
    // The new frame goes in front of the current one, or to the start when no frame is current
    // (index -1).
    const int position = std::max(0, d->List().ItemIndex());
    const bool soundtrackBefore = d->AddFiles.CanUseVideoSoundtrack();
    session.Files().SaveUndo(blank ? QStringLiteral("Insert Blank Frame")
                                   : QStringLiteral("Insert Title Frame"));
    TRevealSettings reveal = AppSettings().DefaultRevealEffect;
    QString page;
    const bool saved = blank ? d->Tools->EditTitleFrame(page, QString(), QString(), reveal)
                             : d->Tools->EditTitleFrame(page, AppSettings().DefaultTemplate,
                                                        session.Files().GetSlideshowTitle(), reveal);
    if (saved && !page.isEmpty()) {
        try {
            d->InsertNewFrame(position, page);
            // The panel is not updated from here, since AfterNewFrame updates the frame controls
            // right after. With the reveal off the frame gets no motion effect.
            SetFrameRevealEffect(page, reveal, false, TMotionEffectId::None);
            d->AfterNewFrame();
        } catch (const std::exception &) {
            d->Session.View().Ask(TextPageErrorText, TMsgDlgType::mtInformation, mbOK);
        }
    }
    session.Files().SetProjectHasChanged(false);
    if (d->AddFiles.CanUseVideoSoundtrack() != soundtrackBefore)
        d->View().UpdateBGMusicDisplay();
}

void TFrameCommands::InsertTitlePage(const QString &page, const TRevealSettings &reveal)
{
    try {
        // Puts the page at the very start. Unlike actTitleFrameExecute, this method saves no undo
        // step of its own.
        d->InsertNewFrame(0, page);
        SetFrameRevealEffect(page, reveal, false, TMotionEffectId::None);
        d->AfterNewFrame();
    } catch (const std::exception &) {
        d->Session.View().Ask(TextPageErrorText, TMsgDlgType::mtInformation, mbOK);
    }
}

void TFrameCommands::actAddMapExecute(bool forSelection)
{
    TMainSession &session = d->Session;
    const int position = std::max(0, d->List().ItemIndex());
    const bool soundtrackBefore = d->AddFiles.CanUseVideoSoundtrack();
    QStringList coordinates;
    if (forSelection)
        (void)GetGPSOfSelectedFrames(&coordinates);
    // A null pointer asks for a map without given places. For a selection the list is passed even
    // when no frame had a position.
    const QString map = d->Tools->CreateMapImage(forSelection ? &coordinates : nullptr);
    if (!map.isEmpty()) {
        // One undo takes the map back out, and only the map.
        session.Files().SaveUndo(QStringLiteral("Insert Map"));
        try {
            d->InsertNewFrame(position, map);
            TFrameMotionEffect none;
            none.SetEffectID(TMotionEffectId::None);
            // Filed under the current frame's key, which is the map's because InsertNewFrame has
            // just made it current.
            session.FrameRecords().SetMotionEffect(session.GetCurrentFrameKey(), none);
            d->AfterNewFrame();
        } catch (const std::exception &) {
            d->Session.View().Ask(MapErrorText, TMsgDlgType::mtInformation, mbOK);
        }
    }
    session.Files().SetProjectHasChanged(false);
    if (d->AddFiles.CanUseVideoSoundtrack() != soundtrackBefore)
        d->View().UpdateBGMusicDisplay();
}

// Works in two ways: with a list it collects the position of each selected frame that has one;
// with null it only tells whether there is one, and stops at the first.
bool TFrameCommands::GetGPSOfSelectedFrames(QStringList *list)
{
    TMainSession &session = d->Session;
    TThumbnailItemList &frames = d->List();
    if (session.State().FFullScreen || frames.SelectedCount() == 0)
        return false;
    bool found = false;
    int examined = 0;
    try {
        for (int i = 0; i < frames.Count(); ++i) {
            if (!frames.Selected(i))
                continue;
            // Only the quick test is limited: the 21st selected frame ends it, so a position found
            // only beyond the 20th is not reported. Collecting reads the whole selection.
            if (!list && ++examined > GPSTestLimit)
                break;
            TGPSPosition position;
            if (!ReadGPSPosition(TMainSession::GetFrameSourceImage(frames.Item(i)), position))
                continue;
            found = true;
            if (!list)
                break;
            *list << FormatMapCoordinates(position.Longitude, position.Latitude);
        }
    } catch (const std::exception &) {
        // The test without a list stays silent on an error; a message belongs to the command that
        // really needs the positions.
        if (list)
            d->Session.View().Ask(GPSReadErrorText, TMsgDlgType::mtError, mbOK);
    }
    return found;
}

// ---- Cloning, moving, promoting ----

void TFrameCommands::actCloneFrameExecute()
{
    TMainSession &session = d->Session;
    QString file;
    if (!session.GetCurrentFrameFile(file))
        return;
    const auto busy = BusyCursor(d->View());
    // The clone is a copied file with its own name, not a second entry of the same file. If the
    // copy fails, the command ends before the list is touched.
    QString copy;
    try {
        (void)d->AddFiles.CopyFileToWorkFolder(file, true, copy);
    } catch (const Exception &e) {
        d->Session.View().Ask(e.Message(), TMsgDlgType::mtError, mbOK);
        return;
    }
    (void)d->AddFiles.AddFileToProject(copy, QStringLiteral("Clone Frame"), d->List().ItemIndex() + 1);
    d->View().UpdateThumbGrid();
}

// Takes the selected items out and puts them back as one block in their old order, leaving the
// input unchanged. With A B C D E, rows 1 and 3 selected and the target after frame 2, B D are
// moved and A C E stay with old rows 0, 2 and 4; two of those are at or before 2, so the result is
// A C B D E.
QStringList MovedFrameOrder(const QStringList &items, const QList<int> &selectedRows,
                            const TFrameMoveTarget &target)
{
    QStringList moved;
    QStringList rest;
    QList<int> restIndex; // each staying frame's old row
    for (int i = 0; i < items.size(); ++i) {
        if (selectedRows.contains(i)) {
            moved << items.at(i);
        } else {
            rest << items.at(i);
            restIndex << i;
        }
    }
    qsizetype insertAt = 0;
    switch (target.Kind) {
    case TFrameMoveTarget::TKind::Start:
        insertAt = 0;
        break;
    case TFrameMoveTarget::TKind::End:
        insertAt = rest.size();
        break;
    case TFrameMoveTarget::TKind::AfterFrame:
        // After the last staying frame at or before the chosen one.
        insertAt = 0;
        // The old rows rise, so the first one beyond the target ends the count. The chosen frame
        // may itself be among the moved ones: the block then follows the last staying frame before
        // it.
        for (qsizetype r = 0; r < restIndex.size() && restIndex.at(r) <= target.Frame; ++r)
            insertAt = r + 1;
        break;
    }
    QStringList order = rest.mid(0, insertAt);
    order << moved << rest.mid(insertAt);
    return order;
}

void TFrameCommands::actMoveFrameExecute()
{
    TMainSession &session = d->Session;
    TThumbnailItemList &list = d->List();
    TFrameMoveTarget target;
    if (!d->Tools->SelectFrameMovePosition(session.GetFrameCount(), target))
        return;
    QList<int> selectedRows;
    QStringList selectedFiles;
    for (int i = 0; i < list.Count(); ++i) {
        if (list.Selected(i)) {
            selectedRows << i;
            selectedFiles << list.Item(i);
        }
    }
    if (selectedRows.isEmpty())
        return;
    const QStringList order = MovedFrameOrder(list.Items(), selectedRows, target);
    // A move that changes nothing saves no undo step and does not mark the project as changed.
    if (order == list.Items())
        return;
    // Remembered by file name, since the row numbers mean other frames once the new order is set.
    const QString current = list.Item(list.ItemIndex());
    session.Files().SaveUndo(QStringLiteral("Reposition Frame"));
    list.SetItems(order);
    // Selection belongs to frames, not rows, so it is built again by file name after the reorder.
    for (int i = 0; i < list.Count(); ++i)
        list.SetSelected(i, selectedFiles.contains(list.Item(i)));
    list.SetItemIndex(static_cast<int>(order.indexOf(current)));
    session.Files().SetProjectHasChanged(true);
    session.Files().SetSlideshowTimesHaveChanged();
    d->View().UpdateThumbGrid();
    // The same frame is still current and merely has another number, so its picture need not be
    // read again.
    CurrentFrameChanged(session, TFrameChange::Place);
}

void TFrameCommands::actPromoteExecute(int tag)
{
    const TMainSessionState &state = d->Session.State();
    // In the grid the command moves the selected frame; while a preview runs or in full screen it
    // steps through the show instead, backwards for a negative tag and forwards otherwise.
    if (!state.FPreviewRunning && !state.FFullScreen)
        (void)MoveSelectedFrame(d->Session, tag);
    else if (tag < 0)
        d->Tools->ShowPreviousFrame();
    else
        d->Tools->ShowNextFrame();
}

// ---- Chapters ----

bool TFrameCommands::IsChapter(const QString &file) const
{
    return d->Session.ChapterList().contains(file);
}

void TFrameCommands::SetChapter(const QString &file, bool on)
{
    // Only a file in the list can become a chapter. Switching off has no such condition, so a mark
    // for a file that is no longer a frame can still be taken away.
    if (on && d->Session.IndexOfFrame(file) < 0)
        return;
    // The qualified name calls the free function with the session; unqualified, the member would
    // hide it.
    vtl::SetChapter(d->Session, file, on);
}

void TFrameCommands::actChapterExecute()
{
    TMainSession &session = d->Session;
    QString file;
    if (!session.GetCurrentFrameFile(file))
        return;
    session.State().FCurrentFile = file;
    session.Files().SaveUndo(QStringLiteral("Set DVD Chapter"));
    // Switches the mark over: a chapter loses it, any other frame gets it.
    SetChapter(file, !IsChapter(file));
    session.Files().SetProjectHasChanged(false);
    d->View().RepaintThumbGrid();
    d->View().DoSelectStatus();
}

// ---- The outside photo editor ----

void TFrameCommands::actOpenInEditorExecute()
{
    TMainSession &session = d->Session;
    const TMainSessionState &state = session.State();
    QString current;
    QStringList files;
    if (!d->ImageCommandFrames(current, files))
        return;
    if (AppSettings().ExtView.isEmpty()) {
        if (d->Session.View().Ask(NoPhotoEditorQuestion, TMsgDlgType::mtConfirmation, mbYes | mbNo) != mrYes)
            return;
        AppSettings().ExtView = d->Tools->SelectPhotoEditor(AppSettings().ExtView);
        // Still empty means that no editor was chosen, so nothing is launched.
        if (AppSettings().ExtView.isEmpty())
            return;
    }

    int launches = 0;
    // Launches one frame's image; false when the user or the system refused.
    auto launch = [&](const QString &frame, const QString &image) {
        // Tested with "==", so the question comes once: with eight images four start, it is asked
        // before the fifth, and after an OK the rest start without another question.
        if (++launches == LaunchQuestionAt &&
            d->Session.View().Ask(ContinueLaunchingQuestion, TMsgDlgType::mtConfirmation, mbOK | mbCancel) !=
                mrOk)
            return false;
        // The name goes to the editor as one argument of its own, whatever characters it holds.
        if (!d->Tools->StartEditor(AppSettings().ExtView, {image})) {
            d->Session.View().Ask(
                QStringLiteral("Your photo editor, %1, could not be started.").arg(AppSettings().ExtView),
                TMsgDlgType::mtError, mbOK);
            return false;
        }
        // The photo may be changed in the editor, which would make the page's image files out of
        // date.
        if (HasTitlePageExt(frame))
            d->Tools->DeletePageImageFiles(frame);
        return true;
    };
    {
        const auto keys = PrepareKeys(session, *d->Tools);
        const auto busy = BusyCursor(d->View());
        if (state.FFullScreen) {
            const QString image = TMainSession::GetFrameSourceImage(current);
            if (ImageIsEditable(image, true, d->Session.View()))
                (void)launch(current, image);
        } else {
            for (const QString &frame : files) {
                const QString image = TMainSession::GetFrameSourceImage(frame);
                // An unsuitable picture is passed over and the loop goes on, while a refused or
                // failed launch ends it.
                if (ImageIsEditable(image, files.size() < 2, d->Session.View()) && !launch(frame, image))
                    break;
            }
        }
    }
    d->View().UpdateThumbGrid();
    d->View().RepaintThumbGrid();
}

// ---- Videos ----

void TFrameCommands::actConvertVideoExecute()
{
    TMainSession &session = d->Session;
    if (d->List().ItemIndex() < 0)
        return;
    QString file;
    if (!session.GetCurrentFrameFile(file))
        return;
    if (d->Session.View().Ask(ConvertVideoQuestion.arg(BareFileName(file)), TMsgDlgType::mtConfirmation,
                              mbYes | mbNo) == mrNo)
        return;
    // Goes in as the source and comes back as the converted file. A name that did not change
    // counts as a failure, because there is nothing to put in the frame's place.
    QString converted = file;
    if (!d->AddFiles.ConvertVideoToWorkFolder(converted) || converted == file) {
        // The user's own Cancel needs no word; the frame stays as it was either way.
        if (!d->AddFiles.ConversionCancelled())
            d->Session.View().Ask(
                QStringLiteral("The video file, %1, could not be converted.").arg(BareFileName(file)),
                TMsgDlgType::mtWarning, mbOK);
        return;
    }
    // Only a conversion that took place is a step to undo: the project is as it was until the frame
    // takes the new file.
    session.Files().SaveUndo(QStringLiteral("Convert Video"));
    ReplaceCurrentFrameFile(converted);
    // Refreshed under the old file name, although the frame already holds the converted file.
    d->Tools->RefreshThumbnail(file);
    d->View().RepaintThumbGrid();
    d->View().ShowCurrentFrame(true, false);
    session.Files().SetProjectHasChanged(false);
}

void TFrameCommands::actMoveVideosToStartExecute()
{
    TMainSession &session = d->Session;
    TThumbnailItemList &list = d->List();
    const auto busy = BusyCursor(d->View());
    session.Files().SaveUndo(QStringLiteral("Move Videos to Start"));
    // Walking from the back keeps the videos in order, since each one lands before those moved
    // earlier. P1 V1 P2 V2 becomes V2 P1 V1 P2 and then V1 V2 P1 P2, where i and moved are both 2
    // and the walk ends.
    int i = list.Count() - 1;
    int moved = 0;
    // The frames in front of i that were moved there are videos already: the walk ends at them.
    while (i > 0 && i > moved) {
        if (IsSupportedVideoFile(list.Item(i))) {
            // i is not lowered here: the move pushes the frames in front of i back by one, so row
            // i now holds a frame not yet looked at.
            MoveFrameItem(list, i, 0);
            session.Files().SetProjectHasChanged(true);
            ++moved;
        } else {
            --i;
        }
    }
    d->View().RepaintThumbGrid();
    // Without a move the frames kept their numbers, so there is nothing to announce.
    if (moved > 0)
        CurrentFrameChanged(session, TFrameChange::Place);
}

// ---- Sorting ----

void TFrameCommands::actSortSlideshowHeaderExecute()
{
    TMainSession &session = d->Session;
    TThumbnailItemList &list = d->List();
    TSortChoice choice;
    choice.SortType = SortMethodFromCode(AppSettings().CurrentSortMethod);
    choice.Reverse = AppSettings().CurrentSortReverse;
    if (!d->Tools->ShowSortDialog(list.SelectedCount() > 1, choice))
        return;
    // The choice is remembered as soon as the dialog is confirmed, even if the sort then fails or
    // changes nothing.
    AppSettings().CurrentSortMethod = SortMethodCode(choice.SortType);
    AppSettings().CurrentSortReverse = choice.Reverse;

    // The sort works on a copy, so an error in it leaves the slideshow as it was.
    QStringList items = list.Items();
    QList<int> selectedRows;
    QStringList selectedFiles;
    for (int i = 0; i < list.Count(); ++i) {
        if (list.Selected(i)) {
            selectedRows << i;
            selectedFiles << list.Item(i);
        }
    }
    const QString current = list.Item(list.ItemIndex());
    try {
        // A single selected row has nothing to be sorted against, so fewer than two selected rows
        // mean the whole list is sorted.
        SortFileList(items, choice.SortType, choice.Reverse, selectedRows,
                     choice.SortAllFiles || selectedRows.size() < 2);
    } catch (const Exception &e) {
        d->Session.View().Ask(e.Message(), TMsgDlgType::mtError, mbOK);
        return;
    }
    // An order that was right already leaves neither an undo step nor a changed project.
    if (items == list.Items())
        return;
    session.Files().SaveUndo(QStringLiteral("Sort Slideshow"));
    list.SetItems(items);
    // The same frames stay selected and current.
    for (int i = 0; i < list.Count(); ++i)
        list.SetSelected(i, selectedFiles.contains(list.Item(i)));
    list.SetItemIndex(static_cast<int>(items.indexOf(current)));
    session.Files().SetProjectHasChanged(true);
    d->View().UpdateThumbGrid();
    CurrentFrameChanged(session, TFrameChange::Place);
}

// ---- Borders, reveal effects and properties ----

int TFrameCommands::FindNextImageFrame(int start, bool backwards, bool bordersOnly)
{
    TMainSession &session = d->Session;
    const int count = session.GetFrameCount();
    const int step = backwards ? -1 : 1;
    // The start itself is not looked at, so the last result can be passed in to go on. A search
    // from the first frame starts at -1, a backward search from the last one at the frame count.
    for (int i = start + step; i >= 0 && i < count; i += step) {
        const QString file = session.GetFrameFilename(i);
        // Videos and frames whose files are missing are passed over in either direction.
        if (IsSupportedVideoFile(file) || !TMainSession::FrameFileExists(file))
            continue;
        if (bordersOnly && !FrameHasBorders(session, i))
            continue;
        return i;
    }
    return -1;
}

void TFrameCommands::actRemoveBordersExecute()
{
    TMainSession &session = d->Session;
    // Starts at -1, so it finds the first frame of the show that has borders, whichever frame is
    // current.
    const int index = FindNextImageFrame(-1, false, true);
    if (index < 0) {
        d->Session.View().Ask(BordersRemovedText, TMsgDlgType::mtInformation, mbOK);
        return;
    }
    (void)session.GoToFrame(index);
    d->View().RepaintThumbGrid();
    d->View().ShowCurrentFrame(true, false);
    // The found frame was made current above, because the dialog works on the current frame.
    ShowFrameProperties(false, true);
}

bool TFrameCommands::EditFrameRevealEffect()
{
    TMainSession &session = d->Session;
    QString file;
    if (!session.GetCurrentFrameFile(file))
        return false;
    TRevealSettings reveal = GetFrameRevealProps();
    // Only a title page has a reveal effect to edit here; for a photo the method returns false
    // without opening the editor.
    if (!HasTitlePageExt(file) || !d->Tools->EditPageRevealEffect(file, reveal))
        return false;
    const TMotionEffectId panelEffect = d->Tools->PanelMotionEffect();
    // When the user switched the reveal off, an ordinary motion effect in the panel stays, while a
    // reveal effect there becomes None.
    SetFrameRevealEffect(file, reveal, true,
                         IsRevealMotionEffect(panelEffect) ? TMotionEffectId::None : panelEffect);
    d->Tools->RefreshThumbnail(file);
    d->View().RepaintThumbGrid();
    d->View().ShowCurrentFrame(true, false);
    session.Files().SetProjectHasChanged(false);
    return true;
}

void TFrameCommands::actEditRevealEffectExecute()
{
    QString file;
    if (!d->Session.GetCurrentFrameFile(file))
        return;
    d->Session.State().FCurrentFile = file;
    (void)EditFrameRevealEffect();
}

void TFrameCommands::ShowFrameProperties(bool motionPage, bool removeBordersMode)
{
    TMainSession &session = d->Session;
    QString file;
    if (!session.GetCurrentFrameFile(file)) {
        d->Session.View().Ask(NoImageSelectedText, TMsgDlgType::mtInformation, mbOK);
        return;
    }
    if (!TMainSession::FrameFileExists(file)) {
        const QString source = TMainSession::GetFrameSourceImage(file);
        // For a page that exists, the missing file is its source photo, so that one is named;
        // otherwise the frame's own file is.
        d->Session.View().Ask(FileNotFoundText + (SafeFileExists(file) ? source : file),
                              TMsgDlgType::mtInformation, mbOK);
        return;
    }
    if (IsSupportedVideoFile(file))
        return;
    d->View().CheckImageChanges();
    TFramePropertiesRequest request;
    // The motion page is asked for by the caller; otherwise the dialog opens where the user last
    // left it.
    request.Page = motionPage ? FramePropertiesMotionPage : d->LastPropertiesPage;
    request.RemoveBordersMode = removeBordersMode;
    // Starts as the page asked for, so the remembered page stays meaningful if the dialog does not
    // set it.
    int pageLeft = request.Page;
    const int result = d->Tools->ShowFramePropertiesDialog(request, pageLeft);
    // Border removal is a special visit to the dialog and leaves the remembered page alone.
    if (!removeBordersMode)
        d->LastPropertiesPage = pageLeft;
    // OK saved the settings of the frame current now: it is shown as it now is.
    if (result == mrOk)
        CurrentFrameChanged(session, TFrameChange::Settings);
    // Some dialog results ask for another editor. It is opened here, after the dialog has closed,
    // and works on the frame current now.
    switch (result) {
    case FramePropertiesEditReveal:
        (void)EditFrameRevealEffect();
        break;
    case FramePropertiesEditImage:
        EditFrameImage();
        break;
    case FramePropertiesEditText:
        actEditTextExecute(false);
        break;
    default:
        break;
    }
}

void TFrameCommands::actFramePropertiesExecute(int page)
{
    // A negative page keeps the last one. The page is stored first because ShowFrameProperties
    // reads it from there.
    if (page >= 0)
        d->LastPropertiesPage = page;
    ShowFrameProperties(false, false);
    // Runs whatever the dialog returned, since the dialog or an editor opened from it may have
    // changed the frame.
    d->Tools->UpdateFrameControls();
}

} // namespace vtl
