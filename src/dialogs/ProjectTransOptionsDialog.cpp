/*
 * Builds the window for the advanced transition settings and carries one TTransitionOptions into
 * its controls and back out. SetOptions fills the controls and GetOptions builds a fresh struct
 * from them, so the controls are the only state and nothing is written back to the caller's
 * struct. The word text travels in encoded form with the display choice folded into it:
 * SetWordTransitionText splits it over the text field and the combo box, and GetWordTransitionText
 * joins the two again.
 */
#include "dialogs/ProjectTransOptionsDialog.h"

#include "dialogs/DialogButtons.h"
#include "editor/MailAndHelp.h"
#include "editor/ProjectSubOptions.h"
#include "model/ProjectTypes.h"
#include "platform/Dialogs.h"
#include "utility/widgets/BitBtn.h"
#include "utility/widgets/FontComboBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vtl {

TdlgProjectTransOptions::TdlgProjectTransOptions(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("dlgProjectTransOptions"));
    setWindowTitle(QStringLiteral("Advanced Project Transition Options"));
    auto *word = new QGroupBox(QStringLiteral("Word Transitions Options"), this);
    auto *form = new QFormLayout(word);
    edtWordTransitionText_ = new QLineEdit(word);
    edtWordTransitionText_->setObjectName(QStringLiteral("edtWordTransitionText_"));
    // The limit counts the characters in the field, not those of the encoded form. QLineEdit also
    // cuts text set from code, so a longer stored word is shortened as soon as it is shown.
    edtWordTransitionText_->setMaxLength(40);
    form->addRow(QStringLiteral("Text:"), edtWordTransitionText_);
    cmbFonts = new TExFontComboBox(word);
    cmbFonts->setObjectName(QStringLiteral("cmbFonts"));
    form->addRow(QStringLiteral("Font:"), cmbFonts);
    cmbWordDisplay = new QComboBox(word);
    cmbWordDisplay->setObjectName(QStringLiteral("cmbWordDisplay"));
    // The order of these entries must follow the values of TWordDisplay, because the index is cast
    // to that type and back without a lookup.
    cmbWordDisplay->addItems(
        {QStringLiteral("Whole word"), QStringLiteral("Each letter in sequence (where possible)")});
    // Until SetOptions or SetWordTransitionText is called, the letter by letter display is the one
    // selected.
    cmbWordDisplay->setCurrentIndex(1);
    form->addRow(QStringLiteral("Display:"), cmbWordDisplay);
    auto *styles = new QHBoxLayout;
    chkBold = new QCheckBox(QStringLiteral("Bold"), word);
    chkBold->setObjectName(QStringLiteral("chkBold"));
    chkItalic = new QCheckBox(QStringLiteral("Italic"), word);
    chkItalic->setObjectName(QStringLiteral("chkItalic"));
    chkUnderline = new QCheckBox(QStringLiteral("Underline"), word);
    chkUnderline->setObjectName(QStringLiteral("chkUnderline"));
    styles->addWidget(chkBold);
    styles->addWidget(chkItalic);
    styles->addWidget(chkUnderline);
    form->addRow(QString(), styles);
    auto *other = new QGroupBox(QStringLiteral("Other Transition Options"), this);
    auto *otherLayout = new QVBoxLayout(other);
    chkAllowAlternativeTransitions =
        new QCheckBox(QStringLiteral("Allow alternative display of transitions"), other);
    chkAllowAlternativeTransitions->setObjectName(QStringLiteral("chkAllowAlternativeTransitions"));
    otherLayout->addWidget(chkAllowAlternativeTransitions);
    TsitBitBtn *ok = nullptr;
    TsitBitBtn *cancel = nullptr;
    QHBoxLayout *buttons = CreateOKCancelRow(this, ok, cancel);
    TsitBitBtn *help = CreateDialogButton(this, QStringLiteral("btnHelp"), QStringLiteral("Help"), mrNone);
    buttons->addWidget(help);
    connect(help, &QPushButton::clicked, this, [] {
        ShowHelpTopic(QStringLiteral("Setting_Project_Properties.htm#Transition_Effects"), MessageBoxHost());
    });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(word);
    layout->addWidget(other);
    layout->addLayout(buttons);
}

// Sets both the text field and the display choice, so calling it alone also overwrites what was
// selected in cmbWordDisplay.
void TdlgProjectTransOptions::SetWordTransitionText(const QString &text)
{
    const TWordTransitionText decoded = DecodeWordTransitionText(text);
    edtWordTransitionText_->setText(decoded.Text);
    cmbWordDisplay->setCurrentIndex(static_cast<int>(decoded.Display));
}

QString TdlgProjectTransOptions::GetWordTransitionText() const
{
    return EncodeWordTransitionText(
        {edtWordTransitionText_->text(), static_cast<TWordDisplay>(cmbWordDisplay->currentIndex())});
}

// An empty font name is replaced by the default here, while an empty word text is passed on as it
// is and gets its default only in GetOptions.
void TdlgProjectTransOptions::SetOptions(const TTransitionOptions &options)
{
    chkAllowAlternativeTransitions->setChecked(options.AllowAlternative);
    SetWordTransitionText(options.WordText);
    // The text keeps its own font even where another family serves it.
    cmbFonts->ShowFontName(options.FontName.isEmpty() ? DefaultWordTransitionFont : options.FontName);
    chkBold->setChecked(options.Style.testFlag(fsBold));
    chkItalic->setChecked(options.Style.testFlag(fsItalic));
    chkUnderline->setChecked(options.Style.testFlag(fsUnderline));
}

TTransitionOptions TdlgProjectTransOptions::GetOptions() const
{
    // Style is filled flag by flag from the three check boxes; Bold and Underline ticked, for
    // example, give fsBold and fsUnderline without fsItalic.
    TTransitionOptions options;
    options.AllowAlternative = chkAllowAlternativeTransitions->isChecked();
    options.WordText = GetWordTransitionText();
    // The default goes only into the returned options; the text field is left as the user sees it.
    if (options.WordText.isEmpty())
        options.WordText = DefaultWordTransitionText;
    options.FontName = cmbFonts->FontName();
    options.Style.setFlag(fsBold, chkBold->isChecked());
    options.Style.setFlag(fsItalic, chkItalic->isChecked());
    options.Style.setFlag(fsUnderline, chkUnderline->isChecked());
    return options;
}

} // namespace vtl
