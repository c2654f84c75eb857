// The main window's frame commands without the window: removing frames with their question, turning
// photos (one by one and by their camera orientation), text on a frame, title, blank and map frames,
// cloning and moving, promote and demote, DVD chapter marks, the outside photo editor, converting a
// video frame, videos to the start, sorting, the remove-borders step, the reveal effect of a page and
// the path of the frame properties dialog.
//
// The window owns one TFrameCommands beside its session and installs its handlers on the actions.
// The page editor, the map, move, sort and frame properties dialogs, the outside editor's start and
// what the window shows are reached through TFrameCommandsHost, so that tests run it headless.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

#include "model/ProjectTypes.h"
#include "utility/StoredCodes.h"

namespace vtl {

class TAddFiles;
class TMainSession;
class TQuestionHost;

// Texts of the frame commands.
inline const QString RemoveFramesCaption = QStringLiteral("Remove Frames");
inline const QString RemoveOneFrameQuestion =
    QStringLiteral("Are you sure you want to remove %1 from your project?");
inline const QString RemoveFramesQuestion =
    QStringLiteral("Are you sure you want to remove these %1 files from your project?");
inline const QString AlwaysConfirmRemovalText = QStringLiteral("Always confirm frame removal");
inline const QString NoImagesRemainingText = QStringLiteral("There are no images remaining in your project!");
inline const QString NoImagesSelectedText = QStringLiteral("There are no images selected");
inline const QString RotateErrorText = QStringLiteral("An error was encountered rotating the file, %1.");
inline const QString NoPhotoEditorQuestion =
    QStringLiteral("You have not specified your photo editor.  Do you want to do this now?");
inline const QString ContinueLaunchingQuestion =
    QStringLiteral("Are you sure you wish to continue launching these files into your editor?");
inline const QString NotEditableText =
    QStringLiteral("The file, %1, cannot be edited because it is not an image.");
inline const QString ConvertVideoQuestion =
    QStringLiteral("Do you want to convert %1 to a more compatible video format?");
inline const QString BordersRemovedText = QStringLiteral(
    "You have already removed the borders of all images in your slideshow.\r\n\r\nTo edit the border of an "
    "image select Frame>Frame Properties");
inline const QString TextPageErrorText = QStringLiteral("An error was encountered creating your text page");
inline const QString MapErrorText = QStringLiteral("An error was encountered creating your map ");
inline const QString GPSReadErrorText = QStringLiteral("Error encountered reading GPS data from your files");
inline const QString NoImageSelectedText = QStringLiteral("You have not selected an image");
inline const QString FileNotFoundText = QStringLiteral("The file could not be found: \r\n");
inline const QString TitlePageTextText =
    QStringLiteral("Text cannot be automatically removed from title pages.");
inline const QString NoTextAssignedText =
    QStringLiteral("The selected image does not have any text assigned to it.");
inline const QString RemoveTextQuestion =
    QStringLiteral("Are you sure you want to remove all text and clip art from the file, %1?");

// The sort dialog's answer.
struct TSortChoice
{
    TSortMethod SortType = TSortMethod::FileName;
    bool SortAllFiles = true;
    bool Reverse = false;
};

// Where the "Move Frames" dialog sends the selected frames.
struct TFrameMoveTarget
{
    enum class TKind : std::uint8_t
    {
        Start,
        End,
        AfterFrame, // right after Frame
    };
    TKind Kind = TKind::Start;
    int Frame = 0; // AfterFrame: the 0-based index of the frame they follow
};

// The frame order after moving the selected rows to target; the moved frames keep their order. A target
// frame that is itself moved is replaced by the nearest frame before it that stays.
[[nodiscard]] QStringList MovedFrameOrder(const QStringList &items, const QList<int> &selectedRows,
                                          const TFrameMoveTarget &target);

// What the frame properties dialog is opened with.
struct TFramePropertiesRequest
{
    int Page = 0; // the page to open on
    bool RemoveBordersMode = false;
};

// Modal results of the frame properties dialog that ask for more.
constexpr int FramePropertiesEditReveal = 97;
constexpr int FramePropertiesEditImage = 98;
constexpr int FramePropertiesEditText = 99;
// The frame properties dialog's page of the motion effect ("Image Motion").
constexpr int FramePropertiesMotionPage = 1;

// The dialogs and window parts the frame commands use. The defaults are what a run without a window
// does: no page editor, map, move, sort or properties dialog (nothing done), nothing launched.
class TFrameCommandsHost
{
public:
    virtual ~TFrameCommandsHost() = default;

    // ---- The window ----
    // The grid's update lock; released, the grid repaints.
    virtual void LockGrid(bool lock) { (void)lock; }
    // The frame's thumbnail dropped from the grid's memory and disk caches.
    virtual void RefreshThumbnail(const QString &file) { (void)file; }
    // The window's own key handling on or off (off while a command runs).
    virtual void SetKeyPreview(bool on) { (void)on; }
    // Full screen and hide-all left.
    virtual void LeaveFullScreen() {}
    // While the preview runs or in full screen: the previous or next frame shown.
    virtual void ShowPreviousFrame() {}
    virtual void ShowNextFrame() {}
    // The frame panel's motion effect choice.
    virtual TMotionEffectId PanelMotionEffect() { return TMotionEffectId::ProjectDefault; }
    virtual void SetPanelMotionEffect(TMotionEffectId effect) { (void)effect; }
    // The frame panel filled again from the current frame.
    virtual void UpdateFrameControls() {}

    // ---- The page editor ----
    // Edits an existing page with suggested texts; true when it was saved (the name may change).
    virtual bool CreateTitleFrame(QString &pageFile, const QStringList &suggestions, TRevealSettings &reveal)
    {
        (void)pageFile, (void)suggestions, (void)reveal;
        return false;
    }
    // A new page from a template (or a photo) with a text; true when saved, pageFile its name.
    virtual bool EditTitleFrame(QString &pageFile, const QString &templateOrSource, const QString &text,
                                TRevealSettings &reveal)
    {
        (void)pageFile, (void)templateOrSource, (void)text, (void)reveal;
        return false;
    }
    // Text added to a photo; true when a page was saved, pageFile its name.
    virtual bool EditImageText(const QString &photo, QString &pageFile, const QString &firstSuggestion,
                               TRevealSettings &reveal, const QStringList &suggestions)
    {
        (void)photo, (void)pageFile, (void)firstSuggestion, (void)reveal, (void)suggestions;
        return false;
    }
    // The page's reveal effect dialog; true when confirmed.
    virtual bool EditPageRevealEffect(const QString &pageFile, TRevealSettings &reveal)
    {
        (void)pageFile, (void)reveal;
        return false;
    }
    // True when the page names a source photo (source receives it) and holds no objects; by default
    // read from the page file.
    virtual bool IsPlainPhotoPage(const QString &pageFile, QString &source);
    // The images rendered from a page (its preview, the preview's first reveal picture and its
    // transparency picture), so that they are drawn again; the page itself stays.
    virtual void DeletePageImageFiles(const QString &pageFile);

    // ---- Dialogs ----
    // The map dialog with pins at coordinates (none: a plain map); the new picture, empty when cancelled.
    virtual QString CreateMapImage(const QStringList *coordinates)
    {
        (void)coordinates;
        return {};
    }
    // The "Move Frames" dialog; false when cancelled.
    virtual bool SelectFrameMovePosition(int frameCount, TFrameMoveTarget &target)
    {
        (void)frameCount, (void)target;
        return false;
    }
    virtual bool ShowSortDialog(bool multipleSelected, TSortChoice &choice)
    {
        (void)multipleSelected, (void)choice;
        return false;
    }
    // The frame properties dialog on the current frame; its modal result (2 without one).
    virtual int ShowFramePropertiesDialog(const TFramePropertiesRequest &request, int &pageLeft)
    {
        (void)request, (void)pageLeft;
        return 2;
    }
    // The image editor on file: copyFile is the proposed copy ("Don't change original photo"; empty:
    // none offered); true when the picture was changed and written, file then naming the file written.
    virtual bool EditImageFile(QString &file, const QString &copyFile, bool allowEditing)
    {
        (void)file, (void)copyFile, (void)allowEditing;
        return false;
    }
    // "Select your Photo Editor": the chosen program, or current.
    virtual QString SelectPhotoEditor(const QString &current) { return current; }
    // The "Automatic Photo Rotation" path on image files; by default every JPEG whose camera
    // orientation asks for it is turned upright.
    virtual void AutoRotateImages(const QStringList &files);
    // Starts the photo editor with the arguments (never through a shell); false when it did not start.
    virtual bool StartEditor(const QString &program, const QStringList &arguments)
    {
        (void)program, (void)arguments;
        return false;
    }
};

class TFrameCommands
{
public:
    // tools may be null: the built-in defaults serve.
    TFrameCommands(TMainSession &session, TAddFiles &addFiles, TFrameCommandsHost *tools = nullptr);
    ~TFrameCommands();
    TFrameCommands(const TFrameCommands &) = delete;
    TFrameCommands &operator=(const TFrameCommands &) = delete;

    void SetTools(TFrameCommandsHost *tools);
    TFrameCommandsHost &Tools();

    // ---- Handlers ----
    void actRemoveExecute();
    // Both rotate actions: left counter-clockwise, else clockwise.
    void actRotateLeftExecute(bool left);
    void actAutoRotateExecute();
    // Text on the current frame; convertToPage when run from "Convert Photo to Page...".
    void actEditTextExecute(bool convertToPage);
    // Title frame, or with blank an empty page frame.
    void actTitleFrameExecute(bool blank);
    // A page made elsewhere (the new project wizard's title page) becomes the first frame with its
    // reveal effect.
    void InsertTitlePage(const QString &page, const TRevealSettings &reveal);
    // A map frame; forSelection puts pins at the selected frames' GPS positions.
    void actAddMapExecute(bool forSelection);
    void actCloneFrameExecute();
    void actMoveFrameExecute();
    // tag -1 promote, 1 demote.
    void actPromoteExecute(int tag);
    void actChapterExecute();
    void actOpenInEditorExecute();
    void actConvertVideoExecute();
    void actMoveVideosToStartExecute();
    void actSortSlideshowHeaderExecute();
    void actRemoveBordersExecute();
    void actEditRevealEffectExecute();
    // Turns a photo page back into its photo after a question; false when nothing was removed.
    bool RemoveTextFromFrame();
    // page: below 0 the page last left, else the page to open on (the labels under the preview ask for
    // theirs).
    void actFramePropertiesExecute(int page);

    // ---- Helpers ----
    // Turns the image behind a frame in place (a JPEG losslessly); false after the error message,
    // the photo then unchanged.
    [[nodiscard]] bool RotateFrameImage(const QString &file, bool left);
    // A copy of the frame's picture in the temporary folder for the undo of a turn; "" when none.
    QString KeepPictureForUndo(const QString &file);
    // After a frame's picture was turned: its page images, facts and thumbnail go.
    void TurnedImageChanged(const QString &file);
    // Turns back the pictures a rotation's undo data names.
    void UndoRotation(const QString &data);
    [[nodiscard]] bool IsChapter(const QString &file) const;
    // On adds a frame of the project to the chapter list; off removes it.
    void SetChapter(const QString &file, bool on);
    // Whether a selected frame carries a GPS position; with a list, the coordinate text of each
    // position found is appended.
    [[nodiscard]] bool GetGPSOfSelectedFrames(QStringList *list);
    // Replaces the current frame's file; failures are swallowed.
    void ReplaceCurrentFrameFile(const QString &file);
    // The image editor on the current frame's picture (a page's source photo), offering a JPEG copy in
    // the work folder for a picture outside it; the frame follows the file written.
    void EditFrameImage();
    // The reveal settings of the current frame for the panel's motion effect choice.
    [[nodiscard]] TRevealSettings GetFrameRevealProps();
    // Stores a reveal effect as the frame's motion effect (or motionEffect when it is not enabled);
    // with updatePanel the panel shows motionEffect.
    void SetFrameRevealEffect(const QString &file, const TRevealSettings &reveal, bool updatePanel,
                              TMotionEffectId motionEffect);
    [[nodiscard]] bool EditFrameRevealEffect();
    // The frame properties dialog on the current frame; routes its requests for more.
    void ShowFrameProperties(bool motionPage, bool removeBordersMode);
    // The next editable image frame after start (before it when backwards; -1 starts at 0); with
    // bordersOnly one that still shows borders. -1 when none.
    [[nodiscard]] int FindNextImageFrame(int start, bool backwards, bool bordersOnly);
    // The page of the frame properties dialog last left outside the remove-borders mode.
    [[nodiscard]] int LastFramePropertiesPage() const;

private:
    struct TPrivate;
    std::unique_ptr<TPrivate> d;
};

// True when a frame shows borders: no display rectangle, no custom motion effect and not a title page.
[[nodiscard]] bool FrameHasBorders(TMainSession &session, int index);

// The image file can be edited (a readable picture type); else, with showMessage, says why not
// through the host.
[[nodiscard]] bool ImageIsEditable(const QString &file, bool showMessage, TQuestionHost &questions);

// A GPS position read from a picture's EXIF data.
struct TGPSPosition
{
    double Latitude = 0;  // degrees, north positive
    double Longitude = 0; // degrees, east positive
};
// The picture's GPS position; false when it has none.
[[nodiscard]] bool ReadGPSPosition(const QString &file, TGPSPosition &position);
// The coordinate text of a map position: "latitude,longitude" in degrees with six decimals.
[[nodiscard]] QString FormatMapCoordinates(double longitude, double latitude);

// Turns the JPEG files whose camera orientation asks for it upright; gives how many were turned. A
// file that cannot be turned is told through the host.
int AutoRotateByOrientation(const QStringList &files, TQuestionHost &questions);

} // namespace vtl
