/*
 * Builds the tabbed slideshow properties dialog and moves values between its controls and the
 * state held by FOptions. The constructor creates the pages and then connects the handlers; the
 * first show loads the state and FormShow copies it into the controls. ReadControls copies the
 * controls back, and it has to run before an operation of FOptions that works on that state, such
 * as adding music, confirming or writing defaults. After a change to the play list, ShowMusicList
 * rebuilds the rows from the state. A single-shot timer runs the motion and transition previews
 * and starts itself again after each run. Closing goes through done, which stops timer and sound
 * and discards the state unless the result is mrOk.
 */
#include "dialogs/ProjectOptionsDialog.h"
#include "editor/FrameCaptions.h"

#include "dialogs/CDMusicGrabDialog.h"
#include "dialogs/DialogButtons.h"
#include "dialogs/LogoDialog.h"
#include "dialogs/ProjectTransOptionsDialog.h"
#include "dialogs/RecSoundDialog.h"
#include "dialogs/SyncFramesToMusicDialog.h"
#include "editor/FrameCaptions.h"
#include "editor/MailAndHelp.h"
#include "editor/MainSession.h"
#include "editor/SlideshowDetails.h"
#include "model/MainSettings.h"
#include "output/MediaFacts.h"
#include "output/SilenceFiles.h"
#include "output/widgets/MMDisplay2.h"
#include "platform/Dialogs.h"
#include "platform/ImageIO.h"
#include "render/CaptionDrawing.h"
#include "render/IEFunctions.h"
#include "render/MotionEffects.h"
#include "render/TransitionEffects.h"
#include "render/widgets/EffectLists.h"
#include "render/widgets/ImageView.h"
#include "render/widgets/OpenImageDialog.h"
#include "utility/FileRoutine.h"
#include "utility/Routine.h"
#include "utility/SystemRoutine.h"
#include "utility/widgets/BitBtn.h"
#include "utility/widgets/ColorComboBox.h"
#include "utility/widgets/DialogUtils.h"
#include "utility/widgets/FontComboBox.h"
#include "utility/widgets/ListRoutine.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QShowEvent>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace vtl {

namespace {

// Descriptions and pattern lists alternate, separated by "|", and the patterns of one entry are
// separated by ";". A new format needs its pattern in the first, combined entry as well as in an
// entry of its own, or it is not offered under the combined choice.
const QString SoundFilter = QStringLiteral("Supported Sound Formats (*.ac3, *.aiff, *.m4a, *.mp3, *.mp2, "
                                           "*.mpa, *.wav, *.wma, )|*.mp3;*.mp2;*.mpa;*.wav;"
                                           "*.wma;*.ac3;*.aiff;*.aif;*.aifc;*.m4a;*.wma;|MPEG Audio Format "
                                           "(*.mp3, *.mp2, *.mpa, *.m4a)|*.mp3;*.mp2;*.mpa;"
                                           "*.m4a|Windows Wave Format (*.wav)|*.wav|Windows Media Audio "
                                           "(*.wma)|*.wma|Audio Interchange Format (*.aiff)|"
                                           "*.aiff;*.aif;*.aifc|AC3 Audio Format (*.ac3)|*.ac3");

// A play list row's length and start ("ERROR!" when unknown), drawn from a column this far (at 96
// dots per inch) before the row's right edge, in rows this high.
constexpr int MusicLengthRole = Qt::UserRole + 1;
// DrawMusicRow subtracts this, scaled to the screen, from the row's width: at 96 dots per inch a
// row 400 wide puts the second text at 400 - 136 = 264.
constexpr int MusicLengthColumn = 136;
constexpr int MusicRowHeight = 19;

// Takes a snapshot of the list in which entry i belongs to row i; ShowEntries relies on that when
// it writes the ticks back by index. A row without a check state counts as unchecked, because Qt
// reports an unset state as Qt::Unchecked.
std::vector<TCheckListEntry> Entries(const QListWidget &list)
{
    std::vector<TCheckListEntry> entries;
    entries.reserve(static_cast<std::size_t>(list.count()));
    for (int i = 0; i < list.count(); ++i) {
        const QListWidgetItem *item = list.item(i);
        entries.push_back({item->text(), item->checkState() == Qt::Checked});
    }
    return entries;
}

// Ticks the list from a stored selection string. The string is applied to a copy of the rows
// first, and the result then goes back to the list row by row, which keeps the parsing free of
// widgets. ReadControls makes the opposite trip with Entries and CheckedEntriesToSelection.
void ShowEntries(QListWidget &list, const QString &selection)
{
    std::vector<TCheckListEntry> entries = Entries(list);
    // The headers are skipped below because Qt draws a check box on an item as soon as it has a
    // check state, even an unchecked one.
    SelectionToCheckedEntries(entries, selection);
    // The category headers have no box.
    for (int i = 0; i < list.count(); ++i)
        if (!IsCheckListHeader(list, i))
            list.item(i)->setCheckState(entries[static_cast<std::size_t>(i)].Checked ? Qt::Checked
                                                                                     : Qt::Unchecked);
}

// A sample picture from the program folder, or a drawn stand-in when the file is not there.
QImage SamplePicture(const QString &file, QColor from, QColor to)
{
    // Auto-transform has to be set before read: it turns a photo upright by its stored
    // orientation. A read that fails gives a null image, so a file that exists but cannot be
    // decoded also ends in the drawn picture below.
    QImageReader reader(file);
    reader.setAutoTransform(true);
    QImage picture = reader.read();
    if (!picture.isNull())
        return picture.convertToFormat(QImage::Format_RGB32);
    // The drawn picture has the same pixel format as a picture that was read, so callers get RGB32
    // either way. The two colours given by the caller make the samples distinguishable in the
    // previews.
    picture = QImage(320, 240, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 320, 240);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.fillRect(picture.rect(), gradient);
    painter.setPen(Qt::white);
    painter.drawEllipse(QRect(110, 70, 100, 100));
    return picture;
}

QPushButton *LinkButton(const QString &text, QWidget *parent, const char *name)
{
    auto *button = new QPushButton(text, parent);
    // The name is converted to a QString here, so the caller may pass a pointer into a temporary,
    // as LayOutEffectPage does with its joined prefix.
    button->setObjectName(QLatin1String(name));
    button->setFlat(true);
    return button;
}

// Both limits are included in the range. QSpinBox clamps what it is given, so a stored value
// outside the range changes on loading: with limits 1 and 600, a stored 0 shows as 1, and
// ReadControls then writes back 1.
QSpinBox *NamedSpin(QWidget *parent, const char *name, int low, int high)
{
    auto *spin = new QSpinBox(parent);
    spin->setObjectName(QLatin1String(name));
    spin->setRange(low, high);
    return spin;
}

// The order of the items matters, because the dialog stores the current index as a code or casts
// it to an enumeration. New items therefore have to follow the order of those codes. Filling the
// empty combo also makes item 0 current, which reaches no handler of the dialog as they are
// connected later.
QComboBox *NamedCombo(QWidget *parent, const char *name, const QStringList &items)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->addItems(items);
    return combo;
}

QCheckBox *NamedCheck(QWidget *parent, const char *name, const QString &text)
{
    auto *check = new QCheckBox(text, parent);
    check->setObjectName(QLatin1String(name));
    return check;
}

TColorComboBox *ColorBox(QWidget *parent, const char *name)
{
    auto *box = new TColorComboBox(parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

TImageView *PreviewView(QWidget *parent, const char *name)
{
    auto *view = new TImageView(parent);
    view->setObjectName(QLatin1String(name));
    view->setMinimumSize(240, 180);
    view->SetFitEnlarge(true);
    return view;
}

// The index in this list is the code passed to OverlayPositionFromCode and got from
// OverlayPositionCode; "Bottom Center", for example, is code 4. Reordering the texts would change
// the position that a choice stands for.
const QStringList Positions{QStringLiteral("Top Left"),      QStringLiteral("Top Center"),
                            QStringLiteral("Top Right"),     QStringLiteral("Bottom Left"),
                            QStringLiteral("Bottom Center"), QStringLiteral("Bottom Right")};

// The controls of the motion and transitions pages.
struct TEffectPageParts
{
    QCheckBox *Use;
    QListWidget *List;
    const char *Prefix; // the names: prefix + "Random", "SelectAll" and "DeselectAll"
    // Handed over without a parent; the column built by LayOutEffectPage takes it over.
    QLayout *BelowList;
    QWidget *Preview;
    QWidget *BelowPreview; // may be null
};

// What the page's check box switches with its list besides the controls the page names.
struct TEffectPageLabels
{
    // Also contained in Parts, but returned on its own because the page builders install the event
    // filter on it that makes the label react to clicks.
    QLabel *Random;
    QList<QWidget *> Parts; // the label above the list, both links and the preview's label
};

// The effect list with its select links and the controls below it, the preview beside it.
TEffectPageLabels LayOutEffectPage(QWidget *page, const TEffectPageParts &parts)
{
    // Puts the same arrangement on both effect pages: the check box on top, below it the list
    // column at the left and the preview column at the right. The prefix makes the object names
    // differ between the pages; "lblMotion" gives "lblMotionSelectAll", for instance.
    const QByteArray prefix(parts.Prefix);
    auto *all = LinkButton(QStringLiteral("Select All"), page, (prefix + "SelectAll").constData());
    auto *none = LinkButton(QStringLiteral("Deselect All"), page, (prefix + "DeselectAll").constData());
    // The handlers capture this pointer and not parts, which refers to a temporary of the caller
    // that is gone when a link is clicked. The list is also the context object of the connections,
    // so they end with it.
    QListWidget *list = parts.List;
    QObject::connect(all, &QPushButton::clicked, list, [list] { CheckAllItems(*list); });
    QObject::connect(none, &QPushButton::clicked, list, [list] { UncheckAllItems(*list); });
    auto *random = new QLabel(QStringLiteral("Selected at random from:"), page);
    random->setObjectName(QLatin1String(prefix + "Random"));
    auto *links = new QHBoxLayout;
    links->addWidget(random);
    links->addStretch();
    links->addWidget(all);
    links->addWidget(none);
    auto *left = new QVBoxLayout;
    left->addLayout(links);
    left->addWidget(list, 1);
    left->addLayout(parts.BelowList);
    auto *previewLabel = new QLabel(QStringLiteral("Preview:"), page);
    auto *right = new QVBoxLayout;
    right->addWidget(previewLabel);
    right->addWidget(parts.Preview);
    if (parts.BelowPreview)
        right->addWidget(parts.BelowPreview);
    right->addStretch();
    auto *body = new QHBoxLayout;
    // Only the list column has a stretch factor, so extra width goes to the list while the preview
    // column keeps to the width it asks for.
    body->addLayout(left, 1);
    body->addLayout(right);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(parts.Use);
    layout->addLayout(body, 1);
    // The random label, both links and the preview label are switched with the page's check box.
    // The check box itself is left out, since switching it off with the others would leave no way
    // to turn the page on again.
    return {random, {random, all, none, previewLabel}};
}

// Each label of the form greys and hides with its field.
void LabelsFollowFields(const QFormLayout &form)
{
    // Brings each label in line with the state its field has now, so it has to run after the
    // fields were enabled and shown. It works on the form as it stands and keeps no record of its
    // own.
    for (int row = 0; row < form.rowCount(); ++row) {
        const QLayoutItem *label = form.itemAt(row, QFormLayout::LabelRole);
        const QLayoutItem *field = form.itemAt(row, QFormLayout::FieldRole);
        // Rows without a label widget are skipped, as QFormLayout creates none for an empty label
        // text, and so are rows whose field is a layout, such as the one with the font style
        // boxes.
        if (!label || !field || !label->widget() || !field->widget())
            continue;
        label->widget()->setEnabled(field->widget()->isEnabled());
        // isHidden tells whether the field itself was hidden. isVisible would also be false while
        // another tab is in front or the dialog is not shown yet, and would then hide labels whose
        // fields belong on the page.
        label->widget()->setVisible(!field->widget()->isHidden());
    }
}

// A play list row: the entry's mark and name at the left, its length and start from a fixed column
// before the right edge.
void DrawMusicRow(const TOwnerDrawItem &item)
{
    // The cast holds because this painter is installed on the play list only, in BuildMusicPage.
    auto *list = static_cast<QListWidget *>(item.Control);
    const QListWidgetItem *row = list->item(item.Index);
    if (!row)
        return;
    // The row's user data holds the full entry, which tells silence from a sound file and gives
    // the file name. The visible text of the row is not used here, as it already contains the
    // timing.
    const QString entry = row->data(Qt::UserRole).toString();
    const bool silence = IsSilenceFileName(entry);
    const int size = list->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, list);
    TListItemOptions options;
    options.Bitmap =
        list->style()
            ->standardIcon(silence ? QStyle::SP_MediaVolumeMuted : QStyle::SP_MediaVolume, nullptr, list)
            .pixmap(size, size)
            .toImage();
    options.SecondText = row->data(MusicLengthRole).toString();
    // Counted from the row's width, so the timing column keeps its distance from the right edge
    // when the list is resized. The name before it is shortened at its end when it is too long.
    options.SecondTextPos = item.Rect.width() - ScaleToScreenDPI(MusicLengthColumn);
    options.EllipsisMode = TEllipsisMode::End;
    DrawListItem(list, item.Canvas, item.Rect,
                 silence ? QStringLiteral("Silence") : QFileInfo(entry).fileName(), options);
}

} // namespace

// The order of the Build calls sets the tab indexes, and these are used as page numbers:
// ActivePage returns the index, it is compared with poImageMotion and poTransitions, and the help
// topics follow it. A page inserted elsewhere shifts them all. ConnectHandlers comes after the
// pages, the timer and the player, because it connects their objects.
TdlgProjectOptions::TdlgProjectOptions(QWidget *owner, TMainSession &session,
                                       TStretchedTimesCalculation calculateStretchedTimes,
                                       TProjectOptionsHooks hooks)
    : QDialog(owner)
    , FSession(session)
    , FOptions(
          std::make_unique<TProjectOptions>(session, std::move(calculateStretchedTimes), std::move(hooks)))
{
    setObjectName(QStringLiteral("dlgProjectOptions"));
    setWindowTitle(QStringLiteral("Slideshow Properties"));
    pgcProject = new QTabWidget(this);
    pgcProject->setObjectName(QStringLiteral("pgcProject"));
    BuildGeneralPage();
    BuildMotionPage();
    BuildTransitionsPage();
    BuildMusicPage();
    BuildCaptionsPage();
    btnSetAsDefault = CreateDialogButton(this, QStringLiteral("btnSetAsDefault"),
                                         QStringLiteral("Use as Default..."), mrNone);
    // OK carries mrNone and has its own handler, since the controls must be read and the options
    // confirmed before the dialog may close.
    btnOK = CreateDialogButton(this, QStringLiteral("btnOK"), QStringLiteral("OK"), mrNone);
    btnOK->setDefault(true);
    btnCancel = CreateDialogButton(this, QStringLiteral("btnCancel"), QStringLiteral("Cancel"), mrCancel);
    TsitBitBtn *help = CreateDialogButton(this, QStringLiteral("BitBtn2"), QStringLiteral("Help"), mrNone);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnSetAsDefault);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addWidget(help);
    connect(help, &QPushButton::clicked, this, [this] {
        // One topic per tab, in tab order, so index 3 is the music topic. An index outside the
        // list, such as -1 for no current tab, falls back to the first topic.
        static const QStringList topics{QStringLiteral("Setting_Project_Properties.htm"),
                                        QStringLiteral("Setting_Project_Properties.htm#Motion_Effects"),
                                        QStringLiteral("Setting_Project_Properties.htm#Transition_Effects"),
                                        QStringLiteral("Setting_Project_Properties.htm#Background_Music"),
                                        QStringLiteral("Setting_Project_Properties.htm#Frame_Captions")};
        ShowHelpTopic(topics.value(ActivePage(), topics.first()), MessageBoxHost());
    });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pgcProject);
    layout->addLayout(buttons);
    tmrTransition = new QTimer(this);
    tmrTransition->setObjectName(QStringLiteral("tmrTransition"));
    // Single shot, because tmrTransitionTimer sets the next interval itself according to how long
    // the preview it just started will run.
    tmrTransition->setSingleShot(true);
    mmSound = new TMMDisplay2(this);
    mmSound->setObjectName(QStringLiteral("mmSound"));
    mmSound->hide();
    // A file that exists but will not play is most likely a format without a decoder here.
    mmSound->OnLoadError = [this](const QString &text) {
        // Releasing the button emits toggled, which leads to btnPlaySoundClick(false) and so stops
        // the player before the message box opens.
        btnPlaySound->setChecked(false);
        // Takes what follows the first blank line of the player's text: "Cannot play\r\n\r\nNo
        // decoder" gives "No decoder". A text without a blank line gives an empty reason. The file
        // name comes from FPlayingEntry because the hook is given only the text.
        const QString reason = text.section(QStringLiteral("\r\n\r\n"), 1).trimmed();
        MessageDlg(
            QStringLiteral("An error was encountered playing the file, ") +
                QFileInfo(FPlayingEntry).fileName() +
                QStringLiteral(".  You may not have adequate drivers to play this format on your system (") +
                reason + QStringLiteral(")."),
            TMsgDlgType::mtInformation, mbOK);
    };
    // The play button is the single record of whether something plays, so it is released at the
    // end of the track; otherwise the next click would stop instead of play.
    mmSound->OnTrackEnded = [this] { btnPlaySound->setChecked(false); };
    ConnectHandlers();
    // The default for a dialog opened without a chosen page; ShowModal replaces it with the
    // requested page before the dialog shows.
    pgcProject->setCurrentIndex(poImageMotion);
}

TdlgProjectOptions::~TdlgProjectOptions()
{
    // The timer goes first so that no new preview can start while the running ones are stopped.
    // The views are children of the dialog and are deleted by its base class after this body, so
    // the pointers are still valid here.
    tmrTransition->stop();
    for (TImageView *view : {iePreview, ieMotionPreview, ieTransitionPreview})
        view->StopTransition();
}

// ---- Pages ----

void TdlgProjectOptions::BuildGeneralPage()
{
    // Created without a parent: addTab at the end takes the page over, and with it the controls on
    // it. The other page builders work the same way.
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tabGeneral"));
    auto *form = new QFormLayout;
    edtSlideshowTitle = new QLineEdit(page);
    edtSlideshowTitle->setObjectName(QStringLiteral("edtSlideshowTitle"));
    form->addRow(QStringLiteral("Slideshow Title:"), edtSlideshowTitle);
    spnSSDelay = NamedSpin(page, "spnSSDelay", 1, 600);
    SetUnitSuffix(*spnSSDelay, QStringLiteral("second"), QStringLiteral("seconds"));
    form->addRow(QStringLiteral("Default Display Time:"), spnSSDelay);
    auto *background = new QGroupBox(QStringLiteral("Background"), page);
    auto *bgForm = new QFormLayout(background);
    // ReadControls and the background methods cast the index of this combo to TBackgroundStyle, so
    // the items must stay in the order of that enumeration.
    cmbBackground = NamedCombo(background, "cmbBackground",
                               {QStringLiteral("Single Color"), QStringLiteral("Color Gradient"),
                                QStringLiteral("Texture File"), QStringLiteral("Blur Current Image")});
    bgForm->addRow(QStringLiteral("Style:"), cmbBackground);
    colorBackground = ColorBox(background, "colorBackground");
    cmbbgcolor2 = ColorBox(background, "cmbbgcolor2");
    auto *colours = new QHBoxLayout;
    colours->addWidget(colorBackground);
    colours->addWidget(cmbbgcolor2);
    // Kept as a member, unlike the label of the style row, because UpdateBackgroundControls hides
    // it together with the colour boxes. The form cannot do that alone, since the field of this
    // row is a layout with two boxes.
    lblBackgroundColor = new QLabel(QStringLiteral("Color:"), background);
    bgForm->addRow(lblBackgroundColor, colours);
    edtTextureFilename = new QLineEdit(background);
    edtTextureFilename->setObjectName(QStringLiteral("edtTextureFilename"));
    btnTextureBrowse = new QPushButton(QStringLiteral("Browse..."), background);
    btnTextureBrowse->setObjectName(QStringLiteral("btnTextureBrowse"));
    auto *texture = new QHBoxLayout;
    texture->addWidget(edtTextureFilename, 1);
    texture->addWidget(btnTextureBrowse);
    lblTexture = new QLabel(QStringLiteral("Texture:"), background);
    bgForm->addRow(lblTexture, texture);
    iePreview = PreviewView(background, "iePreview");
    bgForm->addRow(iePreview);
    chkLogo = NamedCheck(page, "chkLogo", QStringLiteral("Show company logo during slideshow"));
    btnLogoConfigure = new QPushButton(QStringLiteral("Configure..."), page);
    btnLogoConfigure->setObjectName(QStringLiteral("btnLogoConfigure"));
    auto *logo = new QHBoxLayout;
    logo->addWidget(chkLogo);
    logo->addWidget(btnLogoConfigure);
    logo->addStretch();
    chkLoopDVDSlideshow =
        NamedCheck(page, "chkLoopDVDSlideshow", QStringLiteral("Loop slideshow (DVD and PC playback)"));
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(background);
    layout->addLayout(logo);
    layout->addWidget(chkLoopDVDSlideshow);
    layout->addStretch();
    pgcProject->addTab(page, QStringLiteral("General"));
}

void TdlgProjectOptions::BuildMotionPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tabMotionEffects"));
    chkUseMotionEffects =
        NamedCheck(page, "chkUseMotionEffects", QStringLiteral("Display images with motion effects"));
    cbxMotionEffects = new QListWidget(page);
    cbxMotionEffects->setObjectName(QStringLiteral("cbxMotionEffects"));
    FillMotionEffectList(*cbxMotionEffects);
    // The flag is added to the flags the item already has, so it stays selectable and enabled. The
    // ticks themselves are set in FormShow from the stored string.
    for (int i = 0; i < cbxMotionEffects->count(); ++i)
        cbxMotionEffects->item(i)->setFlags(cbxMotionEffects->item(i)->flags() | Qt::ItemIsUserCheckable);
    SetOwnerDraw(*cbxMotionEffects, MotionEffectItemPainter());
    // The index is cast to TZoomLevelChoice when it is read and when the preview runs, so the item
    // order has to match that enumeration.
    cmbMotionEffectZoomLevel = NamedCombo(page, "cmbMotionEffectZoomLevel",
                                          {QStringLiteral("Minimal"), QStringLiteral("Standard"),
                                           QStringLiteral("Extreme"), QStringLiteral("Custom")});
    spnMotionEffectZoomLevel = NamedSpin(page, "spnMotionEffectZoomLevel", 1, 80);
    spnMotionEffectZoomLevel->setSuffix(QStringLiteral(" %"));
    ieMotionPreview = PreviewView(page, "ieMotionPreview");
    auto *zoomLabel = new QLabel(QStringLiteral("Zoom level:"), page);
    auto *zoom = new QHBoxLayout;
    zoom->addWidget(zoomLabel);
    zoom->addWidget(cmbMotionEffectZoomLevel);
    zoom->addWidget(spnMotionEffectZoomLevel);
    zoom->addStretch();
    const TEffectPageLabels labels = LayOutEffectPage(
        page, {chkUseMotionEffects, cbxMotionEffects, "lblMotion", zoom, ieMotionPreview, nullptr});
    lblMotionRandom = labels.Random;
    // A QLabel has no clicked signal, so the dialog's event filter catches the mouse release on
    // it.
    lblMotionRandom->installEventFilter(this);
    FMotionParts = labels.Parts;
    // The percentage box is not in this list: it needs "Custom" as the zoom choice besides the
    // check box, so UpdateMotionEffectControls sets it separately.
    FMotionParts << cbxMotionEffects << ieMotionPreview << zoomLabel << cmbMotionEffectZoomLevel;
    pgcProject->addTab(page, QStringLiteral("Image Motion"));
}

void TdlgProjectOptions::BuildTransitionsPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tabTransitions"));
    chkUseTransitions = NamedCheck(page, "chkUseTransitions", QStringLiteral("Display transition effects"));
    cbxTransitions = new QListWidget(page);
    cbxTransitions->setObjectName(QStringLiteral("cbxTransitions"));
    FillTransitionCheckList(*cbxTransitions, true);
    SetOwnerDraw(*cbxTransitions, TransitionItemPainter());
    spnDuration = NamedSpin(page, "spnDuration", 1, 300);
    SetUnitSuffix(*spnDuration, QStringLiteral("second"), QStringLiteral("seconds"));
    // Index 0 has to remain the choice without a fade, since UpdateTransitionControls enables the
    // fade duration for every other index.
    cmbSlideshowFadeInOut = NamedCombo(page, "cmbSlideshowFadeInOut",
                                       {QStringLiteral("No transition"), QStringLiteral("Fade in at start"),
                                        QStringLiteral("Fade out at end"), QStringLiteral("Both")});
    spnFadeInOutDuration = NamedSpin(page, "spnFadeInOutDuration", 1, 300);
    SetUnitSuffix(*spnFadeInOutDuration, QStringLiteral("second"), QStringLiteral("seconds"));
    btnAdvanced = new QPushButton(QStringLiteral("Advanced..."), page);
    btnAdvanced->setObjectName(QStringLiteral("btnAdvanced"));
    ieTransitionPreview = PreviewView(page, "ieTransitionPreview");
    auto *durationLabel = new QLabel(QStringLiteral("Transition duration:"), page);
    auto *fadeLabel = new QLabel(QStringLiteral("Start and end slideshow:"), page);
    lblFadeDuration = new QLabel(QStringLiteral("Fade duration:"), page);
    auto *form = new QFormLayout;
    form->addRow(durationLabel, spnDuration);
    form->addRow(fadeLabel, cmbSlideshowFadeInOut);
    form->addRow(lblFadeDuration, spnFadeInOutDuration);
    const TEffectPageLabels labels = LayOutEffectPage(
        page, {chkUseTransitions, cbxTransitions, "lblTrans", form, ieTransitionPreview, btnAdvanced});
    lblTransRandom = labels.Random;
    lblTransRandom->installEventFilter(this);
    FTransitionParts = labels.Parts;
    // The fade duration and its label are left out because they depend on the fade choice too;
    // UpdateTransitionControls handles them after this list.
    FTransitionParts << cbxTransitions << durationLabel << spnDuration << fadeLabel << cmbSlideshowFadeInOut
                     << ieTransitionPreview << btnAdvanced;
    pgcProject->addTab(page, QStringLiteral("Transitions"));
}

void TdlgProjectOptions::BuildMusicPage()
{
    auto *tab = new QWidget;
    tab->setObjectName(QStringLiteral("tabBGMusic"));
    pnlVideoSound = new QGroupBox(QStringLiteral("Slideshow Soundtrack"), tab);
    pnlVideoSound->setObjectName(QStringLiteral("pnlVideoSound"));
    auto *sound = new QVBoxLayout(pnlVideoSound);
    rdbVideoSound =
        new QRadioButton(QStringLiteral("Use the soundtrack of the videos in the slideshow"), pnlVideoSound);
    rdbVideoSound->setObjectName(QStringLiteral("rdbVideoSound"));
    rdbBGSound =
        new QRadioButton(QStringLiteral("Replace the video soundtrack with my music"), pnlVideoSound);
    rdbBGSound->setObjectName(QStringLiteral("rdbBGSound"));
    // The starting choice, which stays in force when the panel is not shown: FormShow sets the
    // radio buttons only when it is.
    rdbBGSound->setChecked(true);
    // Each choice with a line on what it does; the line stands greyed while it does not apply.
    auto note = [this](const QString &text, const char *name) {
        auto *label = new QLabel(text, pnlVideoSound);
        label->setObjectName(QLatin1String(name));
        label->setWordWrap(true);
        label->setIndent(20);
        return label;
    };
    lblVidBGMusic = note(QStringLiteral("The music below plays while the images show; the videos play with "
                                        "their own sound."),
                         "lblVidBGMusic");
    lblBGNote = note(QStringLiteral("The music below plays through the whole slideshow, also while the "
                                    "videos play."),
                     "lblBGNote");
    sound->addWidget(rdbVideoSound);
    sound->addWidget(lblVidBGMusic);
    sound->addWidget(rdbBGSound);
    sound->addWidget(lblBGNote);
    // Hidden until SetVideoSoundVisible shows it. FormShow reads this explicit hidden flag to tell
    // the options whether the sound choice is offered.
    pnlVideoSound->hide();
    // List, buttons and playback choice sit on one panel so that rdbVideoSoundClick can hide them
    // in a single step.
    pnlBGMusic = new QWidget(tab);
    pnlBGMusic->setObjectName(QStringLiteral("pnlBGMusic"));
    QWidget *page = pnlBGMusic;
    lbxBGMusic = new QListWidget(page);
    lbxBGMusic->setObjectName(QStringLiteral("lbxBGMusic"));
    lbxBGMusic->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lbxBGMusic->setAcceptDrops(true);
    lbxBGMusic->viewport()->setAcceptDrops(true);
    // Two filters are needed: drag and drop events arrive at the viewport, while key presses
    // arrive at the list widget itself.
    lbxBGMusic->viewport()->installEventFilter(this);
    lbxBGMusic->installEventFilter(this);
    SetOwnerDraw(*lbxBGMusic, DrawMusicRow)->SetFixedItemHeight(ScaleToScreenDPI(MusicRowHeight));
    auto button = [page](const QString &text, const char *name) {
        auto *b = new QPushButton(text, page);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    btnAddSound = button(QStringLiteral("Add Sound File..."), "btnAddSound");
    btnAddSilence = button(QStringLiteral("Add Silence..."), "btnAddSilence");
    btnAddCDMusic = button(QStringLiteral("Add CD Music..."), "btnAddCDMusic");
    btnRecordNow = button(QStringLiteral("Record Now..."), "btnRecordNow");
    btnRemove = button(QStringLiteral("Remove"), "btnRemove");
    btnUp = button(QStringLiteral("Up"), "btnUp");
    btnDown = button(QStringLiteral("Down"), "btnDown");
    btnPlaySound = button(QStringLiteral("Play File"), "btnPlaySound");
    // The button stays down while a file plays. Its toggled signal starts and stops the player, so
    // code that changes its state controls the sound as well.
    btnPlaySound->setCheckable(true);
    btnSync = button(QStringLiteral("Sync to Frame..."), "btnSync");
    lblMusicDuration = new QLabel(page);
    lblMusicDuration->setObjectName(QStringLiteral("lblMusicDuration"));
    // The index is the code used by MusicPlaybackCode and MusicPlaybackFromCode, so the order of
    // the items is fixed by them.
    cmbMusicPlayback = NamedCombo(page, "cmbMusicPlayback",
                                  {QStringLiteral("Play each music file once"),
                                   QStringLiteral("Loop music (until the slideshow completes)"),
                                   QStringLiteral("Stretch slideshow to match the music length")});
    auto *side = new QVBoxLayout;
    for (QPushButton *b : {btnAddSound, btnAddSilence, btnAddCDMusic, btnRecordNow, btnRemove, btnUp, btnDown,
                           btnPlaySound, btnSync})
        side->addWidget(b);
    side->addStretch();
    auto *body = new QHBoxLayout;
    body->addWidget(lbxBGMusic, 1);
    body->addLayout(side);
    auto *playback = new QHBoxLayout;
    playback->addWidget(lblMusicDuration);
    playback->addStretch();
    playback->addWidget(cmbMusicPlayback);
    auto *music = new QVBoxLayout(pnlBGMusic);
    music->setContentsMargins(0, 0, 0, 0);
    music->addLayout(body, 1);
    music->addLayout(playback);
    auto *layout = new QVBoxLayout(tab);
    layout->addWidget(pnlVideoSound);
    layout->addWidget(pnlBGMusic, 1);
    pgcProject->addTab(tab, QStringLiteral("Music"));
}

void TdlgProjectOptions::BuildCaptionsPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tabFrameCaptions"));
    cmbFrameCaption =
        NamedCombo(page, "cmbFrameCaption",
                   {QStringLiteral("None"), QStringLiteral("Filename"), QStringLiteral("File Date"),
                    QStringLiteral("Custom:"), QStringLiteral("Custom text for each frame")});
    edtCaptionCustomText = new QComboBox(page);
    edtCaptionCustomText->setObjectName(QStringLiteral("edtCaptionCustomText"));
    edtCaptionCustomText->setEditable(true);
    edtCaptionCustomText->addItems(CustomCaptionTemplates());
    // The line edit exists only once the combo is editable, so this has to come after setEditable.
    edtCaptionCustomText->lineEdit()->setMaxLength(250);
    cmbCaptionPosition = NamedCombo(page, "cmbCaptionPosition", Positions);
    chkCaptionHideExt = NamedCheck(page, "chkCaptionHideExt", QStringLiteral("Hide file extension"));
    chkShowFileDateLong =
        NamedCheck(page, "chkShowFileDateLong", QStringLiteral("Display date in long format"));
    cmbCaptionFontName = new TExFontComboBox(page);
    cmbCaptionFontName->setObjectName(QStringLiteral("cmbCaptionFontName"));
    spnCaptionFontSize = NamedSpin(page, "spnCaptionFontSize", 1, 999);
    chkCaptionFontBold = NamedCheck(page, "chkCaptionFontBold", QStringLiteral("Bold"));
    chkCaptionFontItalics = NamedCheck(page, "chkCaptionFontItalics", QStringLiteral("Italic"));
    chkCaptionFontUnderline = NamedCheck(page, "chkCaptionFontUnderline", QStringLiteral("Underline"));
    cmbCaptionFontColor = ColorBox(page, "cmbCaptionFontColor");
    cmbCaptionShadowStyle =
        NamedCombo(page, "cmbCaptionShadowStyle",
                   {QStringLiteral("None"), QStringLiteral("Shadow"), QStringLiteral("Border")});
    cmbCaptionShadowColor = ColorBox(page, "cmbCaptionShadowColor");
    cmbCaptionBGColor = ColorBox(page, "cmbCaptionBGColor");
    // "None": no background behind the caption.
    cmbCaptionBGColor->AddNoneItem();
    spnFrameCaptionMargins = NamedSpin(page, "spnFrameCaptionMargins", 1, 30);
    spnFrameCaptionMargins->setSuffix(QStringLiteral(" %"));
    lblCaptionSample = new QLabel(page);
    lblCaptionSample->setObjectName(QStringLiteral("lblCaptionSample"));
    lblCaptionSample->setMinimumHeight(60);
    lblCaptionSample->setAutoFillBackground(true);
    // The label only stores the text; the event filter takes its paint events and draws the
    // caption.
    lblCaptionSample->installEventFilter(this);
    auto *form = new QFormLayout;
    // Kept so that UpdateFrameCaptionPreview can grey and hide the row labels with their fields.
    FCaptionForm = form;
    form->addRow(QStringLiteral("Caption:"), cmbFrameCaption);
    form->addRow(QStringLiteral("Custom text:"), edtCaptionCustomText);
    form->addRow(QStringLiteral("Position:"), cmbCaptionPosition);
    form->addRow(QString(), chkCaptionHideExt);
    form->addRow(QString(), chkShowFileDateLong);
    form->addRow(QStringLiteral("Font:"), cmbCaptionFontName);
    form->addRow(QStringLiteral("Size:"), spnCaptionFontSize);
    auto *styles = new QHBoxLayout;
    styles->addWidget(chkCaptionFontBold);
    styles->addWidget(chkCaptionFontItalics);
    styles->addWidget(chkCaptionFontUnderline);
    // The three boxes share a row as a layout, which LabelsFollowFields passes over. Their enabled
    // state is set one by one in UpdateFrameCaptionPreview.
    form->addRow(QString(), styles);
    form->addRow(QStringLiteral("Font color:"), cmbCaptionFontColor);
    form->addRow(QStringLiteral("Shadow:"), cmbCaptionShadowStyle);
    form->addRow(QStringLiteral("Shadow color:"), cmbCaptionShadowColor);
    form->addRow(QStringLiteral("Background:"), cmbCaptionBGColor);
    form->addRow(QStringLiteral("Margins:"), spnFrameCaptionMargins);
    // One note stands below the choices: the one for the type chosen.
    auto note = [page](const QString &text, const char *name) {
        auto *label = new QLabel(text, page);
        label->setObjectName(QLatin1String(name));
        label->setWordWrap(true);
        return label;
    };
    lblCaptionNote =
        note(QStringLiteral("The caption is drawn on every frame as the slideshow plays."), "lblCaptionNote");
    lblCustomCaptionNote = note(QStringLiteral("Each frame shows its own caption, typed for the frame in the "
                                               "main window or in its Frame Properties."),
                                "lblCustomCaptionNote");
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(lblCaptionNote);
    layout->addWidget(lblCustomCaptionNote);
    layout->addWidget(lblCaptionSample);
    layout->addStretch();
    pgcProject->addTab(page, QStringLiteral("Frame Captions"));
}

void TdlgProjectOptions::ConnectHandlers()
{
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnSetAsDefault, &QPushButton::clicked, this, [this] { btnSetAsDefaultClick(); });
    connect(pgcProject, &QTabWidget::currentChanged, this, [this] {
        // On the transitions page the defaults can be stored only while transitions are on; the
        // other pages have no such condition. Changing the page also enables the button again
        // after btnSetAsDefaultClick has disabled it.
        btnSetAsDefault->setEnabled(ActivePage() != poTransitions || chkUseTransitions->isChecked());
        RestartPreviewTimer();
    });
    connect(tmrTransition, &QTimer::timeout, this, [this] { tmrTransitionTimer(); });
    // Every click in a list starts its preview again, also on the item already current.
    for (QListWidget *list : {cbxMotionEffects, cbxTransitions}) {
        // This signal covers a move with the keyboard, the next one a click on the item that is
        // already current. A click that raises both still starts one preview, because both restart
        // the same timer.
        connect(list, &QListWidget::currentRowChanged, this, [this] { RestartPreviewTimer(); });
        connect(list, &QAbstractItemView::pressed, this, [this] { RestartPreviewTimer(); });
    }
    connect(cmbBackground, &QComboBox::currentIndexChanged, this, [this] {
        UpdateBackgroundControls();
        UpdateBackgroundPreview();
    });
    connect(colorBackground, &TColorComboBox::OnChange, this, [this] { UpdateBackgroundPreview(); });
    connect(cmbbgcolor2, &TColorComboBox::OnChange, this, [this] { UpdateBackgroundPreview(); });
    // textChanged also fires for text set by code, so the file picked with Browse refreshes the
    // preview without another call.
    connect(edtTextureFilename, &QLineEdit::textChanged, this, [this] { UpdateBackgroundPreview(); });
    connect(btnTextureBrowse, &QPushButton::clicked, this, [this] {
        QString file;
        // With no texture chosen yet, the textures folder is given in place of a file name. A
        // dialog that was cancelled leaves the text as it was.
        if (ExecuteOpenImageDialog({.Title = QStringLiteral("Select a Texture File"),
                                    .FileName = edtTextureFilename->text().isEmpty()
                                                    ? FSession.Folders().GetFolder(TFolderKind::Textures)
                                                    : edtTextureFilename->text()},
                                   file))
            edtTextureFilename->setText(file);
    });
    connect(chkLogo, &QCheckBox::toggled, btnLogoConfigure, &QWidget::setEnabled);
    // Works directly on the logo in the options' state. No control of this dialog holds these
    // settings, so ReadControls does not touch them.
    connect(btnLogoConfigure, &QPushButton::clicked, this,
            [this] { EditLogo(this, FOptions->State().Project.Logo); });
    connect(chkUseMotionEffects, &QCheckBox::toggled, this, [this] { UpdateMotionEffectControls(); });
    connect(cmbMotionEffectZoomLevel, &QComboBox::currentIndexChanged, this, [this](int index) {
        // A preset writes its own percentage into the number box, where it is seen but cannot be
        // edited. "Custom" leaves the number as it stands, so the user starts from the last
        // preset's value.
        const auto choice = static_cast<TZoomLevelChoice>(index);
        if (choice != TZoomLevelChoice::Custom)
            spnMotionEffectZoomLevel->setValue(ChoiceToZoomLevel(choice, 0));
        UpdateMotionEffectControls();
    });
    connect(chkUseTransitions, &QCheckBox::toggled, this, [this] { UpdateTransitionControls(); });
    connect(cmbSlideshowFadeInOut, &QComboBox::currentIndexChanged, this,
            [this] { UpdateTransitionControls(); });
    connect(btnAdvanced, &QPushButton::clicked, this, [this] { btnAdvancedClick(); });
    for (QRadioButton *choice : {rdbVideoSound, rdbBGSound})
        connect(choice, &QRadioButton::clicked, this, [this] {
            // Recorded on clicked, which setChecked does not emit. So only a choice made by the
            // user counts as touched, not the one FormShow sets or the fallback in
            // rdbVideoSoundClick.
            FOptions->State().SoundtrackTouched = true;
            rdbVideoSoundClick();
        });
    connect(lbxBGMusic, &QListWidget::itemSelectionChanged, this, [this] { UpdateMusicButtons(); });
    connect(lbxBGMusic, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { OpenMusicEntry(lbxBGMusic->row(item)); });
    connect(btnAddSound, &QPushButton::clicked, this, [this] { btnAddSoundClick(); });
    connect(btnAddSilence, &QPushButton::clicked, this, [this] { btnAddSilenceClick(); });
    connect(btnAddCDMusic, &QPushButton::clicked, this, [this] {
        const QString file = GrabMusicFromCD(this, FSession.Files().GetWorkFolder(true));
        if (file.isEmpty())
            return;
        // The shown list goes into the state first, since the new entry is added there and
        // ShowMusicList then rebuilds the rows from it.
        ReadControls();
        FOptions->AddMadeSound(file);
        ShowMusicList();
    });
    connect(btnRecordNow, &QPushButton::clicked, this, [this] { btnRecordNowClick(); });
    connect(btnRemove, &QPushButton::clicked, this, [this] { btnRemoveClick(); });
    connect(btnUp, &QPushButton::clicked, this, [this] {
        // The rows are moved in the list itself and ReadControls carries the new order into the
        // state. The list is not rebuilt, so the selection stays and Up can be clicked repeatedly.
        // The texts are renewed because the start times change with the order.
        MoveListItemsUp(*lbxBGMusic);
        ReadControls();
        UpdateMusicRowTexts();
        UpdateMusicButtons();
    });
    connect(btnDown, &QPushButton::clicked, this, [this] {
        MoveListItemsDown(*lbxBGMusic);
        ReadControls();
        UpdateMusicRowTexts();
        UpdateMusicButtons();
    });
    // toggled rather than clicked, so that a release made by code, at the end of a track or after
    // an error, also stops the player.
    connect(btnPlaySound, &QPushButton::toggled, this, [this](bool down) { btnPlaySoundClick(down); });
    connect(btnSync, &QPushButton::clicked, this, [this] { btnSyncClick(); });
    // These choices decide which other controls apply, or change the sample's text, so they run
    // the full update. For the editable box the signal comes with each typed change.
    for (QComboBox *combo :
         {cmbFrameCaption, cmbCaptionPosition, cmbCaptionShadowStyle, edtCaptionCustomText})
        connect(combo, &QComboBox::currentTextChanged, this, [this] { UpdateFrameCaptionPreview(); });
    for (QCheckBox *check : {chkCaptionHideExt, chkShowFileDateLong, chkCaptionFontBold,
                             chkCaptionFontItalics, chkCaptionFontUnderline})
        connect(check, &QCheckBox::toggled, this, [this] { UpdateFrameCaptionPreview(); });
    // The rest of the caption's look only repaints the sample.
    connect(cmbCaptionFontName, &QComboBox::currentTextChanged, lblCaptionSample,
            qOverload<>(&QWidget::update));
    // The overload without arguments is picked explicitly, since QWidget::update has several; the
    // signal's number is dropped. The paint code reads the current values from the controls.
    connect(spnCaptionFontSize, &QSpinBox::valueChanged, lblCaptionSample, qOverload<>(&QWidget::update));
    connect(spnFrameCaptionMargins, &QSpinBox::valueChanged, lblCaptionSample, qOverload<>(&QWidget::update));
    for (TColorComboBox *colour : {cmbCaptionFontColor, cmbCaptionShadowColor, cmbCaptionBGColor})
        connect(colour, &TColorComboBox::OnChange, lblCaptionSample, qOverload<>(&QWidget::update));
}

// ---- Entry ----

void TdlgProjectOptions::SetVideoSoundVisible(bool visible)
{
    // Has to be called before the dialog shows, because FormShow passes the panel's state on to
    // the options when it loads them.
    pnlVideoSound->setVisible(visible);
    FOptions->State().SoundPanelShown = visible;
}

void TdlgProjectOptions::SetActivePage(int page)
{
    // A page number outside the tabs goes to the nearest one: with five tabs, 9 becomes 4 and -1
    // becomes 0.
    pgcProject->setCurrentIndex(std::clamp(page, 0, pgcProject->count() - 1));
}

int TdlgProjectOptions::ActivePage() const
{
    return pgcProject->currentIndex();
}

void TdlgProjectOptions::ShowActivePageOnly()
{
    // Keeps the tab that is current at the time of the call, so the page has to be chosen first,
    // as ShowModal does.
    for (int i = 0; i < pgcProject->count(); ++i)
        pgcProject->setTabVisible(i, i == ActivePage());
}

void TdlgProjectOptions::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog can get several show events in its life. Loading again on a later one would
    // overwrite what the user has entered so far.
    if (!FShown) {
        FShown = true;
        FormShow();
    }
}

void TdlgProjectOptions::FormShow()
{
    // Setting the controls below runs their handlers. While this flag is set,
    // UpdateBackgroundPreview and rdbVideoSoundClick return at once, so no picture is read for
    // half-loaded values and no question can come up.
    FLoading = true;
    // isHidden is asked because it tells whether the panel itself was hidden, whichever tab is in
    // front. isVisible would be false here whenever the music page is not the current one.
    FOptions->Load(!pnlVideoSound->isHidden());
    // References into the options' state and no copies; the controls are filled from what Load has
    // just put there.
    const TProjectOptionsState &s = FOptions->State();
    const TVtlProject &p = s.Project;
    edtSlideshowTitle->setText(p.Title);
    spnSSDelay->setValue(p.DefaultDelay);
    // The videos' sound track is shown chosen only where the videos can give it.
    if (s.SoundPanelShown)
        (s.VideoSoundChosen ? rdbVideoSound : rdbBGSound)->setChecked(true);
    chkUseTransitions->setChecked(s.TransitionsOn);
    ShowEntries(*cbxTransitions, s.TransitionSelection);
    chkUseMotionEffects->setChecked(s.MotionOn);
    // One box per effect id in order: the stored string ticks them, effects beyond its end are allowed.
    BitsToCheckedItems(*cbxMotionEffects, s.MotionSelection, true);
    spnDuration->setValue(p.TransitionDuration);
    spnFadeInOutDuration->setValue(p.FadeInOutDuration);
    cmbSlideshowFadeInOut->setCurrentIndex(s.FadeIndex);
    cmbBackground->setCurrentIndex(static_cast<int>(s.Background.Style));
    colorBackground->SetColorValue(s.Background.Color);
    cmbbgcolor2->SetColorValue(s.Background.Color2);
    edtTextureFilename->setText(s.Background.TextureFile);
    chkLogo->setChecked(s.LogoChecked);
    btnLogoConfigure->setEnabled(s.LogoChecked);
    cmbMusicPlayback->setCurrentIndex(MusicPlaybackCode(s.Playback));
    chkLoopDVDSlideshow->setChecked(p.LoopSlideshow);
    // The number is set before the choice: changing the combo to a preset then puts the preset's
    // percentage in its place, while "Custom" keeps the stored number. In the reverse order the
    // stored number would stand beside a preset.
    spnMotionEffectZoomLevel->setValue(s.ZoomCustom);
    cmbMotionEffectZoomLevel->setCurrentIndex(static_cast<int>(s.Zoom));
    const TFrameCaptions &c = p.FrameCaptions;
    cmbFrameCaption->setCurrentIndex(CaptionTypeCode(c.GetCaptionType()));
    edtCaptionCustomText->setCurrentText(c.CaptionCustomText);
    // Both lists hold their choices in the order of the codes.
    cmbCaptionPosition->setCurrentIndex(OverlayPositionCode(c.GetCaptionPosition()));
    chkCaptionHideExt->setChecked(c.CaptionHideExt);
    chkShowFileDateLong->setChecked(c.CaptionDateLong);
    // The captions keep their own font even where another family serves it.
    cmbCaptionFontName->ShowFontName(c.CaptionFontName.isEmpty() ? DefaultWordTransitionFont
                                                                 : c.CaptionFontName);
    spnCaptionFontSize->setValue(c.CaptionFontSize);
    chkCaptionFontBold->setChecked(c.CaptionIsBold());
    chkCaptionFontItalics->setChecked(c.CaptionIsItalic());
    chkCaptionFontUnderline->setChecked(c.CaptionIsUnderline());
    cmbCaptionFontColor->SetColorValue(c.CaptionFontColor);
    cmbCaptionShadowStyle->setCurrentIndex(TextShadowStyleCode(c.GetCaptionShadowStyle()));
    cmbCaptionShadowColor->SetColorValue(c.CaptionShadowColor);
    cmbCaptionBGColor->SetColorValue(c.CaptionBackgroundColor);
    spnFrameCaptionMargins->setValue(c.CaptionMargin);
    // Has to be cleared before the calls below, as two of them do nothing while it is set. They
    // bring the dependent controls in line once, when the values are complete. The background
    // preview comes before the timer, so the other previews find their background ready.
    FLoading = false;
    rdbVideoSoundClick();
    UpdateBackgroundControls();
    UpdateMotionEffectControls();
    UpdateTransitionControls();
    ShowMusicList();
    UpdateFrameCaptionPreview();
    UpdateBackgroundPreview();
    RestartPreviewTimer();
}

// The counterpart of FormShow: a setting added to one needs its line in the other, or an edit is
// lost. It copies without checking; refusing values is left to Confirm. The logo and the word
// transition settings are not here, because their dialogs write them to the state themselves.
void TdlgProjectOptions::ReadControls()
{
    TProjectOptionsState &s = FOptions->State();
    TVtlProject &p = s.Project;
    p.Title = edtSlideshowTitle->text();
    p.DefaultDelay = spnSSDelay->value();
    s.TransitionsOn = chkUseTransitions->isChecked();
    // The string gets a fixed length, whatever the number of rows in the list.
    s.TransitionSelection = CheckedEntriesToSelection(Entries(*cbxTransitions), TransitionSelectionLength);
    s.MotionOn = chkUseMotionEffects->isChecked();
    s.MotionSelection = CheckedItemsToBits(*cbxMotionEffects).Bits;
    p.TransitionDuration = spnDuration->value();
    p.FadeInOutDuration = spnFadeInOutDuration->value();
    s.FadeIndex = cmbSlideshowFadeInOut->currentIndex();
    s.Background.Style = static_cast<TBackgroundStyle>(cmbBackground->currentIndex());
    s.Background.Color = colorBackground->ColorValue();
    s.Background.Color2 = cmbbgcolor2->ColorValue();
    s.Background.TextureFile = edtTextureFilename->text();
    s.LogoChecked = chkLogo->isChecked();
    p.LoopSlideshow = chkLoopDVDSlideshow->isChecked();
    s.Zoom = static_cast<TZoomLevelChoice>(cmbMotionEffectZoomLevel->currentIndex());
    s.ZoomCustom = spnMotionEffectZoomLevel->value();
    // The entries come from the rows' user data, as the visible text holds only a display name and
    // the timing. This makes the state's list match the rows one to one, which the calls that pass
    // row numbers depend on.
    QStringList music;
    for (int i = 0; i < lbxBGMusic->count(); ++i)
        music << lbxBGMusic->item(i)->data(Qt::UserRole).toString();
    s.Music = music;
    s.Playback = MusicPlaybackFromCode(cmbMusicPlayback->currentIndex(), s.Playback);
    s.VideoSoundChosen = rdbVideoSound->isChecked();
    p.FrameCaptions = CaptionSettings();
}

// Builds the caption settings anew from the controls. ReadControls stores the result and the
// sample is painted with it, so both show the same choices. As the stored settings are replaced as
// a whole, a field that is not set here falls back to its default each time the controls are read.
TFrameCaptions TdlgProjectOptions::CaptionSettings() const
{
    TFrameCaptions c;
    c.SetCaptionType(SelectedCaptionType());
    c.CaptionCustomText = edtCaptionCustomText->currentText();
    c.SetCaptionPosition(OverlayPositionFromCode(cmbCaptionPosition->currentIndex()));
    c.CaptionHideExt = chkCaptionHideExt->isChecked();
    c.CaptionDateLong = chkShowFileDateLong->isChecked();
    c.CaptionFontName = cmbCaptionFontName->FontName();
    c.CaptionFontSize = spnCaptionFontSize->value();
    // setFlag clears the flag when the box is not ticked, so each style follows its own box.
    c.CaptionFontStyle.setFlag(fsBold, chkCaptionFontBold->isChecked());
    c.CaptionFontStyle.setFlag(fsItalic, chkCaptionFontItalics->isChecked());
    c.CaptionFontStyle.setFlag(fsUnderline, chkCaptionFontUnderline->isChecked());
    c.CaptionFontColor = cmbCaptionFontColor->ColorValue();
    c.SetCaptionShadowStyle(TextShadowStyleFromCode(cmbCaptionShadowStyle->currentIndex()));
    c.CaptionShadowColor = cmbCaptionShadowColor->ColorValue();
    c.CaptionBackgroundColor = cmbCaptionBGColor->ColorValue();
    c.CaptionMargin = spnFrameCaptionMargins->value();
    return c;
}

// ---- Enabled states ----

void TdlgProjectOptions::UpdateMotionEffectControls()
{
    const bool on = chkUseMotionEffects->isChecked();
    // as_const keeps the loop from detaching the shared list. The preview is among these widgets,
    // and tmrTransitionTimer takes its enabled state as the sign that it may run.
    for (QWidget *w : std::as_const(FMotionParts))
        w->setEnabled(on);
    // With motion on and "Standard" chosen the box stays grey; it opens only when both conditions
    // hold.
    spnMotionEffectZoomLevel->setEnabled(
        on &&
        static_cast<TZoomLevelChoice>(cmbMotionEffectZoomLevel->currentIndex()) == TZoomLevelChoice::Custom);
}

void TdlgProjectOptions::UpdateTransitionControls()
{
    const bool on = chkUseTransitions->isChecked();
    for (QWidget *w : std::as_const(FTransitionParts))
        w->setEnabled(on);
    // The button serves the page in front, so this check box may switch it only while its own page
    // is shown. For the other pages it is set when the tab changes.
    if (ActivePage() == poTransitions)
        btnSetAsDefault->setEnabled(on);
    // Transitions on and "Fade in at start" (index 1) enables the fade duration; index 0 or
    // transitions off disables it.
    const bool fade = on && cmbSlideshowFadeInOut->currentIndex() != 0;
    spnFadeInOutDuration->setEnabled(fade);
    lblFadeDuration->setEnabled(fade);
    // An emptied view makes the next preview begin with a fresh first picture, since
    // tmrTransitionTimer loads one when the view is empty.
    if (!on) {
        ieTransitionPreview->StopTransition();
        ieTransitionPreview->Clear();
    }
}

void TdlgProjectOptions::UpdateBackgroundControls()
{
    // A single colour and the blurred image show the first colour box, a gradient shows both, and
    // a texture shows the file row instead. The values of hidden fields are kept, so switching the
    // style back brings them up again.
    const auto style = static_cast<TBackgroundStyle>(cmbBackground->currentIndex());
    // Each label goes with its fields: no "Texture:" beside nothing.
    lblBackgroundColor->setVisible(style != TBackgroundStyle::TextureFile);
    colorBackground->setVisible(style != TBackgroundStyle::TextureFile);
    cmbbgcolor2->setVisible(style == TBackgroundStyle::ColorGradient);
    lblTexture->setVisible(style == TBackgroundStyle::TextureFile);
    edtTextureFilename->setVisible(style == TBackgroundStyle::TextureFile);
    btnTextureBrowse->setVisible(style == TBackgroundStyle::TextureFile);
}

void TdlgProjectOptions::UpdateMusicButtons()
{
    const QList<QListWidgetItem *> selected = lbxBGMusic->selectedItems();
    const int count = lbxBGMusic->count();
    // A single entry cannot move past either end: of three rows, row 0 allows only Down (0 < 2)
    // and row 2 only Up. For several selected rows both buttons stay available and the move
    // functions deal with the ends.
    if (selected.size() == 1) {
        const int row = lbxBGMusic->row(selected.first());
        btnUp->setEnabled(row > 0);
        btnDown->setEnabled(row < count - 1);
    } else {
        btnUp->setEnabled(!selected.isEmpty());
        btnDown->setEnabled(!selected.isEmpty());
    }
    btnSync->setEnabled(count > 0 && FSession.GetFrameCount() > 0);
    // Available without a selection too, since btnRemoveClick then offers to remove the whole
    // list.
    btnRemove->setEnabled(count > 0);
    // The size is tested first, so first() is never called on an empty selection. Silence has no
    // file to play.
    btnPlaySound->setEnabled(selected.size() == 1 &&
                             !IsSilenceFileName(selected.first()->data(Qt::UserRole).toString()));
}

TCaptionType TdlgProjectOptions::SelectedCaptionType() const
{
    // The combo's items are in the order of the caption types.
    return CaptionTypeFromCode(cmbFrameCaption->currentIndex());
}

void TdlgProjectOptions::UpdateFrameCaptionPreview()
{
    const TCaptionType type = SelectedCaptionType();
    const bool on = type != TCaptionType::None;
    // The list type is written out because the pointers are of different classes, from which no
    // common type can be deduced.
    for (QWidget *w : std::initializer_list<QWidget *>{
             cmbCaptionPosition, cmbCaptionFontName, spnCaptionFontSize, chkCaptionFontBold,
             chkCaptionFontItalics, chkCaptionFontUnderline, cmbCaptionFontColor, cmbCaptionShadowStyle,
             cmbCaptionBGColor, spnFrameCaptionMargins})
        w->setEnabled(on);
    // The shadow's colour needs two things: a caption and a shadow style other than "None".
    cmbCaptionShadowColor->setEnabled(on && cmbCaptionShadowStyle->currentIndex() !=
                                                TextShadowStyleCode(TTextShadowStyle::None));
    chkCaptionHideExt->setEnabled(type == TCaptionType::FileName || type == TCaptionType::Own);
    chkShowFileDateLong->setEnabled(type == TCaptionType::FileDate || type == TCaptionType::Own);
    edtCaptionCustomText->setVisible(type == TCaptionType::Template);
    lblCustomCaptionNote->setVisible(type == TCaptionType::Own);
    lblCaptionNote->setVisible(type != TCaptionType::Own);
    // Comes after the fields were enabled and hidden above, as it copies their state to the
    // labels.
    LabelsFollowFields(*FCaptionForm);
    lblCaptionSample->setVisible(on);
    // The caption of the frame shown in the main window, read as the preview reads it (a date from
    // the photo's EXIF), under the settings chosen here.
    QString file;
    // A made-up photo name stands in when there is no current frame, or when it is a title page or
    // a video, so the sample still shows what a file name looks like.
    if (!FSession.GetCurrentFrameFile(file) || HasTitlePageExt(file) || IsVideoFile(file))
        file = QStringLiteral("My Image.jpg");
    // The frame's own caption, looked up by its key. When it is empty, "Sample Text" takes its
    // place so the user can judge the font.
    const QString own = FSession.FrameRecords().GetCaption(FSession.GetCurrentFrameKey());
    TCaptionRequest request;
    request.CaptionType = type;
    request.SampleMode = true;
    request.DateLong = chkShowFileDateLong->isChecked();
    request.HideExt = chkCaptionHideExt->isChecked();
    request.FrameCaption = own.isEmpty() ? QStringLiteral("Sample Text") : own;
    request.CustomTemplate = edtCaptionCustomText->currentText();
    const QString sample = on ? BuildFrameCaption(file, request) : QString();
    // The label keeps the text; it is drawn as the show draws captions (see eventFilter).
    lblCaptionSample->setText(sample);
    // Asked for explicitly, because a change of font style leaves the text the same, and setting
    // an equal text need not repaint the label.
    lblCaptionSample->update();
}

// ---- Music ----

void TdlgProjectOptions::ShowMusicList()
{
    // Rebuilds the rows from the state, so row i is entry i of Music. Edits in the list that were
    // not read back are lost here, which is why callers run ReadControls first. The selection is
    // lost as well; callers that need it set it again afterwards.
    const TProjectOptionsState &s = FOptions->State();
    lbxBGMusic->clear();
    for (const QString &entry : s.Music) {
        auto *item = new QListWidgetItem(lbxBGMusic);
        item->setData(Qt::UserRole, entry);
        item->setToolTip(entry);
    }
    UpdateMusicRowTexts();
    const bool any = !s.Music.isEmpty();
    lblMusicDuration->setVisible(any);
    lblMusicDuration->setText(QStringLiteral("Length: ") +
                              FormatDuration(s.MusicLength, TDurationForm::Short));
    cmbMusicPlayback->setEnabled(any);
    UpdateMusicButtons();
}

void TdlgProjectOptions::UpdateMusicRowTexts()
{
    const TProjectOptionsState &s = FOptions->State();
    // Each entry starts where the ones above it end.
    double start = 0;
    for (int i = 0; i < lbxBGMusic->count(); ++i) {
        QListWidgetItem *item = lbxBGMusic->item(i);
        const QString entry = item->data(Qt::UserRole).toString();
        const bool silence = IsSilenceFileName(entry);
        const QString name = silence ? QStringLiteral("Silence") : QFileInfo(entry).fileName();
        // A file already known to be out of reach is not measured; it gets the length -1, which
        // leads to the branch without times.
        const bool missing = s.UnreachableMusic.contains(entry);
        const float length = missing ? -1.0f : GetMediaAudioLength(entry, true);
        QString timing;
        if (length >= 0) {
            timing = FormatMinSec(static_cast<int>(length)) + QStringLiteral(", starts at ") +
                     FormatMinSec(static_cast<int>(start));
            // The sum keeps its fractions and only the shown values are cut to whole seconds.
            // After three files of 60.5 seconds the fourth starts at 181 (181.5 cut), where adding
            // cut values would give 180. An entry without a length adds nothing, so the next one
            // shows the same start.
            start += length;
        } else {
            timing = missing ? QStringLiteral("(missing)") : QStringLiteral("ERROR!");
        }
        // The row is drawn in two columns; its text says the same for readers of the list.
        item->setData(MusicLengthRole, timing);
        item->setText(name + QStringLiteral("    ") + timing);
    }
}

void TdlgProjectOptions::OpenMusicEntry(int row)
{
    // value gives an empty string for a row outside the list instead of failing.
    const QString entry = FOptions->State().Music.value(row);
    if (!IsSilenceFileName(entry)) {
        // As the play button pressed: a press that is already down plays the entry again.
        if (btnPlaySound->isChecked())
            btnPlaySoundClick(true);
        else
            btnPlaySound->setChecked(true);
        return;
    }
    // The question is prefilled with the length coded in the entry's name. A result below 1 means
    // cancelled or not valid, and the entry stays as it is.
    const int seconds = AskSilenceSeconds(ParseSilenceFileName(entry));
    if (seconds < 1)
        return;
    ReadControls();
    FOptions->ChangeSilence(row, seconds);
    ShowMusicList();
    // The rebuilt list has no selection, so the edited row is selected again.
    SetListBoxIndexBounded(*lbxBGMusic, row);
}

void TdlgProjectOptions::btnAddSoundClick()
{
    // bounded(10) gives 0 to 9, so the tip is offered on about one click in ten.
    if (QRandomGenerator::global()->bounded(10) == 3)
        FSession.ShowUsageTip(
            16,
            QStringLiteral("You can also add music files to your slideshow by dragging them from "
                           "Windows Explorer and dropping them on the DVD Vantelo Window"),
            QStringLiteral("Adding Music using Drag and Drop"));
    QStringList files;
    if (!ShowOpenDialogMulti(files, QStringLiteral("Select Music Files"), SoundFilter,
                             FSession.Settings().FDefaultMusicFolder))
        return;
    ReadControls();
    FOptions->AddSoundFiles(files);
    ShowMusicList();
}

void TdlgProjectOptions::btnRecordNowClick()
{
    // An empty name means there is nowhere to record to, so the recorder is not opened.
    const QString file = FOptions->RecordingFileName();
    if (file.isEmpty())
        return;
    ReadControls();
    TdlgRecSound recorder(this);
    recorder.FRecordFileName = file;
    recorder.FHasNarration = FOptions->HasNarration();
    // Three outcomes follow. mrOk adds the recorded file to the list, mrRecordWithSlideshow closes
    // this dialog so that its opener gets that code, and anything else changes nothing here.
    const int result = recorder.exec();
    if (result == mrOk) {
        FOptions->AddMadeSound(file);
        ShowMusicList();
        return;
    }
    if (result != mrRecordWithSlideshow)
        return;
    // Narration would not be heard under the videos' own sound track, so with that choice the
    // dialog stays open and shows a message instead.
    if (pnlVideoSound->isVisible() && rdbVideoSound->isChecked()) {
        MessageDlg(NarrationWithVideoSoundText, TMsgDlgType::mtInformation, mbOK);
        return;
    }
    // The code is not mrOk, so done also discards the options' state on the way out.
    done(mrRecordWithSlideshow);
}

void TdlgProjectOptions::AddDroppedFiles(const QStringList &files)
{
    ReadControls();
    FOptions->AddDroppedFiles(files);
    ShowMusicList();
}

// Serves the five widgets the page builders registered: both random labels, the caption sample,
// the play list and its viewport. Returning true ends the event, so the widget does not handle it
// itself; whatever is not dealt with here goes on to QDialog.
bool TdlgProjectOptions::eventFilter(QObject *watched, QEvent *event)
{
    // "Selected at random from:" goes on to the next ticked item and shows it.
    if ((watched == lblMotionRandom || watched == lblTransRandom) &&
        event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        SelectNextCheckedItem(watched == lblMotionRandom ? *cbxMotionEffects : *cbxTransitions);
        RestartPreviewTimer();
        return true;
    }
    // The caption sample in the font, size, style, colours and place chosen, as the show draws it.
    if (watched == lblCaptionSample && event->type() == QEvent::Paint) {
        // Qt allows painting on the label here because this runs within its own paint event.
        // Returning true keeps the label from drawing its plain text over the caption.
        QPainter painter(lblCaptionSample);
        painter.fillRect(lblCaptionSample->rect(), lblCaptionSample->palette().color(QPalette::Window));
        DrawCaption(painter, lblCaptionSample->rect(), true, 1.0, CaptionSettings(),
                    lblCaptionSample->text());
        return true;
    }
    // Enter opens the current entry and Delete removes the selection, in the list itself: neither
    // reaches the dialog's OK.
    if (watched == lbxBGMusic && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && lbxBGMusic->currentRow() >= 0) {
            OpenMusicEntry(lbxBGMusic->currentRow());
            return true;
        }
        // Delete is taken even when nothing is selected. Otherwise btnRemoveClick would ask
        // whether to remove the whole list, which is meant for the button. With a modifier key
        // held, the key goes on as usual.
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            if (!lbxBGMusic->selectedItems().isEmpty())
                btnRemoveClick();
            return true;
        }
    }
    // The play list takes files dropped from the file manager.
    if (watched == lbxBGMusic->viewport()) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            // Enter and move events derive from QDropEvent, so one cast serves both. They have to
            // be accepted, or Qt does not deliver the drop that follows.
            auto *drag = static_cast<QDropEvent *>(event);
            if (drag->mimeData()->hasUrls()) {
                drag->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto *drop = static_cast<QDropEvent *>(event);
            QStringList files;
            // Links that do not point to a local file are left out. If none remains, the drop is
            // still taken but the list does not change.
            for (const QUrl &url : drop->mimeData()->urls())
                if (url.isLocalFile())
                    files << url.toLocalFile();
            drop->acceptProposedAction();
            if (!files.isEmpty())
                AddDroppedFiles(files);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Gives the seconds typed, or 0 when the user cancelled or the input was not valid; callers go on
// only from 1 upward.
int TdlgProjectOptions::AskSilenceSeconds(int defaultSeconds)
{
    bool ok = false;
    const QString text = QInputDialog::getText(this, QStringLiteral("Add Silence"),
                                               QStringLiteral("How many seconds of silence?"),
                                               QLineEdit::Normal, QString::number(defaultSeconds), &ok);
    if (!ok)
        return 0;
    // The whole text has to be a whole number: "15" gives 15, while "12.5", "abc" and an empty
    // text fail the conversion and "0" fails the lower limit.
    const int seconds = text.toInt(&ok);
    if (!ok || seconds < 1) {
        MessageDlg(QStringLiteral("You did not specify a valid number!"), TMsgDlgType::mtError, mbOK);
        return 0;
    }
    return seconds;
}

void TdlgProjectOptions::btnAddSilenceClick()
{
    const int seconds = AskSilenceSeconds(10);
    if (seconds < 1)
        return;
    ReadControls();
    FOptions->AddSilence(seconds);
    ShowMusicList();
}

void TdlgProjectOptions::btnRemoveClick()
{
    // Needs at least one entry in the list, since rows.first() below is read without a test. The
    // button is off for an empty list, and the Delete key calls this only with a selection.
    if (lbxBGMusic->selectedItems().isEmpty()) {
        if (MessageDlg(
                QStringLiteral("You have not selected any music files.  Do you want to remove ALL of your "
                               "music files?"),
                TMsgDlgType::mtConfirmation, mbYes | mbNo) != mrYes)
            return;
        // Selecting everything lets the full removal take the same path as a partial one.
        lbxBGMusic->selectAll();
    }
    ReadControls();
    QList<int> rows;
    for (QListWidgetItem *item : lbxBGMusic->selectedItems())
        rows << lbxBGMusic->row(item);
    // selectedItems promises no row order, and the first number must be the lowest for the
    // selection afterwards. Removing rows 1 and 3 of five selects row 1 of the three left;
    // removing rows 3 and 4 leaves index 3 beyond the end, which is bounded to row 2.
    std::sort(rows.begin(), rows.end());
    FOptions->RemoveMusic(rows);
    ShowMusicList();
    // The entry that took the place of the first one removed is selected (the last when the removed
    // ones ended the list).
    SetListBoxIndexBounded(*lbxBGMusic, rows.first());
}

// Runs when the button changes, and directly from OpenMusicEntry when it is already down. The
// refusals below release the button first, which calls this method again with false and only stops
// the player; then they show their message.
void TdlgProjectOptions::btnPlaySoundClick(bool down)
{
    if (!down) {
        mmSound->Stop();
        return;
    }
    const QList<QListWidgetItem *> selected = lbxBGMusic->selectedItems();
    if (selected.size() != 1) {
        btnPlaySound->setChecked(false);
        return;
    }
    const QString entry = selected.first()->data(Qt::UserRole).toString();
    if (!SafeFileExists(entry)) {
        btnPlaySound->setChecked(false);
        MessageDlg(QStringLiteral("An error was encountered playing the file, ") + entry +
                       QStringLiteral(".  The file could not be located."),
                   TMsgDlgType::mtInformation, mbOK);
        return;
    }
    // Checked before playing, so a computer without sound output gets its own message and not the
    // one about missing drivers.
    if (!mmSound->HasSoundOutput()) {
        btnPlaySound->setChecked(false);
        MessageDlg(QStringLiteral("The file, ") + QFileInfo(entry).fileName() +
                       QStringLiteral(", cannot be heard: this computer has no sound output.  Connect "
                                      "speakers or headphones, or check the computer's sound settings."),
                   TMsgDlgType::mtInformation, mbOK);
        return;
    }
    // Set before PlayFile, because the error hook reads the file name from it.
    FPlayingEntry = entry;
    mmSound->PlayFile(entry);
}

void TdlgProjectOptions::btnSyncClick()
{
    ReadControls();
    const TProjectOptionsState &s = FOptions->State();
    const QList<QListWidgetItem *> selected = lbxBGMusic->selectedItems();
    // -1 stands for no single selection; the sync dialog then gets an empty name and the end 0.
    const int index = selected.size() == 1 ? lbxBGMusic->row(selected.first()) : -1;
    double total = 0;
    double selectedEnd = 0;
    // Adds up the lengths and notes where the selected entry ends. With files of 60, 30 and 45
    // seconds and the second one selected, selectedEnd is 90 and total 135. One length that cannot
    // be found ends the action, as the sums after it would be wrong.
    for (int i = 0; i < s.Music.size(); ++i) {
        const float length = GetMediaAudioLength(s.Music[i], true);
        if (length < 0) {
            MessageDlg(SafeFileExists(s.Music[i])
                           ? QStringLiteral("The file, ") + s.Music[i] +
                                 QStringLiteral(", is invalid or not a compatible format.")
                           : QStringLiteral("The file, ") + s.Music[i] + QStringLiteral(", cannot be found."),
                       TMsgDlgType::mtWarning, mbOK);
            return;
        }
        total += length;
        if (i == index)
            selectedEnd = total;
    }
    if (!SyncFramesToMusic(this, FSession, index >= 0 ? s.Music[index] : QString(),
                           static_cast<float>(selectedEnd), static_cast<float>(total)))
        return;
    FOptions->FramesRetimed();
    // The new display time goes back into its box, or the next ReadControls would overwrite it
    // with the old number.
    spnSSDelay->setValue(FOptions->State().Project.DefaultDelay);
}

void TdlgProjectOptions::rdbVideoSoundClick()
{
    if (FLoading)
        return;
    // The question is asked only when the videos' sound is chosen. A refusal returns to the user's
    // music; setChecked does not emit clicked, so this method is not entered again.
    if (rdbVideoSound->isChecked() && !FOptions->ConfirmVideoSoundtrack())
        rdbBGSound->setChecked(true);
    // Read after the question, since a refusal changes the choice. The note on music under images
    // applies only when the slideshow has images, and the music panel disappears only for video
    // sound without images.
    const bool hasImages = FSession.HasImages();
    const bool music = rdbBGSound->isChecked();
    lblVidBGMusic->setEnabled(!music && hasImages);
    lblBGNote->setEnabled(music);
    // With the videos' own sound and no images there is nothing for music to play over.
    pnlBGMusic->setVisible(music || hasImages);
}

// ---- Transitions ----

void TdlgProjectOptions::btnAdvancedClick()
{
    // The dialog gets copies of the four values, and they return to the project only on OK. They
    // go straight into the state because no control here shows them.
    TVtlProject &p = FOptions->State().Project;
    TdlgProjectTransOptions dialog(this);
    dialog.SetOptions(
        {p.AllowAlternativeTransitions, p.WordTransitionText, p.WordTransitionFont, p.WordTransitionStyle});
    if (dialog.exec() != mrOk)
        return;
    const TTransitionOptions options = dialog.GetOptions();
    p.AllowAlternativeTransitions = options.AllowAlternative;
    p.WordTransitionText = options.WordText;
    p.WordTransitionFont = options.FontName;
    p.WordTransitionStyle = options.Style;
}

// ---- Previews ----

void TdlgProjectOptions::UpdateBackgroundPreview()
{
    if (FLoading)
        return;
    const auto style = static_cast<TBackgroundStyle>(cmbBackground->currentIndex());
    // Stays null for the other styles and for a file that does not exist; the background is then
    // made from the colours alone.
    QImage wallpaper;
    if (style == TBackgroundStyle::TextureFile && SafeFileExists(edtTextureFilename->text()))
        wallpaper = ReadPictureFile(edtTextureFilename->text());
    // Without a gradient the first colour is passed twice, so both ends are alike and the hidden
    // second box has no effect.
    const TImageViewBackground background = MakeImageViewBackground(
        colorBackground->ColorValue(),
        style == TBackgroundStyle::ColorGradient ? cmbbgcolor2->ColorValue() : colorBackground->ColorValue(),
        wallpaper, style == TBackgroundStyle::BlurCurrentImage);
    // The motion and transition previews take it when they next run.
    FPreviewBackground = background;
    iePreview->SetBackground(background);
    if (style == TBackgroundStyle::BlurCurrentImage) {
        // The file name is appended directly, so this folder is expected to end with a separator;
        // the program folder gets its slash added. Blurring needs a picture to work on, which is
        // why only this style loads one.
        const QString textures = FSession.Folders().GetFolder(TFolderKind::Textures);
        QString sample = textures + QStringLiteral("Coloured_Hearts.jpg");
        if (!SafeFileExists(sample))
            sample = TSessionFolders::GetProgramFolder() + QStringLiteral("/Motion_Portrait_Ex.jpg");
        iePreview->SetImage(SamplePicture(sample, QColor(200, 60, 90), QColor(250, 200, 120)));
    } else {
        // A picture of nothing but the view's background.
        iePreview->Clear();
    }
}

void TdlgProjectOptions::RestartPreviewTimer()
{
    // Each call begins a new wait of 250 ms, so moving quickly through a list starts a preview
    // only for the item where the user stops.
    tmrTransition->stop();
    tmrTransition->start(250);
}

// Plays the preview of the page in front and sets the timer for its repetition. The early returns
// leave the timer stopped, so nothing repeats until RestartPreviewTimer is called by a click or a
// page change. On the remaining pages it does nothing.
void TdlgProjectOptions::tmrTransitionTimer()
{
    tmrTransition->stop();
    try {
        const QString program = TSessionFolders::GetProgramFolder() + u'/';
        if (ActivePage() == poImageMotion) {
            QListWidgetItem *item = cbxMotionEffects->currentItem();
            if (!ieMotionPreview->isEnabled() || !item)
                return;
            // The text of an item is the effect's number. Numbers 12 to 17 are shown on the
            // portrait sample, the others on the landscape one.
            const int id = item->text().toInt();
            const QString sample =
                program + (id >= 12 && id <= 17 ? QStringLiteral("Motion_Portrait_Ex.jpg")
                                                : QStringLiteral("Motion_Landscape_Ex.jpg"));
            ieMotionPreview->StopTransition();
            ieMotionPreview->SetBackground(FPreviewBackground);
            ieMotionPreview->SetImage(SamplePicture(sample, QColor(40, 90, 160), QColor(230, 190, 90)));
            TMotionEffectRun run;
            // The list counts from 0 and the effect kinds from 1, so item "12" plays kind 13.
            run.Effect.Kind = id + 1;
            run.Effect.ZoomInLevel =
                ChoiceToZoomLevel(static_cast<TZoomLevelChoice>(cmbMotionEffectZoomLevel->currentIndex()),
                                  spnMotionEffectZoomLevel->value());
            run.DurationMs = 4000;
            (void)ieMotionPreview->PlayMotionEffect(run);
            // The effect runs 4 seconds and the timer waits 5, which leaves the result standing
            // for a second before it repeats.
            tmrTransition->start(5000);
        } else if (ActivePage() == poTransitions) {
            QListWidgetItem *item = cbxTransitions->currentItem();
            // The category headers begin with ">" and have no effect to show. The number check
            // that follows rejects other texts that are not numbers.
            if (!ieTransitionPreview->isEnabled() || !item || item->text().startsWith(u'>'))
                return;
            bool ok = false;
            const int id = item->text().toInt(&ok);
            if (!ok)
                return;
            ieTransitionPreview->StopTransition();
            ieTransitionPreview->SetBackground(FPreviewBackground);
            // A transition needs a picture to start from, so an empty view gets one first. Later
            // runs start from the picture the previous one ended on.
            if (ieTransitionPreview->IsEmpty())
                ieTransitionPreview->SetImage(
                    SamplePicture(program + QStringLiteral("Motion_Landscape_Ex.jpg"), QColor(30, 120, 60),
                                  QColor(200, 220, 120)));
            // Stands between the old and the new picture: the view prepares with the one it shows,
            // then gets the next, and RunTransition leads over to it. The flag makes the two
            // samples take turns.
            ieTransitionPreview->PrepareTransition();
            FShowedTransitionSample = !FShowedTransitionSample;
            ieTransitionPreview->SetImage(
                FShowedTransitionSample ? SamplePicture(program + QStringLiteral("Transition_Ex.jpg"),
                                                        QColor(160, 40, 40), QColor(240, 200, 60))
                                        : SamplePicture(program + QStringLiteral("Motion_Landscape_Ex.jpg"),
                                                        QColor(30, 120, 60), QColor(200, 220, 120)));
            // bounded(2) gives 0 or 1, so the argument is true about half the time and repeated
            // previews can differ.
            const TTransitionLook look = FOptions->PreviewLook(QRandomGenerator::global()->bounded(2) == 0);
            ApplyTransitionLook(look);
            (void)ieTransitionPreview->RunTransition(static_cast<TIETransitionType>(id + 1),
                                                     spnDuration->value() * 1000);
            // One second longer than the transition: a duration of 3 runs 3000 ms and repeats
            // after 4000.
            tmrTransition->start(spnDuration->value() * 1000 + 1000);
        }
    } catch (const std::exception &) {
        // A preview that fails shows nothing.
    }
}

// ---- Closing ----

void TdlgProjectOptions::btnOKClick()
{
    // The controls are read first, as Confirm judges the state. A refusal names the page with the
    // setting in question, which is brought to the front while the dialog stays open with the
    // entries kept.
    ReadControls();
    if (const std::optional<TOptionsRefusal> refusal = FOptions->Confirm()) {
        SetActivePage(refusal->Page);
        return;
    }
    done(mrOk);
}

void TdlgProjectOptions::btnSetAsDefaultClick()
{
    ReadControls();
    // Only the page in front is stored as default. After a success the button goes grey to show
    // it, until the page changes or, on the transitions page, its check box is switched.
    if (FOptions->WriteDefaults(ActivePage()))
        btnSetAsDefault->setEnabled(false);
}

// The common way out for OK, Cancel and recording with the slideshow. Timer and player are stopped
// first, so neither goes on after the window has closed. Any result but mrOk discards the state.
void TdlgProjectOptions::done(int result)
{
    tmrTransition->stop();
    mmSound->Stop();
    if (result != mrOk)
        FOptions->Discard();
    QDialog::done(result);
}

void TdlgProjectOptions::reject()
{
    // Escape and the window's close button arrive here; passing mrCancel gives the opener the same
    // code as the Cancel button.
    done(mrCancel);
}

// ---- The main window's entry ----

TProjectOptionsWindow::TProjectOptionsWindow(QWidget *owner, TMainSession &session,
                                             TStretchedTimesCalculation calculateStretchedTimes,
                                             TProjectOptionsHooks hooks)
    : FDialog(std::make_unique<TdlgProjectOptions>(owner, session, std::move(calculateStretchedTimes),
                                                   std::move(hooks)))
{}

// Defined here, where the dialog class is complete, as the unique_ptr needs that to delete it.
TProjectOptionsWindow::~TProjectOptionsWindow() = default;

// The order matters: the sound panel must be set before exec, because the first show loads the
// options with it, and the page must be chosen before the other tabs are hidden. The result is the
// code given to done.
int TProjectOptionsWindow::ShowModal(const TProjectOptionsRequest &request)
{
    FDialog->SetVideoSoundVisible(request.VideoSoundVisible);
    FDialog->SetActivePage(request.Page);
    if (request.PageOnly)
        FDialog->ShowActivePageOnly();
    return FDialog->exec();
}

int TProjectOptionsWindow::ActivePage() const
{
    // Still answers after the dialog has closed, as it lives as long as this object; the opener
    // can thus learn which page was last in front.
    return FDialog->ActivePage();
}

} // namespace vtl
