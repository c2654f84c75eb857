// The settings a scanner scans with: its colour mode and resolution, from what the scanner offers.
#pragma once

#include "platform/ScannerDevices.h"

#include <QDialog>

class QComboBox;

namespace vtl {

class TsitBitBtn;

class TdlgScannerSettings : public QDialog
{
    Q_OBJECT
public:
    // The choices the scanner offers; settings preselects (empty or 0: the scanner's current).
    TdlgScannerSettings(const TScannerChoices &choices, const TScanSettings &settings,
                        QWidget *owner = nullptr);

    // The settings chosen.
    [[nodiscard]] TScanSettings Settings() const;

    QComboBox *cmbScanMode = nullptr;
    QComboBox *cmbScanResolution = nullptr;
    TsitBitBtn *btnOK = nullptr;
    TsitBitBtn *btnCancel = nullptr;
};

} // namespace vtl
