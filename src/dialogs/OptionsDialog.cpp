/*
 * Builds the program options dialog and its advanced companion, and moves values between their
 * controls and one shared TMainSettings object. The main dialog builds five tab pages first, then
 * reads the stored options into a plain value struct and shows them, because the code that enables
 * controls reaches across pages. On OK the controls are read back into such a struct, checked,
 * confirmed where needed, stored and written before the dialog closes. The advanced dialog opens
 * from a button of the first, fills its controls in its constructor and stores them itself when it
 * ends with OK. Both hold the settings by reference, so the settings must outlive them.
 */
#include "dialogs/OptionsDialog.h"
#include "dialogs/PreviewVideoDialog.h"

#include "dialogs/DialogButtons.h"

#include "editor/CleanUp.h"
#include "model/MainSettings.h"
#include "output/ConvertVideo.h"
#include "output/MCIFormats.h"
#include "platform/Dialogs.h"
#include "utility/widgets/BitBtn.h"
#include "utility/widgets/DialogUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vtl {

namespace {

// The page shown last, for the next opening in this run.
int LastOptionsPage = 0;

// The order of the items matters more than their text: the dialogs show and read most combos by
// index, often cast straight to or from an enum. Inserting or moving an item changes the meaning
// of values already stored. With a non-empty list the first item becomes current at once; an empty
// list leaves the index at -1.
QComboBox *MakeCombo(QWidget *parent, const char *name, const QStringList &items)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->addItems(items);
    return combo;
}

QCheckBox *MakeCheck(QWidget *parent, const char *name, const QString &caption)
{
    auto *check = new QCheckBox(caption, parent);
    check->setObjectName(QString::fromLatin1(name));
    return check;
}

QSpinBox *MakeSpin(QWidget *parent, const char *name, int min, int max, int step, int value)
{
    auto *spin = new QSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    // The range has to be set before the value. A new QSpinBox covers 0 to 99 and clamps, so the
    // film strip width of 352 would become 99 if the value came first.
    spin->setRange(min, max);
    spin->setSingleStep(step);
    spin->setValue(value);
    return spin;
}

// A safe area in per cent: one decimal, 0 to 30 in steps of 0.5.
QDoubleSpinBox *MakePercentSpin(QWidget *parent, const char *name)
{
    auto *spin = new QDoubleSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setDecimals(1);
    spin->setRange(0, 30);
    spin->setSingleStep(0.5);
    return spin;
}

// The per-cent text of the options as a number; 0 for a text that is none.
double PercentOfText(QString text)
{
    return text.replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble();
}

QPushButton *MakeButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

// Lays widgets side by side in a container that can serve as a single field of a form row. The
// container becomes their parent, so it deletes them and passes its enabled state on to them. The
// pointers must not be null.
QWidget *Row(QWidget *parent, std::initializer_list<QWidget *> widgets)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *w : widgets) {
        // Takes the widget from its earlier parent, usually the page, and also adopts the labels
        // that callers create without a parent.
        w->setParent(row);
        layout->addWidget(w);
    }
    // The stretch takes the spare width, so the controls keep together at the left.
    layout->addStretch();
    return row;
}

// Adds an empty tab and hands its form layout back through the reference, overwriting what the
// caller's pointer held. Rows added through that pointer afterwards land on the new page.
QWidget *NewPage(QTabWidget *tabs, const QString &title, QFormLayout *&form)
{
    auto *page = new QWidget(tabs);
    form = new QFormLayout(page);
    tabs->addTab(page, title);
    return page;
}

} // namespace

// Every hook is optional. WriteSettings gets a default here and can then be called without a test,
// while the other hooks are tested at each place that uses them. The default captures this and
// reaches FSettings through it, so it is valid only as long as the dialog lives.
TdlgOptions::TdlgOptions(TMainSettings &settings, TOptionsDialogHooks hooks, QWidget *owner)
    : QDialog(owner)
    , FSettings(settings)
    , FHooks(std::move(hooks))
{
    // The plain answers where the owner gave none.
    if (!FHooks.WriteSettings)
        FHooks.WriteSettings = [this] { FSettings.writereg(); };
    setWindowTitle(QStringLiteral("Options"));
    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(QStringLiteral("Program Options"), this);
    QFont font = heading->font();
    font.setBold(true);
    heading->setFont(font);
    layout->addWidget(heading);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    layout->addWidget(PageControl);
    // The order of these calls fixes the tab indexes 0 to 4 that PageHelpTopic and LastOptionsPage
    // work with. The builders need PageControl, and all five must have run before ShowValues or
    // UpdateEnabled touches a control.
    BuildProjectPage();
    BuildPreviewPage();
    BuildInterfacePage();
    BuildEditingPage();
    BuildFoldersPage();

    auto *buttons = new QHBoxLayout;
    btnHelp = CreateDialogButton(this, QStringLiteral("btnHelp"), QStringLiteral("Help"), mrNone);
    bAdvance = MakeButton(this, "bAdvance", QStringLiteral("Advanced Options..."));
    // OK carries mrNone because OKBtnClick decides whether the dialog may close: it calls accept()
    // only after the checks have passed. Cancel has its own result and needs no handler here.
    OKBtn = CreateDialogButton(this, QStringLiteral("OKBtn"), QStringLiteral("OK"), mrNone);
    // Makes Enter in the dialog act as a click on OK.
    OKBtn->setDefault(true);
    CancelBtn = CreateDialogButton(this, QStringLiteral("CancelBtn"), QStringLiteral("Cancel"), mrCancel);
    buttons->addWidget(bAdvance);
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(btnHelp);
    layout->addLayout(buttons);

    connect(OKBtn, &QPushButton::clicked, this, &TdlgOptions::OKBtnClick);
    connect(bAdvance, &QPushButton::clicked, this, [this] {
        // The advanced dialog works on the same FSettings and lives on the stack for the length of
        // exec(). The controls of this dialog are not reloaded afterwards, so its own unsaved
        // entries survive the visit.
        TdlgAdvOptions advanced(FSettings, this, FHooks.ShowHelpTopic);
        // What the advanced OK stored counts at once, also when these options are then cancelled.
        if (advanced.exec() == QDialog::Accepted && FHooks.AdvancedOptionsStored)
            FHooks.AdvancedOptionsStored();
    });
    connect(btnHelp, &QPushButton::clicked, this, [this] {
        if (FHooks.ShowHelpTopic)
            FHooks.ShowHelpTopic(PageHelpTopic(PageControl->currentIndex()));
    });

    // A local copy, so the folder the owner supplies can replace the stored one for display
    // without touching FSettings. It ends up in the edit, from which ControlValues reads it back
    // on OK.
    TApplicationOptions shown = ReadApplicationOptions(FSettings);
    if (FHooks.VideosFolder)
        shown.VideoFilesFolder = FHooks.VideosFolder();
    // Needs the controls of all five pages, since it fills each of them and its signals run
    // UpdateEnabled, which reads several pages at a time.
    ShowValues(shown);
    PageControl->setCurrentIndex(LastOptionsPage);
}

TdlgOptions::~TdlgOptions() = default;

QString TdlgOptions::PageHelpTopic(int page)
{
    static const QStringList topics = {QStringLiteral("index6.htm"), QStringLiteral("index6.htm#Thumbnail"),
                                       QStringLiteral("index6.htm#Folders"),
                                       QStringLiteral("index6.htm#Other_Options"),
                                       QStringLiteral("index6.htm")};
    // value() returns the fallback for an index outside the list, such as the -1 a tab widget
    // without a current page reports, so the caller need not check the range.
    return topics.value(page, topics.first());
}

void TdlgOptions::BuildProjectPage()
{
    QFormLayout *form = nullptr;
    QWidget *page = NewPage(PageControl, QStringLiteral("Project"), form);
    // The index itself is the stored option: 0 for "Always", 1 for "Multiple files only", 2 for
    // "Never".
    cmbConfirmFrameRemoval =
        MakeCombo(page, "cmbConfirmFrameRemoval",
                  {QStringLiteral("Always"), QStringLiteral("Multiple files only"), QStringLiteral("Never")});
    form->addRow(QStringLiteral("Confirm removal of frames:"), cmbConfirmFrameRemoval);
    chkHideEffectsNotUsedInProject =
        MakeCheck(page, "chkHideEffectsNotUsedInProject",
                  QStringLiteral("Hide motion/transition effects that are not enabled for the project"));
    form->addRow(chkHideEffectsNotUsedInProject);
    chkAutoSaveProjects = MakeCheck(page, "chkAutoSaveProjects",
                                    QStringLiteral("Automatically save projects (without prompting)"));
    form->addRow(chkAutoSaveProjects);
    chkCopyImagesToProject = MakeCheck(page, "chkCopyImagesToProject", QStringLiteral("Photos"));
    chkCopyVideosToProject = MakeCheck(page, "chkCopyVideosToProject", QStringLiteral("Videos"));
    chkCopyMusicToProject = MakeCheck(page, "chkCopyMusicToProject", QStringLiteral("Music"));
    form->addRow(QStringLiteral("Save files with project:"),
                 Row(page, {chkCopyImagesToProject, chkCopyVideosToProject, chkCopyMusicToProject}));
    chkDownsizeLargePhotos = MakeCheck(page, "chkDownsizeLargePhotos",
                                       QStringLiteral("Automatically downscale photos larger than"));
    // The 20 is only a start value that ShowValues replaces. A stored number outside 5 to 5000 is
    // clamped by the box, so a stored 3 is shown as 5 and ControlValues returns 5.
    spnDownsizeLargePhotos = MakeSpin(page, "spnDownsizeLargePhotos", 5, 5000, 1, 20);
    form->addRow(Row(
        page, {chkDownsizeLargePhotos, spnDownsizeLargePhotos, new QLabel(QStringLiteral("megapixels"))}));
    chkAutoRotateImagesFromCamera = MakeCheck(page, "chkAutoRotateImagesFromCamera",
                                              QStringLiteral("Automatically rotate digital camera photos"));
    form->addRow(chkAutoRotateImagesFromCamera);
    // toggled also fires when ShowValues changes the box from code, not just on a click. By then
    // every page exists, which UpdateEnabled requires.
    connect(chkDownsizeLargePhotos, &QCheckBox::toggled, this, &TdlgOptions::UpdateEnabled);
}

void TdlgOptions::BuildPreviewPage()
{
    QFormLayout *form = nullptr;
    QWidget *page = NewPage(PageControl, QStringLiteral("Preview"), form);
    // The items stand in the order of TVideoSizeChoice, because ShowValues and ControlValues cast
    // between the index and that enum.
    cmbVideoDisplaySize = MakeCombo(page, "cmbVideoDisplaySize",
                                    {QStringLiteral("Full Screen"), QStringLiteral("100%"),
                                     QStringLiteral("200%"), QStringLiteral("Custom...")});
    // The 25 is the step of the arrows only: from 100 they go to 125, but any whole number from 10
    // to 1000 can be typed.
    spnCustomVideoDisplaySize = MakeSpin(page, "spnCustomVideoDisplaySize", 10, 1000, 25, 100);
    lblCustomVideoDisplaySize = new QLabel(QStringLiteral("%"), page);
    form->addRow(QStringLiteral("Video Display Size:"),
                 Row(page, {cmbVideoDisplaySize, spnCustomVideoDisplaySize, lblCustomVideoDisplaySize}));
    // Index 0 stands for AccuratePreviewTiming being true and index 1 for false, so this order
    // must match the two places that translate it.
    cmbAccurateTiming = MakeCombo(page, "cmbAccurateTiming",
                                  {QStringLiteral("Start each frame at its designed time"),
                                   QStringLiteral("Show each frame for its specified duration")});
    form->addRow(QStringLiteral("Optimize playback to:"), cmbAccurateTiming);
    cmbPreviewQuality =
        MakeCombo(page, "cmbPreviewQuality",
                  {QStringLiteral("Lower"), QStringLiteral("Standard"), QStringLiteral("Highest")});
    form->addRow(QStringLiteral("Preview quality:"), cmbPreviewQuality);
    // Connected only after the combo has been filled. Adding the first item already changes the
    // index, and UpdateEnabled would then read controls of the Interface and Editing pages before
    // they are created.
    connect(cmbVideoDisplaySize, &QComboBox::currentIndexChanged, this, &TdlgOptions::UpdateEnabled);
}

void TdlgOptions::BuildInterfacePage()
{
    QFormLayout *form = nullptr;
    QWidget *page = NewPage(PageControl, QStringLiteral("Interface"), form);
    // The items follow TThumbSizeChoice, which the index is cast to. The choice only helps to fill
    // the two boxes beside it: the width and height in them are what gets stored.
    cmbThumbSize = MakeCombo(page, "cmbThumbSize",
                             {QStringLiteral("Small"), QStringLiteral("Medium"), QStringLiteral("Big"),
                              QStringLiteral("Very Big"), QStringLiteral("Custom...")});
    spnThumbWidth = MakeSpin(page, "spnThumbWidth", 20, 1000, 25, 112);
    spnThumbHeight = MakeSpin(page, "spnThumbHeight", 20, 1000, 25, 84);
    form->addRow(QStringLiteral("Thumbnail size:"),
                 Row(page, {cmbThumbSize, spnThumbWidth, new QLabel(QStringLiteral("x")), spnThumbHeight}));
    spnLargeThumbWidth = MakeSpin(page, "spnLargeThumbWidth", 100, 1000, 25, 352);
    spnLargeThumbHeight = MakeSpin(page, "spnLargeThumbHeight", 100, 1000, 25, 264);
    form->addRow(QStringLiteral("Film strip thumbnail size:"),
                 Row(page, {spnLargeThumbWidth, new QLabel(QStringLiteral("x")), spnLargeThumbHeight}));
    chkShowFilenamesInGrid =
        MakeCheck(page, "chkShowFilenamesInGrid", QStringLiteral("Show filenames rather than frame number"));
    form->addRow(chkShowFilenamesInGrid);
    chkShowFileExt = MakeCheck(page, "chkShowFileExt", QStringLiteral("Show file extensions"));
    form->addRow(chkShowFileExt);
    cmbUIStyle = MakeCombo(page, "cmbUIStyle",
                           {QStringLiteral("Windows White"), QStringLiteral("Windows Blue"),
                            QStringLiteral("Office Blue"), QStringLiteral("Office Silver"),
                            QStringLiteral("Office Black")});
    form->addRow(QStringLiteral("Interface Style:"), cmbUIStyle);
    cmbStartUp = MakeCombo(
        page, "cmbStartUp",
        {QStringLiteral("Display Welcome dialog"), QStringLiteral("Always reload current project")});
    form->addRow(QStringLiteral("On start-up:"), cmbStartUp);
    chkShowUsageTips = MakeCheck(page, "chkShowUsageTips", QStringLiteral("Show usage tips"));
    // The third state stands for usage tips that are partly on, which ShowValues shows and
    // ControlValues reads as Mixed. Without it a click could not bring that state back.
    chkShowUsageTips->setTristate(true);
    form->addRow(chkShowUsageTips);
    chkShowTipOfTheDay =
        MakeCheck(page, "chkShowTipOfTheDay", QStringLiteral("Show \"Daily Tip\" on start-up"));
    form->addRow(chkShowTipOfTheDay);
    chkShowButtonGlyphs = MakeCheck(page, "chkShowButtonGlyphs", QStringLiteral("Show images on buttons"));
    form->addRow(chkShowButtonGlyphs);
    // Picking a preset writes its size into both boxes, which UpdateEnabled then locks. The
    // handler also runs when ShowValues sets the index, provided the index really changes.
    connect(cmbThumbSize, &QComboBox::currentIndexChanged, this, [this](int index) {
        const QSize size = ThumbSizeOfChoice(static_cast<TThumbSizeChoice>(index));
        // A choice without a size of its own yields an invalid QSize, and the boxes then keep
        // their numbers. Switching from a preset to "Custom..." thus starts from the preset's
        // size.
        if (size.isValid()) {
            spnThumbWidth->setValue(size.width());
            spnThumbHeight->setValue(size.height());
        }
        UpdateEnabled();
    });
    // clicked, unlike toggled, does not fire for setChecked(), so filling the dialog in ShowValues
    // stores nothing. A real click takes effect at once, and cancelling the dialog does not take
    // it back.
    connect(chkShowButtonGlyphs, &QCheckBox::clicked, this, [this](bool on) {
        StoreShowButtonGlyphs(on);
        // Every button of every open window follows at once.
        SetButtonGlyphsHidden(!on);
    });
}

void TdlgOptions::BuildEditingPage()
{
    QFormLayout *form = nullptr;
    QWidget *page = NewPage(PageControl, QStringLiteral("Editing"), form);
    chkSnapToGrid = MakeCheck(page, "chkSnapToGrid",
                              QStringLiteral("Enable \"Snap to Grid\" for easier object positioning"));
    form->addRow(chkSnapToGrid);
    // Even sizes come from the arrows alone: from 8 they go to 10, while an odd number between 2
    // and 80 can still be typed.
    spnSnapToGrid = MakeSpin(page, "spnSnapToGrid", 2, 80, 2, 8);
    form->addRow(QStringLiteral("Size of the Positioning Grid (Pixels):"), spnSnapToGrid);
    chkShowTVSafeAreas = MakeCheck(page, "chkShowTVSafeAreas", QStringLiteral("Show \"TV Safe\" areas"));
    form->addRow(chkShowTVSafeAreas);
    // The decimals, the range and the step come from the helper, so both directions accept 0.0 to
    // 30.0. The options hold these values as text, which ShowValues and ControlValues convert.
    edtShowTVSafeAreasHorz = MakePercentSpin(page, "edtShowTVSafeAreasHorz");
    edtShowTVSafeAreasVert = MakePercentSpin(page, "edtShowTVSafeAreasVert");
    // The six controls of the safe areas are enabled together, with the check box.
    pnlTVSafeAreas = Row(page, {new QLabel(QStringLiteral("Horizontal:")), edtShowTVSafeAreasHorz,
                                new QLabel(QStringLiteral("%")), new QLabel(QStringLiteral("Vertical:")),
                                edtShowTVSafeAreasVert, new QLabel(QStringLiteral("%"))});
    form->addRow(pnlTVSafeAreas);
    // This edit is not read-only, unlike those of the Folders page, so a path can be typed as well
    // as browsed for.
    edtExternalEditor = new QLineEdit(page);
    edtExternalEditor->setObjectName(QStringLiteral("edtExternalEditor"));
    auto *browseEditor = MakeButton(page, "BitBtn1", QStringLiteral("..."));
    form->addRow(QStringLiteral("Alternate Photo Editor:"), Row(page, {edtExternalEditor, browseEditor}));
    spnJPEGSaveQuality = MakeSpin(page, "spnJPEGSaveQuality", 0, 100, 1, 95);
    form->addRow(QStringLiteral("JPEG save quality:"),
                 Row(page, {spnJPEGSaveQuality, new QLabel(QStringLiteral("%"))}));
    connect(chkSnapToGrid, &QCheckBox::toggled, this, &TdlgOptions::UpdateEnabled);
    connect(chkShowTVSafeAreas, &QCheckBox::toggled, this, &TdlgOptions::UpdateEnabled);
    connect(browseEditor, &QPushButton::clicked, this, [this] {
        QString file;
        ShowOpenDialog(QStringLiteral("Select your Photo Editor"), QString(), edtExternalEditor->text(), file,
                       QString());
        // Only a non-empty result replaces the path. A file dialog that hands back nothing leaves
        // the entry as it was.
        if (!file.isEmpty())
            edtExternalEditor->setText(file);
    });
}

void TdlgOptions::BuildFoldersPage()
{
    QFormLayout *form = nullptr;
    QWidget *page = NewPage(PageControl, QStringLiteral("Folders"), form);
    edtTempFolder = new QLineEdit(page);
    edtTempFolder->setObjectName(QStringLiteral("edtTempFolder"));
    // The folder is changed through the Browse button alone. Read-only rather than disabled keeps
    // the text selectable, and ControlValues still reads it.
    edtTempFolder->setReadOnly(true);
    btnBrowseTemp = MakeButton(page, "btnBrowseTemp", QStringLiteral("Browse..."));
    form->addRow(QStringLiteral("Temporary Files Folder:"), Row(page, {edtTempFolder, btnBrowseTemp}));
    edtVideoFilesFolder = new QLineEdit(page);
    edtVideoFilesFolder->setObjectName(QStringLiteral("edtVideoFilesFolder"));
    edtVideoFilesFolder->setReadOnly(true);
    btnVideoFilesFolder = MakeButton(page, "btnVideoFilesFolder", QStringLiteral("Browse..."));
    form->addRow(QStringLiteral("Temporary Video Folder (for multiple slideshow disks):"),
                 Row(page, {edtVideoFilesFolder, btnVideoFilesFolder}));
    btnViewWorkFolder =
        MakeButton(page, "btnViewWorkFolder", QStringLiteral("View Files of Current Project..."));
    btnFullDetailsColumns =
        MakeButton(page, "btnFullDetailsColumns", QStringLiteral("Select Columns for Full Details..."));
    btnCleanUp = MakeButton(page, "btnCleanUp", QStringLiteral("Clean Up Files..."));
    form->addRow(btnViewWorkFolder);
    form->addRow(btnFullDetailsColumns);
    form->addRow(btnCleanUp);
    for (QLineEdit *edit : {edtTempFolder, edtVideoFilesFolder})
        edit->setMinimumWidth(260);
    // The result is dropped on purpose: the edit carries the folder, and what it holds when OK is
    // clicked is what counts.
    connect(btnBrowseTemp, &QPushButton::clicked, this, [this] {
        (void)BrowseFolderToEdit(
            QStringLiteral("Select a Temporary Folder (where Vantelo will save any files "
                           "that will be automatically deleted after use)"),
            edtTempFolder, true);
    });
    connect(btnVideoFilesFolder, &QPushButton::clicked, this, [this] {
        (void)BrowseFolderToEdit(QStringLiteral("Select a Video Folder (where temporary video files for "
                                                "multiple slideshow projects will be saved)"),
                                 edtVideoFilesFolder, true);
    });
    // This button and the two below hand their work to the owner and do nothing when it gave no
    // hook. None of them goes through OKBtnClick, so what they do does not depend on how the
    // dialog is closed.
    connect(btnViewWorkFolder, &QPushButton::clicked, this, [this] {
        if (FHooks.ViewWorkFolder)
            FHooks.ViewWorkFolder();
    });
    // The hook receives this dialog, so that a window it opens can be placed over it as its child.
    // The clean-up button does the same.
    connect(btnFullDetailsColumns, &QPushButton::clicked, this, [this] {
        if (FHooks.SelectDetailsColumns)
            FHooks.SelectDetailsColumns(this);
    });
    connect(btnCleanUp, &QPushButton::clicked, this, [this] {
        if (FHooks.CleanUp)
            FHooks.CleanUp(this);
    });
}

// Puts a set of options into the controls; ControlValues is its counterpart and must translate
// each field the opposite way. A new option needs a line in both, or it is shown without being
// read back, or the reverse. Setting values here fires the connected signals, so the order of some
// lines matters.
void TdlgOptions::ShowValues(const TApplicationOptions &o)
{
    cmbConfirmFrameRemoval->setCurrentIndex(o.ConfirmFrameRemoval);
    chkHideEffectsNotUsedInProject->setChecked(o.HideEffectsNotUsedInProject);
    chkAutoSaveProjects->setChecked(o.AutoSaveProjects);
    chkCopyImagesToProject->setChecked(o.CopyImages);
    chkCopyVideosToProject->setChecked(o.CopyVideos);
    chkCopyMusicToProject->setChecked(o.CopyMusic);
    chkDownsizeLargePhotos->setChecked(o.DownsizeLargePhotos);
    spnDownsizeLargePhotos->setValue(o.DownsizeMegapixels);
    chkAutoRotateImagesFromCamera->setChecked(o.AutoRotateCameraImages);
    const TVideoSizeChoice videoSize = VideoSizeChoice(o.VideoDisplaySize);
    cmbVideoDisplaySize->setCurrentIndex(static_cast<int>(videoSize));
    // The percentage goes into the box only for a custom size. For the other choices the box keeps
    // its initial 100, which is what the user finds after switching to "Custom...".
    if (videoSize == TVideoSizeChoice::Custom)
        spnCustomVideoDisplaySize->setValue(o.VideoDisplaySize);
    cmbAccurateTiming->setCurrentIndex(o.AccuratePreviewTiming ? 0 : 1);
    cmbPreviewQuality->setCurrentIndex(o.PreviewQuality);
    // The boxes first: choosing a preset fills them.
    spnThumbWidth->setValue(o.ThumbnailSize.width());
    spnThumbHeight->setValue(o.ThumbnailSize.height());
    // For a custom size such as 150 x 100 the index change finds no preset size and the boxes keep
    // 150 and 100. For a preset, the handler writes the same size again. If the index does not
    // change no handler runs, and the boxes are already right.
    cmbThumbSize->setCurrentIndex(static_cast<int>(ThumbSizeChoice(o.ThumbnailSize)));
    spnLargeThumbWidth->setValue(o.FilmStripSize.width());
    spnLargeThumbHeight->setValue(o.FilmStripSize.height());
    chkShowFilenamesInGrid->setChecked(o.ShowFilenamesInGrid);
    chkShowFileExt->setChecked(o.ShowFileExtensions);
    cmbUIStyle->setCurrentIndex(o.UIStyle);
    cmbStartUp->setCurrentIndex(o.DisplayStartUpDialog ? 0 : 1);
    // The three states map one to one: all on is checked, all off is unchecked, and anything else
    // is partially checked.
    chkShowUsageTips->setCheckState(o.UsageTips == TUsageTipsState::AllOn    ? Qt::Checked
                                    : o.UsageTips == TUsageTipsState::AllOff ? Qt::Unchecked
                                                                             : Qt::PartiallyChecked);
    chkShowTipOfTheDay->setChecked(o.ShowTipOfTheDay);
    chkShowButtonGlyphs->setChecked(o.ShowButtonGlyphs);
    chkSnapToGrid->setChecked(o.SnapToGrid);
    spnSnapToGrid->setValue(o.SnapGridSize);
    chkShowTVSafeAreas->setChecked(o.ShowTVSafeAreas);
    // The text may use a comma or a dot. The box limits the number to its range, so a stored "45"
    // appears as 30.0 and an unreadable text as 0.0.
    edtShowTVSafeAreasHorz->setValue(PercentOfText(o.SafeAreaHorz));
    edtShowTVSafeAreasVert->setValue(PercentOfText(o.SafeAreaVert));
    edtExternalEditor->setText(o.ExternalEditor);
    spnJPEGSaveQuality->setValue(o.JPEGSaveQuality);
    edtTempFolder->setText(o.TemporaryFolder);
    edtVideoFilesFolder->setText(o.VideoFilesFolder);
    // Signals fire only when a value changes. A box whose stored state equals its initial one has
    // sent nothing, so the dependent controls are brought in line here in any case.
    UpdateEnabled();
}

// Derives the state of all dependent controls from the current choices instead of from the signal
// that came in, so it can be called from any handler and as often as needed. It reads four pages
// and must not run before they are built.
void TdlgOptions::UpdateEnabled()
{
    // A disabled box keeps its number, and ControlValues still reads it, so the limit is there
    // again when the option is switched back on.
    spnDownsizeLargePhotos->setEnabled(chkDownsizeLargePhotos->isChecked());
    // The custom size and its "%" show only for "Custom...".
    const bool customSize = cmbVideoDisplaySize->currentIndex() == static_cast<int>(TVideoSizeChoice::Custom);
    // The custom percentage is hidden rather than greyed, since it has no meaning beside the fixed
    // sizes. The thumbnail boxes below stay visible because they also show the size of a preset.
    spnCustomVideoDisplaySize->setVisible(customSize);
    lblCustomVideoDisplaySize->setVisible(customSize);
    const bool custom = cmbThumbSize->currentIndex() == static_cast<int>(TThumbSizeChoice::Custom);
    spnThumbWidth->setEnabled(custom);
    spnThumbHeight->setEnabled(custom);
    spnSnapToGrid->setEnabled(chkSnapToGrid->isChecked());
    // Disabling the container disables the labels and boxes inside it, so they need no lines of
    // their own.
    pnlTVSafeAreas->setEnabled(chkShowTVSafeAreas->isChecked());
}

// Collects the controls into a fresh struct without checking or storing anything, which lets
// OKBtnClick reject the values while the settings are still untouched. Values of disabled controls
// are included.
TApplicationOptions TdlgOptions::ControlValues() const
{
    TApplicationOptions o;
    o.ConfirmFrameRemoval = cmbConfirmFrameRemoval->currentIndex();
    o.HideEffectsNotUsedInProject = chkHideEffectsNotUsedInProject->isChecked();
    o.AutoSaveProjects = chkAutoSaveProjects->isChecked();
    o.CopyImages = chkCopyImagesToProject->isChecked();
    o.CopyVideos = chkCopyVideosToProject->isChecked();
    o.CopyMusic = chkCopyMusicToProject->isChecked();
    o.DownsizeLargePhotos = chkDownsizeLargePhotos->isChecked();
    o.DownsizeMegapixels = spnDownsizeLargePhotos->value();
    o.AutoRotateCameraImages = chkAutoRotateImagesFromCamera->isChecked();
    // The box is read for every choice and handed over together with the choice, so the conversion
    // to one stored number stays in a single function.
    o.VideoDisplaySize =
        VideoDisplaySizeOfChoice(static_cast<TVideoSizeChoice>(cmbVideoDisplaySize->currentIndex()),
                                 spnCustomVideoDisplaySize->value());
    o.AccuratePreviewTiming = cmbAccurateTiming->currentIndex() == 0;
    o.PreviewQuality = cmbPreviewQuality->currentIndex();
    // Taken from the boxes for presets too, because choosing a preset has written its size there.
    // The choice itself is not kept: ShowValues works it out again from the size.
    o.ThumbnailSize = QSize(spnThumbWidth->value(), spnThumbHeight->value());
    o.FilmStripSize = QSize(spnLargeThumbWidth->value(), spnLargeThumbHeight->value());
    o.ShowFilenamesInGrid = chkShowFilenamesInGrid->isChecked();
    o.ShowFileExtensions = chkShowFileExt->isChecked();
    o.UIStyle = cmbUIStyle->currentIndex();
    o.DisplayStartUpDialog = cmbStartUp->currentIndex() == 0;
    o.UsageTips = chkShowUsageTips->checkState() == Qt::Checked     ? TUsageTipsState::AllOn
                  : chkShowUsageTips->checkState() == Qt::Unchecked ? TUsageTipsState::AllOff
                                                                    : TUsageTipsState::Mixed;
    o.ShowTipOfTheDay = chkShowTipOfTheDay->isChecked();
    o.ShowButtonGlyphs = chkShowButtonGlyphs->isChecked();
    o.SnapToGrid = chkSnapToGrid->isChecked();
    o.SnapGridSize = spnSnapToGrid->value();
    o.ShowTVSafeAreas = chkShowTVSafeAreas->isChecked();
    // Written with one decimal and a dot whatever the system locale: 5 becomes "5.0", and a value
    // that was stored as "7,5" comes back as "7.5".
    o.SafeAreaHorz = QString::number(edtShowTVSafeAreasHorz->value(), 'f', 1);
    o.SafeAreaVert = QString::number(edtShowTVSafeAreasVert->value(), 'f', 1);
    o.ExternalEditor = edtExternalEditor->text();
    o.JPEGSaveQuality = spnJPEGSaveQuality->value();
    o.TemporaryFolder = edtTempFolder->text();
    o.VideoFilesFolder = edtVideoFilesFolder->text();
    return o;
}

// Runs in a fixed order: check, ask, store, write, sweep, close. Each early return comes before
// the first change to the settings and leaves the dialog open with the entries intact, so the user
// can correct them.
void TdlgOptions::OKBtnClick()
{
    const TApplicationOptions options = ControlValues();
    // The check answers with the message to show; an empty text means the options are acceptable.
    const QString error = CheckApplicationOptions(options);
    if (!error.isEmpty()) {
        MessageDlg(error, TMsgDlgType::mtError, mbOK);
        return;
    }
    // The question is asked only for a folder that needs it, since && stops at the first false.
    // Any answer but Yes, closing the box included, returns to the dialog.
    if (TemporaryFolderNeedsConfirmation(options) &&
        MessageDlg(
            QStringLiteral("The temporary folder you have specified contains special characters that may "
                           "cause problems when burning your DVD.\n\nAre you sure you want to use it?"),
            TMsgDlgType::mtConfirmation, TMsgDlgButtons(mbYes) | mbNo) != mrYes)
        return;
    // Must come before WriteSettings, which would otherwise write the old values. The result is
    // kept in a member so that it is still there once exec() has returned; a cancelled dialog does
    // not set it.
    FChanges = StoreApplicationOptions(options, FSettings);
    // Called without a test because the constructor supplied a default where the owner gave no
    // hook.
    FHooks.WriteSettings();
    // Every confirmation sweeps the work files, whether or not an option changed.
    if (FHooks.DeleteWorkFiles)
        FHooks.DeleteWorkFiles();
    else
        DeleteWorkFiles();
    accept();
}

// accept() and reject() both end here, so the current page is remembered after Cancel and Escape
// as well as after OK. The variable belongs to the whole program run and not to one dialog object.
void TdlgOptions::done(int result)
{
    LastOptionsPage = PageControl->currentIndex();
    QDialog::done(result);
}

// ---- Advanced options ----

TdlgAdvOptions::TdlgAdvOptions(TMainSettings &settings, QWidget *owner,
                               std::function<void(const QString &topic)> showHelpTopic)
    : QDialog(owner)
    , FSettings(settings)
{
    // Everything up to the connections builds the controls of two pages, and the rest of the
    // constructor fills them. There is no separate ShowValues as in the main dialog, so a new
    // option needs its control and its load line here and its read line in ControlValues.
    setWindowTitle(QStringLiteral("Advanced Options"));
    auto *layout = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    layout->addWidget(PageControl);

    QFormLayout *form = nullptr;
    QWidget *page = NewPage(PageControl, QStringLiteral("Advanced"), form);
    chkPreviewSlideshowAtOutputRatio = MakeCheck(page, "chkPreviewSlideshowAtOutputRatio",
                                                 QStringLiteral("Display preview at output ratio"));
    chkOutputFrameTiming =
        MakeCheck(page, "chkOutputFrameTiming", QStringLiteral("Display frame timing information"));
    chkDeleteMultishowVideos =
        MakeCheck(page, "chkDeleteMultishowVideos",
                  QStringLiteral("Delete videos created for multiple slideshow disks"));
    chkDeleteRemovedProjectFiles = MakeCheck(page, "chkDeleteRemovedProjectFiles",
                                             QStringLiteral("Delete files that I remove from my projects"));
    for (QCheckBox *check : {chkPreviewSlideshowAtOutputRatio, chkOutputFrameTiming, chkDeleteMultishowVideos,
                             chkDeleteRemovedProjectFiles})
        form->addRow(check);
    cmbPowerPointQuality =
        MakeCombo(page, "cmbPowerPointQuality", {QStringLiteral("Standard"), QStringLiteral("Highest")});
    form->addRow(QStringLiteral("PowerPoint import quality:"), cmbPowerPointQuality);
    // The items follow TDiskCacheChoice, since the index is cast to that enum and back without a
    // table.
    cmbDiskCacheMaxCount = MakeCombo(page, "cmbDiskCacheMaxCount",
                                     {QStringLiteral("No Permanent Storage"), QStringLiteral("Small (1 MB)"),
                                      QStringLiteral("Typical (5 MB)"), QStringLiteral("Large (20 MB)"),
                                      QStringLiteral("Unlimited")});
    form->addRow(QStringLiteral("Disk cache size:"), cmbDiskCacheMaxCount);
    chkMinDiskSpaceWarning =
        MakeCheck(page, "chkMinDiskSpaceWarning", QStringLiteral("Display warning when less than"));
    spnMinDiskSpaceWarning = MakeSpin(page, "spnMinDiskSpaceWarning", 0, 1000000, 1, 1000);
    form->addRow(Row(page, {chkMinDiskSpaceWarning, spnMinDiskSpaceWarning,
                            new QLabel(QStringLiteral("MB free disk space"))}));
    chkCanTruncateBGWhenStretching =
        MakeCheck(page, "chkCanTruncateBGWhenStretching",
                  QStringLiteral("Shorten background music list when auto-stretching slideshow"));
    form->addRow(chkCanTruncateBGWhenStretching);
    cmbMapProvider =
        MakeCombo(page, "cmbMapProvider",
                  {QStringLiteral("OSM Mapnik"), QStringLiteral("Open Cycle Map"),
                   QStringLiteral("Open Cycle Map Transport"), QStringLiteral("CloudMade Web Style"),
                   QStringLiteral("CloudMade Fine Line Style"), QStringLiteral("CloudMade No Names "),
                   QStringLiteral("MapQuest (Discontinued)"), QStringLiteral("MapQuest2 (Discontinued)"),
                   QStringLiteral("Migurskis Terrain")});
    form->addRow(QStringLiteral("Map Provider:"), cmbMapProvider);

    // Both variables now point to the second tab, so the rows added from here on belong to
    // "Compatibility".
    page = NewPage(PageControl, QStringLiteral("Compatibility"), form);
    chkVideoBorders = MakeCheck(page, "chkVideoBorders", QStringLiteral("Add border to frames:"));
    spnVideoBorder = MakeSpin(page, "spnVideoBorder", 0, 30, 1, 3);
    form->addRow(Row(page, {chkVideoBorders, spnVideoBorder, new QLabel(QStringLiteral("%"))}));
    chkAdjustDVDResolutionForTVPixels =
        MakeCheck(page, "chkAdjustDVDResolutionForTVPixels",
                  QStringLiteral("Improve aspect ratio of slideshows on DVD players"));
    form->addRow(chkAdjustDVDResolutionForTVPixels);
    cmbBurnTransport = MakeCombo(
        page, "cmbBurnTransport",
        {QStringLiteral("SPTI (Recommended)"), QStringLiteral("ASPI"), QStringLiteral("SPT Direct")});
    form->addRow(QStringLiteral("Disk burning communication:"), cmbBurnTransport);
    // The transports are those of another system's drive layer: nothing here chooses one.
    cmbBurnTransport->setEnabled(false);
    // labelForField() finds the label that addRow() created from the text, so it works only after
    // the row was added and only with the widget that is the row's field. The label is greyed
    // along with the combo. The stored transport is still shown and read back unchanged.
    form->labelForField(cmbBurnTransport)->setEnabled(false);
    cmbDVDAudio = MakeCombo(page, "cmbDVDAudio", {QStringLiteral("MPEG Layer 2"), QStringLiteral("AC3")});
    form->addRow(QStringLiteral("DVD audio format:"), cmbDVDAudio);
    cmbOverrideAR = MakeCombo(page, "cmbOverrideAR",
                              {QStringLiteral("Automatic"), QStringLiteral("Square (1:1)"),
                               QStringLiteral("TV (4:3)"), QStringLiteral("Wide (16:9)")});
    // This combo is in no layout row. It only carries the stored aspect ratio from loading to
    // saving; left visible it would lie over the top left corner of the page.
    cmbOverrideAR->hide();
    cmbTestSlideshowDisplayMethod = MakeCombo(
        page, "cmbTestSlideshowDisplayMethod",
        {QStringLiteral("Default Viewer"), MediaPlayerChoiceText(), QStringLiteral("DVD Vantelo Viewer")});
    form->addRow(QStringLiteral("Test converted slideshows with:"), cmbTestSlideshowDisplayMethod);
    cmbAudioConversionFormat =
        MakeCombo(page, "cmbAudioConversionFormat", {QStringLiteral("MP3"), QStringLiteral("WAV")});
    edtMciDriver = new QComboBox(page);
    edtMciDriver->setObjectName(QStringLiteral("edtMciDriver"));
    // Editable, so an extension outside the list can be checked too: CheckMciDriver takes the text
    // and not the index.
    edtMciDriver->setEditable(true);
    edtMciDriver->addItems({QStringLiteral("MP3"), QStringLiteral("AVI"), QStringLiteral("MPG"),
                            QStringLiteral("MPEG"), QStringLiteral("WMV"), QStringLiteral("WMA")});
    edtMciDriver->setCurrentIndex(0);
    btnMciDriver = MakeButton(page, "btnMciDriver", QStringLiteral("Check"));
    form->addRow(QStringLiteral("Check multimedia driver:"), Row(page, {edtMciDriver, btnMciDriver}));
    connect(btnMciDriver, &QPushButton::clicked, this, &TdlgAdvOptions::CheckMciDriver);
    form->addRow(QStringLiteral("Convert incompatible audio files to:"), cmbAudioConversionFormat);
    // The list is determined at run time and may be empty. The enabled state set below records
    // that, and ControlValues relies on it.
    QStringList formats;
    GetConversionFormats(formats);
    cmbVideoConversionFormat = MakeCombo(page, "cmbVideoConversionFormat", formats);
    form->addRow(QStringLiteral("Convert incompatible video files to:"), cmbVideoConversionFormat);
    // Without formats the list and its label are disabled.
    cmbVideoConversionFormat->setEnabled(!formats.isEmpty());
    form->labelForField(cmbVideoConversionFormat)->setEnabled(!formats.isEmpty());
    cmbBitmapMemoryHandling =
        MakeCombo(page, "cmbBitmapMemoryHandling",
                  {QStringLiteral("Extra Safe"), QStringLiteral("Typical"), QStringLiteral("Extra Memory")});
    form->addRow(QStringLiteral("Memory usage for effect frames:"), cmbBitmapMemoryHandling);
    chkDisableUndo =
        MakeCheck(page, "chkDisableUndo", QStringLiteral("Disable undo (faster with very large projects)"));
    form->addRow(chkDisableUndo);

    btnHelp = MakeButton(this, "btnHelp", QStringLiteral("Help"));
    // The row comes back already holding OK and Cancel, with the two members set to them, so Help
    // follows at its end. OK needs no handler here because done() does the storing.
    QHBoxLayout *buttons = CreateOKCancelRow(this, btnOK, btnCancel);
    buttons->addWidget(btnHelp);
    layout->addLayout(buttons);
    // The callback is moved into the connection, which keeps it as long as the button is
    // connected; the parameter must not be used after this point. Without a callback the button
    // does nothing.
    connect(btnHelp, &QPushButton::clicked, this, [showHelpTopic = std::move(showHelpTopic)] {
        if (showHelpTopic)
            showHelpTopic(QStringLiteral("index6.htm#Advanced_Options"));
    });
    connect(chkMinDiskSpaceWarning, &QCheckBox::toggled, spnMinDiskSpaceWarning, &QWidget::setEnabled);
    connect(chkVideoBorders, &QCheckBox::toggled, spnVideoBorder, &QWidget::setEnabled);

    // Loaded after the connections, so a tick set from here also enables the box that depends on
    // it.
    const TAdvancedApplicationOptions o = ReadAdvancedOptions(FSettings);
    chkPreviewSlideshowAtOutputRatio->setChecked(o.PreviewAtOutputRatio);
    chkOutputFrameTiming->setChecked(o.ShowFrameTiming);
    chkDeleteMultishowVideos->setChecked(o.DeleteMultishowVideos);
    chkDeleteRemovedProjectFiles->setChecked(o.DeleteRemovedProjectFiles);
    cmbPowerPointQuality->setCurrentIndex(o.PowerPointQuality);
    cmbDiskCacheMaxCount->setCurrentIndex(static_cast<int>(o.DiskCache));
    chkMinDiskSpaceWarning->setChecked(o.MinDiskSpaceWarning);
    spnMinDiskSpaceWarning->setValue(o.MinDiskSpaceMB);
    // Needed besides the connection: a new check box is unticked, so loading false changes nothing
    // and sends no signal, and the number would stay enabled. The border percentage below needs
    // the same step.
    spnMinDiskSpaceWarning->setEnabled(o.MinDiskSpaceWarning);
    chkCanTruncateBGWhenStretching->setChecked(o.TruncateMusicList);
    cmbMapProvider->setCurrentIndex(o.MapProvider);
    chkVideoBorders->setChecked(o.VideoBorders);
    spnVideoBorder->setValue(o.VideoBorderPercent);
    spnVideoBorder->setEnabled(o.VideoBorders);
    chkAdjustDVDResolutionForTVPixels->setChecked(o.AdjustDVDResolution);
    cmbBurnTransport->setCurrentIndex(o.BurnTransport);
    cmbDVDAudio->setCurrentIndex(o.AC3Audio ? 1 : 0);
    // Every value below 1 is shown as "Automatic"; from 1 on, value and index agree, so 2 is "TV
    // (4:3)". ControlValues turns index 0 into -1, so a stored 0 comes back as -1 while 2 stays 2.
    cmbOverrideAR->setCurrentIndex(o.OverrideAspectRatio < 1 ? 0 : o.OverrideAspectRatio);
    cmbTestSlideshowDisplayMethod->setCurrentIndex(o.TestSlideshowMethod);
    cmbAudioConversionFormat->setCurrentIndex(o.MP3AudioConversion ? 0 : 1);
    // A stored format that is missing from the list gives -1 and is skipped. The first format then
    // stays selected, and it is what OK hands on.
    if (const int index = cmbVideoConversionFormat->findText(o.VideoConversionFormat); index >= 0)
        cmbVideoConversionFormat->setCurrentIndex(index);
    cmbBitmapMemoryHandling->setCurrentIndex(static_cast<int>(o.MemoryHandling));
    chkDisableUndo->setChecked(o.DisableUndo);
}

// Reads the controls back in the form ReadAdvancedOptions delivered them. done() calls it while
// the dialog's widgets still exist.
TAdvancedApplicationOptions TdlgAdvOptions::ControlValues() const
{
    TAdvancedApplicationOptions o;
    o.PreviewAtOutputRatio = chkPreviewSlideshowAtOutputRatio->isChecked();
    o.ShowFrameTiming = chkOutputFrameTiming->isChecked();
    o.DeleteMultishowVideos = chkDeleteMultishowVideos->isChecked();
    o.DeleteRemovedProjectFiles = chkDeleteRemovedProjectFiles->isChecked();
    o.PowerPointQuality = cmbPowerPointQuality->currentIndex();
    o.DiskCache = static_cast<TDiskCacheChoice>(cmbDiskCacheMaxCount->currentIndex());
    o.MinDiskSpaceWarning = chkMinDiskSpaceWarning->isChecked();
    o.MinDiskSpaceMB = spnMinDiskSpaceWarning->value();
    o.TruncateMusicList = chkCanTruncateBGWhenStretching->isChecked();
    o.MapProvider = cmbMapProvider->currentIndex();
    o.VideoBorders = chkVideoBorders->isChecked();
    o.VideoBorderPercent = spnVideoBorder->value();
    o.AdjustDVDResolution = chkAdjustDVDResolutionForTVPixels->isChecked();
    // The combo is disabled but was set from the stored value, so that value passes through
    // unchanged.
    o.BurnTransport = cmbBurnTransport->currentIndex();
    o.AC3Audio = cmbDVDAudio->currentIndex() == 1;
    o.OverrideAspectRatio = cmbOverrideAR->currentIndex() < 1 ? -1 : cmbOverrideAR->currentIndex();
    o.TestSlideshowMethod = cmbTestSlideshowDisplayMethod->currentIndex();
    o.MP3AudioConversion = cmbAudioConversionFormat->currentIndex() == 0;
    // Without formats the combo is disabled and has no text to offer, so the field keeps what a
    // new TAdvancedApplicationOptions contains.
    if (cmbVideoConversionFormat->isEnabled())
        o.VideoConversionFormat = cmbVideoConversionFormat->currentText();
    // A combo without a selection reports -1, which matches no item; max() turns it into 0, the
    // first choice, before the cast.
    o.MemoryHandling = static_cast<TMemoryHandling>(std::max(0, cmbBitmapMemoryHandling->currentIndex()));
    o.DisableUndo = chkDisableUndo->isChecked();
    return o;
}

// Speaks up only when the check fails and gives a reason; otherwise no message appears. The order
// inside the condition matters, because the call fills the report that is tested after it.
void TdlgAdvOptions::CheckMciDriver()
{
    QString report;
    if (!CheckMCIExtension(edtMciDriver->currentText(), report) && !report.isEmpty())
        MessageDlg(report, TMsgDlgType::mtInformation, mbOK);
}

// Stores on OK alone, so Cancel and Escape leave the settings as they were. As this happens before
// exec() returns, the main dialog can call AdvancedOptionsStored straight afterwards and the new
// values are already in FSettings.
void TdlgAdvOptions::done(int result)
{
    if (result == mrOk)
        StoreAdvancedOptions(ControlValues(), FSettings);
    QDialog::done(result);
}

} // namespace vtl
