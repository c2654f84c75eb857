// "Advanced Burning Options": what the chosen burner can do (information tab) and the write method,
// speed and finalizing (advanced tab). The choices are the burn options model's; they are stored when
// the dialog closes.
#pragma once

#include "burning/BurnOptionsModel.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace vtl {

class TdlgBurnOptions : public QDialog
{
    Q_OBJECT
public:
    explicit TdlgBurnOptions(QWidget *owner = nullptr);

    TBurnOptionsModel &Model() { return FModel; }
    // Fills the information tab.
    void SetInformation(const QString &drive, const QString &capabilities);
    // The modes the drive and disc allow and the drive's speeds, the stored ones chosen.
    void PrepareSettings(const TWriteModes &driveModes, std::int32_t discType,
                         const std::vector<int> &speeds);
    // The checked one of the four modes that write the tree.
    [[nodiscard]] TBurnMode GetSelectedBurnMode() const;
    void SetBurnMode(TBurnMode mode);
    [[nodiscard]] TsbBurnOptions GetBurnOptions();
    [[nodiscard]] TsbEraseOptions GetEraseOptions();

    QTabWidget *pgcBurnerSettings = nullptr;
    QLabel *lblDrive = nullptr;
    QLabel *lblCapabilities = nullptr;
    QRadioButton *rdbTrackAtOnce = nullptr;
    QRadioButton *rdbSessionAtOnce = nullptr;
    QRadioButton *rdbDiskAtOncePQ = nullptr;
    QRadioButton *rdbDiskAtOnceRaw = nullptr;
    QComboBox *cmbSpeed = nullptr;
    QCheckBox *chkFinalizeDisk = nullptr;
    QPushButton *OKbtn = nullptr;

protected:
    void done(int result) override;

private:
    void ReadControls();
    void ShowModel();
    QRadioButton *ModeButton(TBurnMode mode) const;

    TBurnOptionsModel FModel;
};

} // namespace vtl
