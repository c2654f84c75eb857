// The "Transition Effect" page of the "Frame Properties" dialog: the transition into the frame, its
// length, the previous and current pictures with a preview, and the word transition's options.
#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vtl {

class TImageView;
class TQSpinEdit;

// One page of the dialog: its controls, laid out; the dialog connects them and fills them.
class TFrameTransitionPage : public QWidget
{
public:
    explicit TFrameTransitionPage(QWidget *parent);

    QComboBox *cmbImageTrans = nullptr;
    QLabel *lblTransDuration = nullptr;
    TQSpinEdit *spnTransitionTime = nullptr;
    QLabel *lblTransSeconds = nullptr;
    QPushButton *btnDefaultTransitionTime = nullptr;
    TImageView *ieTransPrior = nullptr;
    TImageView *ieTransCurrent = nullptr;
    TImageView *ieTransPreview = nullptr;
    // The captions above the three views, greyed with them.
    QLabel *lblTransPrior = nullptr;
    QLabel *lblTransCurrent = nullptr;
    QLabel *lblTransPreview = nullptr;
    QGroupBox *grpTransAdvanced = nullptr;
    QLabel *lblWordText = nullptr;
    QLineEdit *edtWordTransitionText = nullptr;
    QLabel *lblWordDisplay = nullptr;
    QComboBox *cmbWordDisplay = nullptr;
    QCheckBox *chkTransitionAllowAlternative = nullptr;
};

} // namespace vtl
