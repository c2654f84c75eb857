/*
 * Offers the modes and resolutions of a scanner in two combo boxes and reads the user's pick back.
 * The constructor fills and preselects both; Settings() reads the combos directly, so it still
 * works after the dialog has closed, as long as the object exists.
 */
#include "dialogs/ScannerSettingsDialog.h"

#include "dialogs/DialogButtons.h"
#include "utility/widgets/ListRoutine.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vtl {

TdlgScannerSettings::TdlgScannerSettings(const TScannerChoices &choices, const TScanSettings &settings,
                                         QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("dlgScannerSettings"));
    setWindowTitle(QStringLiteral("Scanner Settings"));
    KeepTitleWhole(*this);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    cmbScanMode = new QComboBox(this);
    cmbScanMode->setObjectName(QStringLiteral("cmbScanMode"));
    cmbScanMode->addItems(choices.Modes);
    const QString mode = settings.Mode.isEmpty() ? choices.Current.Mode : settings.Mode;
    SelectComboText(*cmbScanMode, mode, 0);
    cmbScanMode->setEnabled(cmbScanMode->count() > 1);
    form->addRow(QStringLiteral("Colour:"), cmbScanMode);
    cmbScanResolution = new QComboBox(this);
    cmbScanResolution->setObjectName(QStringLiteral("cmbScanResolution"));
    for (const int dpi : choices.Resolutions)
        cmbScanResolution->addItem(QStringLiteral("%1 DPI").arg(dpi), dpi);
    const int resolution = settings.Resolution > 0 ? settings.Resolution : choices.Current.Resolution;
    // findData gives -1 for a resolution the scanner does not offer, and max turns that into the
    // first entry: with 100, 200 and 300 on offer, a wish for 150 selects 100.
    cmbScanResolution->setCurrentIndex(std::max(0, cmbScanResolution->findData(resolution)));
    cmbScanResolution->setEnabled(cmbScanResolution->count() > 1);
    form->addRow(QStringLiteral("Resolution:"), cmbScanResolution);
    layout->addLayout(form);
    layout->addLayout(CreateOKCancelRow(this, btnOK, btnCancel));
}

TScanSettings TdlgScannerSettings::Settings() const
{
    TScanSettings settings;
    settings.Mode = cmbScanMode->currentText();
    // The number is taken from the item's data, not from its "300 DPI" text. With an empty list
    // the data is invalid and toInt gives 0.
    settings.Resolution = cmbScanResolution->currentData().toInt();
    return settings;
}

} // namespace vtl
