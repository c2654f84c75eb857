/*
 * Lets the user edit the list of slideshow projects and the music setting of the screen saver. The
 * constructor builds the widgets, sets the default ChooseProjects, OpenProject and OpenUrl, then
 * loads the stored settings into FSettings and fills the list from them. While the dialog is open
 * the list widget holds the working set, with the full path of each project in its item's
 * Qt::UserRole. OK rebuilds FSettings.Projects from the items and saves; adding and removing alone
 * write nothing to storage.
 */
#include "dialogs/ScreenSaverSettingsDialog.h"

#include "platform/Dialogs.h"
#include "utility/widgets/DialogUtils.h"
#include "utility/widgets/ListRoutine.h"
#include "viewer/ViewerStart.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace vtl {

namespace {

constexpr int GlyphSize = 16;
const QColor Maroon(128, 0, 0);

QImage NewGlyph()
{
    QImage glyph(GlyphSize, GlyphSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, so without this fill the parts that no glyph paints
    // would show garbage.
    glyph.fill(Qt::transparent);
    return glyph;
}

// A plus or minus sign in green or red for the add and remove buttons.
QIcon SignGlyph(bool plus)
{
    QImage glyph = NewGlyph();
    QPainter p(&glyph);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(plus ? QColor(0, 128, 0) : QColor(192, 0, 0), 3, Qt::SolidLine, Qt::RoundCap));
    // Both signs share this stroke, and the plus adds the upright one. With a pen 3 wide and round
    // caps, a line from 3.5 to 12.5 covers 2 to 14, which leaves 2 pixels free on each side of the
    // 16.
    p.drawLine(QPointF(3.5, 8), QPointF(12.5, 8));
    if (plus)
        p.drawLine(QPointF(8, 3.5), QPointF(8, 12.5));
    return QIcon(QPixmap::fromImage(glyph));
}

} // namespace

QImage ProjectListGlyph()
{
    QImage glyph = NewGlyph();
    QPainter p(&glyph);
    p.setRenderHint(QPainter::Antialiasing);
    // A white slide in a dark frame, with blue sky over a green hill.
    p.setPen(QPen(QColor(64, 64, 64), 1));
    p.setBrush(Qt::white);
    // The half-pixel offsets put the middle of the 1-pixel pen on the middle of a pixel, so the
    // frame stays sharp although antialiasing is on. It covers 1 to 15 across and 2 to 14 down.
    p.drawRect(QRectF(1.5, 2.5, 13, 11));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(96, 160, 232));
    p.drawRect(QRectF(3, 4, 10, 5));
    QPainterPath hill;
    hill.moveTo(3, 12);
    // The curve goes only halfway to its control point: at its middle y is 0.25 * 12 + 0.5 * 6 +
    // 0.25 * 12 = 9, which is just the lower edge of the sky (4 + 5).
    hill.quadTo(8, 6, 13, 12);
    hill.closeSubpath();
    p.setBrush(QColor(48, 144, 48));
    p.drawPath(hill);
    return glyph;
}

TdlgScreenSaverSettings::TdlgScreenSaverSettings(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Configure ") + ViewerApplicationTitle);
    setObjectName(QStringLiteral("dlgScreenSaverSettings"));
    auto *heading = new QLabel(QStringLiteral("DVD Vantelo Screen Saver"), this);
    QFont big = heading->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 4);
    heading->setFont(big);
    heading->setAlignment(Qt::AlignCenter);
    QPalette maroon = heading->palette();
    maroon.setColor(QPalette::WindowText, Maroon);
    heading->setPalette(maroon);
    lblMaker = new QLabel(QStringLiteral("Morvik Software"), this);
    lblMaker->setObjectName(QStringLiteral("lblMaker"));
    QFont bold = lblMaker->font();
    bold.setBold(true);
    lblMaker->setFont(bold);
    lblMaker->setPalette(maroon);
    lblMaker->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LinkLabel1 = new QLabel(this);
    LinkLabel1->setObjectName(QStringLiteral("LinkLabel1"));
    LinkLabel1->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(MakerWebAddress.toHtmlEscaped()));
    LinkLabel1->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    LinkLabel1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A QLabel does not open links itself unless told to, so the click arrives here as a signal
    // and goes through the replaceable OpenUrl.
    connect(LinkLabel1, &QLabel::linkActivated, this, [this] { LinkLabel1Click(); });
    auto *lblHeading = new QLabel(
        QStringLiteral("DVD Vantelo will display one of the following projects when your computer is idle"),
        this);
    lblHeading->setWordWrap(true);
    lbxProjects = new QListWidget(this);
    lbxProjects->setObjectName(QStringLiteral("lbxProjects"));
    // Each entry is drawn by the shared list painter after the project glyph, 16 pixels high.
    SetOwnerDraw(*lbxProjects, [glyph = ProjectListGlyph()](const TOwnerDrawItem &item) {
        // The glyph is captured by value: it is drawn once, and the painter keeps its own copy
        // after the constructor has returned.
        DrawListItemBitmap(item.Control, item.Canvas, item.Rect, item.Text, glyph);
    })->SetItemHeight(GlyphSize);
    connect(lbxProjects, &QListWidget::itemDoubleClicked, this, [this] { lbxProjectsDblClick(); });
    btnAdd = new QPushButton(QStringLiteral("Add..."), this);
    btnAdd->setToolTip(QStringLiteral("Add a DVD Vantelo Slideshow Project"));
    btnAdd->setIcon(SignGlyph(true));
    btnRemove = new QPushButton(QStringLiteral("Remove"), this);
    btnRemove->setToolTip(QStringLiteral("Remove the selected slideshow from the display list"));
    btnRemove->setIcon(SignGlyph(false));
    chkPlayMusic = new QCheckBox(QStringLiteral("Play music of slideshow"), this);
    chkPlayMusic->setToolTip(QStringLiteral("Enable playback of the music specified for each project"));
    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);

    auto *listButtons = new QVBoxLayout;
    listButtons->addWidget(btnAdd);
    listButtons->addWidget(btnRemove);
    listButtons->addStretch();
    auto *listRow = new QHBoxLayout;
    listRow->addWidget(lbxProjects, 1);
    listRow->addLayout(listButtons);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *maker = new QHBoxLayout;
    maker->addStretch();
    maker->addWidget(lblMaker);
    maker->addWidget(LinkLabel1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(maker);
    layout->addWidget(new QLabel(QStringLiteral("<b>Slideshows</b>"), this));
    layout->addWidget(lblHeading);
    layout->addLayout(listRow, 1);
    layout->addWidget(new QLabel(QStringLiteral("<b>Settings</b>"), this));
    layout->addWidget(chkPlayMusic);
    layout->addLayout(buttons);
    // A dialog border: the size is the form's, with no resizing and no maximize button.
    setFixedSize(453, 377);

    // The constructor sets these three functions but calls none of them, so a caller can put its
    // own in at any time after construction.
    ChooseProjects = [this](const QString &startFolder) {
        QStringList projects;
        (void)ShowOpenDialogMulti(projects, QStringLiteral("Select a Slideshow Project"),
                                  QStringLiteral("Vantelo Project|*.vtl;*.vantelo"), startFolder);
        return projects;
    };
    OpenProject = [](const QString &project) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(project));
    };
    OpenUrl = [](const QUrl &address) { return QDesktopServices::openUrl(address); };
    connect(btnAdd, &QPushButton::clicked, this, &TdlgScreenSaverSettings::btnAddClick);
    connect(btnRemove, &QPushButton::clicked, this, &TdlgScreenSaverSettings::btnRemoveClick);
    connect(btnOk, &QPushButton::clicked, this, &TdlgScreenSaverSettings::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // When loading throws, the assignment does not take place and FSettings keeps its default
    // state. The error is shown and the dialog still opens, so the user can build a new list.
    try {
        FSettings = LoadScreenSaverSettings();
    } catch (const std::exception &e) {
        MessageDlg(QStringLiteral("An error was encountered loading your settings: ") +
                       QString::fromUtf8(e.what()),
                   TMsgDlgType::mtError, mbOK);
    }
    for (const QString &project : std::as_const(FSettings.Projects))
        AddItem(project);
    chkPlayMusic->setChecked(FSettings.PlayMusic);
}

// Each added file makes its own folder the start folder, so the next "Add..." opens where the last
// file was found. An empty choice leaves list and folder alone. The new folder is stored when OK
// saves FSettings. A project chosen twice gets two entries.
void TdlgScreenSaverSettings::btnAddClick()
{
    const QStringList chosen = ChooseProjects(FSettings.DefaultProjectFolder);
    for (const QString &project : chosen) {
        AddItem(project);
        FSettings.DefaultProjectFolder = QFileInfo(project).absolutePath();
    }
}

void TdlgScreenSaverSettings::AddItem(const QString &project)
{
    // Passing the list as parent appends the item and gives the list ownership of it. The text
    // drops the folder and the last suffix, so "/shows/Trip.2.vtl" reads "Trip.2"; the tooltip
    // tells equal names apart.
    auto *item = new QListWidgetItem(QFileInfo(project).completeBaseName(), lbxProjects);
    item->setData(Qt::UserRole, project);
    item->setToolTip(project);
}

void TdlgScreenSaverSettings::lbxProjectsDblClick()
{
    const QListWidgetItem *item = lbxProjects->currentItem();
    // An item can stay current while it is not selected, for instance after a Ctrl+click on it, so
    // both are checked.
    if (item && item->isSelected())
        (void)OpenProject(item->data(Qt::UserRole).toString());
}

void TdlgScreenSaverSettings::LinkLabel1Click()
{
    if (!OpenUrl(QUrl(MakerWebAddress)))
        MessageDlg(BrowserErrorText, TMsgDlgType::mtWarning, mbOK);
}

void TdlgScreenSaverSettings::btnRemoveClick()
{
    QListWidgetItem *item = lbxProjects->currentItem();
    if (!item || !item->isSelected()) {
        MessageDlg(NoProjectSelectedText, TMsgDlgType::mtInformation, mbOK);
        return;
    }
    // Deleting a QListWidgetItem also takes it out of its list, so no separate removal is needed.
    // FSettings.Projects still holds the project until OK rebuilds it.
    if (MessageDlg(QStringLiteral("Remove the project, ") + item->data(Qt::UserRole).toString() +
                       QStringLiteral(", from your display list?"),
                   TMsgDlgType::mtConfirmation, mbYes | mbNo) == mrYes)
        delete item;
}

void TdlgScreenSaverSettings::btnOkClick()
{
    // An empty list is refused and the dialog stays open, so no settings without a project are
    // saved from here.
    if (lbxProjects->count() == 0) {
        MessageDlg(NoProjectsText, TMsgDlgType::mtInformation, mbOK);
        return;
    }
    // The loaded projects are still in FSettings; without clearing, they would be saved a second
    // time and the removed ones would come back.
    FSettings.Projects.clear();
    for (int i = 0; i < lbxProjects->count(); ++i)
        FSettings.Projects << lbxProjects->item(i)->data(Qt::UserRole).toString();
    FSettings.PlayMusic = chkPlayMusic->isChecked();
    try {
        SaveScreenSaverSettings(FSettings);
    } catch (const std::exception &e) {
        MessageDlg(QStringLiteral("An error was encountered saving your settings: ") +
                       QString::fromUtf8(e.what()),
                   TMsgDlgType::mtError, mbOK);
    }
    accept();
}

void TdlgScreenSaverSettings::keyReleaseEvent(QKeyEvent *event)
{
    // Delete works like the Remove button, question included, but only while the list has the
    // focus, so that the key does nothing to the list when pressed on another control.
    if (event->key() == Qt::Key_Delete && lbxProjects->hasFocus()) {
        btnRemoveClick();
        return;
    }
    QDialog::keyReleaseEvent(event);
}

} // namespace vtl
