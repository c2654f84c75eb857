// The "General" page of the "Frame Properties" dialog: the frame's picture with the rotate and edit
// buttons, its display time, where it starts, its caption and whether a DVD chapter starts at it.
#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vtl {

class TImageView;
class TQSpinEdit;

// One page of the dialog: its controls, laid out; the dialog connects them and fills them.
class TFrameGeneralPage : public QWidget
{
public:
    explicit TFrameGeneralPage(QWidget *parent);

    TImageView *ieMainPreview = nullptr;
    QPushButton *btnRotateLeft = nullptr;
    QPushButton *btnRotateRight = nullptr;
    QPushButton *btnEditImage = nullptr;
    TQSpinEdit *spnImageDisplayTime = nullptr;
    QLabel *lblDisplaySeconds = nullptr;
    QPushButton *btnDefaultDisplayTime = nullptr;
    QLineEdit *edtStartTime = nullptr;
    QComboBox *edtFrameCaption = nullptr;
    QPushButton *btnEditCaption = nullptr;
    QPushButton *btnClearCaption = nullptr;
    QCheckBox *chkDVDChapterStart = nullptr;
};

} // namespace vtl
