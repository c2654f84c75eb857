// The text and button object dialog: edits one text object or menu button of a page in place, every
// change showing on the page at once; Cancel puts back what it had when the dialog opened. For a
// button it also chooses the slideshow the button starts and reaches the menu's button style.
#pragma once

#include "pages/LabelStyleEdit.h"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace vtl {

class TColorComboBox;
class TExFontComboBox;
class TMMDisplay2;
class TfrmTitlePageEditor_EditFrame;
class TVtlLabelControl;

struct TTextDialogRequest
{
    bool ButtonMode = false;
    bool Adding = false;
    // Opens the menu's button style dialog over the given parent; may be empty.
    std::function<void(QWidget *parent)> ButtonStyleCommand;
    QStringList SlideshowEntries; // "n: title"; -1 play all, -2 exit
    QStringList TextChoices;
    // The program's usage tips (number, text, heading); may be empty.
    std::function<void(int tip, const QString &text, const QString &heading)> UsageTip;
};

class TdlgInsertText : public QDialog
{
public:
    TdlgInsertText(TVtlLabelControl &object, TfrmTitlePageEditor_EditFrame &frame,
                   const TTextDialogRequest &request, QWidget *parent = nullptr);
    ~TdlgInsertText() override;

    QComboBox *edtText = nullptr;
    QPlainTextEdit *memMultiLineEdit = nullptr;
    QCheckBox *chkMultiLine = nullptr;
    TExFontComboBox *cmbFonts = nullptr;
    QSpinBox *sedtFontSize = nullptr;
    QCheckBox *chkBold = nullptr;
    QCheckBox *chkItalic = nullptr;
    QCheckBox *chkUnderline = nullptr;
    TColorComboBox *cmbColor = nullptr;
    TColorComboBox *cmbBGColor = nullptr;
    QComboBox *cmbAlignment = nullptr;
    QCheckBox *chkLockCenter = nullptr;
    QComboBox *cmbCaptionShadowStyle = nullptr;
    TColorComboBox *cmbCaptionShadowColor = nullptr;
    QSpinBox *spnTextRotation = nullptr;
    QLabel *lblRotation = nullptr;
    QLabel *lblSample = nullptr;
    QComboBox *cmbDvdButtonSlideshowIndex = nullptr;
    QCheckBox *chkAllButtons = nullptr;
    // Shown only while the text is "laugh": plays the program's laugh.
    QPushButton *btnLaugh = nullptr;
    TMMDisplay2 *mmLaugh = nullptr;

    void accept() override;
    void reject() override;

private:
    void Load();
    void TextChanged(const QString &text);
    void StyleChanged(bool resize);
    void SlideshowChosen(int index);
    // Copies the laugh to a work file and plays it on the hidden panel.
    void PlayLaugh();
    void Fit();
    void ShowMultiLine(bool on);
    // Draws the sample: the object's kind in the dialog's style, with its text.
    void UpdateSample();
    [[nodiscard]] TLabelStyle ControlStyle() const;

    TVtlLabelControl &FObject;
    TfrmTitlePageEditor_EditFrame &FFrame;
    TTextDialogRequest FRequest;
    std::unique_ptr<TLabelStyleEdit> FEdit;
    QString FSavedHint;
    bool FLoading = true;
    QString FLastAutomaticText;
};

// Runs the dialog on the object; true unless it ended with Cancel.
bool RunTextDialog(TVtlLabelControl &object, TfrmTitlePageEditor_EditFrame &frame,
                   const TTextDialogRequest &request, QWidget *parent);

// The display text of a slideshow entry: "Play All" for -1, "Exit" for -2, else its title.
QString SlideshowEntryText(const QString &entry);
// The link number of an entry; -1 when it cannot be read.
int SlideshowEntryLink(const QString &entry);

} // namespace vtl
