/*
 * Runs a modal window for designing a title page, a photo's text page or a DVD menu. The page
 * exists twice: the edit frame holds the objects the user moves, and the document holds the
 * surface that is loaded, styled, checked and saved; FrameToDocument and DocumentToFrame carry it
 * across. Code that reads the surface must first copy the frame down, and code that changes the
 * surface must copy it back. The constructor builds the widgets once, then an entry method sets
 * the mode, loads or starts a page, runs the dialog and writes the files after OK. Commands that
 * change the page save an undo step first, so a new command has to do the same.
 */
#include "dialogs/TitlePageEditor.h"

#include "dialogs/DVDMenuButtonStyleDialog.h"
#include "dialogs/ImageObjectDialogs.h"
#include "dialogs/PageBackgroundDialog.h"
#include "dialogs/RevealEffectDialog.h"
#include "dialogs/ShapeObjectDialog.h"
#include "dialogs/StyleTemplateItems.h"
#include "dialogs/TextObjectDialog.h"
#include "editor/MailAndHelp.h"
#include "model/Globals.h"
#include "model/ProgramRole.h"
#include "output/OutputFormats.h"
#include "output/widgets/CropRatioMenu.h"
#include "pages/PageImageLoading.h"
#include "pages/PageRenderer.h"
#include "pages/PageServices.h"
#include "pages/ShapeStyle.h"
#include "pages/TemplateTools.h"
#include "pages/widgets/PageEditFrame.h"
#include "pages/widgets/PageFrameSurface.h"
#include "platform/Dialogs.h"
#include "render/MotionEffectGlobals.h"
#include "render/widgets/OpenImageDialog.h"
#include "utility/FileRoutine.h"
#include "utility/ImageRoutine.h"
#include "utility/Routine.h"
#include "utility/SystemRoutine.h"
#include "utility/widgets/ColorComboBox.h"
#include "utility/widgets/ComboDropList.h"
#include "utility/widgets/DialogUtils.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTemporaryFile>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace vtl {

namespace {

// The room the page's holder keeps at the least when the window is fitted to a small screen.
constexpr int LeastPageRoom = 120;

// Holds the page at its own size: it asks for the whole page and gives up room only when the window
// must be smaller (a page as large as the screen), then scrolls.
class TPageScroller : public QScrollArea
{
public:
    explicit TPageScroller(QWidget *parent)
        : QScrollArea(parent)
    {
        setObjectName(QStringLiteral("sbxPage"));
        setFrameShape(QFrame::NoFrame);
        // Lets the scroll area stretch the page's holder to fill a larger window. The holder's
        // layout then has spare room in which to centre a page smaller than the editing area.
        setWidgetResizable(true);
        setFocusPolicy(Qt::NoFocus); // the keys stay with the page
    }
    [[nodiscard]] QSize sizeHint() const override
    {
        const QWidget *page = widget();
        // Takes the larger of the two hints for width and height separately: a minimum of 720 by
        // 480 and a preferred size of 700 by 500 ask for 720 by 500. With no page set there is
        // nothing to measure, so the scroll area's own hint is used.
        return page ? page->minimumSizeHint().expandedTo(page->sizeHint()) : QScrollArea::sizeHint();
    }
    // This lower bound is what lets the window become smaller than the page. Asking for the page's
    // own size here would push the bottom row off a small screen.
    [[nodiscard]] QSize minimumSizeHint() const override { return QSize(LeastPageRoom, LeastPageRoom); }
};

} // namespace

namespace {

// The player carries the page editor without its object property dialogs (asking for one reports that
// the user cancelled, so nothing is added and nothing changes) and without style templates.
bool WithoutPropertyDialogs()
{
    // The commands ask here at different moments. Clip art, image, background, button style and
    // property editing return before they touch the page, while AddText and AddShape have already
    // created their object and must take it out again when the answer is true.
    return IsPlayerRole();
}

const QUrl MoreTemplatesAddress(QStringLiteral("https://www.vantelo.org/templates"));
const QString NoButtonMessage = QStringLiteral(
    "You have not added a button to your DVD menu.  Buttons allow you to select a slideshow to play.  "
    "Click \"Add Button\" to put a button on your DVD menu.");

QFont DefaultTextFont(const TPageDefaultFont &f)
{
    // An empty name falls back to Arial, and a size of zero or less to 32 points, because QFont
    // accepts only positive point sizes. A stored size of -1, which Qt reports for a font set in
    // pixels, therefore also becomes 32.
    QFont font(f.Name.isEmpty() ? QStringLiteral("Arial") : f.Name);
    font.setPointSize(f.Size > 0 ? f.Size : 32);
    font.setBold(f.Style.testFlag(fsBold));
    font.setItalic(f.Style.testFlag(fsItalic));
    font.setUnderline(f.Style.testFlag(fsUnderline));
    return font;
}

// The context with the editor keeping the default style template the page reports as the user's.
TPageEditorContext KeepingDefaultTemplate(TPageEditorContext context)
{
    // Replaces whatever callback the caller had put in the context. The context was passed by
    // value, so the caller's own copy keeps its callback.
    context.DefaultTemplateChanged = [](const QString &name) { AppSettings().DefaultTemplate = name; };
    return context;
}

} // namespace

// The order of the calls matters. BuildWindow creates the frame, the style box and the format menu
// that the later steps use without checking for null, FillStyleTemplates needs the style box, and
// UpdateObjectCommands needs the toolbar actions.
TdlgTitlePageEditor::TdlgTitlePageEditor(TPageEditorContext context, TPageEditorHooks hooks, QWidget *parent)
    : QDialog(parent)
    , FDocument(
          std::make_unique<TTitlePageDocument>(KeepingDefaultTemplate(std::move(context)), MessageBoxHost()))
    , FHooks(std::move(hooks))
{
    setObjectName(QStringLiteral("dlgTitlePageEditor"));
    setWindowTitle(QStringLiteral("Title Page Editor"));
    BuildWindow();
    FillStyleTemplates();
    FPal = BurnDefaultsArePAL();
    // The first argument says that there is no page yet, so nothing is saved to a working copy and
    // nothing is read back; the frame and the document just receive their size.
    SetDesignFormat(true, AppSettings().OptimizeOutputForFormat, true, FPal);
    SetEditorMode(TPageEditorMode::TitleFrame);
    UpdateObjectCommands();
}

TdlgTitlePageEditor::~TdlgTitlePageEditor()
{
    // The frame outlives this part of the dialog; its last events find no editor.
    FFrame->OnObjectsChanged = nullptr;
    // The handlers set in BuildWindow capture this dialog, so each must be emptied before its
    // members go. A new frame callback that captures the dialog belongs in this list as well.
    FFrame->OnEditObject = nullptr;
    FFrame->OnButtonActivated = nullptr;
    FFrame->OnUndone = nullptr;
    // The frame holds a plain pointer to the snapshot store, which this dialog owns as a member.
    // Members are destroyed before the base class deletes the child widgets, so the frame would
    // otherwise keep a dangling pointer for a while.
    FFrame->SnapshotStore = nullptr;
    FFrame->OnDesignForClick = nullptr;
    FFrame->OnButtonStyleCommand = nullptr;
}

// Creates the toolbar row, the scrolled page and the bottom row, and connects them. It also fills
// popSettings, whose items SetDesignFormat walks, so it has to run before the first call of that
// method.
void TdlgTitlePageEditor::BuildWindow()
{
    auto *layout = new QVBoxLayout(this);
    tbrMain = new QToolBar(this);
    tbrMain->setObjectName(QStringLiteral("tbrMain"));
    tbrMain->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Takes the action pointer by reference, so the call both creates the action and stores it in
    // the member passed in. The connection uses the dialog as its context and ends when the dialog
    // is destroyed.
    auto add = [this](QAction *&action, const char *name, const QString &caption, auto handler) {
        action = tbrMain->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, handler);
    };
    add(tbiAddText, "tbiAddText", QStringLiteral("Add Text"), [this] { AddText(false); });
    add(tbiAddButton, "tbiAddButton", QStringLiteral("Add Button"), [this] { AddText(true); });
    add(tbiAddShape, "tbiAddShape", QStringLiteral("Add Shape"), [this] { AddShape(); });
    add(tbiAddClipArt, "tbiAddClipArt", QStringLiteral("Add Clip Art"), [this] { AddClipArt(); });
    add(tbiAddImage, "tbiAddImage", QStringLiteral("From My Computer..."), [this] { AddImage(); });
    add(tbiProperties, "tbiProperties", QStringLiteral("Properties"), [this] { EditProperties(); });
    add(tbiRemove, "tbiRemove", QStringLiteral("Remove"), [this] { RemoveObjects(); });
    add(tbiCenter, "tbiCenter", QStringLiteral("Center"), [this] { FFrame->tbiCenterHorzClick(); });
    popCenter = new QMenu(this);
    popCenter->setObjectName(QStringLiteral("popCenter"));
    add(tbiBackground, "tbiBackground", QStringLiteral("Background"), [this] { EditBackground(); });
    add(tbiHelp, "tbiHelp", QStringLiteral("Help"), [] {
        if (!WithoutPropertyDialogs())
            ShowHelpTopic(QStringLiteral("index19.htm"), MessageBoxHost());
    });
    BuildCenterMenu();
    lblStyle = new QLabel(QStringLiteral(" Style:  "), this);
    cmbStyleTemplate = new TComboDropList(this);
    cmbStyleTemplate->setObjectName(QStringLiteral("cmbStyleTemplate"));
    lnkGetMoreTemplates = new QLabel(QStringLiteral("<a href=\"more\">Get More Templates</a>"), this);
    lnkGetMoreTemplates->setObjectName(QStringLiteral("lnkGetMoreTemplates"));
    // The label does not open links by itself, so the "more" in its markup is just a token that
    // makes the text clickable. The real address is supplied by this handler.
    connect(lnkGetMoreTemplates, &QLabel::linkActivated, this,
            [] { (void)DesktopLauncher().OpenUrl(MoreTemplatesAddress); });
    auto *top = new QHBoxLayout;
    top->addWidget(tbrMain, 1);
    top->addWidget(lnkGetMoreTemplates);
    top->addWidget(lblStyle);
    top->addWidget(cmbStyleTemplate);
    layout->addLayout(top);

    // The page is shown whole where the screen has room for it, and scrolled where it has not: a page
    // as large as the screen never pushes the window's buttons off it.
    auto *scroller = new TPageScroller(this);
    pnlImageEditor = new QWidget(scroller);
    pnlImageEditor->setObjectName(QStringLiteral("pnlImageEditor"));
    auto *holder = new QHBoxLayout(pnlImageEditor);
    holder->setContentsMargins(0, 0, 0, 0);
    FFrame = new TfrmTitlePageEditor_EditFrame(pnlImageEditor, AppSettings().SnapDesignerToGrid);
    // The store gets a function instead of a reference, so each call yields the surface the
    // document has at that moment.
    FSnapshots =
        std::make_unique<TPageFileSnapshot>([this]() -> TPageSurface & { return FDocument->Surface(); });
    FFrame->SnapshotStore = FSnapshots.get();
    holder->addWidget(FFrame, 0, Qt::AlignCenter);
    // The holder's layout is complete before the scroll area takes the widget, as QScrollArea
    // expects; a layout added afterwards would not be shown properly. The scroll area owns the
    // holder from here on.
    scroller->setWidget(pnlImageEditor);
    layout->addWidget(scroller, 1);
    FFrame->ProjectBackgroundColor = FHooks.ProjectBackgroundColor;
    FFrame->Undo().SetEnabled(FHooks.UndoEnabled);
    // Around a page smaller than the editing area lies the project's background, as in the show.
    QPalette around = pnlImageEditor->palette();
    around.setColor(QPalette::Window, ColorToQColor(FHooks.ProjectBackgroundColor));
    pnlImageEditor->setPalette(around);
    // The palette colour set above becomes visible only on a widget that paints its own
    // background.
    pnlImageEditor->setAutoFillBackground(true);
    FFrame->OnCentreLockTip = FHooks.CentreLockTip;
    FFrame->OnObjectsChanged = [this](QWidget *, QWidget *) {
        // Picking an object ends the style box's claim on the keyboard, so the next key goes
        // through OnAllowKeyboard to the designer instead of switching the template.
        FStyleBoxTakesKeys = false;
        UpdateObjectCommands();
    };
    // The frame passes itself to mean the page as a whole, which opens the background dialog. The
    // visibility of the toolbar command decides whether that is allowed: it is hidden for photo
    // text and in preview. Something that is no page object becomes null in the cast, and
    // EditObject ignores null.
    FFrame->OnEditObject = [this](QWidget *object) {
        if (object == FFrame) {
            if (tbiBackground->isVisible())
                EditBackground();
            return;
        }
        EditObject(dynamic_cast<TPageObjectControl *>(object));
    };
    FFrame->OnButtonActivated = [this](int link) { ButtonActivated(link); };
    FFrame->OnButtonStyleCommand = [this](QWidget *parent) { RunButtonStyleDialog(parent); };
    // Undoing a change of style brings the earlier template back by name.
    FFrame->OnUndone = [this](const QString &description, const QString &data) {
        // The text must match the description ChangeStyleTemplate gives to SaveUndo, since it is
        // the only sign that the undone step was a change of style. Other steps carry no template
        // and need nothing more here.
        if (description != QStringLiteral("Change Style"))
            return;
        // After a change from template A to B, the data holds A. The box is set to A without
        // starting a new style change, the objects the undo restored go down to the document, A is
        // applied to them and the result comes back to the frame. Copying down first matters,
        // because the surface still holds the page as it was under B.
        SelectStyleTemplate(data);
        FrameToDocument();
        AppSettings().DefaultTemplate = data;
        ApplyStyleTemplateTold(data.isEmpty() ? NoTemplateName : data);
        DocumentToFrame();
    };
    popSettings = new QMenu(this);
    popSettings->setObjectName(QStringLiteral("popSettings"));
    QAction *noneItem = popSettings->addAction(QStringLiteral("None"));
    QAction *separator = popSettings->addSeparator();
    AddCropRatioMenuItems(popSettings, separator, noneItem, [this](QAction *item) {
        const TOutputFormat format = CropRatioItemFormat(item);
        AppSettings().OptimizeOutputForFormat = format;
        item->setChecked(true);
        // The size changes first, since the template's background is then applied to a page of the
        // new shape. The frame must go down to the document before that call and come back after
        // it. If the background fails, the error is told and the new format stays chosen.
        SetDesignFormat(false, format, true, FPal);
        try {
            FrameToDocument();
            FDocument->ApplyTemplateBackground(cmbStyleTemplate->Text(), true, TemplateTextureSize());
            DocumentToFrame();
        } catch (const std::exception &e) {
            MessageDlg(QString::fromUtf8(e.what()), TMsgDlgType::mtError, mbOK);
        }
    });
    FFrame->OnDesignForClick = [this] {
        // Opens the menu with its corner at the lower left of the link: for a link 16 pixels high,
        // the menu starts 16 pixels below the link's top edge.
        popSettings->popup(
            FFrame->lnkAspectRatio().mapToGlobal(QPoint(0, FFrame->lnkAspectRatio().height())));
    };

    pnlBottom = new QWidget(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    pnlBottom->installEventFilter(this);
    auto *bottom = new QHBoxLayout(pnlBottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    chkUseRevealEffect = new QCheckBox(QStringLiteral("Use Reveal Effect"), this);
    chkUseRevealEffect->setObjectName(QStringLiteral("chkUseRevealEffect"));
    btnRevealSettings = new QPushButton(QStringLiteral("Settings..."), this);
    btnRevealSettings->setObjectName(QStringLiteral("btnRevealSettings"));
    // Matches the unticked box above. The toggled signal fires only on a change, so it would not
    // set this first state.
    btnRevealSettings->setEnabled(false);
    // Keeps the settings button, the document and the frame in step. It also runs when
    // SetRevealEffect changes the tick from code, not just on a click.
    connect(chkUseRevealEffect, &QCheckBox::toggled, this, [this](bool on) {
        btnRevealSettings->setEnabled(on);
        FDocument->Reveal.Enabled = on;
        FFrame->SetRevealEffectEnabled(on);
    });
    connect(btnRevealSettings, &QPushButton::clicked, this, [this] {
        if (!WithoutPropertyDialogs())
            (void)EditRevealEffect(this);
    });
    bottom->addWidget(chkUseRevealEffect);
    bottom->addWidget(btnRevealSettings);
    bottom->addStretch();
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    btnDevelop = new QPushButton(QStringLiteral("Develop"), this);
    btnDevelop->setObjectName(QStringLiteral("btnDevelop"));
    // Stays hidden until eventFilter sees a click with Ctrl held on one of the bottom panels.
    btnDevelop->hide();
    pnlOK = new QWidget(pnlBottom);
    pnlOK->setObjectName(QStringLiteral("pnlOK"));
    pnlOK->installEventFilter(this);
    auto *okRow = new QHBoxLayout(pnlOK);
    okRow->setContentsMargins(0, 0, 0, 0);
    okRow->addWidget(btnDevelop);
    okRow->addWidget(btnOK);
    okRow->addWidget(btnCancel);
    bottom->addWidget(pnlOK);
    layout->addWidget(pnlBottom);
    BuildDeveloperMenu();
    connect(cmbStyleTemplate, &QLineEdit::textChanged, this, [this](const QString &name) {
        // Two cases must not apply a template: the list being filled or selected from code, which
        // FFillingTemplates marks, and the box not being on screen, as before the dialog is shown
        // or in another mode. Without the flag, selecting the default template would restyle the
        // page and add an undo step.
        if (!FFillingTemplates && cmbStyleTemplate->isVisible())
            ChangeStyleTemplate(name);
    });
    // The style box takes keys only once it was entered or dropped down since the object selection last
    // changed; until then they go to the design surface.
    cmbStyleTemplate->installEventFilter(this);
    connect(cmbStyleTemplate, &TComboDropList::OnShowDropList, this, [this] { FStyleBoxTakesKeys = true; });
    // A key the box may not have is passed on to the designer, so moving or deleting objects by
    // keyboard goes on working while the box has the focus. The callback brings just the key, so
    // the modifiers are read from the application.
    cmbStyleTemplate->OnAllowKeyboard = [this](TComboDropList *, int key, bool &allow) {
        allow = FStyleBoxTakesKeys;
        TFormDesigner &designer = FFrame->FormDesigner1();
        if (!allow && designer.Events.OnKeyDown)
            designer.Events.OnKeyDown(key, QGuiApplication::keyboardModifiers());
    };
}

// Lists the entry for no template first and then the template files sorted by name. A folder with
// Sky.kvg and Beach.kvg gives that entry, Beach and Sky; only the last suffix is cut, so
// My.Style.kvg appears as My.Style. In the player role the list stays empty.
void TdlgTitlePageEditor::FillStyleTemplates()
{
    FFillingTemplates = true;
    QStringList names;
    if (!WithoutPropertyDialogs()) {
        names << NoTemplateName;
        const QDir dir(FDocument->Context().TemplatesFolder);
        for (const QFileInfo &info : dir.entryInfoList({QStringLiteral("*.kvg")}, QDir::Files, QDir::Name))
            names << info.completeBaseName();
    }
    SetUpStyleTemplateList(*cmbStyleTemplate, names, FDocument->Context().TemplatesFolder);
    // Cleared before the selection is made, because SelectStyleTemplate sets and clears the same
    // flag on its own.
    FFillingTemplates = false;
    SelectStyleTemplate(AppSettings().DefaultTemplate);
}

void TdlgTitlePageEditor::SelectStyleTemplate(const QString &name)
{
    FFillingTemplates = true;
    const QStringList &names = cmbStyleTemplate->Items();
    // A name that is no longer in the list, such as a deleted template, selects the first entry.
    // With an empty list value(0) gives an empty text instead of reading past the end.
    cmbStyleTemplate->SetText(names.contains(name) ? name : names.value(0));
    // The flag does not nest: it is false after this call whatever it was before. A caller that is
    // itself filling the list must do that work before it calls this method.
    FFillingTemplates = false;
}

// Fills the menu behind the Center button. The first three items work on the selection against the
// frame, and the last four relate the selected objects to each other.
void TdlgTitlePageEditor::BuildCenterMenu()
{
    auto item = [this](const char *name, const QString &caption, auto handler) {
        QAction *a = popCenter->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    item("pitCenterHorz", QStringLiteral("Center Horizontally in Frame"),
         [this] { FFrame->tbiCenterHorzClick(); });
    item("pitCenterVert", QStringLiteral("Center Vertically in Frame"),
         [this] { FFrame->tbiCenterVertClick(); });
    item("pitCenterBoth", QStringLiteral("Center Horizontally and Vertically"), [this] {
        FFrame->tbiCenterHorzClick();
        FFrame->tbiCenterVertClick();
    });
    popCenter->addSeparator();
    const QList<QAction *> several = {item("pitAlignHorz", QStringLiteral("Align Items Horizontally"),
                                           [this] { FFrame->tbiAlignHorzCenterClick(); }),
                                      item("pitAlignVert", QStringLiteral("Align Items Vertically"),
                                           [this] { FFrame->tbiAlignVertCenterClick(); }),
                                      item("pitMatchHorz",
                                           QStringLiteral("Match Horizontal Size and Position"),
                                           [this] { FFrame->tbiMatchHorzSizeClick(); }),
                                      item("pitMatchVert", QStringLiteral("Match Vertical Size and Position"),
                                           [this] { FFrame->tbiMatchVertSizeClick(); })};
    // The selection can change at any time, so the state is worked out each time the menu opens.
    // Aligning or matching needs a second object: with one selected the four items are grey, with
    // two they are enabled.
    connect(popCenter, &QMenu::aboutToShow, this, [this, several] {
        const bool many = FFrame->FormDesigner1().ControlCount() > 1;
        for (QAction *a : several)
            a->setEnabled(many);
    });
    tbiCenter->setMenu(popCenter);
    // Splits the button in two: its face centres horizontally at once and its arrow opens the
    // menu. The cast guards against the toolbar using another kind of widget for the action.
    if (auto *button = qobject_cast<QToolButton *>(tbrMain->widgetForAction(tbiCenter)))
        button->setPopupMode(QToolButton::MenuButtonPopup);
}

// ---- Developer tools ----

void TdlgTitlePageEditor::BuildDeveloperMenu()
{
    popDebug = new QMenu(this);
    popDebug->setObjectName(QStringLiteral("popDebug"));
    const QString filter = QStringLiteral("Template File|*.kvg|All Files|*");
    // The filter is captured by value, and the slots below hold copies of the load and save
    // functions, because they run long after this method has returned.
    auto load = [this, filter](bool alternate) {
        QString file;
        ShowOpenDialog(QStringLiteral("Select a Template File"), filter, QString(), file, QString());
        if (file.isEmpty())
            return;
        FDeveloperFile = file;
        FDocument->Surface().AlternateLayoutMode = alternate;
        // Placeholder texts stand in for the names and the heading, so a template opened for
        // authoring does not pick up the titles of a real show. The options keep a pointer to this
        // list, which must live until the load is over.
        QStringList names(6, QStringLiteral("%Slideshow%"));
        TPageReadOptions options;
        options.Entries = &names;
        options.Heading = QStringLiteral("%Heading%");
        options.UseAlternateGeometry = alternate;
        options.ReadMode = TPageReadMode::ApplyTemplate;
        options.LoadKind = TPageLoadKind::Interactive;
        options.DesignerActive = FDocument->DesignerActive;
        FDocument->Surface().Clear();
        // The surface was emptied just before, so a failed load does not bring the old page back.
        // The frame is refreshed in either case and shows what the surface holds by then.
        if (const TResult<TPageFileFacts> loaded =
                LoadPageFile(FDocument->Surface(), file, options, FDocument->Questions());
            !loaded)
            MessageDlg(loaded.Error(), TMsgDlgType::mtError, mbOK);
        DocumentToFrame();
    };
    // Writes the page in the full layout, the alternate one or both. With both flags set, the same
    // file is written twice, the full layout first and the alternate one second. The chooser
    // starts from the file loaded last.
    auto save = [this, filter](bool normal, bool alternate) {
        QString file;
        ShowSaveDialog(QString(), filter, true, file, QString(), FDeveloperFile, QString());
        if (file.isEmpty())
            return;
        // The ending is added only to a name without one: "menu" becomes "menu.kvg", while
        // "menu.v2" already has a suffix and stays as typed.
        if (QFileInfo(file).suffix().isEmpty())
            file += QStringLiteral(".kvg");
        try {
            FrameToDocument();
            if (normal)
                SavePageFile(FDocument->Surface(), file, false);
            if (alternate)
                SavePageFile(FDocument->Surface(), file, true);
        } catch (const std::exception &e) {
            MessageDlg(QString::fromUtf8(e.what()), TMsgDlgType::mtError, mbOK);
        }
    };
    connect(popDebug->addAction(QStringLiteral("Load (Full - 16:9)")), &QAction::triggered, this,
            [load] { load(false); });
    connect(popDebug->addAction(QStringLiteral("Load (Alternate - 4:3)")), &QAction::triggered, this,
            [load] { load(true); });
    connect(popDebug->addAction(QStringLiteral("Save (Full - 16:9)")), &QAction::triggered, this,
            [save] { save(true, false); });
    connect(popDebug->addAction(QStringLiteral("Save (Alternate - 4:3)")), &QAction::triggered, this,
            [save] { save(false, true); });
    connect(popDebug->addAction(QStringLiteral("Save (All)")), &QAction::triggered, this,
            [save] { save(true, true); });
    popDebug->addSeparator();
    auto *crops = new QActionGroup(popDebug);
    const QStringList cropNames = {QStringLiteral("Crop from Left"), QStringLiteral("Center and Crop"),
                                   QStringLiteral("Crop from Right"), QStringLiteral("None")};
    // The position in the list is also the number cast to TAlternateLayout, so "Crop from Left" is
    // 0 and "None" is 3. The texts must keep the order of that type's values; a new entry in the
    // middle would shift the meaning of those after it.
    for (int tag = 0; tag < cropNames.size(); ++tag) {
        QAction *a = popDebug->addAction(QStringLiteral("Background for Alternate: ") + cropNames.at(tag));
        a->setCheckable(true);
        a->setActionGroup(crops);
        a->setData(tag);
        a->setObjectName(QStringLiteral("pitAlternateBackground%1").arg(tag));
        // The alternate layout a template is authored for: its free bands show hatched, an alternate
        // save writes it, and the template's background texture is cropped by it.
        connect(a, &QAction::triggered, this,
                [this, tag] { FFrame->SetAlternateLayout(static_cast<TAlternateLayout>(tag)); });
    }
    popDebug->addSeparator();
    QAction *snap = popDebug->addAction(QStringLiteral("Snap to Grid"));
    snap->setCheckable(true);
    // A step above 1 counts as switched on and goes to 0. Otherwise the grid takes the program's
    // setting, but at least 8: a setting of 5 gives 8 and one of 12 gives 12.
    connect(snap, &QAction::triggered, this, [this] {
        (void)FFrame->SetGridStep(FFrame->GetGridStep() > 1 ? 0
                                                            : std::max(8, AppSettings().SnapDesignerToGrid));
    });
    QAction *positions = popDebug->addAction(QStringLiteral("Show Label Position"));
    positions->setObjectName(QStringLiteral("pitShowLabelPosition"));
    positions->setCheckable(true);
    connect(positions, &QAction::triggered, this,
            [this] { FFrame->SetShowLabelPositions(!FFrame->ShowLabelPositions()); });
    QAction *previews = popDebug->addAction(QStringLiteral("Create Previews of All Templates"));
    previews->setObjectName(QStringLiteral("pitCreatePreviews"));
    connect(previews, &QAction::triggered, this, [this] { CreateTemplatePreviews(); });
    // The ticks are read from the frame each time the menu opens, so they follow changes made
    // elsewhere. Setting a tick from code does not emit triggered, so none of the handlers above
    // run here.
    connect(popDebug, &QMenu::aboutToShow, this, [this, snap, positions, crops] {
        snap->setChecked(FFrame->GetGridStep() > 1);
        positions->setChecked(FFrame->ShowLabelPositions());
        for (QAction *a : crops->actions())
            a->setChecked(a->data().toInt() == static_cast<int>(FFrame->AlternateLayout));
    });
    popDebug->addSeparator();
    pitFixFonts = popDebug->addAction(QStringLiteral("Fix Fonts in DVD Menu Template Folder"));
    pitFixFonts->setObjectName(QStringLiteral("pitFixFonts"));
    connect(pitFixFonts, &QAction::triggered, this, [this] { RunOnPageFolder(false); });
    pitConvertFolder = popDebug->addAction(QStringLiteral("Convert DVD Menu Folder to Templates"));
    pitConvertFolder->setObjectName(QStringLiteral("pitConvertFolder"));
    pitConvertFolder->setVisible(false);
    connect(pitConvertFolder, &QAction::triggered, this, [this] { RunOnPageFolder(true); });
    // The size hints stay switched on after the menu closes, for the rest of this dialog's life.
    connect(btnDevelop, &QPushButton::clicked, this, [this] {
        // Template work wants the positions and sizes while dragging.
        FFrame->FormDesigner1().Options.ShowMoveSizeHint = true;
        popDebug->popup(btnDevelop->mapToGlobal(QPoint(0, btnDevelop->height())));
    });
}

// Works through the page files directly in the chosen folder, without entering its subfolders, and
// changes them in place. Only the conversion asks for confirmation first. A file that fails is
// reported and the loop goes on, so a run can end with some files changed and others not.
void TdlgTitlePageEditor::RunOnPageFolder(bool convert)
{
    QString folder;
    BrowseForFolder(
        convert
            ? QStringLiteral("Specify a DVD Menus Folder to CONVERT TO TEMPLATES (WARNING: DVD MENUS WILL BE "
                             "OVERWRITTEN!)")
            : QStringLiteral("Specify DVD Menus Folder to FIX FONTS"),
        QString(), QString(), folder, true);
    // The folder stays empty when the browsing was cancelled.
    if (folder.isEmpty())
        return;
    if (convert &&
        MessageDlg(QStringLiteral(
                       "OVERWRITE WARNING!!!\r\n\r\nAll files in the specified folder will be converted to "
                       "regular title page templates!  Do not do this with Vantelo' DVD menu folder!!!  "
                       "Make a copy of your DVD menu folder to do this.\r\n\r\nAre you sure you want to "
                       "continue?"),
                   TMsgDlgType::mtWarning, mbYes | mbNo) != mrYes)
        return;
    for (const QFileInfo &info : QDir(folder).entryInfoList({QStringLiteral("*.kvg")}, QDir::Files)) {
        const bool ok = convert ? ConvertMenuToTemplate(info.absoluteFilePath())
                                : FixMenuButtonFonts(info.absoluteFilePath());
        if (!ok) {
            QApplication::beep();
            MessageDlg(TemplateToolErrorText, TMsgDlgType::mtInformation, mbOK);
        }
    }
}

bool TdlgTitlePageEditor::eventFilter(QObject *watched, QEvent *event)
{
    // Entering the box counts, the focus coming back to it does not: when the window was left for a
    // dialog, a menu or another program with the box focused, the keys stay with the page on return.
    if (watched == cmbStyleTemplate &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Switching to another program and back leaves and enters the box with a window reason
        // both times, so FStyleBoxTakesKeys keeps its value. A click in the box or a Tab into it
        // has another reason and gives it the keys.
        const bool windowChange = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
        if (event->type() == QEvent::FocusOut) {
            FStyleBoxLeftWithWindow = windowChange;
        } else {
            if (!(windowChange && FStyleBoxLeftWithWindow))
                FStyleBoxTakesKeys = true;
            // The mark serves a single return. Left set, it could make a later entry look like the
            // window coming back.
            FStyleBoxLeftWithWindow = false;
        }
    }
    // Ctrl and a click on the bottom panel or the OK panel show the developer tools without the font
    // fix; Shift too also the conversion.
    if ((watched == pnlBottom || watched == pnlOK) && event->type() == QEvent::MouseButtonPress) {
        const auto modifiers = static_cast<QMouseEvent *>(event)->modifiers();
        if (modifiers.testFlag(Qt::ControlModifier)) {
            btnDevelop->show();
            lnkGetMoreTemplates->hide();
            pitFixFonts->setVisible(false);
            pitConvertFolder->setVisible(modifiers.testFlag(Qt::ShiftModifier));
            // The click is used up here. The focus events above are merely watched and still go on
            // to the base class, so the box handles them as usual.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- Modes ----

void TdlgTitlePageEditor::SetEditorMode(TPageEditorMode mode)
{
    // The mode is stored before ApplyMode runs, because that method reads it from the document.
    FDocument->Mode = mode;
    FFrame->SetImageTextPage(mode == TPageEditorMode::PhotoText);
    ApplyMode();
}

// Shows the controls that fit the mode and hides the rest. A title page has the style box,
// Background and the reveal controls; photo text has just the reveal controls; a DVD menu has
// Background and Add Button. Preview hides all of these. It must run again after a change of
// either the mode or FPreview.
void TdlgTitlePageEditor::ApplyMode()
{
    const TPageEditorMode m = FDocument->Mode;
    const bool design = !FPreview;
    const bool title = m == TPageEditorMode::TitleFrame;
    lblStyle->setVisible(title && design);
    cmbStyleTemplate->setVisible(title && design);
    // When this file is present in the templates folder, the link for getting more templates is
    // not shown.
    const bool extra = QFileInfo::exists(
        QDir(FDocument->Context().TemplatesFolder).filePath(QStringLiteral("ExtraTemplates.txt")));
    lnkGetMoreTemplates->setVisible(title && design && !extra);
    tbiBackground->setVisible((title || m == TPageEditorMode::DVDMenu) && design);
    tbiAddButton->setVisible(m == TPageEditorMode::DVDMenu && design);
    const bool revealControls = m != TPageEditorMode::DVDMenu && design;
    FFrame->lnkAspectRatio().setVisible(revealControls);
    chkUseRevealEffect->setVisible(revealControls);
    btnRevealSettings->setVisible(revealControls);
}

// Switches between editing and trying the page out. DesignerActive is the opposite of preview and
// is later handed to the loaders, so preview has to be set before a page is loaded. With OK
// hidden, the remaining button just closes the window, hence its other caption.
void TdlgTitlePageEditor::SetPreviewMode(bool on)
{
    if (on == FPreview)
        return;
    FPreview = on;
    FDocument->DesignerActive = !on;
    FFrame->SetSurfacePreview(on);
    btnCancel->setText(on ? QStringLiteral("Close") : QStringLiteral("Cancel"));
    btnOK->setVisible(!on);
    tbrMain->setVisible(!on);
    ApplyMode();
}

// Buttons act only in preview. The exit link closes the dialog as rejected, and the other links
// beep, because no slideshow is played from here.
void TdlgTitlePageEditor::ButtonActivated(int link)
{
    if (!FPreview)
        return;
    if (link == LinkExit)
        done(QDialog::Rejected);
    else
        QApplication::beep();
}

// Gives the page the size of an output format and fits the window around it. The page is saved at
// its old size, the frame and the document are resized, and the copy is read back into the new
// size. If no copy could be saved, the objects are scaled in the frame instead.
void TdlgTitlePageEditor::SetDesignFormat(bool firstTime, TOutputFormat format, bool mayShrink, bool pal)
{
    try {
        // The page goes to a private working copy first; only a saved copy is read back.
        std::unique_ptr<QTemporaryFile> copy;
        // Taken before the resize below; the scaling without a copy needs it to work out its
        // factors.
        const QSize oldSize = FFrame->size();
        if (!firstTime)
            copy = SaveWorkingCopy(QStringLiteral("_kv_load_XXXXXX.kvg"));
        const bool saved = copy != nullptr;
        FFormat = format;
        FPal = pal;
        FFrame->lnkAspectRatio().SetCaption(QStringLiteral("Design for: ") +
                                            GetOutputFormatName(format, QStringLiteral("None")));
        // The items carry the format's code as their data, so ticking goes by number. Separators
        // cannot be ticked and are passed over.
        for (QAction *a : popSettings->actions())
            if (a->isCheckable())
                a->setChecked(a->data().toInt() == OutputFormatCode(format));
        QSize size;
        if (format == TOutputFormat::Screen)
            size = FHooks.ScreenSize;
        else
            GetOutputFormatFrameSize(FormatOrDVD(format), pal, size);
        // Half size when the screen has no room for the page with the window around it; a 1024-wide
        // design on a 1024-wide screen is shown whole.
        const QSize screen = FHooks.ScreenSize;
        if (mayShrink && !(screen.width() == 1024 && size.width() == 1024)) {
            // The difference between the outer and the inner size is the room the window's own
            // border and title take. Together with the toolbar and the bottom panel it tells
            // whether the page fits at full size.
            const QSize frame = frameGeometry().size() - geometry().size();
            const QSize needed(size.width() + frame.width(), size.height() + frame.height() +
                                                                 tbrMain->sizeHint().height() +
                                                                 pnlBottom->sizeHint().height());
            // Both sides are halved together to keep the shape: a 1280 by 720 page on a 1280 by
            // 720 screen has no room for the window around it and is shown at 640 by 360.
            if (screen.width() < needed.width() || screen.height() < needed.height())
                size = QSize(size.width() / 2, size.height() / 2);
        }
        FFrame->setFixedSize(size);
        // The document learns the new size before the copy is read back into it, and it must match
        // the size of the frame.
        FDocument->SetDesignSize(size);
        FFrame->PlaceDesignForLink();
        if (!firstTime) {
            if (saved) {
                QString error;
                (void)FDocument->LoadPage(copy->fileName(), &error);
                DocumentToFrame();
            } else if (oldSize.width() > 0 && oldSize.height() > 0) {
                // Without a saved copy the objects stay and only take the new size.
                const double fx = double(size.width()) / oldSize.width();
                // Scales the four edges and not the widths, so objects that touch go on touching.
                // Going from 720 to 360 wide gives a factor of 0.5, and a left edge at 101 becomes
                // 50, as fractions are cut off. The test above keeps a zero size from being
                // divided by.
                const double fy = double(size.height()) / oldSize.height();
                for (TPageObjectControl *o : FFrame->CollectPageObjects(false)) {
                    const TRect r = o->Bounds();
                    o->SetBounds({int(r.Left * fx), int(r.Top * fy), int(r.Right * fx), int(r.Bottom * fy)});
                }
            }
        }
        adjustSize();
        // Around a small page the window keeps room for its toolbar and style box, the page centred.
        int least = ScaleToScreenDPI(470);
        // Asks whether the box would be visible once the dialog is shown. The first call comes
        // from the constructor, where isVisible would still be false and the box's width would be
        // left out.
        if (cmbStyleTemplate->isVisibleTo(this))
            least += lblStyle->sizeHint().width() + cmbStyleTemplate->sizeHint().width();
        // Only a window narrower than the least width is changed. A least width of 470 also asks
        // for a height of at least 352, three quarters of it; a taller window keeps its height.
        if (width() < least)
            resize(least, std::max(height(), least * 3 / 4));
        FitFormToWorkArea(*this);
    } catch (const std::exception &e) {
        MessageDlg(QStringLiteral("Resize to optimize error: ") + QString::fromUtf8(e.what()),
                   TMsgDlgType::mtInformation, mbOK);
    }
}

// ---- Document ----

void TdlgTitlePageEditor::FrameToDocument()
{
    // Copies the user's current objects to the surface. Without this, saving, rendering, counting
    // buttons or applying a template would work on the page as it last was in the document.
    FrameToSurface(*FFrame, FDocument->Surface());
}

void TdlgTitlePageEditor::DocumentToFrame()
{
    // Shows the surface in the frame again. The selection may have changed with the objects, so
    // the toolbar is brought up to date afterwards.
    SurfaceToFrame(FDocument->Surface(), *FFrame);
    UpdateObjectCommands();
}

// Shows the document after the attempt whether or not it succeeded, so a page read in part can
// still be edited. The controls follow the mode the document has after the load. Callers that must
// tell a stop by the user from another failure ask LoadStopped as well.
bool TdlgTitlePageEditor::LoadPage(const QString &file, bool showErrors)
{
    QString error;
    const bool ok = FDocument->LoadPage(file, &error);
    if (!ok)
        ReportLoadFailure(error, showErrors);
    SetEditorMode(FDocument->Mode);
    SelectStyleTemplate(AppSettings().DefaultTemplate);
    DocumentToFrame();
    return ok;
}

void TdlgTitlePageEditor::ReportLoadFailure(const QString &error, bool showErrors)
{
    // The beep sounds even when no message follows, either because errors are not to be shown or
    // because there is no text.
    QApplication::beep();
    if (showErrors && !error.isEmpty())
        MessageDlg(error, TMsgDlgType::mtInformation, mbOK);
}

void TdlgTitlePageEditor::SavePage(const QString &file)
{
    FrameToDocument();
    FDocument->SavePage(file);
}

// Saves the page to a temporary file and returns null if the file cannot be created or written.
// The file is removed when the returned object is destroyed, so the caller must keep it until the
// page has been read back. The document has received the frame's objects even when the result is
// null.
std::unique_ptr<QTemporaryFile> TdlgTitlePageEditor::SaveWorkingCopy(const QString &pattern)
{
    const QString folder =
        AppSettings().TemporaryFolder.isEmpty() ? QDir::tempPath() : AppSettings().TemporaryFolder;
    auto copy = std::make_unique<QTemporaryFile>(QDir(folder).filePath(pattern));
    FrameToDocument();
    if (!copy->open())
        return nullptr;
    // Opening created the file and settled its unique name in place of the X letters. It is closed
    // again so that SavePage can write to it by name.
    copy->close();
    try {
        FDocument->SavePage(copy->fileName());
    } catch (const std::exception &) {
        return nullptr;
    }
    return copy;
}

void TdlgTitlePageEditor::WritePageImages(const QString &file)
{
    FrameToDocument();
    FDocument->WritePageImages(file);
}

TRevealSettings TdlgTitlePageEditor::GetRevealEffect() const
{
    TRevealSettings r = FDocument->Reveal;
    // The tick box decides whether the effect is on; the other values come from the document.
    r.Enabled = chkUseRevealEffect->isChecked();
    return r;
}

void TdlgTitlePageEditor::SetRevealEffect(const TRevealSettings &reveal)
{
    FDocument->Reveal = reveal;
    // The signal handler runs only if the tick changes. The next two lines therefore set the
    // button and the frame directly, which covers a new effect with the same tick as before.
    chkUseRevealEffect->setChecked(reveal.Enabled);
    btnRevealSettings->setEnabled(reveal.Enabled);
    FFrame->SetRevealEffectEnabled(reveal.Enabled);
}

bool TdlgTitlePageEditor::EditRevealEffect(QWidget *owner)
{
    TRevealDialogOptions options;
    options.DisplaySeconds = FHooks.DisplaySeconds ? FHooks.DisplaySeconds() : 5.0;
    options.Background = FHooks.ProjectBackgroundColor;
    // The dialog works on a copy, so Cancel leaves the document's effect as it was. Without a hook
    // for the display time, the preview assumes 5 seconds.
    TRevealSettings reveal = FDocument->Reveal;
    if (!RunRevealEffectDialog(owner, *FFrame, reveal, options))
        return false;
    SetRevealEffect(reveal);
    return true;
}

// ---- Entries ----

bool TdlgTitlePageEditor::EditTitleFrame(QString &pageFile, const QString &item,
                                         const QStringList *textChoices, bool show, TRevealSettings &reveal,
                                         const QString &title)
{
    // Opens an existing title page or starts a new one, and writes the page and its images if the
    // result is kept. The file name and the reveal settings passed in serve both as input and
    // output.
    SetEditorMode(TPageEditorMode::TitleFrame);
    FDocument->TextChoices = textChoices ? *textChoices : QStringList{title};
    // A name whose file is gone counts as no page: a new one is started and pageFile receives a
    // new name.
    const bool existing = !pageFile.isEmpty() && QFileInfo(pageFile).isFile();
    // A page the user chose not to open whole is left as it is.
    if (existing) {
        setWindowTitle(QStringLiteral("Edit Title Frame"));
        // Only a load the user stopped ends here. After another failure, which LoadPage has
        // reported, editing goes on with what could be read.
        if (!LoadPage(pageFile, true) && FDocument->LoadStopped())
            return false;
    } else {
        setWindowTitle(QStringLiteral("Create Title Frame"));
        FDocument->StartTitleFrame(item, title);
        // Filling the list ends by selecting the default template from the settings, which the
        // document may have changed through the callback in KeepingDefaultTemplate while it
        // started the page.
        FillStyleTemplates();
        DocumentToFrame();
    }
    SetRevealEffect(reveal);
    // Shown, the page's main text is selected.
    if (show)
        QMetaObject::invokeMethod(
            this, [this] { FFrame->SelectMainText(); }, Qt::QueuedConnection);
    // With show false the window does not open and the page is built and saved straight away.
    // Otherwise the queued call above runs once exec has started its event loop.
    const bool result = !show || exec() == QDialog::Accepted;
    if (!result)
        return false;
    try {
        // The old image files are removed before WritePageImages runs; done later, the removal
        // would take the new images of the same page with it. An empty name for a new page means
        // no file could be made and ends like a cancel.
        if (existing)
            DeletePageImageFiles(pageFile, false, FDocument->Context().WorkFolder);
        else
            pageFile = FDocument->UniqueWorkFileName(QStringLiteral("TitlePage.kvg"));
        if (pageFile.isEmpty())
            return false;
        SavePage(pageFile);
        WritePageImages(pageFile);
    } catch (const std::exception &e) {
        MessageDlg(QString::fromUtf8(e.what()), TMsgDlgType::mtError, mbOK);
        return false;
    }
    // The caller's settings change only after the page and its images were written; a cancel or an
    // error leaves them alone.
    reveal = GetRevealEffect();
    return true;
}

bool TdlgTitlePageEditor::EditImageText(const QString &photo, QString &pageFile, TRevealSettings &reveal,
                                        const QStringList *textChoices, const QString &text)
{
    // Follows the same path as EditTitleFrame, except that the window is shown each time, a
    // missing list of text choices keeps the ones already there, and a new page opens its text
    // dialog at once.
    SetEditorMode(TPageEditorMode::PhotoText);
    if (textChoices)
        FDocument->TextChoices = *textChoices;
    const bool existing = !pageFile.isEmpty() && QFileInfo(pageFile).isFile();
    bool openTextDialog = false;
    if (existing) {
        setWindowTitle(QStringLiteral("Edit Image Text"));
        if (!LoadPage(pageFile, true) && FDocument->LoadStopped())
            return false;
    } else {
        setWindowTitle(QStringLiteral("Add Text to Image"));
        FDocument->StartImageText(photo, text);
        SetEditorMode(TPageEditorMode::PhotoText);
        DocumentToFrame();
        openTextDialog = true;
    }
    SetRevealEffect(reveal);
    // Shown, the page's main text is selected, and a new page's text dialog opens on it.
    QMetaObject::invokeMethod(
        this,
        [this, openTextDialog] {
            // This runs from the event loop of exec, so the editor is already running when the
            // text dialog opens on top of it.
            FFrame->SelectMainText();
            // The text counts as being added, so cancelling its dialog removes it from the page,
            // while the editor itself stays open.
            if (TPageObjectControl *main = SingleSelection(); main && openTextDialog)
                EditLabel(main, true);
        },
        Qt::QueuedConnection);
    if (exec() != QDialog::Accepted)
        return false;
    try {
        if (existing)
            DeletePageImageFiles(pageFile, false, FDocument->Context().WorkFolder);
        else
            pageFile =
                FDocument->UniqueWorkFileName(QFileInfo(photo).completeBaseName() + QStringLiteral(".kvg"));
        // A new page is named after its photo: "beach.sunset.jpg" asks for "beach.sunset.kvg". An
        // empty answer means there is no file to write to.
        if (pageFile.isEmpty())
            return false;
        SavePage(pageFile);
        WritePageImages(pageFile);
    } catch (const std::exception &e) {
        MessageDlg(QString::fromUtf8(e.what()), TMsgDlgType::mtError, mbOK);
        return false;
    }
    reveal = GetRevealEffect();
    return true;
}

bool TdlgTitlePageEditor::EditMenuPage(TMenuPageRequest &request)
{
    // Collects what the page builder and the template loader both need, so the hidden build and
    // the interactive one start from the same values.
    TMenuPageBuild build;
    build.PageFile = request.PageFile;
    build.TemplateFile = request.TemplateFile;
    build.TVFormat = request.TVFormat;
    build.SlideshowCount = request.SlideshowCount;
    build.SlideshowFiles = request.SlideshowFiles;
    build.SlideshowEntries = request.SlideshowEntries;
    build.Heading = request.Heading;
    build.AlternateLayout = request.AlternateLayout;
    build.BackgroundPicture = request.BackgroundPicture;
    build.TemporaryFolder =
        AppSettings().TemporaryFolder.isEmpty() ? QDir::tempPath() : AppSettings().TemporaryFolder;
    // This mode makes the page file without opening the window. The request gets the new name only
    // if the build gave one.
    if (request.Mode == TMenuPageRequest::TMode::BuildPCMenu) {
        const QString file = BuildMenuPageHidden(FDocument->Context(), FDocument->Questions(), build);
        if (file.isEmpty())
            return false;
        request.PageFile = file;
        return true;
    }
    const bool preview = request.Mode == TMenuPageRequest::TMode::Preview;
    if (preview)
        SetPreviewMode(true);
    // The document knows that it holds a menu before SetDesignFormat saves and reads back its
    // page. The controls follow later through SetEditorMode.
    FDocument->Mode = TPageEditorMode::DVDMenu;
    QStringList entries = request.SlideshowEntries;
    // The prefix includes the colon and the space, so an entry starting with "-10: " is not taken
    // for it. If the caller already supplies the entry under its own title, that title stays and
    // none is added.
    if (!std::any_of(entries.begin(), entries.end(),
                     [](const QString &e) { return e.startsWith(QStringLiteral("-1: ")); }))
        entries << QStringLiteral("-1: Play All");
    if (!std::any_of(entries.begin(), entries.end(),
                     [](const QString &e) { return e.startsWith(QStringLiteral("-2: ")); }))
        entries << QStringLiteral("-2: Exit");
    FDocument->SlideshowEntries = entries;
    FDocument->TextChoices = QStringList{request.Heading};
    // Goes through the caller's entries and not the extended list, so the Play All and Exit added
    // above can be linked to but are not offered as texts.
    for (const QString &e : request.SlideshowEntries)
        FDocument->TextChoices << SlideshowEntryText(e);
    const bool wide = IsWidescreenFormat(request.TVFormat);
    SetDesignFormat(false, wide ? TOutputFormat::WidescreenDVD : TOutputFormat::DVD, true,
                    IsPALFormat(request.TVFormat));
    TPageSurface &s = FDocument->Surface();
    // Set after SetDesignFormat, so the working copy read back there cannot disturb these values,
    // and before the page or template is loaded.
    s.SlideshowCount = request.SlideshowCount;
    s.SlideshowFiles = request.SlideshowFiles;
    s.AlternateLayoutMode = request.AlternateLayout;
    SetEditorMode(TPageEditorMode::DVDMenu);
    const bool existing = !request.PageFile.isEmpty() && QFileInfo(request.PageFile).isFile();
    if (existing) {
        setWindowTitle(QStringLiteral("Edit DVD Menu"));
        if (!LoadPage(request.PageFile, true) && FDocument->LoadStopped())
            return false;
    } else {
        setWindowTitle(QStringLiteral("Create DVD Menu"));
        QString error;
        if (!LoadMenuTemplate(s, build, TPageLoadKind::Interactive, FDocument->DesignerActive,
                              FDocument->Questions(), &error)) {
            // Stopped at an object that could not be made: the menu is not opened half made.
            if (error.isEmpty())
                return false;
            // A template that cannot be read is told; the user goes on with what was read.
            ReportLoadFailure(error, true);
        }
        DocumentToFrame();
    }
    // Loading takes the mode from the document, so the menu's controls are set up once more for
    // the page now shown.
    SetEditorMode(TPageEditorMode::DVDMenu);
    if (preview) {
        setWindowTitle(QStringLiteral("Preview DVD Menu"));
        FFrame->HighlightButton(nullptr);
    }
    if (exec() != QDialog::Accepted)
        return false;
    // Leaves before the saving below, so a preview writes no page and no preview picture.
    if (preview)
        return true;
    try {
        // Worked on as a local copy. The request receives the name at the very end, so an error on
        // the way leaves its page file as it was.
        QString file = request.PageFile;
        if (existing)
            DeletePageImageFiles(file, false, FDocument->Context().WorkFolder);
        else
            file = CreateUniqueFile(
                QDir(request.NewPageFolder)
                    .filePath(QFileInfo(request.TemplateFile).completeBaseName() + QStringLiteral(".kvg")),
                QStringLiteral("("));
        if (file.isEmpty())
            return false;
        SavePage(file);
        // Derives the height from the display shape: at an aspect ratio of 1.7778, 133 divided by
        // it is 74.8, which rounds to 75. Other formats use a fixed 133 by 100.
        const int height =
            wide ? static_cast<int>(std::lround(133 / GetDVDDisplayAspectRatio(request.TVFormat))) : 100;
        TPageRenderer renderer(FDocument->Surface());
        TPageRenderOptions options;
        options.Width = 133;
        options.Height = height;
        options.Supersampling = 4;
        options.HighQuality = request.HighQuality;
        renderer.WriteToFile(GetPagePreviewFileName(file), options, 90);
        request.PageFile = file;
    } catch (const std::exception &e) {
        MessageDlg(QString::fromUtf8(e.what()), TMsgDlgType::mtError, mbOK);
        return false;
    }
    return true;
}

// ---- Commands ----

TPageObjectControl *TdlgTitlePageEditor::SingleSelection() const
{
    TFormDesigner &d = FFrame->FormDesigner1();
    // Returns null for no selection, for several objects, and for a selected control that is no
    // page object. Callers can thus treat null as "nothing to edit".
    if (d.ControlCount() != 1)
        return nullptr;
    return dynamic_cast<TPageObjectControl *>(d.Controls(0));
}

// Has to run after each change to the selection or the objects. Properties starts disabled and is
// enabled only for a single object: with two selected, Remove and Center work and Properties does
// not. What is neither a text nor a shape gets the clip art caption.
void TdlgTitlePageEditor::UpdateObjectCommands()
{
    const int count = FFrame->FormDesigner1().ControlCount();
    tbiRemove->setEnabled(count > 0);
    tbiCenter->setEnabled(count > 0);
    tbiProperties->setEnabled(false);
    tbiProperties->setText(QStringLiteral("Properties"));
    if (TPageObjectControl *o = SingleSelection()) {
        tbiProperties->setEnabled(true);
        if (auto *label = dynamic_cast<TVtlLabelControl *>(o))
            tbiProperties->setText(label->Label().LabelType() == pltDVDButton ? QStringLiteral("Edit Button")
                                                                              : QStringLiteral("Edit Text"));
        else if (dynamic_cast<TQShapeObjectControl *>(o))
            tbiProperties->setText(QStringLiteral("Edit Shape"));
        else
            tbiProperties->setText(QStringLiteral("Edit Clip Art"));
    }
}

void TdlgTitlePageEditor::RunButtonStyleDialog(QWidget *parent)
{
    if (WithoutPropertyDialogs())
        return;
    TdlgDVDMenuButtonStyle dialog(FDocument->Surface().Style.ButtonStyle, parent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Saved after OK and before the first change, so a cancelled dialog leaves no undo step
    // behind.
    FFrame->SaveUndo(QStringLiteral("Change Button Style"));
    const TDVDMenuButtonStyle style = dialog.Style();
    // The style is kept on the surface, where AddText finds it for new buttons, and is also set on
    // the buttons already in the frame. Leaving out either would give the menu buttons of two
    // styles.
    FDocument->Surface().Style.ButtonStyle = style;
    for (TPageObjectControl *o : FFrame->CollectPageObjects(false))
        if (auto *l = dynamic_cast<TVtlLabelControl *>(o); l && l->Label().LabelType() == pltDVDButton)
            l->Label().SetDVDButtonStyle(style);
    FFrame->update();
}

// Runs the text dialog on a label, for a new object as well as an existing one. When adding, a
// cancel removes the object; after OK its look becomes the starting point for the next text or
// button.
void TdlgTitlePageEditor::EditLabel(TPageObjectControl *object, bool adding)
{
    auto *label = dynamic_cast<TVtlLabelControl *>(object);
    if (!label)
        return;
    const bool button = label->Label().LabelType() == pltDVDButton;
    TTextDialogRequest request;
    request.ButtonMode = button;
    request.Adding = adding;
    request.TextChoices = FDocument->TextChoices;
    request.UsageTip = FHooks.UsageTip;
    if (button) {
        request.SlideshowEntries = FDocument->SlideshowEntries;
        request.ButtonStyleCommand = [this](QWidget *parent) { RunButtonStyleDialog(parent); };
    }
    // Without the dialog the user cancelled: a text being added goes again.
    const bool ok = !WithoutPropertyDialogs() && RunTextDialog(*label, *FFrame, request, this);
    if (adding && !ok) {
        // The selection is dropped before the object is deleted, so the designer is not left
        // holding a control that no longer exists.
        FFrame->FormDesigner1().SelectNone();
        delete label;
        FFrame->Undo().Clear(false);
        UpdateObjectCommands();
        return;
    }
    if (ok) {
        if (!button) {
            // The text's font becomes the default for new texts and the program.
            TPageDefaultFont font = FDocument->Context().TextFont;
            font.Name = label->Label().Font.family();
            // This is -1 when the font was set in pixels; DefaultTextFont turns such a value into
            // 32 points when the next text is made.
            font.Size = label->Label().Font.pointSize();
            font.Color = label->Label().FontColor;
            TFontStyles style;
            if (label->Label().Font.bold())
                style |= fsBold;
            if (label->Label().Font.italic())
                style |= fsItalic;
            if (label->Label().Font.underline())
                style |= fsUnderline;
            font.Style = style;
            FDocument->SetTextFont(font);
            AppSettings().DefaultTextAlignment = label->Label().Alignment;
            AppSettings().DefaultTextBackgroundColor = label->Label().BackgroundColor();
        } else {
            // Unlike the text font, the button font is remembered in this dialog and not passed to
            // the document. ButtonFont prefers it for the next button.
            FButtonFont = TButtonFont{label->Label().Font, label->Label().FontColor};
            AppSettings().DefaultDVDButtonAlignment = label->Label().Alignment;
            AppSettings().DefaultDVDButtonColor = label->Label().BackgroundColor();
        }
    }
    // The dialog changes the object in place, and its size may differ now, so the handles around
    // it are placed again.
    FFrame->FormDesigner1().UpdateGrabs();
}

// The object is put on the page with the default look before its dialog opens, because that dialog
// shows its changes on the page itself. EditLabel then keeps it or takes it out again.
void TdlgTitlePageEditor::AddText(bool button)
{
    FFrame->SaveUndo(button ? QStringLiteral("Add Button") : QStringLiteral("Add Text"));
    const TButtonFont buttonFont = button ? ButtonFont() : TButtonFont{};
    const QFont font = button ? buttonFont.Font : DefaultTextFont(FDocument->Context().TextFont);
    TTextObjectOptions options;
    options.Button = button;
    options.Caption = FDocument->MainText;
    // The options hold only a pointer, so the font must stay alive until CreateTextObject has
    // returned.
    options.Font = &font;
    // The stored number is limited before the cast, so a damaged setting cannot give an alignment
    // that does not exist: 7 becomes 2 and -1 becomes 0.
    options.Alignment = static_cast<TAlignment>(std::clamp(
        button ? AppSettings().DefaultDVDButtonAlignment : AppSettings().DefaultTextAlignment, 0, 2));
    options.BackgroundColor =
        button ? AppSettings().DefaultDVDButtonColor : AppSettings().DefaultTextBackgroundColor;
    options.RevealMode = button ? TRevealMode::Both : DefaultTextRevealMode;
    options.LinkIndex = 1;
    TVtlLabelControl *object = FFrame->CreateTextObject(options);
    object->Label().FontColor = button ? buttonFont.Color : FDocument->Context().TextFont.Color;
    object->Label().SetTextShadowColor(clGray);
    object->Label().SetTextShadowStyle(_tssNoShadow);
    if (button) {
        object->Label().SetDVDButtonStyle(FDocument->Surface().Style.ButtonStyle);
        object->Label().SetDVDButtonEnabled(true);
    }
    UpdateObjectCommands();
    EditLabel(object, true);
}

// Chooses in three steps: the font of the button last confirmed in this dialog, else that of a
// button on the page, else Arial at 27 pixels.
TdlgTitlePageEditor::TButtonFont TdlgTitlePageEditor::ButtonFont() const
{
    if (FButtonFont)
        return *FButtonFont;
    // The last button of the page, else the design surface's own font.
    TButtonFont font;
    font.Font = QFont(QStringLiteral("Arial"));
    font.Font.setPixelSize(27);
    // The loop does not stop at the first match, so with three buttons on the page the font of the
    // third is returned.
    for (TPageObjectControl *o : FFrame->CollectPageObjects(false))
        if (auto *l = dynamic_cast<TVtlLabelControl *>(o); l && l->Label().LabelType() == pltDVDButton)
            font = TButtonFont{l->Label().Font, l->Label().FontColor};
    return font;
}

void TdlgTitlePageEditor::AddShape()
{
    FFrame->SaveUndo(QStringLiteral("Add Shape"));
    TShapeObjectOptions options;
    // Keeps a stored number within 0 to 74 before the cast; 80 would become 74.
    options.Shape = static_cast<TQShapeType>(std::clamp(AppSettings().DefaultShapeStyle.ShapeType, 0, 74));
    TQShapeObjectControl *shape = FFrame->CreateShapeObject(options);
    ApplyShapeStyle(shape->Shape(), AppSettings().DefaultShapeStyle);
    TdlgAddShape dialog(QStringLiteral("Add Shape"), this);
    dialog.Preset(shape->Shape());
    // The first test keeps the dialog from running in the player role, which then counts as a
    // cancel. The shape already stands on the page, so it must be deselected and deleted again.
    if (WithoutPropertyDialogs() || dialog.exec() != QDialog::Accepted) {
        FFrame->FormDesigner1().SelectNone();
        delete shape;
        FFrame->Undo().Clear(false);
        UpdateObjectCommands();
        return;
    }
    dialog.ApplyTo(shape->Shape());
    shape->update();
    UpdateObjectCommands();
}

// Here the dialog comes first and the object is created after OK, so a cancel has nothing to
// remove and no undo step is saved for it.
void TdlgTitlePageEditor::AddClipArt()
{
    if (WithoutPropertyDialogs())
        return;
    TdlgInsertClipArt dialog(FHooks.ClipArtFolder, QString(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    FFrame->SaveUndo(QStringLiteral("Add Clip Art"));
    TImageObjectOptions options;
    options.FileName = dialog.ChosenFile();
    options.KeepAspect = dialog.KeepAspect();
    (void)FFrame->CreateImageObject(options);
    UpdateObjectCommands();
}

void TdlgTitlePageEditor::ShowImageBorderTip(int borderWidth)
{
    // The hook may be empty, and calling an empty std::function would throw, so it is tested
    // together with the width.
    if (borderWidth > 0 && FHooks.UsageTip)
        FHooks.UsageTip(14,
                        QStringLiteral("Image Borders will not be displayed in the title page editor but are "
                                       "available when previewing and building your slideshow."),
                        QStringLiteral("Image Borders"));
}

QString TdlgTitlePageEditor::WorkFolderFile(const QString &file) const
{
    // Returns the path of the copy made by the hook, or the file's own path when there is no hook,
    // in which case the page refers to the file where it lies.
    return FHooks.CopyToWorkFolder ? FHooks.CopyToWorkFolder(file) : file;
}

void TdlgTitlePageEditor::AddImage()
{
    if (WithoutPropertyDialogs())
        return;
    QString file;
    if (!ExecuteOpenImageDialog({.Title = QStringLiteral("Select an Image")}, file))
        return;
    TdlgInsertImage dialog(this);
    dialog.SetFileName(file);
    if (dialog.exec() != QDialog::Accepted)
        return;
    ShowImageBorderTip(dialog.BorderWidth());
    FFrame->SaveUndo(QStringLiteral("Add Image"));
    TImageObjectOptions options;
    // The copy is made after OK, so a cancelled dialog leaves no copied file behind.
    options.FileName = WorkFolderFile(dialog.FileName());
    options.KeepAspect = dialog.chkAspect->isChecked();
    options.BorderWidth = dialog.BorderWidth();
    options.BorderColor = dialog.cmbFrameColor->ColorValue();
    options.Rotation = dialog.spnRotation->value();
    options.ShowLoadErrors = true;
    (void)FFrame->CreateImageObject(options);
    UpdateObjectCommands();
}

void TdlgTitlePageEditor::EditProperties()
{
    EditObject(SingleSelection());
}

void TdlgTitlePageEditor::EditObject(TPageObjectControl *object)
{
    if (!object || WithoutPropertyDialogs())
        return;
    // Saved before it is known whether the user will cancel, because the text dialog changes the
    // object while it is open. By the time it closes, the earlier state would be gone.
    FFrame->SaveUndo(QStringLiteral("Edit Object"));
    if (dynamic_cast<TVtlLabelControl *>(object)) {
        EditLabel(object, false);
    } else if (auto *shape = dynamic_cast<TQShapeObjectControl *>(object)) {
        // The shape dialog works on values of its own taken by Preset. The shape on the page
        // changes only through ApplyTo after OK.
        TdlgAddShape dialog(QStringLiteral("Edit Shape"), this);
        dialog.Preset(shape->Shape());
        if (dialog.exec() == QDialog::Accepted) {
            dialog.ApplyTo(shape->Shape());
            shape->update();
        }
    } else if (auto *image = dynamic_cast<TVtlImageControl *>(object)) {
        TdlgInsertImage dialog(this);
        dialog.SetFileName(image->Image().Filename);
        dialog.SetBorderWidth(image->Image().BorderWidth);
        dialog.cmbFrameColor->SetColorValue(image->Image().BorderColor);
        dialog.spnRotation->setValue(image->Image().Rotation);
        dialog.chkAspect->setChecked(image->Image().MaintainAspectRatio());
        if (dialog.exec() == QDialog::Accepted) {
            ShowImageBorderTip(dialog.BorderWidth());
            TVtlImage &picture = image->Image();
            const int rotation = dialog.spnRotation->value();
            const QString used = WorkFolderFile(dialog.FileName());
            // Loading is needed only for another file or another rotation. Turning the same
            // picture from 0 to 90 loads it again, while a new border colour alone does not.
            if (used != picture.Filename || rotation != picture.Rotation) {
                // The picture is loaded again, turned by its new rotation.
                TVtlImage loaded = picture;
                loaded.Rotation = rotation;
                QString error;
                // The load goes into a copy that replaces the picture only on success. A file that
                // cannot be read is reported and the old picture stays, but the border and aspect
                // settings below still take effect.
                if (LoadPageImage(loaded, used, &error))
                    picture = loaded;
                else
                    MessageDlg(error, TMsgDlgType::mtError, mbOK);
            }
            image->Image().BorderWidth = dialog.BorderWidth();
            image->Image().BorderColor = dialog.cmbFrameColor->ColorValue();
            image->Image().SetMaintainAspectRatio(dialog.chkAspect->isChecked());
            image->update();
        }
    }
}

void TdlgTitlePageEditor::RemoveObjects()
{
    FFrame->DeleteSelectedObjects(QStringLiteral("Remove Objects"));
    UpdateObjectCommands();
}

void TdlgTitlePageEditor::EditBackground()
{
    if (WithoutPropertyDialogs())
        return;
    // The dialog is given the frame itself to work on, so the undo step has to be saved before it
    // opens.
    FFrame->SaveUndo(QStringLiteral("Edit Background"));
    (void)RunBackgroundDialog(*FFrame, FDocument->Context().TexturesFolder, this);
    // Runs whatever the dialog's result, so the frame also shows the right background after a
    // cancel.
    FFrame->RefreshBackground(true);
}

void TdlgTitlePageEditor::ChangeStyleTemplate(const QString &name)
{
    if (name.isEmpty())
        return;
    // The second argument is the template in force until now, which OnUndone needs in order to go
    // back. It must be read before the next line overwrites the setting.
    FFrame->SaveUndo(QStringLiteral("Change Style"), AppSettings().DefaultTemplate);
    AppSettings().DefaultTemplate = name;
    // The selection goes first, because DocumentToFrame shows the styled page anew and the objects
    // selected now may not be there afterwards.
    FFrame->FormDesigner1().SelectNone();
    FrameToDocument();
    ApplyStyleTemplateTold(name);
    DocumentToFrame();
}

void TdlgTitlePageEditor::ApplyStyleTemplateTold(const QString &name)
{
    TTitlePageDocument::TTemplateFailure failure;
    // A failure without a text is passed over silently, like a success. The others differ in how
    // they are told: an unreadable page as information with a beep, the rest as an error.
    if (FDocument->ApplyStyleTemplate(name, &failure) || failure.Text.isEmpty())
        return;
    if (failure.PageUnreadable) {
        // As every page that cannot be read: a beep and the reader's message.
        QApplication::beep();
        MessageDlg(failure.Text, TMsgDlgType::mtInformation, mbOK);
    } else {
        MessageDlg(failure.Text, TMsgDlgType::mtError, mbOK);
    }
}

// ---- Developer tools ----

void TdlgTitlePageEditor::CreateTemplatePreviews()
{
    const QString folder = FDocument->Context().TemplatesFolder;
    // The page itself is kept aside and comes back afterwards.
    const QString keptTemplate = AppSettings().DefaultTemplate;
    // The loop below applies one template after another to the document, so the user's page must
    // be saved before it starts. The pointer lives until the end of the method, which keeps the
    // file there for reading back.
    const std::unique_ptr<QTemporaryFile> kept = SaveWorkingCopy(QStringLiteral("_kv_temp_XXXXXX.kvg"));
    for (const QString &name : cmbStyleTemplate->Items()) {
        if (name == NoTemplateName)
            continue;
        const QString preview = QDir(folder).filePath(name + QStringLiteral("_Preview.jpg"));
        try {
            // Only the document changes here. The frame goes on showing the user's page until
            // DocumentToFrame at the end.
            if (!FDocument->ApplyStyleTemplate(name))
                throw EError(QStringLiteral("Load error for ") + name);
            // The frontmost text shows the sample text, a little larger, on one line.
            TPageSurface &surface = FDocument->Surface();
            // Objects later in the list lie in front, so the search runs from the end and stops at
            // the first one that has a label.
            for (auto it = surface.Objects.rbegin(); it != surface.Objects.rend(); ++it)
                if (TVtlLabel *label = (*it)->Label()) {
                    label->WordWrap = false;
                    label->Caption = DefaultMainText;
                    label->Font.setPointSize(label->Font.pointSize() + 4);
                    label->AdjustBoundsToText(false);
                    break;
                }
            QSize size;
            GetOutputFormatFrameSize(TOutputFormat::DVD, true, size);
            TPageRenderer renderer(surface);
            TPageRenderOptions options;
            options.Width = size.width();
            options.Height = size.height();
            options.HighQuality = true;
            // Rendered at the full DVD size and then scaled down to 133 pixels wide, which keeps
            // the proportions and gives smoother small text.
            const QImage picture = renderer.RenderToBitmap(options);
            if (!SaveBitmapToImageFile(picture.scaledToWidth(133, Qt::SmoothTransformation), preview, 88))
                throw EError(QStringLiteral("Error saving to ") + preview);
        } catch (const std::exception &e) {
            MessageDlg(QString::fromUtf8(e.what()), TMsgDlgType::mtError, mbOK);
        }
    }
    if (kept)
        (void)FDocument->LoadPage(kept->fileName());
    // Applying templates can report each of them as the new default, so the user's choice is put
    // back. This comes before FillStyleTemplates, which selects the setting in the box.
    AppSettings().DefaultTemplate = keptTemplate;
    DocumentToFrame();
    FillStyleTemplates();
}

// ---- Closing ----

void TdlgTitlePageEditor::accept()
{
    // A DVD menu must pass two checks before it closes. Returning without calling the base class
    // keeps the window open, so the user can add a button or correct a link.
    if (FDocument->Mode == TPageEditorMode::DVDMenu && !FPreview) {
        // The checks look at the surface, so the latest buttons must be copied there first.
        FrameToDocument();
        if (FDocument->ButtonCount() == 0) {
            MessageDlg(NoButtonMessage, TMsgDlgType::mtInformation, mbOK);
            return;
        }
        if (const TPageObject *beyond = FDocument->ButtonLinkingBeyondCount()) {
            MessageDlg(
                QStringLiteral(
                    "One of your DVD menu buttons, \"%1\", links to a slideshow that no longer exists.")
                    .arg(beyond->Label()->Caption),
                TMsgDlgType::mtError, mbOK);
            return;
        }
    }
    // A ticked box stores the transition and the stationary share as defaults for both kinds of
    // page, but switches the effect on only for the kind being edited. Unticked, it switches that
    // kind off, provided the box is visible; on a DVD menu it is hidden and the defaults stay as
    // they are.
    if (chkUseRevealEffect->isChecked()) {
        const TRevealSettings &r = FDocument->Reveal;
        const int transition = GetRevealTransition(r.Transition);
        for (TRevealSettings *d :
             {&AppSettings().DefaultRevealEffect, &AppSettings().DefaultPhotoWithTextRevealEffect}) {
            d->Transition = static_cast<std::int16_t>(transition);
            d->PercentStationary = r.PercentStationary;
        }
        if (FDocument->Mode == TPageEditorMode::TitleFrame)
            AppSettings().DefaultRevealEffect.Enabled = true;
        else if (FDocument->Mode == TPageEditorMode::PhotoText)
            AppSettings().DefaultPhotoWithTextRevealEffect.Enabled = true;
    } else if (chkUseRevealEffect->isVisible()) {
        // Unchecked: new pages of this kind start without a reveal effect.
        if (FDocument->Mode == TPageEditorMode::TitleFrame)
            AppSettings().DefaultRevealEffect.Enabled = false;
        else if (FDocument->Mode == TPageEditorMode::PhotoText)
            AppSettings().DefaultPhotoWithTextRevealEffect.Enabled = false;
    }
    QDialog::accept();
}

// QDialog's accept and reject both end here, as does the exit button in preview, so one test
// covers the ways of closing the window.
void TdlgTitlePageEditor::done(int result)
{
    // A texture made for a style that is not kept goes with the page.
    if (result != QDialog::Accepted)
        FDocument->ForgetTemporaryTexture();
    QDialog::done(result);
}

} // namespace vtl
