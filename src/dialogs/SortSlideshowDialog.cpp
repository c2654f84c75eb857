/*
 * Asks how the frames are to be sorted and hands the answer back as a TSortChoice. The constructor
 * fills the controls from the stored settings, and done writes them back however the dialog ends.
 * ShowSortDialog runs the whole exchange and is modal.
 */
#include "dialogs/SortSlideshowDialog.h"

#include "dialogs/DialogButtons.h"
#include "editor/FrameCommands.h"
#include "editor/FrameOrderSettings.h"
#include "utility/widgets/BitBtn.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace vtl {

TdlgSortSlideshow::TdlgSortSlideshow(bool severalSelected, QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("dlgSortSlideshow"));
    setWindowTitle(QStringLiteral("Sort Slideshow"));
    auto *layout = new QGridLayout(this);
    auto *heading = new QLabel(QStringLiteral("Sort Slideshow"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading, 0, 0, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Sort by:"), this), 1, 0);
    cmbSortOrder = new QComboBox(this);
    cmbSortOrder->setObjectName(QStringLiteral("cmbSortOrder"));
    cmbSortOrder->addItems(SortOrderItems);
    layout->addWidget(cmbSortOrder, 1, 1);
    chkReverseSort = new QCheckBox(QStringLiteral("Reversed sort"), this);
    chkReverseSort->setObjectName(QStringLiteral("chkReverseSort"));
    layout->addWidget(chkReverseSort, 2, 1);
    chkSortAllFiles = new QCheckBox(QStringLiteral("Sort entire slideshow"), this);
    chkSortAllFiles->setObjectName(QStringLiteral("chkSortAllFiles"));
    layout->addWidget(chkSortAllFiles, 3, 1);
    // The row function fills TsitBitBtn pointers, and the members are QPushButton pointers, so two
    // locals take the buttons first.
    TsitBitBtn *ok = nullptr;
    TsitBitBtn *cancel = nullptr;
    layout->addLayout(CreateOKCancelRow(this, ok, cancel, {.Closing = TRowClosing::AcceptReject}), 4, 0, 1,
                      2);
    btnOK = ok;
    btnCancel = cancel;
    connect(cmbSortOrder, &QComboBox::currentIndexChanged, this, &TdlgSortSlideshow::cmbSortOrderChange);

    // The stored choice; an index outside the list leaves none chosen (sorted by file name).
    const TSortSettings settings = LoadSortSettings();
    cmbSortOrder->setCurrentIndex(
        settings.SortOrder >= 0 && settings.SortOrder < cmbSortOrder->count() ? settings.SortOrder : -1);
    chkReverseSort->setChecked(settings.ReverseSort);
    chkSortAllFiles->setChecked(settings.SortAllFiles);
    // Filling the combo has already made entry 0 current, so a stored 0 changes nothing and sends
    // no signal. The direct call sets the state of the reverse box in that case too.
    cmbSortOrderChange();
    // With one frame selected the whole slideshow is sorted.
    chkSortAllFiles->setEnabled(severalSelected);
    // This comes after the stored value is set, because it has to win over it. done then stores
    // the forced tick as well.
    if (!severalSelected)
        chkSortAllFiles->setChecked(true);
}

void TdlgSortSlideshow::cmbSortOrderChange()
{
    // Reversing means nothing for a random order, so the box is greyed. Its tick is kept, and
    // Choice still reports it.
    chkReverseSort->setEnabled(cmbSortOrder->currentIndex() != SortOrderRandom);
}

TSortMethod TdlgSortSlideshow::GetSortType() const
{
    return SortTypeOfIndex(cmbSortOrder->currentIndex());
}

TSortChoice TdlgSortSlideshow::Choice() const
{
    TSortChoice choice;
    choice.SortType = GetSortType();
    choice.Reverse = chkReverseSort->isChecked();
    choice.SortAllFiles = chkSortAllFiles->isChecked();
    return choice;
}

void TdlgSortSlideshow::done(int result)
{
    // Confirmed or cancelled, the shown choice is kept for the next sort.
    SaveSortSettings(
        {cmbSortOrder->currentIndex(), chkReverseSort->isChecked(), chkSortAllFiles->isChecked()});
    QDialog::done(result);
}

bool ShowSortDialog(QWidget *owner, bool severalSelected, TSortChoice &choice)
{
    TdlgSortSlideshow dialog(severalSelected, owner);
    // On cancel the caller's choice is left untouched.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    choice = dialog.Choice();
    return true;
}

} // namespace vtl
