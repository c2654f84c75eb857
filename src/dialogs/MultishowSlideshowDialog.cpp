/*
 * Lets the user edit a few values in two modal dialogs, working on copies until OK is pressed. The
 * caller fills a dialog through its setters, runs exec() and reads the getters back when the
 * dialog was accepted. The finish action travels as a code in the combo box's item data, while the
 * crop position is the row number itself. The first dialog closes on OK once a title is there, and
 * it refits the width of its open list when a caption changes or the dialog is shown.
 */
#include "dialogs/MultishowSlideshowDialog.h"

#include "dialogs/DialogButtons.h"
#include "multi/MultishowMenuFile.h"
#include "output/BurnWizardPages.h"
#include "platform/Dialogs.h"
#include "utility/widgets/BitBtn.h"
#include "utility/widgets/MessageBoxes.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QVBoxLayout>

#include <algorithm>

namespace vtl {
namespace {

// A read-only edit still takes the focus by default; NoFocus takes these display fields out of the
// Tab order, so the keyboard goes straight to the fields that can be changed.
QLineEdit *ReadOnlyEdit(QWidget *owner)
{
    auto *edit = new QLineEdit(owner);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

} // namespace

QString FinishActionCaption(TZvtFinishAction action, bool lastSlideshow)
{
    switch (action) {
    case TZvtFinishAction::zfaReturnToMenu:
        return QStringLiteral("Return to Menu");
    case TZvtFinishAction::zfaNextSlideshow:
        return lastSlideshow ? QStringLiteral("Show first slideshow") : QStringLiteral("Show next slideshow");
    case TZvtFinishAction::zfaReplay:
        return QStringLiteral("Replay slideshow (Loop)");
    }
    // The switch has no default branch, so this line answers for a value that matches none of the
    // enumerators, since an enum can hold such a number after a cast.
    return QStringLiteral("???");
}

QIcon FinishActionIcon(TZvtFinishAction action)
{
    const QStyle *style = QApplication::style();
    switch (action) {
    case TZvtFinishAction::zfaReturnToMenu:
        return style->standardIcon(QStyle::SP_ArrowUp);
    case TZvtFinishAction::zfaNextSlideshow:
        return style->standardIcon(QStyle::SP_MediaSkipForward);
    case TZvtFinishAction::zfaReplay:
        return style->standardIcon(QStyle::SP_BrowserReload);
    }
    return {};
}

TdlgMultishowSlideshow::TdlgMultishowSlideshow(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("dlgMultishowSlideshow"));
    setWindowTitle(QStringLiteral("Slideshow Settings"));
    edtFilename = ReadOnlyEdit(this);
    edtDuration = ReadOnlyEdit(this);
    edtSize = ReadOnlyEdit(this);
    edtTitle = new QLineEdit(this);
    edtTitle->setObjectName(QStringLiteral("edtTitle"));
    edtTitle->setToolTip(
        QStringLiteral("The title of this slideshow as it will be displayed in the DVD menu"));
    cmbFinishAction = new QComboBox(this);
    cmbFinishAction->setObjectName(QStringLiteral("cmbFinishAction"));
    cmbFinishAction->setToolTip(
        QStringLiteral("What should the DVD player do when it reaches the end of this slideshow?"));
    // Each item carries its action's code as data, and the setters and getter look items up by
    // that code, so the rows may be reordered freely. The captions start out as for a slideshow
    // that is not the last; SetIsLastSlideshow corrects that later.
    for (const TZvtFinishAction action : ZvtFinishActions)
        cmbFinishAction->addItem(FinishActionIcon(action), FinishActionCaption(action, false),
                                 ZvtFinishActionCode(action));
    FitFinishActionList();
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Slideshow:"), edtFilename);
    form->addRow(QStringLiteral("Duration:"), edtDuration);
    form->addRow(QStringLiteral("Size:"), edtSize);
    form->addRow(QStringLiteral("Title:"), edtTitle);
    form->addRow(QStringLiteral("When slideshow finishes:"), cmbFinishAction);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    TsitBitBtn *ok = nullptr;
    TsitBitBtn *cancel = nullptr;
    // OK checks the title first.
    auto *buttons =
        CreateOKCancelRow(this, ok, cancel, {.Closing = TRowClosing::AcceptReject, .OKResult = mrNone});
    btnOK = ok;
    btnCancel = cancel;
    btnHelp = new QPushButton(QStringLiteral("Help"), this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    buttons->addWidget(btnHelp);
    layout->addLayout(buttons);
    connect(btnHelp, &QPushButton::clicked, this,
            [] { WizardServices().ShowHelpTopic(QStringLiteral("multishow.htm#Slideshow_Settings")); });
    // The row above is asked for with OKResult mrNone, and btnOKClick calls accept() itself once
    // the title has passed its check.
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

void TdlgMultishowSlideshow::SetInfo(const QString &fileName, const QString &duration, const QString &size)
{
    edtFilename->setText(fileName);
    edtDuration->setText(duration);
    edtSize->setText(size);
}

void TdlgMultishowSlideshow::SetTitle(const QString &title)
{
    edtTitle->setText(title);
}

QString TdlgMultishowSlideshow::GetTitle() const
{
    return edtTitle->text();
}

void TdlgMultishowSlideshow::SetFinishAction(TZvtFinishAction action)
{
    // The mask drops bit 7 before the lookup: a code of 129 is looked up as 1. findData gives -1
    // for a code that no item has, which the next line turns into row 0.
    const int index = cmbFinishAction->findData(ZvtFinishActionCode(action) & 127);
    cmbFinishAction->setCurrentIndex(index < 0 ? 0 : index);
}

TZvtFinishAction TdlgMultishowSlideshow::GetFinishAction() const
{
    return ZvtFinishActionFromCode(cmbFinishAction->currentData().toInt());
}

void TdlgMultishowSlideshow::SetIsLastSlideshow(bool last)
{
    FIsLastSlideshow = last;
    // The item is found by its code rather than by its row. The two captions differ in length, so
    // the list is fitted again afterwards.
    cmbFinishAction->setItemText(
        cmbFinishAction->findData(ZvtFinishActionCode(TZvtFinishAction::zfaNextSlideshow)),
        FinishActionCaption(TZvtFinishAction::zfaNextSlideshow, last));
    FitFinishActionList();
}

void TdlgMultishowSlideshow::showEvent(QShowEvent *event)
{
    // Shown, the dialog has its final font and style: the list is fitted with those.
    FitFinishActionList();
    QDialog::showEvent(event);
}

void TdlgMultishowSlideshow::FitFinishActionList()
{
    // The open list shows every action whole, however narrow the box beside its label. A style
    // that opens the list as a menu draws each action as a menu item around its text, and its
    // delegate sizes that item from the size given for the text: so the text's own size is given.
    // (A plain item view's delegate measures the text itself.)
    QAbstractItemView *list = cmbFinishAction->view();
    const QFontMetrics metrics(list->font());
    int widest = 0;
    for (int row = 0; row < cmbFinishAction->count(); ++row) {
        QStyleOptionViewItem option;
        // initFrom takes the palette, state and direction from the list but sets no item font, so
        // the font and the text-sized rectangle are filled in by hand below.
        option.initFrom(list);
        option.font = list->font();
        option.decorationSize = cmbFinishAction->iconSize();
        option.rect =
            QRect(0, 0, metrics.horizontalAdvance(cmbFinishAction->itemText(row)), metrics.height());
        const QModelIndex index = list->model()->index(row, cmbFinishAction->modelColumn());
        widest = std::max(widest, list->itemDelegateForIndex(index)->sizeHint(option, index).width());
    }
    // The frame is added once for the left edge and once for the right: a widest row of 180 with a
    // frame of 1 gives 182.
    list->setMinimumWidth(widest + 2 * list->frameWidth());
}

void TdlgMultishowSlideshow::btnOKClick()
{
    // Returning here without accept() keeps the dialog open, with the other choices as the user
    // left them.
    if (GetTitle().isEmpty()) {
        MessageDlg(QStringLiteral("You have not specified a title for your slideshow"),
                   TMsgDlgType::mtInformation, mbOK);
        return;
    }
    accept();
}

TdlgMultishowDVDMenuImage::TdlgMultishowDVDMenuImage(QWidget *owner,
                                                     std::function<QString(const QString &)> select)
    : QDialog(owner)
    , FSelect(std::move(select))
{
    setObjectName(QStringLiteral("dlgMultishowDVDMenuImage"));
    setWindowTitle(QStringLiteral("DVD Menu Background Image"));
    edtBackgroundImage = ReadOnlyEdit(this);
    edtBackgroundImage->setToolTip(QStringLiteral("The image that will be displayed as the DVD menu"));
    btnBackgroundImage = new QPushButton(QStringLiteral("Select..."), this);
    cmbBackgroundImageCrop = new QComboBox(this);
    // The order of these items is the crop code: SetCrop uses the code as the row, and GetCrop
    // turns the row back into a crop. Inserting or moving an item would change the meaning of
    // stored positions.
    cmbBackgroundImageCrop->addItems({QStringLiteral("Crop from top"),
                                      QStringLiteral("Center (crop from top and bottom)"),
                                      QStringLiteral("Crop from bottom")});
    cmbBackgroundImageCrop->setCurrentIndex(1);
    cmbBackgroundImageCrop->setToolTip(QStringLiteral(
        "To match the aspect ratio of your DVD format your image may need to resized and cropped.  "
        "Specify what portion of the image should be removed by this procedure"));
    auto *file = new QHBoxLayout;
    file->addWidget(edtBackgroundImage);
    file->addWidget(btnBackgroundImage);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Filename:"), file);
    form->addRow(QStringLiteral("Cropping:"), cmbBackgroundImageCrop);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    TsitBitBtn *ok = nullptr;
    TsitBitBtn *cancel = nullptr;
    layout->addLayout(CreateOKCancelRow(this, ok, cancel, {.Closing = TRowClosing::AcceptReject}));
    btnOK = ok;
    btnCancel = cancel;
    connect(btnBackgroundImage, &QPushButton::clicked, this, [this] {
        // Without a select function the button acts like a cancelled choice: the name is empty and
        // the field keeps its picture.
        const QString chosen = FSelect ? FSelect(GetImageFile()) : QString();
        if (!chosen.isEmpty())
            SetImageFile(chosen);
    });
}

void TdlgMultishowDVDMenuImage::SetImageFile(const QString &file)
{
    edtBackgroundImage->setText(file);
}

QString TdlgMultishowDVDMenuImage::GetImageFile() const
{
    return edtBackgroundImage->text();
}

void TdlgMultishowDVDMenuImage::SetCrop(TZvtCrop position)
{
    // After the mask the number lies between 0 and 127, so the upper bound is the one left to
    // test. Codes 0 to 2 pick their own row; a code of 3, for example, falls back to row 1, the
    // centre.
    const int index = ZvtCropCode(position) & 127;
    cmbBackgroundImageCrop->setCurrentIndex(index <= 2 ? index : 1);
}

TZvtCrop TdlgMultishowDVDMenuImage::GetCrop() const
{
    return ZvtCropFromCode(cmbBackgroundImageCrop->currentIndex());
}

} // namespace vtl
