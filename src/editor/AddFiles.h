// The path by which photos, videos and pages become frames of the open project: the add-images
// dialog's answer, the loop that prepares each file (downsizing a very large photo, copying it into
// the project's work folder, converting a video that cannot be played directly), the single-file step
// that checks a file and puts it into the frame list, and the drop path that inserts files at a
// position (drops, moves, the hand-over from a second start, pasted file lists).
//
// The window owns one TAddFiles beside its session and forwards its actions to it. The dialogs and
// tools of the window's side are reached through TAddFilesHost, so that tests run it headless.
#pragma once

#include "platform/Dialogs.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace vtl {

class TMainSession;
struct TDownsizedPhoto;

// The largest width or height that an added photo may keep: the longer side of a 3:2 picture of that
// many megapixels (of 1048576 pixels); 20 gives 5608.
[[nodiscard]] int GetDownsizeLimit(int megapixels);

// How a video's conversion ended: the user's Cancel is told apart from a clip the tool could not convert.
enum class TConversionEnd
{
    Converted,
    Failed,
    Cancelled
};

// The add-images dialog's answer.
struct TAddImagesAnswer
{
    int ModalResult = 2;          // 1 "Add Selected", 8 "Add All", 2 "Cancel"
    QStringList Files;            // every file of the folder shown, in order
    QList<bool> Checked;          // the check box of each file's grid item
    bool InsertAtCurrent = false; // "Add at current position" chosen
};

// The dialogs and tools of the add path. The defaults are what a run without a window does: no
// add-images dialog, no rotation question, the conversion tool run without its dialog. What the tools
// tell the user goes to AskUser (the window's message boxes; the base only logs).
class TAddFilesHost : public TQuestionHost
{
public:
    ~TAddFilesHost() override = default;

    // Shows the add-images dialog modally (its insert-position choice hidden when asked).
    virtual TAddImagesAnswer ShowAddImagesDialog(bool hideInsertPosition);
    // The automatic rotation check: turns the JPEG files whose stored orientation asks for it; files
    // outside workFolder are turned into copies there, whose names replace theirs in files.
    virtual void AutoRotateImages(QStringList &files, bool checkDimensions, const QString &workFolder)
    {
        (void)files, (void)checkDimensions, (void)workFolder;
    }
    // The conversion program and its settings are there; when not and tellUser is set, says what is
    // missing.
    virtual bool IsConversionPlugInInstalled(bool tellUser);
    // Converts (or with "Copy_File_Only" copies) source to target; Converted when the target was made.
    virtual TConversionEnd ConvertVideoFile(const QString &source, const QString &target,
                                            const QString &formatName);
    // The source photo a page file names; "" when it names none.
    virtual QString GetPageSourceFile(const QString &pageFile);
    // Points a page file at another source photo; false when the page could not be written.
    virtual bool SetPageSourceFile(const QString &pageFile, const QString &sourceFile);
    // Adds a music file to the project's music list; one that is there already only when the user says so.
    // True when the list took the file.
    [[nodiscard]] virtual bool AddFileToPlaylist(TMainSession &session, const QString &file);
};

class TAddFiles
{
public:
    // tools may be null: the built-in defaults serve.
    explicit TAddFiles(TMainSession &session, TAddFilesHost *tools = nullptr);
    ~TAddFiles();
    TAddFiles(const TAddFiles &) = delete;
    TAddFiles &operator=(const TAddFiles &) = delete;

    TMainSession &Session();
    void SetTools(TAddFilesHost *tools);
    TAddFilesHost &Tools();

    // Shows the add-images dialog and adds the chosen files; true when the dialog was confirmed.
    bool AddPhotosFromDialog(bool addAtEnd);
    // Adds a list of files under one undo step "Add Photos", with a cancellable progress display. The
    // first file goes right after the selected frame when insertAtCurrent is set, else to the end.
    void AddFilesToProject(const QStringList &files, bool insertAtCurrent, bool fromCamera);
    // Checks one file and puts it into the frame list at insertAt (below 0 or beyond the end:
    // appended). An empty undoDescription takes no snapshot; originalName (empty: the file itself) is
    // the name the duplicate question and the description use. False asks a multi-file add to stop.
    [[nodiscard]] bool AddFileToProject(QString fileName, const QString &undoDescription, int insertAt,
                                        const QString &originalName = QString());
    // Replaces a photo larger than the downsize limit by a smaller copy in the work folder; true when
    // it did (fileName then names the copy).
    [[nodiscard]] bool DownsizeLargePhoto(QString &fileName);
    // Puts a photo's smaller copy, made by DownsizePhoto, into the work folder under a free name; true
    // when it did (fileName then names the copy).
    [[nodiscard]] bool PlaceDownsizedPhoto(QString &fileName, const TDownsizedPhoto &photo);
    // Videos of the types the preview cannot play (any video with force) are converted into the work
    // folder; false when that was needed and failed.
    [[nodiscard]] bool ConvertVideoIfNeeded(QString &fileName, bool force);
    [[nodiscard]] bool ConvertVideoToWorkFolder(QString &fileName);
    // The last conversion asked for was stopped by the user's Cancel.
    [[nodiscard]] bool ConversionCancelled() const;
    // Copies a file (a page with its source photo and preview) into targetFolder (empty: the work
    // folder) under a free name. On failure newName is fileName and, with raiseOnError, EError
    // "Copy Error" is raised.
    bool CopyFileToWorkFolder(const QString &fileName, bool raiseOnError, QString &newName,
                              const QString &targetFolder = QString());
    bool IsInWorkFolder(const QString &fileName);
    // The work folder plus the file's name, made free on disk and among the frame and music paths by
    // a blank and a number ("photo 2.jpg").
    QString GetUniqueWorkFilename(const QString &fileName);
    // True when the list (null: the frame list) holds a video.
    bool CanUseVideoSoundtrack(const QStringList *files = nullptr);
    // Takes the caption of an added frame from the file's IPTC caption, else from the companion
    // viewer's "descrip.dat". sourceName (empty: fileName) is the file the description is read from.
    // The caption goes to the frame at index (which shows fileName).
    void ApplyEmbeddedDescription(const QString &fileName, int index, const QString &sourceName);
    // The format check: images of the readable types, pages when accepted, videos whose length can be
    // read (one forced conversion for those that cannot). showMessages shows why a file fails.
    struct TFormatCheck
    {
        bool VideoCheck = false;
        bool ShowMessages = false;
        bool AcceptPages = false;
    };
    [[nodiscard]] bool checksupportedformat(QString &file, const TFormatCheck &check);
    // The drop path: inserts (or moves, for frames already in the list) files at position. Gives the
    // number of frames added or moved.
    int AddFilesAtPosition(const QStringList &files, int position, bool after, bool reposition,
                           bool moveExisting);

    // Set when the duplicate question was answered All during the current add.
    bool AddAllDuplicates() const;

private:
    class TDownsizeAhead;
    struct TPrivate;
    std::unique_ptr<TPrivate> d;
};

// Copies what the copy of a page file needs beside it: the page's source photo, under the name freeName
// gives for it (the copy pointed at the photo's copy), and its preview picture. False when the photo
// could not be copied (nothing of it is left behind).
[[nodiscard]] bool CopyPageCompanions(TAddFilesHost &tools, const QString &page, const QString &pageCopy,
                                      const std::function<QString(const QString &)> &freeName);

} // namespace vtl
