// The "Test Slideshow" dialog: before a test conversion the user chooses to convert only the first
// minutes of the slideshow or all of it.
#pragma once

#include <QDialog>

class QLabel;
class QRadioButton;

namespace vtl {

class TQSpinEdit;
class TsitBitBtn;
struct TPreviewLength;

class TdlgTestSlideshow : public QDialog
{
    Q_OBJECT

public:
    explicit TdlgTestSlideshow(QWidget *owner = nullptr);

    void SetChoice(const TPreviewLength &choice);
    TPreviewLength Choice() const;

    QRadioButton *rdbTruncatePreview = nullptr;
    QRadioButton *rdbEntirePreview = nullptr;
    TQSpinEdit *spnPreviewLength = nullptr;
    QLabel *lblTruncatePreview = nullptr;
    TsitBitBtn *btnOK = nullptr;
    TsitBitBtn *btnCancel = nullptr;

    // "minutes of slideshow" clicked: the first minutes are chosen.
    void lblTruncatePreviewClick();

private:
    void rdbTruncatePreviewClick();
};

// Asks with the choice preset; true with the answer after "OK".
[[nodiscard]] bool AskPreviewLength(QWidget *owner, TPreviewLength &choice);

} // namespace vtl
