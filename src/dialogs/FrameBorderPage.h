// The "Remove Borders" page of the "Frame Properties" dialog: the shown area of the picture, drawn over
// it, its preview, and the automatic border reduction of pictures without one.
#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QRadioButton;
class QSpinBox;

namespace vtl {

class TImageView;
class TQStaticText;

// One page of the dialog: its controls, laid out; the dialog connects them and fills them.
class TFrameBorderPage : public QWidget
{
public:
    explicit TFrameBorderPage(QWidget *parent);

    QRadioButton *rdbDontRemoveBorder = nullptr;
    QRadioButton *rdbSelectImageBorder = nullptr;
    TImageView *ieRemoveBorder = nullptr;
    QLabel *lblEfPreview = nullptr;
    TImageView *ieBorderPreview = nullptr;
    QLabel *lblSelectWarningBorder = nullptr;
    QCheckBox *chkAutoCrop = nullptr;
    QLabel *lblMaxCrop = nullptr;
    QSpinBox *spnAutoCrop = nullptr;
    TQStaticText *lnkAspectRatio2 = nullptr;
};

} // namespace vtl
