// The page edit frame: the design surface of a title page or menu page. Its client area is the page,
// its children the page objects; it keeps the page background (colours, gradient, picture), places new
// objects, keeps them inside the page and centred when locked, takes one-step undo snapshots, and in
// preview lets the menu buttons be highlighted and activated. Editing itself is the form designer's.
#pragma once

#include "model/UndoWithIni.h"
#include "pages/PageObjectRules.h"
#include "pages/PageSurface.h"
#include "pages/widgets/FormDesigner.h"
#include "pages/widgets/PageObjectControls.h"
#include "utility/widgets/StaticText.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPainter;
class QMenu;

namespace vtl {

class TCustomIniFile;
class TfrmTitlePageEditor_EditFrame;

// Writing the page into an INI store and reading it back, for the one-step undo, in the page file's
// form (TPageFileSnapshot).
class TPageSnapshotStore
{
public:
    virtual ~TPageSnapshotStore() = default;
    virtual void WritePage(TfrmTitlePageEditor_EditFrame &Frame, TCustomIniFile &Ini) = 0;
    virtual void ReadPage(TfrmTitlePageEditor_EditFrame &Frame, TCustomIniFile &Ini) = 0;
};

enum class TSelectionAction : int
{
    FitTextsToText = 0,
    SendToBack = 1,
    BringToFront = 2,
    SetRevealMode = 3
};

enum class TTextPlacement : int
{
    AtPointOrCascade = 0,
    Centred = 2,
    AsGiven = 3
};

struct TTextObjectOptions
{
    bool Button = false;
    QString Caption;
    TColor BackgroundColor = clNone;
    const QFont *Font = nullptr;
    TAlignment Alignment = taCenter;
    TRevealMode RevealMode = TRevealMode::Both;
    bool MainText = false;
    TTextPlacement Placement = TTextPlacement::AtPointOrCascade;
    TRect Bounds;
    bool WordWrap = true;
    bool CentreLock = false;
    int LinkIndex = 0;
    bool NoSelect = false;
    bool KeepAsStored = false;
    bool Template = false;
};

struct TShapeObjectOptions
{
    TQShapeType Shape = jstRectangle;
    TRevealMode RevealMode = TRevealMode::Both;
    bool UseBounds = false;
    TRect Bounds;
    bool NoSelect = false;
    bool Template = false;
    bool SendToBack = false;
};

struct TImageObjectOptions
{
    QString FileName;
    bool KeepAspect = true;
    bool SendToBack = false;
    bool Template = false;
    bool NoSelect = false;
    bool UseBounds = false;
    TRect Bounds;
    TRevealMode RevealMode = TRevealMode::Both;
    int Rotation = 0;
    TColor BorderColor = clGray;
    int BorderWidth = 0;
    // "Unable to load: " and the file in a message box when the picture cannot be read.
    bool ShowLoadErrors = false;
};

class TfrmTitlePageEditor_EditFrame : public QWidget
{
public:
    // GridStep is the program's designer grid setting (0 or 1: no snapping).
    explicit TfrmTitlePageEditor_EditFrame(QWidget *Parent = nullptr, int GridStep = 0);
    ~TfrmTitlePageEditor_EditFrame() override;

    TFormDesigner &FormDesigner1() { return *FDesigner; }
    QMenu &popDesigner() { return *FPopup; }
    TQStaticText &lnkAspectRatio() { return *FLink; }

    // ---- Background ----
    TColor BackgroundColor1 = clBlack;
    TColor BackgroundColor2 = clBlack;
    int GradientDirection = 0;
    TTextureDrawMethod DrawMethod = TTextureDrawMethod::Tile;
    // The alternate layout of a template being authored: its free bands are hatched.
    TAlternateLayout AlternateLayout = TAlternateLayout::None;
    // Stores the layout and repaints when it changed.
    void SetAlternateLayout(TAlternateLayout Value);
    // The project's background colour, which a background picture starts from.
    TColor ProjectBackgroundColor = clBlack;
    void SetBackgroundFile(const QString &FileName);
    [[nodiscard]] const QString &GetBackgroundFile() const { return FBackgroundFile; }
    void SetShowTexture(bool Value);
    [[nodiscard]] bool ShowTexture() const { return FShowTexture; }
    void SetPageColour(TColor Colour);
    void SetPageBackground(const QString &Text);
    void SetImageTextPage(bool Value);
    void RefreshBackground(bool LoadPicture);
    // How often the background picture was actually reloaded (settings changed).
    [[nodiscard]] int BackgroundLoads() const { return FBackgroundLoads; }
    [[nodiscard]] TRect PageRect() const { return FPageRect; }
    [[nodiscard]] TRect PictureRect() const { return FPictureRect; }
    [[nodiscard]] const QImage &BackgroundBitmap() const { return FBackgroundBitmap; }

    // ---- Objects ----
    TVtlLabelControl *CreateTextObject(const TTextObjectOptions &Options);
    TVtlImageControl *CreateImageObject(const TImageObjectOptions &Options);
    TQShapeObjectControl *CreateShapeObject(const TShapeObjectOptions &Options);
    void RemovePageObjects(bool TemplateOnly);
    void DeleteSelectedObjects(const QString &UndoCaption);
    void ApplyToSelection(TSelectionAction Action, const QString &UndoCaption,
                          TRevealMode Mode = TRevealMode::Both);
    [[nodiscard]] std::vector<TPageObjectControl *> CollectPageObjects(bool SortByPosition) const;
    [[nodiscard]] static bool IsPageObject(const QWidget *Control);
    [[nodiscard]] TPoint NextCascadePosition();
    void SelectMainText();
    void RefreshDesigner() { FDesigner->Refresh(); }
    // Developer display: every text shows its position and size.
    void SetShowLabelPositions(bool Value);
    [[nodiscard]] bool ShowLabelPositions() const { return FShowLabelPositions; }
    bool SetGridStep(int Step);
    [[nodiscard]] int GetGridStep() const;

    // The page's own rule after every move or size of an object.
    void ApplyMoveSizeRule(QWidget *Control);

    // ---- Legacy pages ----
    // Reads a page of the oldest form (a form in text form): its objects and, from the surface's own
    // properties, the background. Raises EFormDesigner for a page that cannot be read.
    void ReadLegacyPage(const QString &FileName, bool &HasSourcePhoto);

    // ---- Preview ----
    void SetSurfacePreview(bool Value);
    [[nodiscard]] bool IsSurfacePreview() const { return !FDesigner->Active(); }
    void HighlightButton(TVtlLabelControl *Button);
    void ActivateButton(TVtlLabelControl *Button);
    void PlaceDesignForLink();

    // ---- Undo ----
    TUndoWithIni &Undo() { return *FUndo; }
    // Data travels with the snapshot to OnUndone.
    void SaveUndo(const QString &Caption, const QString &Data = QString());
    // The owner's store, over the page it edits; without one the frame snapshots a page of its own.
    TPageSnapshotStore *SnapshotStore = nullptr;

    // ---- Menu commands ----
    void tbiCopyClick();
    void tbiCutClick();
    void tbiPasteClick();
    void tbiUndoClick() { FUndo->Undo(); }
    void ShowRevealClick(TRevealMode Mode);
    void tbiCenterHorzClick();
    void tbiCenterVertClick();
    void tbiAlignHorzCenterClick();
    void tbiAlignVertCenterClick();
    void tbiMatchHorzSizeClick();
    void tbiMatchVertSizeClick();
    void popDesignerPopup();

    // ---- Events ----
    std::function<void(QWidget *Added, QWidget *Object)> OnObjectsChanged;
    std::function<void(QWidget *Object)> OnEditObject;
    std::function<void()> OnDesignForClick;
    std::function<void(int Link)> OnButtonActivated;
    // A snapshot was put back: its description and data.
    std::function<void(const QString &Description, const QString &Data)> OnUndone;
    // The centre-lock tip is due (an object snapped back from more than 10 pixels).
    std::function<void()> OnCentreLockTip;
    // "DVD Menu Button Style...": the owner runs the menu's button style dialog over the parent.
    std::function<void(QWidget *Parent)> OnButtonStyleCommand;
    // The sound of an undo with nothing to undo; unset, the system's beep.
    std::function<void()> OnBeep;

    // Takes a page object's events (and, in preview, its pointer moves).
    void Watch(QWidget *Object);

    // The page's reveal effect is on: the right-click menu offers the objects' reveal modes.
    void SetRevealEffectEnabled(bool Value) { FRevealEnabled = Value; }
    [[nodiscard]] bool IsRevealEffectEnabled() const { return FRevealEnabled; }

    [[nodiscard]] bool InteractionFlag() const { return FInteraction; }
    [[nodiscard]] TPoint DoubleClickPoint() const { return FDoubleClickPoint; }

protected:
    void paintEvent(QPaintEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void mouseDoubleClickEvent(QMouseEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void PaintBackground(QPainter &Painter);
    void SetupDesigner(int GridStep);
    void SetupMenu();
    void Place(TPageObjectControl *Object, bool NoSelect);
    void AlignWithUndo(const QString &Caption, TAlignMode Horizontal, TAlignMode Vertical);
    void DesignerKeyDown(int &Key, Qt::KeyboardModifiers Modifiers);
    void DesignerKeyUp(int &Key, Qt::KeyboardModifiers Modifiers);
    std::vector<TPageObjectControl *> SelectedObjects() const;

    TFormDesigner *FDesigner = nullptr;
    QMenu *FPopup = nullptr;
    TQStaticText *FLink = nullptr;
    std::unique_ptr<TUndoWithIni> FUndo;
    // Without a store of the owner's, snapshots go through a page of the frame's own.
    std::unique_ptr<TPageSurface> FOwnPage;
    std::unique_ptr<TPageSnapshotStore> FOwnSnapshot;

    QString FBackgroundFile;
    bool FShowTexture = false;
    bool FImageTextPage = false;
    TRect FPageRect;
    TRect FPictureRect;
    QSize FPhotoSize;
    QImage FBackgroundBitmap;
    QString FBackgroundKey;
    QImage FGradient;
    QString FGradientKey;
    int FBackgroundLoads = 0;

    TCascadePlacement FCascade;
    TPoint FDoubleClickPoint{-1, -1};
    bool FRevealEnabled = false;
    bool FInteraction = false;
    bool FUndoing = false;
    bool FShowLabelPositions = false;
};

} // namespace vtl
