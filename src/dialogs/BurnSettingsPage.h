// The settings page: quality, TV format and video size, and the panels of the video file, PC
// slideshow and PDF or image options.
#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vtl {

class TQSpinEdit;

// One page of the burn wizard: its controls, laid out; the wizard connects them and fills them.
class TBurnSettingsPage : public QWidget
{
public:
    explicit TBurnSettingsPage(QWidget *parent);

    QLabel *lblDisplayOptions = nullptr;
    QLabel *lblOutputQuality = nullptr;
    QLabel *lblTVFormat = nullptr;
    QLabel *lblYouTubeSize = nullptr;
    QComboBox *cmbOutputQuality = nullptr;
    QComboBox *cmbYouTubeSize = nullptr;
    QLineEdit *edtTVFormat = nullptr;
    QPushButton *btnTVFormat = nullptr;
    QWidget *pnlVideoFileOptions = nullptr;
    QComboBox *cmbVideoFileFormat = nullptr;
    QComboBox *cmbVideoFileCodec = nullptr;
    QLabel *lblVideoFileFormat = nullptr;
    QLabel *lblVideoFileSize = nullptr;
    TQSpinEdit *spnVideoFileCustomX = nullptr;
    TQSpinEdit *spnVideoFileCustomY = nullptr;
    QWidget *pnlImageSSOptions = nullptr;
    QCheckBox *chkImageSSManualAdvance = nullptr;
    QCheckBox *chkImageSSNavToolbar = nullptr;
    QPushButton *btnOtherPCSlideshowSettings = nullptr;
    QWidget *pnlPDFOptions = nullptr;
    TQSpinEdit *spnTitlePageDimsX = nullptr;
    TQSpinEdit *spnTitlePageDimsY = nullptr;
    QCheckBox *chkShrinkLargeImages = nullptr;
    QComboBox *cmbPDFPaperSize = nullptr;
    QComboBox *cmbPDFCompression = nullptr;
    QPushButton *btnPrevious2 = nullptr;
    QPushButton *btnNext2 = nullptr;
    QPushButton *btnCancel2 = nullptr;
    QPushButton *btnPreview2 = nullptr;
    QPushButton *btnHelp2 = nullptr;
};

} // namespace vtl
