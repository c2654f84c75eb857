/*
 * Lets the user pick a scanner, camera, drive or folder, brings its pictures into a destination
 * folder and, when wanted, passes them on to the open slideshow. Page one leads through
 * btnNext1Click either straight to the run, when the pictures join the slideshow, or to page two,
 * where destination and names are set first. RunImport checks the input, fills the import options,
 * picks the import function for the kind of source and reports the result. The choices are kept in
 * AppSettings between showings, while the hooks supply folders, prompts and progress.
 */
#include "dialogs/CameraWizard.h"

#include "dialogs/ScannerSettingsDialog.h"

#include "model/Globals.h"
#include "platform/CameraDevices.h"
#include "platform/Dialogs.h"
#include "utility/FileRoutine.h"
#include "utility/ImageRoutine.h"
#include "utility/Routine.h"
#include "utility/widgets/MessageBoxes.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace vtl {

namespace {

// These texts double as the state of the insert box: the choice is found by comparing the current
// text with them, not by index, so captions and comparisons must use the same constants.
const QString AtCurrentPosition = QStringLiteral("At current position");
const QString AtEnd = QStringLiteral("At end of slideshow");
const QString DontAdd = QStringLiteral("Don't add to slideshow");

// The save formats of scanned pictures: caption and extension.
const std::pair<const char *, const char *> SaveFormats[] = {
    {"JPEG Format (*.jpg)", ".jpg"},    {"JPEG Format (*.jpeg)", ".jpeg"}, {"Compuserve GIF (*.gif)", ".gif"},
    {"Windows Bitmap (*.bmp)", ".bmp"}, {"TIFF Image (*.tif)", ".tif"},    {"TIFF Image (*.tiff)", ".tiff"},
    {"PCX Image (*.pcx)", ".pcx"},
};

void Inform(const QString &text)
{
    MessageDlg(text, TMsgDlgType::mtInformation, mbOK);
}

// What a scanner scans with: the settings last chosen for it; another scanner's choice does not count,
// as the scanners name their modes and resolutions each in their own way.
TScanSettings StoredScanSettings(const QString &scanner)
{
    const TCameraDialogSettings &stored = AppSettings().CameraDialogSettings;
    // The empty check matters because an empty stored device would otherwise match an empty
    // scanner name. Only one scanner's choice is kept, so with scanner A stored, asking for
    // scanner B gives default settings.
    if (scanner.isEmpty() || scanner != stored.ScannerDevice)
        return {};
    // A negative stored resolution becomes 0: -1 gives 0, while 300 stays 300.
    return {stored.ScannerMode, std::max(0, stored.ScannerResolution)};
}

// The picture of a device list entry: the search, a scanner or camera by its kind, a drive, a folder.
QIcon SourceIcon(const QWidget &list, const QString &entry)
{
    // Takes the icon from the desktop theme and falls back to the widget style's own when the
    // theme yields a null icon.
    const auto themed = [&list](const char *name, QStyle::StandardPixmap fallback) {
        const QIcon icon = QIcon::fromTheme(QString::fromLatin1(name));
        return icon.isNull() ? list.style()->standardIcon(fallback, nullptr, &list) : icon;
    };
    if (entry == SearchDevicesEntry)
        return themed("edit-find", QStyle::SP_FileDialogContentsView);
    switch (GetSourceTypeOf(entry)) {
    case TCameraSourceType::OtherFolder:
        return themed("folder", QStyle::SP_DirIcon);
    case TCameraSourceType::Drive:
        return themed("drive-removable-media", QStyle::SP_DriveFDIcon);
    case TCameraSourceType::Device:
        // Cameras and scanners share the Device kind, so only the entry's prefix tells them apart;
        // a device without the camera prefix counts as a scanner.
        return entry.startsWith(CameraDevicePrefix) ? themed("camera-photo", QStyle::SP_DriveCDIcon)
                                                    : themed("scanner", QStyle::SP_ComputerIcon);
    case TCameraSourceType::None:
        break;
    }
    return {};
}

} // namespace

// Builds both pages in one stack and makes the connections last, so the initial ticks and entries
// set here trigger none of the handlers. Values that depend on settings or hooks are filled in by
// showEvent.
TdlgCameraWizard::TdlgCameraWizard(TCameraWizardHooks hooks, QWidget *owner)
    : QDialog(owner)
    , FHooks(std::move(hooks))
{
    setObjectName(QStringLiteral("dlgCameraWizard"));
    setWindowTitle(QStringLiteral("Add from Camera or Scanner"));
    auto *layout = new QVBoxLayout(this);
    pgcWiz = new QStackedWidget(this);
    layout->addWidget(pgcWiz);

    // Page one: the source and where the pictures go.
    auto *tab1 = new QWidget(pgcWiz);
    auto *page1 = new QVBoxLayout(tab1);
    page1->addWidget(new QLabel(QStringLiteral("Select the device to retrieve images from:"), tab1));
    lbxDevices = new QListWidget(tab1);
    lbxDevices->setObjectName(QStringLiteral("lbxDevices"));
    page1->addWidget(lbxDevices, 1);
    auto *row = new QHBoxLayout;
    chkAcquireVideo = new QCheckBox(QStringLiteral("Also retrieve videos found on this device"), tab1);
    btnRefresh = new QPushButton(QStringLiteral("Refresh"), tab1);
    btnScannerSettings = new QPushButton(QStringLiteral("Scanner Settings..."), tab1);
    btnScannerSettings->setObjectName(QStringLiteral("btnScannerSettings"));
    btnScannerSettings->setEnabled(false);
    row->addWidget(chkAcquireVideo, 1);
    row->addWidget(btnScannerSettings);
    row->addWidget(btnRefresh);
    page1->addLayout(row);
    auto *insert = new QHBoxLayout;
    insert->addWidget(new QLabel(QStringLiteral("Add photos:"), tab1));
    cmbInsertPosition = new QComboBox(tab1);
    cmbInsertPosition->addItems({AtCurrentPosition, AtEnd, DontAdd});
    insert->addWidget(cmbInsertPosition, 1);
    page1->addLayout(insert);
    auto *buttons1 = new QHBoxLayout;
    buttons1->addStretch(1);
    btnNext1 = new QPushButton(QStringLiteral("Next"), tab1);
    btnCancel1 = new QPushButton(QStringLiteral("Cancel"), tab1);
    buttons1->addWidget(btnNext1);
    buttons1->addWidget(btnCancel1);
    page1->addLayout(buttons1);
    pgcWiz->addWidget(tab1);

    // Page two: destination, names, format and deletion.
    auto *tab2 = new QWidget(pgcWiz);
    auto *page2 = new QGridLayout(tab2);
    rdbMyPicFolder = new QRadioButton(QStringLiteral("Create a new folder in My Pictures"), tab2);
    rdbDestFolder = new QRadioButton(QStringLiteral("Folder:"), tab2);
    edtDestFolder = new QLineEdit(tab2);
    btnUSB = new QPushButton(QStringLiteral("Browse..."), tab2);
    rdbDefaultname = new QRadioButton(QStringLiteral("Use camera filename"), tab2);
    rdbSpecifyName = new QRadioButton(QStringLiteral("Add numbered filename with prefix:"), tab2);
    edtFilenameStem = new QLineEdit(QStringLiteral("Photo"), tab2);
    fcmbDestFormat = new QComboBox(tab2);
    // Each caption carries its extension as item data, which RunImport reads back as the extension
    // for scans: "TIFF Image (*.tif)" gives ".tif".
    for (const auto &[caption, ext] : SaveFormats)
        fcmbDestFormat->addItem(QString::fromLatin1(caption), QString::fromLatin1(ext));
    chkDeletefromCamera = new QCheckBox(QStringLiteral("Delete images from camera"), tab2);
    // Two groups of choices on one page: the destination and the names.
    auto *folderGroup = new QButtonGroup(tab2);
    // Radio buttons with the same parent exclude one another by default, so without the groups
    // choosing a name option would clear the folder option.
    folderGroup->addButton(rdbMyPicFolder);
    folderGroup->addButton(rdbDestFolder);
    auto *nameGroup = new QButtonGroup(tab2);
    nameGroup->addButton(rdbDefaultname);
    nameGroup->addButton(rdbSpecifyName);
    rdbMyPicFolder->setChecked(true);
    rdbDefaultname->setChecked(true);
    page2->addWidget(rdbMyPicFolder, 0, 0, 1, 3);
    page2->addWidget(rdbDestFolder, 1, 0);
    page2->addWidget(edtDestFolder, 1, 1);
    page2->addWidget(btnUSB, 1, 2);
    page2->addWidget(rdbDefaultname, 2, 0, 1, 3);
    page2->addWidget(rdbSpecifyName, 3, 0);
    page2->addWidget(edtFilenameStem, 3, 1, 1, 2);
    lblDestFormat = new QLabel(QStringLiteral("Save Format:"), tab2);
    page2->addWidget(lblDestFormat, 4, 0);
    page2->addWidget(fcmbDestFormat, 4, 1, 1, 2);
    page2->addWidget(chkDeletefromCamera, 5, 0, 1, 3);
    auto *buttons2 = new QHBoxLayout;
    buttons2->addStretch(1);
    btnPrevious = new QPushButton(QStringLiteral("Previous"), tab2);
    btnFinish = new QPushButton(QStringLiteral("Finish"), tab2);
    btnFinish->setDefault(true);
    auto *btnCancel2 = new QPushButton(QStringLiteral("Cancel"), tab2);
    buttons2->addWidget(btnPrevious);
    buttons2->addWidget(btnFinish);
    buttons2->addWidget(btnCancel2);
    page2->addLayout(buttons2, 6, 0, 1, 3);
    pgcWiz->addWidget(tab2);

    connect(btnNext1, &QPushButton::clicked, this, &TdlgCameraWizard::btnNext1Click);
    connect(lbxDevices, &QListWidget::itemDoubleClicked, this, &TdlgCameraWizard::btnNext1Click);
    connect(btnCancel1, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnCancel2, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnFinish, &QPushButton::clicked, this, &TdlgCameraWizard::btnFinishClick);
    connect(btnPrevious, &QPushButton::clicked, this, [this] { pgcWiz->setCurrentIndex(0); });
    connect(btnRefresh, &QPushButton::clicked, this, [this] {
        // Nothing clears this flag again, so later refreshes of this wizard, including those on
        // another showing, pass it on too.
        FSearchAllDevices = true;
        RefreshCameraList();
    });
    connect(cmbInsertPosition, &QComboBox::currentIndexChanged, this, &TdlgCameraWizard::UpdateNextButton);
    connect(lbxDevices, &QListWidget::currentRowChanged, this, [this] {
        // With no current row the type is None and the source is empty, which leaves the video box
        // enabled and the scanner button disabled.
        chkAcquireVideo->setEnabled(SelectedSourceType() != TCameraSourceType::Device);
        btnScannerSettings->setEnabled(SelectedSource().startsWith(ScannerDevicePrefix));
    });
    connect(btnScannerSettings, &QPushButton::clicked, this, &TdlgCameraWizard::btnScannerSettingsClick);
    connect(rdbMyPicFolder, &QRadioButton::toggled, this, &TdlgCameraWizard::UpdateDestinationControls);
    connect(rdbDestFolder, &QRadioButton::toggled, this, &TdlgCameraWizard::UpdateDestinationControls);
    // Typing a prefix selects the option that uses it. The textEdited signal comes only from the
    // user's editing, so setting the text in code would not change the choice.
    connect(edtFilenameStem, &QLineEdit::textEdited, this, [this] { rdbSpecifyName->setChecked(true); });
    connect(btnUSB, &QPushButton::clicked, this, [this] {
        if (!FHooks.BrowseForFolder)
            return;
        const QString chosen = FHooks.BrowseForFolder(QStringLiteral("Select a Destination for your Photos"),
                                                      edtDestFolder->text());
        if (!chosen.isEmpty())
            edtDestFolder->setText(chosen);
    });
    // The radio buttons got their first state before the connections were made, so no toggled
    // signal has adjusted the folder controls yet.
    UpdateDestinationControls();
}

// Reads what the selected scanner offers, lets the user choose from it and stores the result with
// the scanner's entry. There is a single stored set, so accepting settings for a second scanner
// replaces those of the first, which then gets defaults from StoredScanSettings.
void TdlgCameraWizard::btnScannerSettingsClick()
{
    const QString source = SelectedSource();
    // A source that is not a scanner becomes a failure here, so it ends in the same warning as a
    // scanner that cannot be read.
    const TResult<TScannerChoices> choices =
        source.startsWith(ScannerDevicePrefix) ? ReadScannerChoices(source) : TFailure{};
    if (!choices) {
        MessageDlg(QStringLiteral("The settings of this scanner could not be read.") +
                       QStringLiteral("\r\n\r\n") + choices.Error(),
                   TMsgDlgType::mtWarning, mbOK);
        return;
    }
    TdlgScannerSettings dialog(choices.Value(), StoredScanSettings(source), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const TScanSettings chosen = dialog.Settings();
    TCameraDialogSettings &stored = AppSettings().CameraDialogSettings;
    // Device, mode and resolution are written as one set, because StoredScanSettings returns the
    // other two only when the device matches.
    stored.ScannerDevice = source;
    stored.ScannerMode = chosen.Mode;
    stored.ScannerResolution = chosen.Resolution;
}

// Removes entries from the end until two remain: the constructor's 3 entries lose "Don't add to
// slideshow" and keep both positions. Repeating the call changes nothing, and passing false does
// not bring the entry back.
void TdlgCameraWizard::SetMustAddToSlideshow(bool must)
{
    if (!must)
        return;
    while (cmbInsertPosition->count() > 2)
        cmbInsertPosition->removeItem(cmbInsertPosition->count() - 1);
}

bool TdlgCameraWizard::MustAddToSlideshow() const
{
    // No flag is kept: fewer than the constructor's 3 entries means that "Don't add to slideshow"
    // is gone. Adding a further entry to the box would break this test and the removal above.
    return cmbInsertPosition->count() < 3;
}

bool TdlgCameraWizard::AddToSlideshow() const
{
    return cmbInsertPosition->currentText() != DontAdd;
}

bool TdlgCameraWizard::InsertAtCurrentPosition() const
{
    return cmbInsertPosition->currentText() == AtCurrentPosition;
}

TCameraSourceType TdlgCameraWizard::SelectedSourceType() const
{
    const QListWidgetItem *item = lbxDevices->currentItem();
    return item ? GetSourceTypeOf(EntryOf(item)) : TCameraSourceType::None;
}

QString TdlgCameraWizard::EntryOf(const QListWidgetItem *item)
{
    return item ? item->data(Qt::UserRole).toString() : QString();
}

// Turns the selected entry into what the import reads from. A device keeps its whole entry,
// because RunImport needs the prefix to tell a camera from a scanner. The result is empty when
// nothing is selected or the entry is of no known kind.
QString TdlgCameraWizard::SelectedSource() const
{
    const QListWidgetItem *item = lbxDevices->currentItem();
    if (!item)
        return {};
    const QString entry = EntryOf(item);
    switch (GetSourceTypeOf(entry)) {
    case TCameraSourceType::OtherFolder:
        // The folder comes from the settings and not from the entry, so btnNext1Click has to store
        // a newly chosen folder before it asks for the source.
        return AppSettings().CameraDialogSettings.LastCustomCameraFolder;
    case TCameraSourceType::Drive:
        return ExtractCaptionDrive(entry);
    case TCameraSourceType::Device:
        return entry;
    case TCameraSourceType::None:
        break;
    }
    return {};
}

// Rebuilds the list and selects the entry equal to the stored camera source, or else the first
// row. In an empty list item(0) is null, which leaves nothing selected.
void TdlgCameraWizard::RefreshCameraList()
{
    const auto hourglass = CreateImageHourglass();
    lbxDevices->clear();
    QListWidgetItem *last = nullptr;
    for (const QString &entry : CameraDeviceEntries(FSearchAllDevices, FHooks.Devices)) {
        auto *item = new QListWidgetItem(SourceIcon(*lbxDevices, entry), DeviceListName(entry), lbxDevices);
        // The item shows a readable name, while the raw entry goes into its user data for EntryOf.
        // It must be there before the selection below, whose change signal makes the row handler
        // read it.
        item->setData(Qt::UserRole, entry);
        if (entry == AppSettings().CameraDialogSettings.CameraSource)
            last = item;
    }
    lbxDevices->setCurrentItem(last ? last : lbxDevices->item(0));
}

void TdlgCameraWizard::reject()
{
    done(mrCancel);
}

// Loads the stored choices and goes back to page one, so a wizard that is shown again does not
// open on the page where it was left.
void TdlgCameraWizard::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    chkAcquireVideo->setChecked(AppSettings().CameraDialogSettings.AcquireVideoFiles);
    const QString position =
        AppSettings().AddImagesDialogSettings.AtCurrentPosition ? AtCurrentPosition : AtEnd;
    // When adding is compulsory the "Don't add" entry no longer exists, so a position is selected
    // whatever the stored setting says.
    cmbInsertPosition->setCurrentText(
        AppSettings().CameraDialogSettings.AddAcquiredImagesToProject || MustAddToSlideshow() ? position
                                                                                              : DontAdd);
    // In a slideshow without frames the current position and the end are the same place, so there
    // is nothing to choose.
    cmbInsertPosition->setEnabled(!(MustAddToSlideshow() && FHooks.FrameCount && FHooks.FrameCount() == 0));
    RefreshCameraList();
    // Without a pictures folder no dated folder can be made in it, so the other choice is forced.
    // RunImport relies on the disabled button to know that it must not call this hook.
    if (!FHooks.PicturesFolder || FHooks.PicturesFolder().isEmpty()) {
        rdbMyPicFolder->setEnabled(false);
        rdbDestFolder->setChecked(true);
    }
    pgcWiz->setCurrentIndex(0);
    // Needed even after the selection above, as currentIndexChanged is not sent when the stored
    // position was already the current one.
    UpdateNextButton();
}

// The caption follows the branch at the end of btnNext1Click: "OK" when the click runs the import
// at once, "Next" when page two comes first.
void TdlgCameraWizard::UpdateNextButton()
{
    const bool add = AddToSlideshow();
    btnNext1->setText(add ? QStringLiteral("OK") : QStringLiteral("Next"));
    btnNext1->setIcon(style()->standardIcon(add ? QStyle::SP_DialogOkButton : QStyle::SP_ArrowForward));
}

void TdlgCameraWizard::UpdateDestinationControls()
{
    edtDestFolder->setEnabled(rdbDestFolder->isChecked());
    btnUSB->setEnabled(rdbDestFolder->isChecked());
}

// The local "device" means a scanner here, since cameras are excluded by their prefix. A save
// format is offered only for scans, and deleting originals only for the other sources; RunImport
// later reads the visibility of the delete box.
void TdlgCameraWizard::ShowSecondPage()
{
    const bool device =
        SelectedSourceType() == TCameraSourceType::Device && !SelectedSource().startsWith(CameraDevicePrefix);
    lblDestFormat->setVisible(device);
    fcmbDestFormat->setVisible(device);
    chkDeletefromCamera->setVisible(!device);
    pgcWiz->setCurrentIndex(1);
}

void TdlgCameraWizard::btnNext1Click()
{
    const QListWidgetItem *item = lbxDevices->currentItem();
    // The search entry is an action and not a source: it rebuilds the list and returns before any
    // setting is written.
    if (EntryOf(item) == SearchDevicesEntry) {
        FSearchAllDevices = true;
        RefreshCameraList();
        return;
    }
    AppSettings().CameraDialogSettings.AcquireVideoFiles = chkAcquireVideo->isChecked();
    if (SelectedSourceType() == TCameraSourceType::OtherFolder) {
        // An unset browse hook gives the same empty text as a cancelled prompt; either way the
        // wizard stays on page one and the stored folder is unchanged.
        const QString chosen =
            FHooks.BrowseForFolder
                ? FHooks.BrowseForFolder(QStringLiteral("Select the Location to Retrieve Images From"),
                                         AppSettings().CameraDialogSettings.LastCustomCameraFolder)
                : QString();
        if (chosen.isEmpty())
            return;
        AppSettings().CameraDialogSettings.LastCustomCameraFolder = chosen;
    }
    const QString source = SelectedSource();
    if (source.isEmpty()) {
        Inform(QStringLiteral("Please select a device to retrieve images from."));
        return;
    }
    AppSettings().CameraDialogSettings.CameraSource = source;
    if (AddToSlideshow())
        btnFinishClick();
    else
        ShowSecondPage();
}

// Serves both the Finish button and page one's direct run. The wizard closes with mrOk whenever
// RunImport returns true, even if no picture was retrieved, so a caller has to look at Retrieved()
// to learn whether there are files.
void TdlgCameraWizard::btnFinishClick()
{
    try {
        if (RunImport())
            done(mrOk);
    } catch (const Exception &e) {
        // An error of the run ends it; the wizard stays open.
        MessageDlg(e.Message(), TMsgDlgType::mtError, mbOK);
    }
}

// Works in three stages: settle and check the destination, fill the import options, then run and
// report. False means the user can correct something and try again; true ends the wizard. Errors
// leave as exceptions, which btnFinishClick shows.
bool TdlgCameraWizard::RunImport()
{
    if (FHooks.ClearCancel)
        FHooks.ClearCancel();
    const QString source = SelectedSource();
    if (source.isEmpty())
        throw EError(QStringLiteral("Image Source Invalid"));
    const bool add = AddToSlideshow();
    // Saved only when adding, so choosing "Don't add" keeps the earlier position for the next
    // showing.
    if (add)
        AppSettings().AddImagesDialogSettings.AtCurrentPosition = InsertAtCurrentPosition();
    AppSettings().CameraDialogSettings.AddAcquiredImagesToProject = add;
    if (add) {
        // Added pictures go into the project's work folder, and the folder choices of page two are
        // ignored.
        FDestinationFolder = FHooks.WorkFolder ? FHooks.WorkFolder() : QString();
    } else if (rdbMyPicFolder->isChecked() && rdbMyPicFolder->isEnabled()) {
        // The enabled test protects the hook call: showEvent disables this button when the hook is
        // unset or returns an empty folder.
        FDestinationFolder = DatedDestinationFolder(FHooks.PicturesFolder(), QDate::currentDate());
    } else {
        FDestinationFolder = edtDestFolder->text().trimmed();
    }
    // An empty folder is left empty, so that the check for a missing folder below still catches
    // it.
    if (!FDestinationFolder.isEmpty())
        FDestinationFolder = IncludeTrailingSlash(FDestinationFolder);
    const TCameraSourceType type = SelectedSourceType();
    // Only drives and folders have a source path to compare; a device entry is not a folder.
    if (type != TCameraSourceType::Device && !FDestinationFolder.isEmpty() &&
        IsSameFolder(source, FDestinationFolder)) {
        Inform(QStringLiteral("You have specified the same destination and source folder"));
        return false;
    }
    // The text was trimmed above, so a folder name of blanks alone is refused as well.
    if (!add && rdbDestFolder->isChecked() && FDestinationFolder.isEmpty()) {
        Inform(QStringLiteral("You have not specified a folder to copy your images to"));
        return false;
    }
    if (!add && rdbSpecifyName->isChecked() && edtFilenameStem->text().trimmed().isEmpty()) {
        Inform(QStringLiteral("You have not specified a filename for your images"));
        return false;
    }
    if (!ForceFolderExists(FDestinationFolder, TFolderPrompt::Warn, MessageBoxHost()))
        return false;

    TCameraImportOptions options;
    options.Destination = FDestinationFolder;
    // Page two is skipped when adding, so its controls do not count then: pictures keep their
    // camera names, the device extension is ".jpeg" and nothing is deleted.
    options.Naming.UseCameraName = add || rdbDefaultname->isChecked();
    options.Naming.Stem = edtFilenameStem->text().trimmed();
    options.Naming.DeviceExtension = add ? QStringLiteral(".jpeg") : fcmbDestFormat->currentData().toString();
    // Visibility counts as well as the tick: if the box was ticked for a drive and the user then
    // went back and chose a scanner, the hidden box is still ticked but must have no effect.
    options.DeleteSource = !add && chkDeletefromCamera->isVisible() && chkDeletefromCamera->isChecked();
    options.Hooks = FHooks.Import;
    // A caller that supplies no handler for questions gets the standard message boxes.
    if (!options.Hooks.Questions)
        options.Hooks.Questions = &MessageBoxHost();
    options.Scan = StoredScanSettings(source);

    // Emptied first, so Retrieved() never reports files of an earlier run when this one finds
    // nothing or fails.
    FRetrieved.clear();
    TFindResult search = TFindResult::Found;
    {
        // The run: the wizard disabled under the hourglass and the progress display; all three are
        // gone before the result is told.
        setEnabled(false);
        const auto hourglass = CreateImageHourglass();
        // Restoring from a destructor also covers an exception from the import: the wizard is
        // enabled and the progress hidden before btnFinishClick shows the error. Being declared
        // after the hourglass, it is destroyed before it.
        struct TRestore
        {
            TdlgCameraWizard *Wizard;
            const TCameraWizardHooks &Hooks;
            ~TRestore()
            {
                Wizard->setEnabled(true);
                if (Hooks.HideProgress)
                    Hooks.HideProgress();
            }
        } restore{this, FHooks};
        const QString mask = GetRetrieveMask(chkAcquireVideo->isChecked());
        if (type != TCameraSourceType::Device) {
            QStringList found;
            // The search of a large card shows its progress with Cancel; the window stays alive meanwhile.
            const auto cancelled = [this] {
                // A progress hook that returns false means cancel. Without the hook the expression
                // is false, so the search runs to its end.
                return FHooks.Import.Progress &&
                       !FHooks.Import.Progress(0, 0, QStringLiteral("Searching for pictures..."));
            };
            search = FindSourceFiles(source, mask, found, MessageBoxHost(), cancelled);
            // A search that succeeds with no files skips the import and leaves the result empty,
            // which leads to the "No images" message below.
            if (search == TFindResult::Found && !found.isEmpty())
                FRetrieved = AcquireImagesFromUSB(found, options);
        } else if (source.startsWith(CameraDevicePrefix)) {
            FRetrieved = AcquireImagesFromCamera(source, mask, options);
        } else {
            FRetrieved = AcquireImageFromScanner(source, options, AppSettings().JPEGSaveQuality);
        }
    }
    // Returns without a further message and leaves the wizard open for another choice.
    if (search == TFindResult::Declined)
        return false;
    if (search == TFindResult::ScanError) {
        MessageDlg(QStringLiteral("Error encountered retrieving images from this device"),
                   TMsgDlgType::mtWarning, mbOK);
        return true;
    }
    if (FRetrieved.isEmpty()) {
        Inform(type != TCameraSourceType::Device
                   ? QStringLiteral(
                         "No images could be retrieved from your device.  It may not contain any pictures "
                         "or you may have specified the wrong USB folder.")
                   : QStringLiteral("No images could be retrieved from your device."));
        return true;
    }
    // Reached only with at least one file, so the slideshow is never handed an empty list.
    if (add && FHooks.AddFilesToProject)
        FHooks.AddFilesToProject(FRetrieved, InsertAtCurrentPosition());
    Inform(FRetrieved.size() == 1
               ? QStringLiteral("1 photo was retrieved from your device.")
               : QStringLiteral("%1 photos were retrieved from your device.").arg(FRetrieved.size()));
    return true;
}

} // namespace vtl
