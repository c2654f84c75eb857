/*
 * Builds a modal dialog for PC slideshow output settings and carries them in and out as one
 * TPCSlideshowOptionValues. ExecutePCSlideshowOptions creates the dialog, fills it through
 * SetValues, runs it, and copies Values back only when it ends with mrOk. The controls are the
 * only store in between, so a value the dialog should keep needs a line in both SetValues and
 * Values. The frame size note is written when the dialog is shown, because it depends on the
 * screen the dialog is on.
 */
#include "dialogs/PCSlideshowOptionsDialog.h"

#include "dialogs/DialogButtons.h"

#include "platform/Dialogs.h"
#include "utility/Rounding.h"
#include "utility/widgets/BitBtn.h"
#include "utility/widgets/LinkLabel.h"
#include "utility/widgets/SpinEdit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace vtl {

namespace {

// Both title page dimensions share these limits, 100 to 10000 in steps of 10. The parent owns the
// returned box, so callers keep the pointer without deleting it.
TQSpinEdit *TitlePageSpin(QWidget *parent, const QString &name, int value, const QString &dimension)
{
    auto *spin = new TQSpinEdit(parent);
    spin->setObjectName(name);
    spin->SetMinValue(100);
    spin->SetMaxValue(10000);
    spin->SetIncrement(10);
    spin->SetValue(value);
    // The dimension word goes only into the tooltip, replacing %1, so "width" gives "Specifies the
    // width that title pages will be created at."
    spin->setToolTip(
        QStringLiteral("Specifies the %1 that title pages will be created at.  For best quality the "
                       "value should be the same or larger than screen size")
            .arg(dimension));
    return spin;
}

// The object name repeats the member name, which lets findChild and style sheets address the box.
// The parent owns it.
QCheckBox *Check(QWidget *parent, const QString &name, const QString &caption)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

} // namespace

// The suggested size is one and a half times the screen, with the screen counted as at least 1024
// x 768. A 1920 x 1080 screen gives 2880 x 1620.
QString PCSlideshowSizeWarning(QSize screenSize)
{
    // A default QSize is -1 x -1, so the lower limits also cover the case of no screen: the text
    // then names 1536 x 1152. An odd dimension ends in a half, which Round turns into a whole
    // number.
    const auto w = Round(std::max(screenSize.width(), 1024) * 1.5);
    const auto h = Round(std::max(screenSize.height(), 768) * 1.5);
    return QStringLiteral("Note: If you are using motion effects it is not recommended to output your frames "
                          "smaller than %1 x %2")
        .arg(w)
        .arg(h);
}

// Creates the controls with starting values and wires them up; SetValues is expected to follow
// before the dialog is run. Every widget has a Qt parent and is deleted with the dialog.
TdlgPCSlideshowOptions::TdlgPCSlideshowOptions(QWidget *owner)
    : QDialog(owner)
{
    setWindowTitle(QStringLiteral("PC Slideshow Options"));
    auto *layout = new QVBoxLayout(this);

    grpQuality = new QGroupBox(QStringLiteral("Frame Size"), this);
    auto *quality = new QGridLayout(grpQuality);
    // 1600 x 1200 stands only until SetValues puts the caller's size in.
    spnTitlePageDimsX =
        TitlePageSpin(grpQuality, QStringLiteral("spnTitlePageDimsX"), 1600, QStringLiteral("width"));
    spnTitlePageDimsY =
        TitlePageSpin(grpQuality, QStringLiteral("spnTitlePageDimsY"), 1200, QStringLiteral("height"));
    chkShrinkLargeImages = Check(grpQuality, QStringLiteral("chkShrinkLargeImages"),
                                 QStringLiteral("Also reduce large photos to this size"));
    // The XXX and YYY text is a placeholder that showEvent replaces before the user sees it.
    lblSizeWarning =
        new QLabel(QStringLiteral("Note: If you are using motion effects it is not recommended to "
                                  "output your frames smaller than XXX x YYY"),
                   grpQuality);
    lblSizeWarning->setWordWrap(true);
    quality->addWidget(new QLabel(QStringLiteral("Create title pages at size:"), grpQuality), 0, 0);
    quality->addWidget(spnTitlePageDimsX, 0, 1);
    quality->addWidget(new QLabel(QStringLiteral("x"), grpQuality), 0, 2);
    quality->addWidget(spnTitlePageDimsY, 0, 3);
    quality->addWidget(chkShrinkLargeImages, 1, 0, 1, 4);
    quality->addWidget(lblSizeWarning, 2, 0, 1, 4);

    grpToolbar = new QGroupBox(QStringLiteral("Extra Slideshow Buttons"), this);
    auto *toolbar = new QGridLayout(grpToolbar);
    chkPrintButton =
        Check(grpToolbar, QStringLiteral("chkPrintButton"), QStringLiteral("Print photo or slideshow"));
    chkEmailButton = Check(grpToolbar, QStringLiteral("chkEmailButton"), QStringLiteral("Send email to:"));
    edtEmailButton = new QLineEdit(grpToolbar);
    edtEmailButton->setObjectName(QStringLiteral("edtEmailButton"));
    edtEmailButton->setToolTip(QStringLiteral("Enter the email address to send to (e.g. name@example.com)"));
    chkWebButton = Check(grpToolbar, QStringLiteral("chkWebButton"), QStringLiteral("Display web page:"));
    edtWebButton = new QLineEdit(grpToolbar);
    edtWebButton->setObjectName(QStringLiteral("edtWebButton"));
    edtWebButton->setToolTip(QStringLiteral("Enter the web page to display (e.g. https://www.example.com)"));
    chkViewerDVDChapterButtons = Check(grpToolbar, QStringLiteral("chkViewerDVDChapterButtons"),
                                       QStringLiteral("Navigate DVD chapters"));
    lnkPCViewerKeyboard = new TLinkLabel(QStringLiteral("View Keyboard Shortcuts"), grpToolbar);
    lnkPCViewerKeyboard->setObjectName(QStringLiteral("lnkPCViewerKeyboard"));
    lnkPCViewerKeyboard->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    toolbar->addWidget(chkPrintButton, 0, 0, 1, 2);
    toolbar->addWidget(chkEmailButton, 1, 0);
    toolbar->addWidget(edtEmailButton, 1, 1);
    toolbar->addWidget(chkWebButton, 2, 0);
    toolbar->addWidget(edtWebButton, 2, 1);
    toolbar->addWidget(chkViewerDVDChapterButtons, 3, 0, 1, 2);
    toolbar->addWidget(lnkPCViewerKeyboard, 4, 0, 1, 2);
    // A box is ticked exactly while its address holds text.
    connect(edtEmailButton, &QLineEdit::textChanged, this,
            [this](const QString &text) { chkEmailButton->setChecked(!text.isEmpty()); });
    connect(edtWebButton, &QLineEdit::textChanged, this,
            [this](const QString &text) { chkWebButton->setChecked(!text.isEmpty()); });
    // WizardServices is asked at the click, not here, so the services in place at that moment open
    // the topic. The part after # leads to the shortcuts section of the same page that Help opens.
    connect(lnkPCViewerKeyboard, &TLinkLabel::OnClick, this, [] {
        WizardServices().ShowHelpTopic(QStringLiteral("PC_Format_Slideshow_Options.htm#Keyboard_Shortcuts"));
    });

    grpOther = new QGroupBox(QStringLiteral("Other"), this);
    auto *other = new QVBoxLayout(grpOther);
    chkPromptBeforeLoopingPCSlideshow = Check(grpOther, QStringLiteral("chkPromptBeforeLoopingPCSlideshow"),
                                              QStringLiteral("Prompt before looping PC slideshows"));
    chkRandomPlayOrder = Check(grpOther, QStringLiteral("chkRandomPlayOrder"),
                               QStringLiteral("Play slideshow in random order"));
    other->addWidget(chkPromptBeforeLoopingPCSlideshow);
    other->addWidget(chkRandomPlayOrder);

    btnOK = CreateDialogButton(this, QStringLiteral("btnOK"), QStringLiteral("OK"), mrOk);
    btnOK->setDefault(true);
    btnCancel = CreateDialogButton(this, QStringLiteral("btnCancel"), QStringLiteral("Cancel"), mrCancel);
    // The result 0 marks a button that does not end the dialog; its action is the click handler
    // connected below.
    btnHelp = CreateDialogButton(this, QStringLiteral("btnHelp"), QStringLiteral("Help"), 0);
    connect(btnHelp, &QPushButton::clicked, this,
            [] { WizardServices().ShowHelpTopic(QStringLiteral("PC_Format_Slideshow_Options.htm")); });
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnHelp);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);

    layout->addWidget(grpQuality);
    layout->addWidget(grpToolbar);
    layout->addWidget(grpOther);
    layout->addLayout(buttons);
}

// Runs at each showing, so a dialog reopened on another screen gets numbers for that screen.
void TdlgPCSlideshowOptions::showEvent(QShowEvent *event)
{
    const QScreen *shown = screen();
    lblSizeWarning->setText(PCSlideshowSizeWarning(shown ? shown->size() : QSize()));
    // Must come after setText, since the final wording can wrap differently from the placeholder.
    KeepWrappedTextWhole(*this);
    QDialog::showEvent(event);
}

// QDialog itself reacts to the press of Escape; this handles a release that reaches the dialog,
// and ends it with mrCancel.
void TdlgPCSlideshowOptions::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        done(mrCancel);
        return;
    }
    QDialog::keyReleaseEvent(event);
}

// EmailButton and WebButton of the values are not read here: the ticks follow from the addresses,
// so an empty address with EmailButton true shows an unticked box.
void TdlgPCSlideshowOptions::SetValues(const TPCSlideshowOptionValues &values)
{
    spnTitlePageDimsX->SetValue(values.TitlePageSize.width());
    spnTitlePageDimsY->SetValue(values.TitlePageSize.height());
    chkShrinkLargeImages->setChecked(values.ShrinkLargeImages);
    chkPrintButton->setChecked(values.PrintButton);
    chkViewerDVDChapterButtons->setChecked(values.ChapterButtons);
    // Enabling is separate from ticking, so a greyed box still shows its tick and Values still
    // returns it.
    chkViewerDVDChapterButtons->setEnabled(values.ChapterButtonsEnabled);
    // The change handlers tick a box exactly when its address holds text.
    edtEmailButton->setText(values.EmailAddress);
    // textChanged is not emitted when the new text equals the old, such as empty over empty, so
    // the tick is set directly as well.
    chkEmailButton->setChecked(!values.EmailAddress.isEmpty());
    edtWebButton->setText(values.WebAddress);
    chkWebButton->setChecked(!values.WebAddress.isEmpty());
    chkPromptBeforeLoopingPCSlideshow->setChecked(values.PromptBeforeLooping);
    chkPromptBeforeLoopingPCSlideshow->setEnabled(values.PromptBeforeLoopingEnabled);
    chkRandomPlayOrder->setChecked(values.RandomPlayOrder);
}

// Reads the controls without changing them, so it can be called at any time, also after the dialog
// has closed.
TPCSlideshowOptionValues TdlgPCSlideshowOptions::Values() const
{
    TPCSlideshowOptionValues values;
    values.TitlePageSize = QSize(spnTitlePageDimsX->Value(), spnTitlePageDimsY->Value());
    values.ShrinkLargeImages = chkShrinkLargeImages->isChecked();
    values.PrintButton = chkPrintButton->isChecked();
    values.ChapterButtons = chkViewerDVDChapterButtons->isChecked();
    // isEnabled is also false when a parent is disabled, so this returns what SetValues was given
    // only while the group box and dialog stay enabled.
    values.ChapterButtonsEnabled = chkViewerDVDChapterButtons->isEnabled();
    values.EmailAddress = edtEmailButton->text();
    // Taken from the box itself, not worked out from the address; the handlers set the box only
    // when the text changes.
    values.EmailButton = chkEmailButton->isChecked();
    values.WebAddress = edtWebButton->text();
    values.WebButton = chkWebButton->isChecked();
    values.PromptBeforeLooping = chkPromptBeforeLoopingPCSlideshow->isChecked();
    values.PromptBeforeLoopingEnabled = chkPromptBeforeLoopingPCSlideshow->isEnabled();
    values.RandomPlayOrder = chkRandomPlayOrder->isChecked();
    return values;
}

// Returns true only for OK. Any other ending leaves the caller's values untouched, so they can be
// passed in directly without a copy.
bool ExecutePCSlideshowOptions(QWidget *owner, TPCSlideshowOptionValues &values)
{
    // The dialog has an owner, yet is deleted on return instead of living on as its child until
    // the owner goes.
    auto dialog = std::make_unique<TdlgPCSlideshowOptions>(owner);
    dialog->SetValues(values);
    if (dialog->exec() != mrOk)
        return false;
    values = dialog->Values();
    return true;
}

} // namespace vtl
