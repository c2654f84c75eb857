// The title page and menu page editor: the edit frame with the editor's toolbar, style templates,
// object dialogs, reveal effect and design format, over a headless page document that loads, saves and
// renders the page. Each request creates one editor, calls one entry and frees it.
#pragma once

#include "model/ProjectTypes.h"
#include "pages/TitlePageDocument.h"

#include <QDialog>

#include <QFont>

#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QTemporaryFile;
class QToolBar;

namespace vtl {

class TComboDropList;
class TfrmTitlePageEditor_EditFrame;
class TPageObjectControl;
class TPageSnapshotStore;

// What the editor asks of the program around it.
struct TPageEditorHooks
{
    // The display time of the current frame, for the reveal preview (seconds).
    std::function<double()> DisplaySeconds;
    // The file an image added from the computer is used as (a copy in the work folder); by default
    // the file itself.
    std::function<QString(const QString &file)> CopyToWorkFolder;
    QString ClipArtFolder;
    // The screen size the computer-screen format designs for.
    QSize ScreenSize{1920, 1080};
    // The project's background colour: behind the page, and what a background picture starts from.
    TColor ProjectBackgroundColor = clBlack;
    // The program's own undo is on ("Disable undo" off): the editor's undo follows it.
    bool UndoEnabled = true;
    // A text locked to the centre snapped back from afar: the program's tip on the lock.
    std::function<void()> CentreLockTip;
    // The program's usage tips (number, text, heading), shown once a run unless switched off.
    std::function<void(int tip, const QString &text, const QString &heading)> UsageTip;
};

// A DVD menu to edit or preview.
struct TMenuPageRequest
{
    QString PageFile; // in and out
    QString TemplateFile;
    enum class TMode : int
    {
        Edit = 0,
        Preview = 1,
        BuildPCMenu = 2
    } Mode = TMode::Edit;
    bool HighQuality = true;
    TTVFormat TVFormat = TTVFormat::PAL;
    int SlideshowCount = 0;
    QStringList SlideshowFiles;
    QStringList SlideshowEntries;
    QString Heading;
    QString NewPageFolder;
    bool AlternateLayout = false;
    QString BackgroundPicture;
};

class TdlgTitlePageEditor : public QDialog
{
public:
    explicit TdlgTitlePageEditor(TPageEditorContext context, TPageEditorHooks hooks = {},
                                 QWidget *parent = nullptr);
    ~TdlgTitlePageEditor() override;

    // ---- Entries ----
    // A title frame: pageFile empty for a new one (named then), item a picture or template name.
    bool EditTitleFrame(QString &pageFile, const QString &item, const QStringList *textChoices, bool show,
                        TRevealSettings &reveal, const QString &title);
    bool EditImageText(const QString &photo, QString &pageFile, TRevealSettings &reveal,
                       const QStringList *textChoices, const QString &text);
    bool EditMenuPage(TMenuPageRequest &request);
    bool LoadPage(const QString &file, bool showErrors);
    // A page that could not be read: a beep, and the reason as information when errors are shown.
    void ReportLoadFailure(const QString &error, bool showErrors);
    void SavePage(const QString &file);
    void WritePageImages(const QString &file);
    [[nodiscard]] TRevealSettings GetRevealEffect() const;
    void SetRevealEffect(const TRevealSettings &reveal);
    bool EditRevealEffect(QWidget *owner);

    // ---- Commands ----
    void AddText(bool button);
    void AddShape();
    void AddClipArt();
    void AddImage();
    void ShowImageBorderTip(int borderWidth);
    // The single selected object's dialog.
    void EditProperties();
    // The object's own dialog: text, shape or picture.
    void EditObject(TPageObjectControl *object);
    void RemoveObjects();
    void EditBackground();
    void ChangeStyleTemplate(const QString &name);
    // Applies the template; a failure is told: a page that cannot be read with a beep and the reader's
    // message, a texture that cannot be made with its reason.
    void ApplyStyleTemplateTold(const QString &name);
    void SetDesignFormat(bool firstTime, TOutputFormat format, bool mayShrink, bool pal);
    void SetPreviewMode(bool on);
    void SetEditorMode(TPageEditorMode mode);
    void UpdateObjectCommands();
    // Draws each template's preview picture anew from the template ("_Preview.jpg", 133 wide).
    void CreateTemplatePreviews();

    [[nodiscard]] TfrmTitlePageEditor_EditFrame &EditFrame() { return *FFrame; }
    [[nodiscard]] TTitlePageDocument &Document() { return *FDocument; }
    // The frame's objects written into the document.
    void FrameToDocument();
    void DocumentToFrame();

    QToolBar *tbrMain = nullptr;
    QAction *tbiAddText = nullptr;
    QAction *tbiAddButton = nullptr;
    QAction *tbiAddShape = nullptr;
    QAction *tbiAddClipArt = nullptr;
    QAction *tbiAddImage = nullptr;
    QAction *tbiProperties = nullptr;
    QAction *tbiRemove = nullptr;
    QAction *tbiCenter = nullptr;
    QMenu *popCenter = nullptr;
    QAction *tbiBackground = nullptr;
    QAction *tbiHelp = nullptr;
    QLabel *lblStyle = nullptr;
    TComboDropList *cmbStyleTemplate = nullptr;
    QLabel *lnkGetMoreTemplates = nullptr;
    QWidget *pnlImageEditor = nullptr;
    QCheckBox *chkUseRevealEffect = nullptr;
    QPushButton *btnRevealSettings = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    QMenu *popSettings = nullptr;
    QWidget *pnlBottom = nullptr;
    // The OK panel: "Develop", OK and Cancel at the bottom's right.
    QWidget *pnlOK = nullptr;
    QPushButton *btnDevelop = nullptr;
    QMenu *popDebug = nullptr;
    QAction *pitFixFonts = nullptr;
    QAction *pitConvertFolder = nullptr;

    void accept() override;
    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The file a picture chosen from the computer is used as: its copy in the work folder when the
    // program's copy settings ask for one.
    [[nodiscard]] QString WorkFolderFile(const QString &file) const;
    // The page saved to a private working copy in the work folder (pattern: its name with XXXXXX);
    // null when it could not be saved.
    std::unique_ptr<QTemporaryFile> SaveWorkingCopy(const QString &pattern);
    void BuildWindow();
    void BuildDeveloperMenu();
    void RunOnPageFolder(bool convert);
    void FillStyleTemplates();
    // Selects the template in the style box without applying it.
    void SelectStyleTemplate(const QString &name);
    void BuildCenterMenu();

    void ApplyMode();
    void ButtonActivated(int link);
    [[nodiscard]] TPageObjectControl *SingleSelection() const;
    void EditLabel(TPageObjectControl *object, bool adding);
    // The menu's button style dialog; on OK the style goes to the page and all its buttons.
    void RunButtonStyleDialog(QWidget *parent);
    struct TButtonFont
    {
        QFont Font;
        TColor Color = clBlack;
    };
    // The font of new buttons: the last one a button dialog ended with, else the page's last button's.
    [[nodiscard]] TButtonFont ButtonFont() const;

    std::unique_ptr<TTitlePageDocument> FDocument;
    TPageEditorHooks FHooks;
    TfrmTitlePageEditor_EditFrame *FFrame = nullptr;
    // The frame's undo snapshots, of the whole page with its style.
    std::unique_ptr<TPageSnapshotStore> FSnapshots;
    bool FPreview = false;
    bool FFillingTemplates = false;
    // Whether keys typed in the style box open its list (see OnAllowKeyboard).
    bool FStyleBoxTakesKeys = false;
    bool FStyleBoxLeftWithWindow = false; // the box lost the focus because its window did
    bool FPal = true;
    TOutputFormat FFormat = TOutputFormat::DVD;
    std::optional<TButtonFont> FButtonFont;
    // The template file the developer menu last loaded: the name its save dialog starts with.
    QString FDeveloperFile;
};

} // namespace vtl
