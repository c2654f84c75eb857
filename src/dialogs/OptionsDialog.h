// The "Options" dialog: five pages of everyday program options over the program-wide settings. OK
// checks every value before it stores any, so a refused value leaves the settings as they were.
#pragma once

#include "editor/ApplicationOptions.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace vtl {

class TMainSettings;
class TsitBitBtn;

// What the dialog asks of the main window; unset hooks do the plain thing or nothing.
struct TOptionsDialogHooks
{
    // Writes every setting to the registry (default: the settings' writereg).
    std::function<void()> WriteSettings;
    // Opens the current project's work folder.
    std::function<void()> ViewWorkFolder;
    // The details column selection.
    std::function<void(QWidget *owner)> SelectDetailsColumns;
    // The clean-up dialog.
    std::function<void(QWidget *owner)> CleanUp;
    std::function<void(const QString &topic)> ShowHelpTopic;
    // Sweeps the work files of the temporary folders (default: DeleteWorkFiles of every such folder).
    std::function<void()> DeleteWorkFiles;
    // The advanced options were confirmed and stored in memory: what they change applies now.
    std::function<void()> AdvancedOptionsStored;
    // The folder the videos for multiple slideshow discs go into now (default: the stored setting).
    std::function<QString()> VideosFolder;
};

class TdlgOptions : public QDialog
{
    Q_OBJECT

public:
    explicit TdlgOptions(TMainSettings &settings, TOptionsDialogHooks hooks = {}, QWidget *owner = nullptr);
    ~TdlgOptions() override;

    // What the last OK changed that the main window must follow.
    const TOptionsChanges &Changes() const { return FChanges; }
    // The help topic of a page.
    [[nodiscard]] static QString PageHelpTopic(int page);

    QTabWidget *PageControl = nullptr;
    // Project
    QComboBox *cmbConfirmFrameRemoval = nullptr;
    QCheckBox *chkHideEffectsNotUsedInProject = nullptr;
    QCheckBox *chkAutoSaveProjects = nullptr;
    QCheckBox *chkCopyImagesToProject = nullptr;
    QCheckBox *chkCopyVideosToProject = nullptr;
    QCheckBox *chkCopyMusicToProject = nullptr;
    QCheckBox *chkDownsizeLargePhotos = nullptr;
    QSpinBox *spnDownsizeLargePhotos = nullptr;
    QCheckBox *chkAutoRotateImagesFromCamera = nullptr;
    // Preview
    QComboBox *cmbVideoDisplaySize = nullptr;
    QSpinBox *spnCustomVideoDisplaySize = nullptr;
    QLabel *lblCustomVideoDisplaySize = nullptr; // its "%"
    QComboBox *cmbAccurateTiming = nullptr;
    QComboBox *cmbPreviewQuality = nullptr;
    // Interface
    QComboBox *cmbThumbSize = nullptr;
    QSpinBox *spnThumbWidth = nullptr;
    QSpinBox *spnThumbHeight = nullptr;
    QSpinBox *spnLargeThumbWidth = nullptr;
    QSpinBox *spnLargeThumbHeight = nullptr;
    QCheckBox *chkShowFilenamesInGrid = nullptr;
    QCheckBox *chkShowFileExt = nullptr;
    QComboBox *cmbUIStyle = nullptr;
    QComboBox *cmbStartUp = nullptr;
    QCheckBox *chkShowUsageTips = nullptr;
    QCheckBox *chkShowTipOfTheDay = nullptr;
    QCheckBox *chkShowButtonGlyphs = nullptr;
    // Editing
    QCheckBox *chkSnapToGrid = nullptr;
    QSpinBox *spnSnapToGrid = nullptr;
    QCheckBox *chkShowTVSafeAreas = nullptr;
    QDoubleSpinBox *edtShowTVSafeAreasHorz = nullptr;
    QDoubleSpinBox *edtShowTVSafeAreasVert = nullptr;
    QWidget *pnlTVSafeAreas = nullptr; // the two boxes with their labels
    QLineEdit *edtExternalEditor = nullptr;
    QSpinBox *spnJPEGSaveQuality = nullptr;
    // Folders
    QLineEdit *edtTempFolder = nullptr;
    QLineEdit *edtVideoFilesFolder = nullptr;
    QPushButton *btnBrowseTemp = nullptr;
    QPushButton *btnVideoFilesFolder = nullptr;
    QPushButton *btnViewWorkFolder = nullptr;
    QPushButton *btnFullDetailsColumns = nullptr;
    QPushButton *btnCleanUp = nullptr;
    QPushButton *bAdvance = nullptr;
    QPushButton *btnHelp = nullptr;
    TsitBitBtn *OKBtn = nullptr;
    TsitBitBtn *CancelBtn = nullptr;

    // The values the controls show.
    [[nodiscard]] TApplicationOptions ControlValues() const;
    void OKBtnClick();

protected:
    void done(int result) override;

private:
    void BuildProjectPage();
    void BuildPreviewPage();
    void BuildInterfacePage();
    void BuildEditingPage();
    void BuildFoldersPage();
    void ShowValues(const TApplicationOptions &options);
    void UpdateEnabled();

    TMainSettings &FSettings;
    TOptionsDialogHooks FHooks;
    TOptionsChanges FChanges;
};

// The "Advanced Options" dialog: two pages of advanced and compatibility options, stored in memory on
// OK (the options dialog's OK or the main window's exit writes them to the registry).
class TdlgAdvOptions : public QDialog
{
    Q_OBJECT

public:
    // showHelpTopic opens the help of "Help" (nothing when it is unset).
    explicit TdlgAdvOptions(TMainSettings &settings, QWidget *owner = nullptr,
                            std::function<void(const QString &topic)> showHelpTopic = {});

    QTabWidget *PageControl = nullptr;
    QCheckBox *chkPreviewSlideshowAtOutputRatio = nullptr;
    QCheckBox *chkOutputFrameTiming = nullptr;
    QCheckBox *chkDeleteMultishowVideos = nullptr;
    QCheckBox *chkDeleteRemovedProjectFiles = nullptr;
    QComboBox *cmbPowerPointQuality = nullptr;
    QComboBox *cmbDiskCacheMaxCount = nullptr;
    QCheckBox *chkMinDiskSpaceWarning = nullptr;
    QSpinBox *spnMinDiskSpaceWarning = nullptr;
    QCheckBox *chkCanTruncateBGWhenStretching = nullptr;
    QComboBox *cmbMapProvider = nullptr;
    QCheckBox *chkVideoBorders = nullptr;
    QSpinBox *spnVideoBorder = nullptr;
    QCheckBox *chkAdjustDVDResolutionForTVPixels = nullptr;
    QComboBox *cmbBurnTransport = nullptr;
    QComboBox *cmbDVDAudio = nullptr;
    QComboBox *cmbOverrideAR = nullptr;
    QComboBox *cmbTestSlideshowDisplayMethod = nullptr;
    QComboBox *edtMciDriver = nullptr;
    QPushButton *btnMciDriver = nullptr;
    QComboBox *cmbAudioConversionFormat = nullptr;
    QComboBox *cmbVideoConversionFormat = nullptr;
    QComboBox *cmbBitmapMemoryHandling = nullptr;
    QCheckBox *chkDisableUndo = nullptr;
    TsitBitBtn *btnOK = nullptr;
    TsitBitBtn *btnCancel = nullptr;
    QPushButton *btnHelp = nullptr;

    [[nodiscard]] TAdvancedApplicationOptions ControlValues() const;
    // "Check": the playback layer's report on the file type typed in "Check multimedia driver:".
    void CheckMciDriver();

protected:
    void done(int result) override;

private:
    TMainSettings &FSettings;
};

} // namespace vtl
