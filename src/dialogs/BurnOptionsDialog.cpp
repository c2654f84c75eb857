/*
 * Builds the two-tab dialog and keeps its widgets and FModel in step. ReadControls carries the
 * widgets' state into the model, and ShowModel carries the model's mode and enabled states back to
 * the widgets. The constructor starts from the stored settings; PrepareSettings then fits the
 * choices to a drive and disc and refills the speed list. The option getters read the controls
 * before asking the model, and closing the dialog writes the model's settings back to AppSettings.
 */
#include "dialogs/BurnOptionsDialog.h"

#include "burning/DiscTypes.h"
#include "model/Globals.h"
#include "utility/Routine.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vtl {

namespace {

// Draws a speed entry short: "8x", "16x (Max)".
class TSpeedDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Changes only the text that is drawn; the item keeps its full string, and the dialog works
    // with the item's index.
    QString displayText(const QVariant &value, const QLocale &) const override
    {
        return SpeedDisplayText(value.toString());
    }
};

} // namespace

TdlgBurnOptions::TdlgBurnOptions(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("dlgBurnOptions"));
    setWindowTitle(QStringLiteral("Advanced Burning Options"));
    pgcBurnerSettings = new QTabWidget(this);
    pgcBurnerSettings->setObjectName(QStringLiteral("pgcBurnerSettings"));

    auto *information = new QWidget(pgcBurnerSettings);
    information->setObjectName(QStringLiteral("tabInformation"));
    lblDrive = new QLabel(information);
    lblDrive->setObjectName(QStringLiteral("lblDrive"));
    QFont bold = lblDrive->font();
    bold.setBold(true);
    lblDrive->setFont(bold);
    lblCapabilities = new QLabel(information);
    lblCapabilities->setObjectName(QStringLiteral("lblCapabilities"));
    lblCapabilities->setWordWrap(true);
    auto *infoLayout = new QVBoxLayout(information);
    infoLayout->addWidget(lblDrive);
    infoLayout->addWidget(lblCapabilities, 1);
    pgcBurnerSettings->addTab(information, QStringLiteral("Information"));

    auto *advanced = new QWidget(pgcBurnerSettings);
    advanced->setObjectName(QStringLiteral("tabAdvanced"));
    const QString modeHint = QStringLiteral("The method that DVD Vantelo uses to write disks");
    // The four buttons share one parent, so Qt unchecks the others when one is checked. The
    // handler hangs on clicked, which setChecked does not emit, so ShowModel can check a button
    // without calling itself again.
    const auto radio = [&](const char *name, const char *caption) {
        auto *button = new QRadioButton(QString::fromLatin1(caption), advanced);
        button->setObjectName(QString::fromLatin1(name));
        button->setToolTip(modeHint);
        connect(button, &QRadioButton::clicked, this, [this] {
            // The model must take the new choice first, because ShowModel would otherwise check
            // the button of the old mode again.
            ReadControls();
            ShowModel();
        });
        return button;
    };
    rdbTrackAtOnce = radio("rdbTrackAtOnce", "Track at Once");
    rdbSessionAtOnce = radio("rdbSessionAtOnce", "Session at Once");
    rdbDiskAtOncePQ = radio("rdbDiskAtOncePQ", "Disk at Once (PQ)");
    rdbDiskAtOnceRaw = radio("rdbDiskAtOnceRaw", "Disk at Once (Raw)");
    // One button has to be checked from the start, because GetSelectedBurnMode throws when none
    // is. SetBurnMode leaves this one checked if it gets a mode without a button.
    rdbTrackAtOnce->setChecked(true);
    cmbSpeed = new QComboBox(advanced);
    cmbSpeed->setObjectName(QStringLiteral("cmbSpeed"));
    // Stands in the list until PrepareSettings refills it. While the model has no speed entries,
    // ReadControls reports -1 for it and not its index 0.
    cmbSpeed->addItem(QStringLiteral("Fastest"));
    // The combo box does not take ownership of a delegate; making it the parent is what frees the
    // delegate.
    cmbSpeed->setItemDelegate(new TSpeedDelegate(cmbSpeed));
    cmbSpeed->setToolTip(
        QStringLiteral("The speed at which DVD Vantelo burns disks.  Reduce the speed if you "
                       "encounter inconsistent burn errors"));
    chkFinalizeDisk =
        new QCheckBox(QStringLiteral("Finalize Disk (Recommended for DVD player compatibility)"), advanced);
    chkFinalizeDisk->setObjectName(QStringLiteral("chkFinalizeDisk"));
    chkFinalizeDisk->setChecked(true);
    chkFinalizeDisk->setToolTip(
        QStringLiteral("Finalizes the disk after burning which prevents any further "
                       "data being written to it.  Some DVD players require a disk to be "
                       "finalized to read it"));
    auto *grid = new QGridLayout(advanced);
    grid->addWidget(new QLabel(QStringLiteral("Advanced settings to resolve burning problems"), advanced), 0,
                    0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Burn Mode:"), advanced), 1, 0, Qt::AlignTop);
    auto *modes = new QVBoxLayout;
    for (QRadioButton *button : {rdbTrackAtOnce, rdbSessionAtOnce, rdbDiskAtOncePQ, rdbDiskAtOnceRaw})
        modes->addWidget(button);
    grid->addLayout(modes, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Speed:"), advanced), 2, 0);
    grid->addWidget(cmbSpeed, 2, 1);
    grid->addWidget(chkFinalizeDisk, 3, 0, 1, 2);
    grid->setRowStretch(4, 1);
    pgcBurnerSettings->addTab(advanced, QStringLiteral("Advanced"));

    OKbtn = new QPushButton(QStringLiteral("Close"), this);
    OKbtn->setObjectName(QStringLiteral("OKbtn"));
    connect(OKbtn, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pgcBurnerSettings);
    layout->addWidget(OKbtn, 0, Qt::AlignRight);

    // Stored has to be set before LoadSettings runs, and the widgets are set only after both.
    FModel.Stored = AppSettings().StarBurnSettings;
    FModel.LoadSettings();
    SetBurnMode(TreeBurnModeOf(FModel.Modes.Checked));
    chkFinalizeDisk->setChecked(FModel.Finalize);
    ShowModel();
    pgcBurnerSettings->setCurrentIndex(0);
    resize(420, 320);
}

// Gives null for a mode without a button. GetSelectedBurnMode and ShowModel use the result
// unchecked, so each mode in TreeBurnModes needs a case here.
QRadioButton *TdlgBurnOptions::ModeButton(TBurnMode mode) const
{
    switch (mode) {
    case TBurnMode::TrackAtOnce:
        return rdbTrackAtOnce;
    case TBurnMode::SessionAtOnce:
        return rdbSessionAtOnce;
    case TBurnMode::DiskAtOncePQ:
        return rdbDiskAtOncePQ;
    case TBurnMode::DiskAtOnceRaw:
        return rdbDiskAtOnceRaw;
    default:
        return nullptr;
    }
}

void TdlgBurnOptions::SetInformation(const QString &drive, const QString &capabilities)
{
    lblDrive->setText(drive);
    lblCapabilities->setText(capabilities);
}

// Asks the buttons in the order of TreeBurnModes and throws EError if none is checked.
// ReadControls calls this, so the getters and done depend on a checked button too.
TBurnMode TdlgBurnOptions::GetSelectedBurnMode() const
{
    for (const TBurnMode mode : TreeBurnModes)
        if (ModeButton(mode)->isChecked())
            return mode;
    throw EError(QStringLiteral("A burn mode has not been selected!"));
}

void TdlgBurnOptions::SetBurnMode(TBurnMode mode)
{
    if (QRadioButton *button = ModeButton(mode))
        button->setChecked(true);
}

void TdlgBurnOptions::ReadControls()
{
    FModel.Modes.Checked = static_cast<int>(GetSelectedBurnMode());
    FModel.Finalize = chkFinalizeDisk->isChecked();
    // Without speed entries the box's index points at no entry of the model, so -1 stands for no
    // chosen speed.
    FModel.SelectedSpeed = FModel.SpeedEntries.isEmpty() ? -1 : cmbSpeed->currentIndex();
}

// A mode's button is enabled if the model allows the mode, or if there are no speed entries: with
// an empty list all four stay open, even where Enabled holds false. Enabled is indexed by the
// enum's value. The finalize box gets only its enabled state here, not its check mark.
void TdlgBurnOptions::ShowModel()
{
    for (const TBurnMode mode : TreeBurnModes)
        ModeButton(mode)->setEnabled(FModel.Modes.Enabled[static_cast<std::size_t>(mode)] ||
                                     FModel.SpeedEntries.isEmpty());
    SetBurnMode(TreeBurnModeOf(FModel.Modes.Checked));
    chkFinalizeDisk->setEnabled(FModel.FinalizeEnabled());
}

void TdlgBurnOptions::PrepareSettings(const TWriteModes &driveModes, std::int32_t discType,
                                      const std::vector<int> &speeds)
{
    // Only the mode is read, since the speed box's index still belongs to the list about to be
    // replaced. The model needs the mode before it works out the new choices.
    FModel.Modes.Checked = static_cast<int>(GetSelectedBurnMode());
    FModel.PrepareSettings(driveModes, speeds, discType);
    cmbSpeed->clear();
    cmbSpeed->addItems(FModel.SpeedEntries);
    // Set after the refill, because adding to an empty box selects index 0 by itself. An index of
    // -1 leaves no speed selected.
    cmbSpeed->setCurrentIndex(FModel.SelectedSpeed);
    ShowModel();
}

TsbBurnOptions TdlgBurnOptions::GetBurnOptions()
{
    // Changing the speed or the finalize box does not reach the model by itself, only a click on a
    // mode does, so the controls are read here first.
    ReadControls();
    return FModel.GetBurnOptions();
}

TsbEraseOptions TdlgBurnOptions::GetEraseOptions()
{
    ReadControls();
    return FModel.GetEraseOptions();
}

// Both accept and reject end here, so Close and Escape alike store the choices; the result plays
// no part. Storing comes before QDialog::done, so whoever handles the finished signal already
// finds the new settings.
void TdlgBurnOptions::done(int result)
{
    ReadControls();
    AppSettings().StarBurnSettings = FModel.SavedSettings();
    QDialog::done(result);
}

} // namespace vtl
