// The destination page: a burner, or the folder or file to save to.
#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vtl {

class TLinkLabel;

// One page of the burn wizard: its controls, laid out; the wizard connects them and fills them.
class TBurnDestinationPage : public QWidget
{
public:
    explicit TBurnDestinationPage(QWidget *parent);

    QRadioButton *rdbBurnToDisk = nullptr;
    QRadioButton *rdbSaveToFile = nullptr;
    QComboBox *cmbBurner = nullptr;
    QLabel *lblCDROM = nullptr;
    QLabel *lblSaveToFile = nullptr;
    QPushButton *bAdvance = nullptr;
    QPushButton *btnChangeTransport = nullptr;
    QPushButton *btnBrowse = nullptr;
    TLinkLabel *lnkNoBurnerInfo = nullptr;
    QLineEdit *edtOutputFile = nullptr;
    QPushButton *btnPrevious3 = nullptr;
    QPushButton *btnFinish3 = nullptr;
    QPushButton *btnCancel3 = nullptr;
    QPushButton *btnPreview3 = nullptr;
    QPushButton *btnHelp3 = nullptr;
};

} // namespace vtl
