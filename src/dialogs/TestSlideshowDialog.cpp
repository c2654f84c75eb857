/*
 * Asks whether a test conversion should cover the first minutes of the slideshow or all of it.
 * AskPreviewLength presets the dialog from a TPreviewLength, runs it and writes the answer back
 * after OK. The radio buttons and the spin box hold the choice between SetChoice and Choice. One
 * handler enables the spin box whenever the first-minutes button is checked.
 */
#include "dialogs/TestSlideshowDialog.h"

#include "dialogs/DialogButtons.h"
#include "output/BurnWizardPages.h"
#include "platform/Dialogs.h"
#include "utility/widgets/BitBtn.h"
#include "utility/widgets/SpinEdit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <utility>

namespace vtl {

namespace {

// A label that reports a click of the left button.
class TClickableLabel : public QLabel
{
public:
    // The callback is called without a test for an empty function, so the caller must pass a real
    // one.
    TClickableLabel(const QString &text, QWidget *parent, std::function<void()> onClick)
        : QLabel(text, parent)
        , FOnClick(std::move(onClick))
    {}

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QLabel::mouseReleaseEvent(event);
        // The event position and rect() are both in the label's own coordinates. Releasing the
        // button outside the label cancels the click, as with an ordinary button.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            FOnClick();
    }

private:
    std::function<void()> FOnClick;
};

QLabel *Note(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

TdlgTestSlideshow::TdlgTestSlideshow(QWidget *owner)
    : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Test Slideshow"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("Create the slideshow and display with your default viewer:"), this));

    rdbTruncatePreview = new QRadioButton(QStringLiteral("Display first"), this);
    rdbTruncatePreview->setObjectName(QStringLiteral("rdbTruncatePreview"));
    spnPreviewLength = new TQSpinEdit(this);
    spnPreviewLength->setObjectName(QStringLiteral("spnPreviewLength"));
    spnPreviewLength->SetMinValue(TPreviewLength::MinMinutes);
    spnPreviewLength->SetMaxValue(TPreviewLength::MaxMinutes);
    spnPreviewLength->SetValue(3);
    spnPreviewLength->setMaximumWidth(80);
    // The label stands after the spin box, apart from the radio button's own caption, so it needs
    // its own click handling to choose that button.
    lblTruncatePreview = new TClickableLabel(QStringLiteral("minutes of slideshow"), this,
                                             [this] { lblTruncatePreviewClick(); });
    lblTruncatePreview->setObjectName(QStringLiteral("lblTruncatePreview"));
    rdbEntirePreview = new QRadioButton(QStringLiteral("Display complete slideshow"), this);
    rdbEntirePreview->setObjectName(QStringLiteral("rdbEntirePreview"));
    // This runs before the signals are connected, so no handler is called; the spin box is enabled
    // by default, which already fits this choice.
    rdbTruncatePreview->setChecked(true);

    auto *choices = new QGridLayout;
    // The empty first column indents the notes by 20 pixels under their radio buttons, whose rows
    // span both columns.
    choices->setColumnMinimumWidth(0, 20);
    auto *first = new QHBoxLayout;
    first->addWidget(rdbTruncatePreview);
    first->addWidget(spnPreviewLength);
    first->addWidget(lblTruncatePreview);
    first->addStretch();
    choices->addLayout(first, 0, 0, 1, 2);
    choices->addWidget(
        Note(QStringLiteral("Quickly convert a small portion of your slideshow for preview only"), this), 1,
        1);
    choices->addWidget(rdbEntirePreview, 2, 0, 1, 2);
    choices->addWidget(
        Note(QStringLiteral("This may take a long time with a large project, however if you click "
                            "\"Finish\" DVD Vantelo can immediately burn the slideshow"),
             this),
        3, 1);
    layout->addLayout(choices);

    QHBoxLayout *buttons = CreateOKCancelRow(this, btnOK, btnCancel);
    layout->addStretch();
    layout->addLayout(buttons);

    // A change of choice toggles both buttons, so the handler runs twice. That does no harm,
    // because it only derives the enabled state from the current check.
    for (QRadioButton *button : {rdbTruncatePreview, rdbEntirePreview})
        connect(button, &QRadioButton::toggled, this, [this] { rdbTruncatePreviewClick(); });
    resize(420, sizeHint().height());
}

void TdlgTestSlideshow::SetChoice(const TPreviewLength &choice)
{
    spnPreviewLength->SetValue(choice.Minutes);
    (choice.Truncate ? rdbTruncatePreview : rdbEntirePreview)->setChecked(true);
    // Checking a button that is already checked sends no signal, so the spin box state is set here
    // explicitly.
    rdbTruncatePreviewClick();
}

TPreviewLength TdlgTestSlideshow::Choice() const
{
    TPreviewLength choice;
    choice.Truncate = rdbTruncatePreview->isChecked();
    // The minutes are read even when the complete slideshow is chosen, so the number is kept for
    // the next time the choice is preset.
    choice.Minutes = spnPreviewLength->Value();
    return choice;
}

void TdlgTestSlideshow::lblTruncatePreviewClick()
{
    rdbTruncatePreview->setChecked(true);
}

void TdlgTestSlideshow::rdbTruncatePreviewClick()
{
    spnPreviewLength->setEnabled(rdbTruncatePreview->isChecked());
}

bool AskPreviewLength(QWidget *owner, TPreviewLength &choice)
{
    auto dialog = std::make_unique<TdlgTestSlideshow>(owner);
    dialog->SetChoice(choice);
    // Cancelling leaves the caller's choice untouched; it is written only after OK.
    if (dialog->exec() != mrOk)
        return false;
    choice = dialog->Choice();
    return true;
}

} // namespace vtl
