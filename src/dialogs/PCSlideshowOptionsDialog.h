// The "PC Slideshow Options" dialog: the size of title pages, shrinking of large photos, the extra
// buttons of the viewer's navigation toolbar, the prompt before looping and random play order. It
// reads and writes no setting itself: the burn wizard fills it and takes the values back after OK.
#pragma once

#include "output/BurnWizardPages.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QShowEvent;
class QKeyEvent;

namespace vtl {

class TLinkLabel;
class TQSpinEdit;
class TsitBitBtn;

// The warning under the frame size: one and a half times the screen, at least 1024 x 768.
QString PCSlideshowSizeWarning(QSize screenSize);

class TdlgPCSlideshowOptions : public QDialog
{
    Q_OBJECT

public:
    explicit TdlgPCSlideshowOptions(QWidget *owner = nullptr);

    void SetValues(const TPCSlideshowOptionValues &values);
    TPCSlideshowOptionValues Values() const;

    QGroupBox *grpQuality = nullptr;
    TQSpinEdit *spnTitlePageDimsX = nullptr;
    TQSpinEdit *spnTitlePageDimsY = nullptr;
    QCheckBox *chkShrinkLargeImages = nullptr;
    QLabel *lblSizeWarning = nullptr;
    QGroupBox *grpToolbar = nullptr;
    QCheckBox *chkPrintButton = nullptr;
    QCheckBox *chkEmailButton = nullptr;
    QLineEdit *edtEmailButton = nullptr;
    QCheckBox *chkWebButton = nullptr;
    QLineEdit *edtWebButton = nullptr;
    QCheckBox *chkViewerDVDChapterButtons = nullptr;
    TLinkLabel *lnkPCViewerKeyboard = nullptr;
    QGroupBox *grpOther = nullptr;
    QCheckBox *chkPromptBeforeLoopingPCSlideshow = nullptr;
    QCheckBox *chkRandomPlayOrder = nullptr;
    TsitBitBtn *btnOK = nullptr;
    TsitBitBtn *btnCancel = nullptr;
    TsitBitBtn *btnHelp = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
};

// Runs the dialog over the values; true (and the new values) on OK.
[[nodiscard]] bool ExecutePCSlideshowOptions(QWidget *owner, TPCSlideshowOptionValues &values);

} // namespace vtl
