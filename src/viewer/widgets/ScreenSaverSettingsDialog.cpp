/*
 * Builds a dialog that edits a working copy of the screen saver settings and writes it back only
 * through OK. The constructor loads the stored settings and turns each project path into a list
 * row. From then on the rows, not the loaded project list, are the record of what is chosen:
 * adding and removing touch only rows, and OK rebuilds the project list from them before saving.
 * Cancel simply drops the copy.
 */
#include "viewer/widgets/ScreenSaverSettingsDialog.h"

#include "platform/Dialogs.h"
#include "viewer/ViewerStart.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace vtl {

TdlgScreenSaverSettings::TdlgScreenSaverSettings(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Configure ") + ViewerApplicationTitle);
    setObjectName(QStringLiteral("dlgScreenSaverSettings"));
    resize(453, 377);
    auto *heading = new QLabel(QStringLiteral("DVD Vantelo Screen Saver"), this);
    QFont big = heading->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 4);
    heading->setFont(big);
    heading->setAlignment(Qt::AlignCenter);
    auto *lblHeading = new QLabel(
        QStringLiteral("DVD Vantelo will display one of the following projects when your computer is idle"),
        this);
    lblHeading->setWordWrap(true);
    lbxProjects = new QListWidget(this);
    lbxProjects->setObjectName(QStringLiteral("lbxProjects"));
    btnAdd = new QPushButton(QStringLiteral("Add..."), this);
    btnAdd->setToolTip(QStringLiteral("Add a DVD Vantelo Slideshow Project"));
    btnRemove = new QPushButton(QStringLiteral("Remove"), this);
    btnRemove->setToolTip(QStringLiteral("Remove the selected slideshow from the display list"));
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
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(new QLabel(QStringLiteral("<b>Slideshows</b>"), this));
    layout->addWidget(lblHeading);
    layout->addLayout(listRow, 1);
    layout->addWidget(new QLabel(QStringLiteral("<b>Settings</b>"), this));
    layout->addWidget(chkPlayMusic);
    layout->addLayout(buttons);

    // Adding goes through this member rather than calling QFileDialog directly, so a replacement
    // assigned after construction takes effect at the next click.
    ChooseProjects = [this](const QString &startFolder) {
        return QFileDialog::getOpenFileNames(this, QStringLiteral("Select a Slideshow Project"), startFolder,
                                             QStringLiteral("Vantelo Project (*.vtl *.vantelo)"));
    };
    connect(btnAdd, &QPushButton::clicked, this, &TdlgScreenSaverSettings::btnAddClick);
    connect(btnRemove, &QPushButton::clicked, this, &TdlgScreenSaverSettings::btnRemoveClick);
    connect(btnOk, &QPushButton::clicked, this, &TdlgScreenSaverSettings::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // A failed load is reported and the dialog still opens, filled from whatever FSettings holds
    // at that point.
    try {
        FSettings = LoadScreenSaverSettings();
    } catch (const std::exception &e) {
        MessageDlg(QStringLiteral("An error was encountered loading your settings: ") +
                       QString::fromUtf8(e.what()),
                   TMsgDlgType::mtError, mbOK);
    }
    for (const QString &project : std::as_const(FSettings.Projects)) {
        // Passing the list as parent appends the row and gives the list ownership. The label drops
        // the folder and the last suffix, so /a/trip.one.vtl shows as "trip.one"; equally named
        // projects from two folders differ only in their tooltips.
        auto *item = new QListWidgetItem(QFileInfo(project).completeBaseName(), lbxProjects);
        // The full path travels with the row, because removing and saving read it from here and
        // not from the shortened label.
        item->setData(Qt::UserRole, project);
        item->setToolTip(project);
    }
    chkPlayMusic->setChecked(FSettings.PlayMusic);
}

void TdlgScreenSaverSettings::btnAddClick()
{
    // A cancelled chooser returns an empty list, so neither the rows nor the start folder change.
    const QStringList chosen = ChooseProjects(FSettings.DefaultProjectFolder);
    for (const QString &project : chosen) {
        auto *item = new QListWidgetItem(QFileInfo(project).completeBaseName(), lbxProjects);
        item->setData(Qt::UserRole, project);
        item->setToolTip(project);
        // The next chooser opens where the last chosen file lies. This stays in memory until OK
        // saves it with the rest.
        FSettings.DefaultProjectFolder = QFileInfo(project).absolutePath();
    }
}

void TdlgScreenSaverSettings::btnRemoveClick()
{
    QListWidgetItem *item = lbxProjects->currentItem();
    // An item view can keep a current row that is not selected, so both are checked before a
    // project is offered for removal.
    if (!item || !item->isSelected()) {
        MessageDlg(NoProjectSelectedText, TMsgDlgType::mtInformation, mbOK);
        return;
    }
    // Deleting the item also takes its row out of the list, which is how the project drops out of
    // what OK collects.
    if (MessageDlg(QStringLiteral("Remove the project, ") + item->data(Qt::UserRole).toString() +
                       QStringLiteral(", from your display list?"),
                   TMsgDlgType::mtConfirmation, mbYes | mbNo) == mrYes)
        delete item;
}

void TdlgScreenSaverSettings::btnOkClick()
{
    // An empty list is refused and the dialog stays open, so OK never stores a list without
    // projects.
    if (lbxProjects->count() == 0) {
        MessageDlg(NoProjectsText, TMsgDlgType::mtInformation, mbOK);
        return;
    }
    // The loaded paths must go first. With A and B loaded, A removed and C added, the rows give B,
    // C; without clearing, the result would be A, B, B, C.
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
    // Delete acts as the Remove button, with the same question, but only while the list has the
    // focus; other key releases go on to QDialog.
    if (event->key() == Qt::Key_Delete && lbxProjects->hasFocus()) {
        btnRemoveClick();
        return;
    }
    QDialog::keyReleaseEvent(event);
}

} // namespace vtl
