/*
 * Builds the editing surface of a title page: text, shape and image objects are child widgets, and
 * a form designer selects, moves and sizes them while events and callbacks report back to the
 * owner. A new object is given its properties and bounds first and then goes through Place, which
 * hooks it up for preview and selects it, after which ApplyMoveSizeRule holds it inside the page.
 * Commands from the menu and the keyboard save an undo snapshot before they change anything, and
 * FUndoing blocks new snapshots while one is being restored. The background picture and the
 * gradient are cached under keys built from their settings, so a repaint reuses them. In preview
 * the designer is off and an event filter makes the DVD buttons follow the mouse.
 */
#include "pages/widgets/PageEditFrame.h"

#include "model/Globals.h"
#include "model/ProgramRole.h"
#include "pages/FormDesignerError.h"
#include "pages/PageGradient.h"
#include "pages/PageImageLoading.h"
#include "pages/PageSurface.h"
#include "pages/widgets/PageFrameSurface.h"
#include "platform/Dialogs.h"
#include "platform/IniFiles.h"
#include "render/IEFunctions.h"
#include "utility/Rounding.h"
#include "utility/widgets/MessageBoxes.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace vtl {

namespace {

// A ball glyph of Size pixels in Colour on black, black being the transparent colour.
QImage BallGlyph(int Size, const QColor &Colour)
{
    // Antialiasing stays off, as QPainter has it by default. Smoothed edges would mix the colour
    // with black, and those mixed pixels would not match the transparent colour and would show as
    // a dark rim.
    QImage image(Size, Size, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.setBrush(Colour);
    p.drawEllipse(QRect(0, 0, Size, Size));
    return image;
}

// Label geometry and the label's own bounds kept as one.
void AdjustLabel(TVtlLabelControl *Label, bool NotSmallerThanClient)
{
    // The widget's geometry goes in first because the fit starts from the label's own bounds,
    // which may be stale after a plain move. The fitted bounds then go back to the widget, so both
    // agree on return.
    Label->Label().Bounds = Label->geometry();
    Label->Label().AdjustBoundsToText(NotSmallerThanClient);
    Label->setGeometry(Label->Label().Bounds);
}

} // namespace

TfrmTitlePageEditor_EditFrame::TfrmTitlePageEditor_EditFrame(QWidget *Parent, int GridStep)
    : QWidget(Parent)
{
    setObjectName(QStringLiteral("frmTitlePageEditor_EditFrame"));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(27);
    setFont(font);
    // Holds until the first resize, when RefreshBackground works out the page area again.
    FPageRect = {0, 0, width(), height()};

    FLink = new TQStaticText(this);
    FLink->setObjectName(QStringLiteral("lnkAspectRatio"));
    // The link is a control of the editor, in the controls' type, not the page's 27-pixel default font;
    // it sizes itself to its caption.
    FLink->setFont(QApplication::font(FLink));
    FLink->SetCaption(QStringLiteral("Design for: DVD"));
    FLink->setCursor(Qt::PointingHandCursor);
    FLink->setToolTip(
        QStringLiteral("Resize the editing area to match your slideshow format.  You should choose "
                       "the format you plan to use when burning to disk"));
    connect(FLink, &TQStaticText::OnClick, this, [this] {
        if (OnDesignForClick)
            OnDesignForClick();
    });
    FPopup = new QMenu(this);
    FPopup->setObjectName(QStringLiteral("popDesigner"));
    // The menu has to exist before SetupDesigner runs, which hands FPopup to the designer and
    // protects it by its object name.
    SetupMenu();

    // The frame owns a page surface and a snapshot of its own, so undo works even when no
    // SnapshotStore has been set. The snapshot asks for the page through a function, which reads
    // FOwnPage at the time of the call.
    FOwnPage = std::make_unique<TPageSurface>();
    FOwnSnapshot = std::make_unique<TPageFileSnapshot>([this]() -> TPageSurface & { return *FOwnPage; });
    // Both handlers choose between SnapshotStore and the own snapshot at each call, so a store set
    // after construction is used from then on. Writing and reading have to go to the same one: a
    // snapshot saved before the switch would otherwise be read by a store that did not write it.
    FUndo = std::make_unique<TUndoWithIni>(
        [this](TUndoWithIni &Undo) {
            (SnapshotStore ? SnapshotStore : FOwnSnapshot.get())->WritePage(*this, Undo.Store());
        },
        [this](TUndoWithIni &Undo) {
            // Both texts are fetched before the page is read, so OnUndone gets the values of the
            // step as they stood when the undo began.
            const QString description = Undo.UndoDescription();
            const QString data = Undo.UndoData();
            // Reading the page adds and selects objects, which may run into SaveUndo. The flag
            // turns those calls into no-ops, so restoring a step does not record another one.
            FUndoing = true;
            try {
                (SnapshotStore ? SnapshotStore : FOwnSnapshot.get())->ReadPage(*this, Undo.Store());
            } catch (...) {
                // The flag must fall on the failing path too. Left set, it would make SaveUndo
                // ignore all later edits.
                FUndoing = false;
                throw;
            }
            FUndoing = false;
            if (OnUndone)
                OnUndone(description, data);
        },
        nullptr);
    FUndo->OnBeep = [this] {
        if (OnBeep)
            OnBeep();
        else
            QApplication::beep();
    };

    FDesigner = new TFormDesigner(this);
    SetupDesigner(GridStep);
    // Starts in editing mode: this call activates the designer, so it comes after SetupDesigner
    // has connected the events, and it puts the link in its corner.
    SetSurfacePreview(false);
}

TfrmTitlePageEditor_EditFrame::~TfrmTitlePageEditor_EditFrame()
{
    // The owner may be half destroyed already (its widgets and actions go before this child):
    // dropping the selection on the way out must not call back into it.
    OnObjectsChanged = nullptr;
    OnEditObject = nullptr;
    OnDesignForClick = nullptr;
    OnButtonActivated = nullptr;
    OnCentreLockTip = nullptr;
    // Deactivating may drop the selection and fire the designer's events, whose handlers use this
    // frame. Doing it here, in the destructor's body, means the frame's members still exist when
    // they run.
    if (FDesigner->Active())
        FDesigner->SetActive(false);
}

void TfrmTitlePageEditor_EditFrame::SetupDesigner(int GridStep)
{
    TFormDesigner &d = *FDesigner;
    d.Options.ClearBeforeLoad = false;
    d.SetTransparentControls({{QStringLiteral("BackGround")}, false, TChildrenMode::cmNone});
    // The popup and the link are the frame's own parts, not page content. They are listed by
    // object name, so a changed name must be changed here too; reading it from the objects keeps
    // the two in step.
    d.SetProtectedControls({{FPopup->objectName(), FLink->objectName()}, false, TChildrenMode::cmNone});
    d.Options.PopupMenu = FPopup;
    d.SetGrabSize(9);
    // The designer's own key handling is switched off because DesignerKeyDown does the arrow keys
    // itself, with conditions and modes of its own. With both on, one key press could act twice.
    d.Options.KeySelect = false;
    d.Options.KeyMove = false;
    d.Options.DirectMove = true;
    d.Options.ShowMoveSizeHint = false;
    d.Options.UseGrabGlyphs = true;
    d.Options.NormalGrabGlyph = BallGlyph(10, Qt::red);
    d.Options.MultiGrabGlyph = BallGlyph(8, QColor(255, 140, 0));
    d.Options.LockedGrabGlyph = BallGlyph(10, QColor(139, 69, 19));
    d.Options.AlignmentLines = {.Left = true, .Top = true, .Right = true, .Bottom = true};
    d.Options.AlignmentColor = 5189584;
    d.Options.NormalGrabFill = 255;
    d.Options.MultiGrabFill = 333191;
    SetGridStep(GridStep);

    // The first argument of OnObjectsChanged is the added control, or null when an object was
    // merely deleted or selected; the second is the control concerned. The link is placed again
    // afterwards because a new object would otherwise lie on top of it.
    d.Events.OnAddControl = [this](QWidget *C) {
        if (OnObjectsChanged)
            OnObjectsChanged(C, C);
        PlaceDesignForLink();
    };
    d.Events.OnDeleteControl = [this](QWidget *C) {
        if (OnObjectsChanged)
            OnObjectsChanged(nullptr, C);
    };
    d.Events.OnSelectControl = [this](QWidget *C) {
        // Any selection counts, also one the editor makes by itself: its object takes the arrow keys.
        if (C)
            FInteraction = true;
        if (OnObjectsChanged)
            OnObjectsChanged(nullptr, C);
    };
    d.Events.OnControlClick = [this] { FInteraction = true; };
    d.Events.OnControlDblClick = [this](QWidget *C) {
        FInteraction = true;
        if (OnEditObject)
            OnEditObject(C);
    };
    d.Events.OnMoveSizeControl = [this](QWidget *C) { ApplyMoveSizeRule(C); };
    // Runs before the designer changes the bounds, so the snapshot still holds the old positions.
    d.Events.OnBeforeMoveSizeControl = [this] { SaveUndo(QStringLiteral("Move Objects")); };
    d.Events.OnKeyDown = [this](int &Key, Qt::KeyboardModifiers M) { DesignerKeyDown(Key, M); };
    d.Events.OnKeyUp = [this](int &Key, Qt::KeyboardModifiers M) { DesignerKeyUp(Key, M); };
}

void TfrmTitlePageEditor_EditFrame::SetupMenu()
{
    // The object name is what popDesignerPopup goes by when it enables, hides or relabels an
    // entry. An entry with a new name falls under its last rule there: enabled as soon as
    // something is selected.
    const auto add = [this](const char *Name, const char *Caption, std::function<void()> Handler) {
        QAction *action = FPopup->addAction(QString::fromLatin1(Caption));
        action->setObjectName(QString::fromLatin1(Name));
        connect(action, &QAction::triggered, this, std::move(Handler));
        return action;
    };
    add("pkEditObject", "Edit Object", [this] {
        // The menu can outlive the selection it was opened for, so the count is checked again
        // before the first control is taken.
        if (FDesigner->ControlCount() > 0 && OnEditObject) {
            FInteraction = true;
            OnEditObject(FDesigner->Controls(0));
        }
    });
    add("pkRemove", "Remove Object", [this] { DeleteSelectedObjects(QStringLiteral("Remove Objects")); });
    add("tbiDVDMenuButtonStyle", "DVD Menu Button Style...", [this] {
        if (OnButtonStyleCommand)
            OnButtonStyleCommand(this);
    });
    add("tbiCut", "Cut", [this] { tbiCutClick(); });
    add("tbiCopy", "Copy", [this] { tbiCopyClick(); });
    add("tbiPaste", "Paste", [this] { tbiPasteClick(); });
    add("tbiUndo", "Undo", [this] { tbiUndoClick(); });
    add("pkSendtoBack", "Send to Back",
        [this] { ApplyToSelection(TSelectionAction::SendToBack, QStringLiteral("Change Object Position")); });
    add("pkBringtoFront", "Bring to Front", [this] {
        ApplyToSelection(TSelectionAction::BringToFront, QStringLiteral("Change Object Position"));
    });
    QMenu *reveal = FPopup->addMenu(QStringLiteral("Reveal Effect"));
    reveal->setObjectName(QStringLiteral("tbpRevealEffect"));
    const std::pair<const char *, TRevealMode> modes[] = {{"Show at Start", TRevealMode::StartOnly},
                                                          {"Show Always", TRevealMode::Both},
                                                          {"Show at End", TRevealMode::EndOnly}};
    // The submenu's entry in FPopup is a separate object from the submenu. popDesignerPopup looks
    // at the names of the actions, so without this name the entry would be skipped and its ticks
    // would not be updated.
    reveal->menuAction()->setObjectName(QStringLiteral("tbpRevealEffect"));
    for (auto [caption, mode] : modes) {
        QAction *a = reveal->addAction(QString::fromLatin1(caption));
        a->setCheckable(true);
        // The mode travels with the action so that popDesignerPopup can compare it with that of
        // the selected object and set the tick.
        a->setData(QVariant::fromValue(mode));
        // The mode is copied into the handler, since the loop variable is gone by the time the
        // user clicks.
        connect(a, &QAction::triggered, this, [this, m = mode] { ShowRevealClick(m); });
    }
    add("tbiCenterHorz", "Center Horizontally in Frame", [this] { tbiCenterHorzClick(); });
    add("tbiAlignHorzCenter", "Align Items Horizontally", [this] { tbiAlignHorzCenterClick(); });
    add("tbiMatchHorzSize", "Match Horizontal Size and Position", [this] { tbiMatchHorzSizeClick(); });
    add("tbiCenterVert", "Center Vertically in Frame", [this] { tbiCenterVertClick(); });
    add("tbiAlignVertCenter", "Align Items Vertically", [this] { tbiAlignVertCenterClick(); });
    add("tbiMatchVertSize", "Match Vertical Size and Position", [this] { tbiMatchVertSizeClick(); });
    add("tbiAutoSize", "Autosize Text",
        [this] { ApplyToSelection(TSelectionAction::FitTextsToText, QStringLiteral("Autosize Text")); });
    add("tbiAlign", "More Alignment Options...", [this] {
        // The snapshot is taken before the dialog opens, because the dialog changes the objects
        // itself. A cancelled dialog therefore leaves an undo step behind as well.
        SaveUndo(QStringLiteral("Align Objects"));
        FDesigner->AlignDialog();
    });
    add("tbiSize", "More Resize Options...", [this] {
        SaveUndo(QStringLiteral("Resize Objects"));
        FDesigner->SizeDialog();
    });
    connect(FPopup, &QMenu::aboutToShow, this, [this] { popDesignerPopup(); });
}

void TfrmTitlePageEditor_EditFrame::popDesignerPopup()
{
    const int count = FDesigner->ControlCount();
    // The first selected object stands for the whole selection where an entry depends on a kind or
    // a mode. It is null with nothing selected or when the first control is not a page object, and
    // the tests below allow for that.
    auto *first = count > 0 ? dynamic_cast<TPageObjectControl *>(FDesigner->Controls(0)) : nullptr;
    for (QAction *a : FPopup->actions()) {
        const QString name = a->objectName();
        // Paste depends on the clipboard and not on the selection, so it has to be caught before
        // the general rule at the end of the chain.
        if (name == u"tbiPaste")
            a->setEnabled(FDesigner->CanPaste());
        else if (name == u"tbiUndo") {
            a->setEnabled(FUndo->CanUndo());
            a->setVisible(FUndo->Enabled());
            a->setText(FUndo->GetUndoCaption());
        } else if (name.startsWith(u"tbiMatch") || name == u"tbiAlignHorzCenter" ||
                   name == u"tbiAlignVertCenter")
            a->setEnabled(count > 1);
        else if (name == u"tbiAutoSize")
            a->setVisible(first && first->Kind() == TPageObjectKind::Label);
        else if (name == u"tbiDVDMenuButtonStyle") {
            // Casting a null pointer gives null again, so an empty selection simply hides the
            // entry.
            const auto *label = dynamic_cast<TVtlLabelControl *>(first);
            a->setVisible(label && label->Label().LabelType() == pltDVDButton);
        } else if (name == u"tbpRevealEffect") {
            a->setVisible(FRevealEnabled);
            a->setEnabled(count > 0);
            // The tick shows the mode of the first selected object even when the others differ;
            // choosing an entry then gives that mode to all selected objects.
            for (QAction *item : a->menu()->actions())
                item->setChecked(first && item->data().value<TRevealMode>() == first->RevealEffectMode());
        } else if (!name.isEmpty())
            a->setEnabled(count > 0);
    }
}

bool TfrmTitlePageEditor_EditFrame::SetGridStep(int Step)
{
    // A step of 1 or less means no grid. The designer keeps its last step but stops snapping, and
    // GetGridStep reports 0: after SetGridStep(8) it returns 8, after SetGridStep(1) it returns 0.
    if (Step > 1) {
        FDesigner->SetGridStep(Step);
        FDesigner->Options.SnapToGrid = true;
    } else {
        FDesigner->Options.SnapToGrid = false;
    }
    return FDesigner->Options.SnapToGrid;
}

int TfrmTitlePageEditor_EditFrame::GetGridStep() const
{
    return FDesigner->Options.SnapToGrid ? FDesigner->GridStep() : 0;
}

// ---- Background ----

void TfrmTitlePageEditor_EditFrame::SetBackgroundFile(const QString &FileName)
{
    if (FileName == FBackgroundFile)
        return;
    FBackgroundFile = FileName;
    // A picture resets the colour behind it to the project's. Clearing the file name leaves the
    // current colour alone, so a page that loses its picture keeps the colour it had.
    if (!FileName.isEmpty())
        SetPageColour(ProjectBackgroundColor);
    RefreshBackground(true);
}

void TfrmTitlePageEditor_EditFrame::SetShowTexture(bool Value)
{
    FShowTexture = Value;
    RefreshBackground(true);
}

void TfrmTitlePageEditor_EditFrame::SetPageColour(TColor Colour)
{
    // Both ends of the gradient get the same colour, which makes the page plain. The palette
    // follows, so anything drawn from the window colour matches it.
    BackgroundColor1 = BackgroundColor2 = Colour;
    QPalette p = palette();
    p.setColor(QPalette::Window, ColorToQColor(Colour));
    setPalette(p);
    update();
}

void TfrmTitlePageEditor_EditFrame::SetPageBackground(const QString &Text)
{
    // The text takes three forms: empty for the project's colour, a leading # for a colour in
    // hexadecimal, and otherwise the name of a picture file.
    if (Text.isEmpty()) {
        SetPageColour(ProjectBackgroundColor);
        FShowTexture = false;
    } else if (Text.startsWith(u'#')) {
        bool ok = Text.size() == 7;
        const uint rgb = Text.mid(1).toUInt(&ok, 16);
        // TColor holds red in the lowest byte, while the text has it first, so the outer bytes
        // change places and green stays. #FF8000 is read as 0xFF8000 and becomes 0x0080FF. Text
        // that does not parse as a number gives clNone.
        SetPageColour(ok ? static_cast<TColor>(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF))
                         : clNone);
        FShowTexture = false;
    } else {
        SetBackgroundFile(Text);
        // SetBackgroundFile may have returned early for an unchanged name or refreshed with the
        // old switch. The refresh at the end takes in the new value; if the key turns out the
        // same, it costs no more than a repaint.
        FShowTexture = true;
    }
    RefreshBackground(true);
}

void TfrmTitlePageEditor_EditFrame::SetImageTextPage(bool Value)
{
    FImageTextPage = Value;
    // The flag is not part of the key in RefreshBackground, so a refresh would not notice the
    // change. The page area is therefore narrowed to the picture here.
    if (Value && FShowTexture && !FBackgroundFile.isEmpty())
        FPageRect = FPictureRect;
}

void TfrmTitlePageEditor_EditFrame::RefreshBackground(bool LoadPicture)
{
    // Holds what decides how the loaded bitmap looks: file, draw method, frame size and the
    // texture switch. The colours are left out because PaintBackground keeps a key of its own for
    // the gradient.
    const QString key = FBackgroundFile + QString::number(TextureDrawMethodCode(DrawMethod)) +
                        QString::number(width()) + QString::number(height()) +
                        (FShowTexture ? QStringLiteral("True") : QStringLiteral("False"));
    if (key == FBackgroundKey) {
        update();
        return;
    }
    FPhotoSize = {0, 0};
    FPageRect = {0, 0, width(), height()};
    bool loaded = false;
    if (FShowTexture && !FBackgroundFile.isEmpty() && LoadPicture) {
        ++FBackgroundLoads;
        QImage bitmap;
        int scale = 1;
        // The screen's size limits how large a picture is loaded; without a primary screen 1920 by
        // 1080 stands in.
        const QSize screen =
            QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->size() : QSize(1920, 1080);
        try {
            TIEFunctions ie;
            loaded = ie.LoadBitmapSized(bitmap, FBackgroundFile, false, true, scale, screen.width(),
                                        screen.height()) &&
                     !bitmap.isNull();
        } catch (const std::exception &) {
            loaded = false;
        }
        if (loaded) {
            if (DrawMethod != TTextureDrawMethod::Tile) {
                // Taken before the bitmap is fitted to the frame, and multiplied by the scale the
                // loader gave back: a loaded bitmap of 1000 by 800 with scale 2 counts as 2000 by
                // 1600. A tiled page keeps 0 by 0.
                FPhotoSize = bitmap.size() * std::max(1, scale);
                const QRect fitted = FittedPictureRect(bitmap.size(), size());
                // FittedPictureRect has already settled the proportions, so the scaling must fill
                // that rectangle exactly.
                bitmap = bitmap.scaled(fitted.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                FPictureRect = FromQRect(fitted);
                if (FImageTextPage)
                    FPageRect = FPictureRect;
            } else {
                // Tiles cover the whole frame, so the picture area is the page area and the bitmap
                // keeps its own size.
                FPictureRect = FPageRect;
            }
            FBackgroundBitmap = bitmap;
        }
    }
    // Covers a switched-off texture, an empty name and a failed load alike. The null bitmap is
    // what makes PaintBackground fall back to the gradient.
    if (!loaded) {
        FPictureRect = FPageRect;
        FBackgroundBitmap = QImage();
    }
    // Stored after a failure too, so an unreadable file is not tried again until its name, the
    // size, the draw method or the switch changes.
    FBackgroundKey = key;
    update();
    FDesigner->UpdateGrabs();
}

void TfrmTitlePageEditor_EditFrame::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    PaintBackground(p);
    // The bands an alternate layout of a template keeps free; the player edits no templates and shows
    // the page without them.
    const int w = width();
    const int h = height();
    const QBrush hatch(QColor(0x40, 0x40, 0x40), Qt::DiagCrossPattern);
    switch (IsPlayerRole() ? TAlternateLayout::None : AlternateLayout) {
    // The hatched band lies on the side opposite the layout's name, 304 pixels wide. Middle splits
    // the same total into two strips of 152, so a page 720 wide keeps 416 clear in each layout.
    case TAlternateLayout::Right:
        p.fillRect(QRect(0, 0, 304, h), hatch);
        break;
    case TAlternateLayout::Middle:
        p.fillRect(QRect(0, 0, 152, h), hatch);
        p.fillRect(QRect(w - 152, 0, 152, h), hatch);
        break;
    case TAlternateLayout::Left:
        p.fillRect(QRect(w - 304, 0, 304, h), hatch);
        break;
    case TAlternateLayout::None:
        break;
    }
    if (AppSettings().TVSafeAreaSettings.Enabled) {
        // The settings are percentages taken off each edge. With a width of 720 and a setting of
        // 5, x is 36 and the dotted line runs from 36 to 684.
        const int x = static_cast<int>(Round(w * AppSettings().TVSafeAreaSettings.HorzSafeArea / 100.0));
        const int y = static_cast<int>(Round(h * AppSettings().TVSafeAreaSettings.VertSafeArea / 100.0));
        p.setPen(QPen(Qt::red, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawPolygon(QPolygon({QPoint(x, y), QPoint(w - x, y), QPoint(w - x, h - y), QPoint(x, h - y)}));
    }
}

void TfrmTitlePageEditor_EditFrame::PaintBackground(QPainter &p)
{
    if (FBackgroundBitmap.isNull()) {
        // The gradient is drawn once per size and setting; repaints copy the parts they need.
        const QString key = QStringLiteral("%1 %2 %3 %4x%5")
                                .arg(GradientDirection)
                                .arg(BackgroundColor1)
                                .arg(BackgroundColor2)
                                .arg(width())
                                .arg(height());
        if (key != FGradientKey || FGradient.isNull()) {
            FGradient = QImage(size(), QImage::Format_RGB32);
            QPainter g(&FGradient);
            try {
                DrawGradient(g, GradientDirection, width(), height(), BackgroundColor1, BackgroundColor2);
            } catch (const std::exception &) {
                // If the wanted gradient cannot be drawn, the page becomes plain white. The key is
                // stored all the same, so the failing call is not repeated at each repaint.
                DrawGradient(g, 0, width(), height(), clWhite, clWhite);
            }
            FGradientKey = key;
        }
        p.drawImage(0, 0, FGradient);
        return;
    }
    const QImage &b = FBackgroundBitmap;
    if (DrawMethod == TTextureDrawMethod::Tile) {
        // A non-null image is at least one pixel wide and high, so both loops advance.
        for (int y = 0; y < height(); y += b.height())
            for (int x = 0; x < width(); x += b.width())
                p.drawImage(x, y, b);
    } else if (DrawMethod == TTextureDrawMethod::Centre || b.size() == size()) {
        // An image of exactly the frame's size also comes here: both offsets are 0 and it is drawn
        // without scaling.
        p.drawImage((width() - b.width()) / 2, (height() - b.height()) / 2, b);
    } else {
        p.drawImage(rect(), b);
    }
}

void TfrmTitlePageEditor_EditFrame::resizeEvent(QResizeEvent *)
{
    // The link is anchored to the right and bottom edges, so it has to move with them. The refresh
    // that follows sees the new size in its key and fits the picture again.
    PlaceDesignForLink();
    RefreshBackground(true);
}

void TfrmTitlePageEditor_EditFrame::PlaceDesignForLink()
{
    // isHidden asks whether the link itself was hidden, unlike isVisible, which is also false
    // while the frame is not yet shown. A hidden link is parked 20 pixels below the bottom edge; a
    // visible one sits in the corner above the objects.
    if (FLink->isHidden())
        FLink->move(width() - FLink->width(), height() + 20);
    else {
        FLink->move(width() - FLink->width(), height() - FLink->height());
        FLink->raise();
    }
}

void TfrmTitlePageEditor_EditFrame::mouseDoubleClickEvent(QMouseEvent *Event)
{
    // The point is valid only during the callback: a text created in it without a given placement
    // lands where the user clicked. Afterwards -1 sends later texts back to the cascade.
    FDoubleClickPoint = {Event->position().toPoint().x(), Event->position().toPoint().y()};
    if (OnEditObject)
        OnEditObject(this);
    FDoubleClickPoint = {-1, -1};
}

// ---- Objects ----

bool TfrmTitlePageEditor_EditFrame::IsPageObject(const QWidget *Control)
{
    return dynamic_cast<const TPageObjectControl *>(Control) != nullptr;
}

std::vector<TPageObjectControl *> TfrmTitlePageEditor_EditFrame::CollectPageObjects(bool SortByPosition) const
{
    std::vector<TPageObjectControl *> list;
    // Qt keeps child widgets in stacking order, so the unsorted list runs from the bottom object
    // to the top one.
    for (QObject *o : children())
        if (auto *object = dynamic_cast<TPageObjectControl *>(o))
            list.push_back(object);
    // The stable sort leaves objects that compare as equal in their stacking order, so the result
    // does not vary between calls.
    if (SortByPosition)
        std::stable_sort(list.begin(), list.end(), [](TPageObjectControl *a, TPageObjectControl *b) {
            return ComesBeforeInPositionOrder(a->Bounds(), b->Bounds());
        });
    return list;
}

std::vector<TPageObjectControl *> TfrmTitlePageEditor_EditFrame::SelectedObjects() const
{
    std::vector<TPageObjectControl *> list;
    // Controls that are not page objects are left out, so this list can be shorter than the
    // designer's selection.
    for (QWidget *w : FDesigner->SelectedControls())
        if (auto *object = dynamic_cast<TPageObjectControl *>(w))
            list.push_back(object);
    return list;
}

TPoint TfrmTitlePageEditor_EditFrame::NextCascadePosition()
{
    // The cascade carries its state from one call to the next. The grid step passed is 0 while
    // snapping is off.
    return FCascade.Next(FPageRect, size(), GetGridStep());
}

void TfrmTitlePageEditor_EditFrame::Place(TPageObjectControl *Object, bool NoSelect)
{
    // The object must be a child of the frame with its bounds set by now. Showing it is needed
    // because Qt does not show a child added to an already visible parent by itself.
    Watch(Object);
    Object->show();
    if (FDesigner->Active())
        FDesigner->Refresh();
    if (!NoSelect) {
        FDesigner->SetControl(Object);
        ApplyMoveSizeRule(Object);
        // The rule may have cut or moved the object: its handles follow it.
        RefreshDesigner();
    }
}

TVtlLabelControl *TfrmTitlePageEditor_EditFrame::CreateTextObject(const TTextObjectOptions &Options)
{
    auto *object = new TVtlLabelControl(this);
    TVtlLabel &label = object->Label();
    label.SetLabelType(Options.Button ? pltDVDButton : pltLabel);
    // Starts from the frame's 27-pixel default font, which a font in the options replaces. Font,
    // caption and wrapping all have to be set before the placement below, since AdjustLabel
    // measures the text with them.
    label.Font = font();
    label.Layout = tlCenter;
    label.RevealEffectMode = Options.RevealMode;
    label.SetBackgroundColor(Options.BackgroundColor);
    label.Caption = Options.Caption;
    if (Options.Font)
        label.Font = *Options.Font;
    label.DVDButtonLinkIndex = Options.LinkIndex;
    label.WordWrap = Options.WordWrap;
    label.Alignment = Options.Alignment;
    switch (Options.Placement) {
    case TTextPlacement::Centred:
        AdjustLabel(object, true);
        object->move((width() - object->width()) / 2, (height() - object->height()) / 2);
        break;
    case TTextPlacement::AsGiven:
        object->SetBounds(Options.Bounds);
        // A stored or unselected object keeps the given bounds to the pixel; otherwise the box is
        // fitted to the text.
        if (!Options.KeepAsStored && !Options.NoSelect)
            AdjustLabel(object, false);
        break;
    case TTextPlacement::AtPointOrCascade: {
        AdjustLabel(object, false);
        const TPoint at = FDoubleClickPoint.X > -1 ? FDoubleClickPoint : NextCascadePosition();
        object->move(at.X, at.Y);
        break;
    }
    }
    // The moves above change the widget but not the label's own bounds, so they are brought into
    // line here.
    label.Bounds = object->geometry();
    // Options.WordWrap serves for measuring. Unless the object is to stay as stored, the lasting
    // setting depends on the kind: text wraps when its box is resized, a button stays on its
    // lines.
    if (!Options.KeepAsStored)
        label.WordWrap = !Options.Button;
    // One tag has to serve both purposes, and template wins over main text when both are set.
    object->Tag = Options.Template ? TemplateObjectTag : Options.MainText ? MainTextLabelTag : 0;
    if (Options.CentreLock) {
        // Locking also centres the object.
        object->Hint = QString::fromUtf16(CentreLockHint);
        object->move((width() - object->width()) / 2, object->y());
    }
    Place(object, Options.NoSelect);
    return object;
}

TQShapeObjectControl *TfrmTitlePageEditor_EditFrame::CreateShapeObject(const TShapeObjectOptions &Options)
{
    auto *object = new TQShapeObjectControl(this);
    if (Options.UseBounds) {
        object->SetBounds(Options.Bounds);
    } else {
        const TPoint at = NextCascadePosition();
        // Without given bounds a shape is a square of 65 pixels: at position 40, 40 its right and
        // bottom edges are at 105.
        object->SetBounds({at.X, at.Y, at.X + 65, at.Y + 65});
    }
    object->Shape().SetShape(Options.Shape);
    object->SetRevealEffectMode(Options.RevealMode);
    object->Tag = Options.Template ? TemplateObjectTag : 0;
    if (Options.SendToBack)
        object->lower();
    Place(object, Options.NoSelect);
    return object;
}

TVtlImageControl *TfrmTitlePageEditor_EditFrame::CreateImageObject(const TImageObjectOptions &Options)
{
    // Created without a parent, so that a picture that fails to load leaves no half-made object on
    // the page; the pointer then deletes it. The caller gets null and must expect it.
    auto object = std::make_unique<TVtlImageControl>(nullptr);
    TVtlImage &image = object->Image();
    image.Transparent = true;
    image.Rotation = Options.Rotation;
    image.BorderColor = Options.BorderColor;
    image.BorderWidth = Options.BorderWidth;
    QString error;
    if (!LoadPageImage(image, Options.FileName, &error)) {
        if (Options.ShowLoadErrors)
            MessageDlg(error, TMsgDlgType::mtError, mbOK);
        return nullptr;
    }
    image.RevealEffectMode = Options.RevealMode;
    image.SetMaintainAspectRatio(Options.KeepAspect);
    object->setParent(this);
    if (Options.UseBounds) {
        object->SetBounds(Options.Bounds);
    } else {
        const TPoint at = NextCascadePosition();
        QSize size = image.Picture.size();
        // The picture is shrunk only when it exceeds the frame in both directions. At 720 by 480,
        // a picture of 1440 by 1440 has to fit into 576 by 384, becomes 384 by 384 and is centred
        // at 168, 48. One that is too large in a single direction keeps its size.
        if (size.width() > width() && size.height() > height()) {
            size.scale(width() * 8 / 10, height() * 8 / 10, Qt::KeepAspectRatio);
            object->setGeometry((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(),
                                size.height());
        } else {
            object->setGeometry(at.X, at.Y, size.width(), size.height());
        }
    }
    object->Tag = Options.Template ? TemplateObjectTag : 0;
    if (Options.SendToBack)
        object->lower();
    // The frame has owned the object as its parent since setParent, so the smart pointer must let
    // go or it would be deleted on return.
    TVtlImageControl *result = object.release();
    Place(result, Options.NoSelect);
    return result;
}

void TfrmTitlePageEditor_EditFrame::RemovePageObjects(bool TemplateOnly)
{
    // Works on a copy of the list, because each deletion changes the frame's children. It goes
    // from the top object down.
    const auto objects = CollectPageObjects(false);
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        if (!TemplateOnly || (*it)->Tag == TemplateObjectTag)
            delete *it;
}

void TfrmTitlePageEditor_EditFrame::DeleteSelectedObjects(const QString &UndoCaption)
{
    if (FDesigner->ControlCount() == 0)
        return;
    // An empty caption deletes without an undo step, for callers that have saved one or want none.
    if (!UndoCaption.isEmpty())
        SaveUndo(UndoCaption);
    // The loop ends because a deleted control drops out of the designer's selection, which makes
    // the next one number 0. It relies on that and must not be turned into a count up over a
    // shrinking list.
    while (FDesigner->ControlCount() > 0)
        delete FDesigner->Controls(0);
}

void TfrmTitlePageEditor_EditFrame::ApplyToSelection(TSelectionAction Action, const QString &UndoCaption,
                                                     TRevealMode Mode)
{
    const auto selected = SelectedObjects();
    // Checked before SaveUndo, so a command without a selection leaves no empty undo step.
    if (selected.empty())
        return;
    SaveUndo(UndoCaption);
    // The backward order decides the stacking. With A and B selected in that order, B is handled
    // before A: Bring to Front leaves A on top, Send to Back leaves A at the very bottom.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        TPageObjectControl *object = *it;
        switch (Action) {
        case TSelectionAction::FitTextsToText:
            if (auto *label = dynamic_cast<TVtlLabelControl *>(object))
                AdjustLabel(label, false);
            break;
        case TSelectionAction::SendToBack:
            object->lower();
            break;
        case TSelectionAction::BringToFront:
            object->raise();
            break;
        case TSelectionAction::SetRevealMode:
            object->SetRevealEffectMode(Mode);
            break;
        }
    }
    FDesigner->Refresh();
}

void TfrmTitlePageEditor_EditFrame::SelectMainText()
{
    const auto objects = CollectPageObjects(false);
    // Searches from the top, so with several main texts the uppermost is selected. Without one the
    // selection stays as it is.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        if ((*it)->Tag == MainTextLabelTag) {
            FDesigner->SetControl(*it);
            return;
        }
}

void TfrmTitlePageEditor_EditFrame::ApplyMoveSizeRule(QWidget *Control)
{
    auto *object = dynamic_cast<TPageObjectControl *>(Control);
    if (!object)
        return;
    try {
        // A centre-locked label either goes back to the bounds worked out for it or is released,
        // in which case it stays where it was dragged and loses its hint. Keeping it inside the
        // page comes last, so it holds for locked, released and ordinary objects alike.
        if (object->Kind() == TPageObjectKind::Label && object->Hint == QStringView(CentreLockHint)) {
            const TCentreLockResult r = ApplyCentreLock(object->Bounds(), width());
            if (r.Released)
                object->Hint.clear();
            else
                object->SetBounds(r.Bounds);
            if (r.ShowTip && OnCentreLockTip)
                OnCentreLockTip();
        }
        object->SetBounds(KeepInsidePage(object->Bounds(), FPageRect));
        FInteraction = true;
    } catch (const std::exception &) {
        // A failing rule leaves the object where the designer put it.
    }
}

// ---- Commands ----

void TfrmTitlePageEditor_EditFrame::tbiCopyClick()
{
    FDesigner->CopyToClipboard();
}

void TfrmTitlePageEditor_EditFrame::tbiCutClick()
{
    // The copy has to be made while the objects still exist. The undo step is saved inside
    // DeleteSelectedObjects, before the first of them is deleted.
    FDesigner->CopyToClipboard();
    DeleteSelectedObjects(QStringLiteral("Cut Objects"));
}

void TfrmTitlePageEditor_EditFrame::tbiPasteClick()
{
    SaveUndo(QStringLiteral("Paste Objects"));
    FDesigner->PasteFromClipboard();
    // After a paste the designer's selection is taken to be the pasted controls. They did not come
    // through Place, so they are hooked up here; without it, pasted buttons would not react in
    // preview.
    for (QWidget *w : FDesigner->SelectedControls())
        Watch(w);
}

void TfrmTitlePageEditor_EditFrame::ShowRevealClick(TRevealMode Mode)
{
    ApplyToSelection(TSelectionAction::SetRevealMode, QStringLiteral("Edit Reveal Effect"), Mode);
}

void TfrmTitlePageEditor_EditFrame::AlignWithUndo(const QString &Caption, TAlignMode Horizontal,
                                                  TAlignMode Vertical)
{
    SaveUndo(Caption);
    FDesigner->AlignControls(Horizontal, Vertical);
}

void TfrmTitlePageEditor_EditFrame::tbiCenterHorzClick()
{
    AlignWithUndo(QStringLiteral("Center Objects"), TAlignMode::CentreInParent, TAlignMode::NoChange);
}

void TfrmTitlePageEditor_EditFrame::tbiCenterVertClick()
{
    AlignWithUndo(QStringLiteral("Center Objects"), TAlignMode::NoChange, TAlignMode::CentreInParent);
}

void TfrmTitlePageEditor_EditFrame::tbiAlignHorzCenterClick()
{
    // The first selected label sets the rule: left-justified texts line up by their left edges,
    // right-justified ones by their right edges. Centred text and other objects line up by their
    // centres.
    TAlignMode mode = TAlignMode::Centres;
    if (FDesigner->ControlCount() > 0)
        if (auto *label = dynamic_cast<TVtlLabelControl *>(FDesigner->Controls(0))) {
            if (label->Label().Alignment == taLeftJustify)
                mode = TAlignMode::LeftsOrTops;
            else if (label->Label().Alignment == taRightJustify)
                mode = TAlignMode::RightsOrBottoms;
        }
    AlignWithUndo(QStringLiteral("Align Objects"), mode, TAlignMode::NoChange);
}

void TfrmTitlePageEditor_EditFrame::tbiAlignVertCenterClick()
{
    AlignWithUndo(QStringLiteral("Align Objects"), TAlignMode::NoChange, TAlignMode::Centres);
}

void TfrmTitlePageEditor_EditFrame::tbiMatchHorzSizeClick()
{
    SaveUndo(QStringLiteral("Resize Objects"));
    // Sizes first, then centres, under a single undo step. Widths of 100 and 160 both become 160,
    // and with equal widths matching centres make the left and right edges coincide. Centring
    // first would leave the outcome to how the widths grow.
    FDesigner->SizeControls(TSizeMode::Largest, 0, 0, TSizeMode::NoChange);
    FDesigner->AlignControls(TAlignMode::Centres, TAlignMode::NoChange);
}

void TfrmTitlePageEditor_EditFrame::tbiMatchVertSizeClick()
{
    SaveUndo(QStringLiteral("Resize Objects"));
    FDesigner->SizeControls(TSizeMode::NoChange, 0, 0, TSizeMode::Largest);
    FDesigner->AlignControls(TAlignMode::NoChange, TAlignMode::Centres);
}

void TfrmTitlePageEditor_EditFrame::DesignerKeyDown(int &Key, Qt::KeyboardModifiers Modifiers)
{
    std::optional<TArrowKey> arrow;
    switch (Key) {
    case Qt::Key_Left:
        arrow = TArrowKey::Left;
        break;
    case Qt::Key_Up:
        arrow = TArrowKey::Up;
        break;
    case Qt::Key_Right:
        arrow = TArrowKey::Right;
        break;
    case Qt::Key_Down:
        arrow = TArrowKey::Down;
        break;
    default:
        return;
    }
    // Arrow keys move nothing until the user has clicked, selected or moved an object. The key is
    // left untouched in that case, so it can still serve another purpose.
    if (!FInteraction)
        return;
    FDesigner->MoveSizeByKey(*arrow,
                             PageKeyMode(Modifiers & Qt::ShiftModifier, Modifiers & Qt::ControlModifier));
    // A key of 0 tells the designer that the press has been dealt with.
    Key = 0;
}

void TfrmTitlePageEditor_EditFrame::DesignerKeyUp(int &Key, Qt::KeyboardModifiers Modifiers)
{
    // Other modifier bits, such as the keypad's, are masked out so that they cannot spoil the
    // exact comparison below.
    const Qt::KeyboardModifiers mods =
        Modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // Control must be held alone: Ctrl+Shift+Z undoes nothing. Ctrl+Delete enters this branch and
    // does nothing either, while Delete alone or with Shift removes the selection.
    if (mods == Qt::ControlModifier) {
        switch (Key) {
        case Qt::Key_C:
            tbiCopyClick();
            break;
        case Qt::Key_V:
            tbiPasteClick();
            break;
        case Qt::Key_Z:
            tbiUndoClick();
            break;
        case Qt::Key_X:
            tbiCutClick();
            break;
        default:
            break;
        }
    } else if (Key == Qt::Key_Delete) {
        DeleteSelectedObjects(QStringLiteral("Remove Objects"));
    }
}

// ---- Legacy pages ----

void TfrmTitlePageEditor_EditFrame::ReadLegacyPage(const QString &FileName, bool &HasSourcePhoto)
{
    TDesignedObject root;
    FDesigner->LoadFromFile(FileName, &root);
    // Objects read by the designer did not pass through Place and have to be hooked up for preview
    // here.
    for (TPageObjectControl *object : CollectPageObjects(false))
        Watch(object);
    const TLegacyPageSettings settings = ReadLegacyPageSettings(root);
    HasSourcePhoto = settings.HasSourcePhoto;
    SetPageColour(settings.Color);
    // The fields are set directly because SetBackgroundFile would replace the colour just read
    // with the project's. The draw method must be set before the refresh, which uses it both for
    // the key and for fitting the picture.
    FBackgroundFile = settings.BackgroundFile;
    FShowTexture = !settings.BackgroundFile.isEmpty();
    DrawMethod = settings.Tiled ? TTextureDrawMethod::Tile : TTextureDrawMethod::Centre;
    RefreshBackground(true);
    FDesigner->Refresh();
}

// ---- Preview ----

void TfrmTitlePageEditor_EditFrame::Watch(QWidget *Object)
{
    // Calling this twice for one object does no harm: Qt keeps a single entry for the same filter,
    // so an event is not handled twice.
    Object->installEventFilter(this);
    // In preview the buttons follow the pointer, also those of a page read again.
    Object->setMouseTracking(!FDesigner->Active());
    // Every text that comes onto the page (added, read, pasted or undone) shows its position as the
    // others do.
    if (auto *label = dynamic_cast<TVtlLabelControl *>(Object))
        label->Label().ShowLabelPosition = FShowLabelPositions;
}

void TfrmTitlePageEditor_EditFrame::SetSurfacePreview(bool Value)
{
    // The designer changes state first, and the link is placed after its visibility is set, since
    // its position depends on that.
    FDesigner->SetActive(!Value);
    FLink->setVisible(!Value);
    PlaceDesignForLink();
    for (TPageObjectControl *object : CollectPageObjects(false))
        object->setMouseTracking(Value);
}

void TfrmTitlePageEditor_EditFrame::HighlightButton(TVtlLabelControl *Button)
{
    // At most one button ends up active. A null Button picks the lowest in the stacking order, and
    // a Button that is not on this page switches all of them off.
    bool found = false;
    for (TPageObjectControl *object : CollectPageObjects(false)) {
        auto *label = dynamic_cast<TVtlLabelControl *>(object);
        if (!label || label->Label().LabelType() != pltDVDButton)
            continue;
        const bool active = !found && (Button == nullptr || Button == label);
        found = found || active;
        label->Label().SetDVDButtonActive(active);
        label->update();
    }
}

void TfrmTitlePageEditor_EditFrame::ActivateButton(TVtlLabelControl *Button)
{
    // A link index of 0 stands for a button that leads nowhere, so it can be highlighted but
    // reports no activation.
    if (Button && Button->Label().DVDButtonLinkIndex != 0 && OnButtonActivated)
        OnButtonActivated(Button->Label().DVDButtonLinkIndex);
}

bool TfrmTitlePageEditor_EditFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    auto *label = dynamic_cast<TVtlLabelControl *>(Watched);
    // While the designer is active, and for anything other than a DVD button, events pass on
    // untouched. In preview, presses and moves over a button are used up here.
    if (!label || FDesigner->Active() || label->Label().LabelType() != pltDVDButton)
        return false;
    if (Event->type() == QEvent::MouseButtonPress) {
        // The highlight is set before the callback, so the owner finds the pressed button already
        // marked when it reacts.
        HighlightButton(label);
        ActivateButton(label);
        return true;
    }
    if (Event->type() == QEvent::MouseMove) {
        HighlightButton(label);
        return true;
    }
    return false;
}

void TfrmTitlePageEditor_EditFrame::SetAlternateLayout(TAlternateLayout Value)
{
    if (Value == AlternateLayout)
        return;
    AlternateLayout = Value;
    update();
}

void TfrmTitlePageEditor_EditFrame::SetShowLabelPositions(bool Value)
{
    if (Value == FShowLabelPositions)
        return;
    FShowLabelPositions = Value;
    for (TPageObjectControl *object : CollectPageObjects(false))
        if (auto *label = dynamic_cast<TVtlLabelControl *>(object)) {
            // Labels already on the page are changed here; those that come later take the stored
            // value in Watch.
            label->Label().ShowLabelPosition = Value;
            label->update();
        }
}

// ---- Undo ----

void TfrmTitlePageEditor_EditFrame::SaveUndo(const QString &Caption, const QString &Data)
{
    // While a step is being restored the request is dropped, so callers need not know whether an
    // undo is running.
    if (!FUndoing)
        FUndo->SaveUndo(Caption, Data);
}

} // namespace vtl
