// The "Add from Camera or Scanner" wizard: page one chooses the source (a scanner, a camera, a
// camera drive or another folder) and whether the pictures go into the slideshow; page two, when they
// do not, chooses the destination folder, the names, the format of scanned pictures and whether the
// originals are deleted. The run itself is CameraImport's.
#pragma once

#include "platform/ScannerDevices.h"

#include "editor/CameraImport.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace vtl {

// What the wizard asks of the main window.
struct TCameraWizardHooks
{
    TDeviceListers Devices;
    std::function<QString()> WorkFolder;     // the project's work folder
    std::function<QString()> PicturesFolder; // the user's pictures folder ("" when there is none)
    std::function<int()> FrameCount;         // frames of the open slideshow
    std::function<void(const QStringList &files, bool atCurrentPosition)> AddFilesToProject;
    std::function<QString(const QString &title, const QString &start)> BrowseForFolder; // "" when cancelled
    TCameraImportHooks Import; // the progress display
    // A run begins: a cancel of the progress display left from earlier work is forgotten.
    std::function<void()> ClearCancel;
    std::function<void()> HideProgress;
};

class TdlgCameraWizard : public QDialog
{
    Q_OBJECT

public:
    explicit TdlgCameraWizard(TCameraWizardHooks hooks, QWidget *owner = nullptr);

    // Keeps only "At current position" and "At end of slideshow" when set.
    void SetMustAddToSlideshow(bool must);
    [[nodiscard]] bool MustAddToSlideshow() const;
    [[nodiscard]] bool AddToSlideshow() const;
    [[nodiscard]] bool InsertAtCurrentPosition() const;
    [[nodiscard]] TCameraSourceType SelectedSourceType() const;
    [[nodiscard]] QString SelectedSource() const;
    // The files written by the last run.
    [[nodiscard]] QStringList Retrieved() const { return FRetrieved; }
    void RefreshCameraList();

    QStackedWidget *pgcWiz = nullptr;
    QListWidget *lbxDevices = nullptr;
    QPushButton *btnRefresh = nullptr;
    QPushButton *btnScannerSettings = nullptr;
    QCheckBox *chkAcquireVideo = nullptr;
    QComboBox *cmbInsertPosition = nullptr;
    QPushButton *btnNext1 = nullptr;
    QPushButton *btnCancel1 = nullptr;
    QRadioButton *rdbMyPicFolder = nullptr;
    QRadioButton *rdbDestFolder = nullptr;
    QLineEdit *edtDestFolder = nullptr;
    QPushButton *btnUSB = nullptr;
    QRadioButton *rdbDefaultname = nullptr;
    QRadioButton *rdbSpecifyName = nullptr;
    QLineEdit *edtFilenameStem = nullptr;
    QLabel *lblDestFormat = nullptr; // "Save Format:", shown with its list
    QComboBox *fcmbDestFormat = nullptr;
    QCheckBox *chkDeletefromCamera = nullptr;
    QPushButton *btnPrevious = nullptr;
    QPushButton *btnFinish = nullptr;

    // The entry an item of the device list stands for; the item shows a device by its name.
    [[nodiscard]] static QString EntryOf(const QListWidgetItem *item);

    // Cancel, Escape and the close box give the cancel result.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void UpdateNextButton();
    void UpdateDestinationControls();
    void ShowSecondPage();
    void btnNext1Click();
    void btnFinishClick();
    // The chosen scanner's settings dialog.
    void btnScannerSettingsClick();
    // The run of Finish; false keeps the wizard open.
    bool RunImport();

    TCameraWizardHooks FHooks;
    bool FSearchAllDevices = false;
    QString FDestinationFolder;
    QStringList FRetrieved;
};

} // namespace vtl
