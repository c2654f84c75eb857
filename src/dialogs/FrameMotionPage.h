// The "Image Motion" page of the "Frame Properties" dialog: the motion effect (or the reveal of a title
// page), its start and end areas drawn over the picture, its preview, and how long the end stays still.
#pragma once

#include <QWidget>

class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace vtl {

class TImageView;
class TQStaticText;

// One page of the dialog: its controls, laid out; the dialog connects them and fills them.
class TFrameMotionPage : public QWidget
{
public:
    explicit TFrameMotionPage(QWidget *parent);

    QComboBox *cmbFMotionEffect = nullptr;
    QPushButton *btnRevealEffect = nullptr;
    QLabel *lblMotionStart = nullptr;
    QLabel *lblMotionEnd = nullptr;
    QRadioButton *rdbStartWholeImage = nullptr;
    QRadioButton *rdbStartSelectImage = nullptr;
    QRadioButton *rdbEndWholeImage = nullptr;
    QRadioButton *rdbEndSelectImage = nullptr;
    TImageView *ieStartSelectImage = nullptr;
    TImageView *ieEndSelectImage = nullptr;
    QLabel *lnkSetCustomSize = nullptr;
    QLabel *lblMotionPreview = nullptr;
    TImageView *ieMotionPreview = nullptr;
    QLabel *lblAdvanced = nullptr;
    QLabel *lblPercentStationary1 = nullptr;
    QSpinBox *spnPercentStationary = nullptr;
    QLabel *lblPercentStationary2 = nullptr;
    QLabel *lblSelectWarningMotion = nullptr;
    TQStaticText *lnkAspectRatio1 = nullptr;

private:
    void CreateAreaColumns(QGridLayout *m);
};

} // namespace vtl
