/*
 * Lists photos with the turn each would get, lets the user tick them, and turns the ticked ones
 * after OK. FEntries holds the real state and the list widget mirrors it: row numbers and vector
 * indexes are the same, so a click goes into the entry first and the row is then rewritten from
 * it. Painting looks the entry up by row index too. AutoRotateImages drives it: it reads the
 * files, fills the dialog, decides whether to show it, and passes the entries as the user left
 * them to the turning routine.
 */
#include "dialogs/AutoRotateDialog.h"

#include "model/Globals.h"
#include "platform/Dialogs.h"
#include "utility/ImageRoutine.h"
#include "utility/widgets/MessageBoxes.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace vtl {

TdlgAutoRotate::TdlgAutoRotate(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("dlgAutoRotate"));
    setWindowTitle(QStringLiteral("Automatic Photo Rotation"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QStringLiteral("Automatically rotate digital camera photos using the embedded orientation field"),
        this));
    layout->addWidget(new QLabel(QStringLiteral("Note: This feature is not supported by all cameras"), this));
    cbxRotateFiles = new QListWidget(this);
    cbxRotateFiles->setObjectName(QStringLiteral("cbxRotateFiles"));
    SetOwnerDraw(*cbxRotateFiles, [this](const TOwnerDrawItem &item) {
        DrawRow(item);
    })->SetFixedItemHeight(RowHeight);
    cbxRotateFiles->setUniformItemSizes(true);
    layout->addWidget(cbxRotateFiles, 1);
    auto *links = new QHBoxLayout;
    lnkSelectAll = new QLabel(QStringLiteral("<a href=\"all\">Select All</a>"), this);
    lnkDeselectAll = new QLabel(QStringLiteral("<a href=\"none\">Deselect All</a>"), this);
    links->addWidget(lnkSelectAll);
    links->addWidget(lnkDeselectAll);
    links->addStretch(1);
    layout->addLayout(links);
    chkNeverPrompt = new QCheckBox(QStringLiteral("Never prompt to auto-rotate photos"), this);
    // Stays hidden unless AutoRotateImages is asked to offer it.
    chkNeverPrompt->setVisible(false);
    layout->addWidget(chkNeverPrompt);
    auto *buttons = new QDialogButtonBox(this);
    btnOK = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    btnCancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    btnOK->setDefault(true);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(lnkSelectAll, &QLabel::linkActivated, this, [this] { CheckAll(true); });
    connect(lnkDeselectAll, &QLabel::linkActivated, this, [this] { CheckAll(false); });
    // Carries the user's click from the row into FEntries. The signal also comes for changes of
    // text or tool tip, so the mark is compared first and only a real change is taken over.
    connect(cbxRotateFiles, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        const int row = cbxRotateFiles->row(item);
        if (row < 0 || row >= static_cast<int>(FEntries.size()))
            return;
        const bool checked = item->checkState() == Qt::Checked;
        if (FEntries[static_cast<size_t>(row)].Checked != checked) {
            FEntries[static_cast<size_t>(row)].Checked = checked;
            UpdateRow(row);
        }
    });
    resize(520, 360);
}

void TdlgAutoRotate::SetEntries(const std::vector<TRotateFile> &entries)
{
    FEntries = entries;
    // Filling the rows must not look like clicks. UpdateRow sets a blocker of its own inside the
    // loop; when that one goes, the signals return to being blocked, not to being on, so this one
    // holds to the end.
    const QSignalBlocker block(cbxRotateFiles);
    cbxRotateFiles->clear();
    for (size_t i = 0; i < FEntries.size(); ++i) {
        // Created with the list as parent, the item is appended to it, which keeps row i on entry
        // i.
        auto *item = new QListWidgetItem(cbxRotateFiles);
        Qt::ItemFlags flags = Qt::ItemIsUserCheckable | Qt::ItemIsSelectable;
        // A row without this flag cannot be ticked by hand, though CheckAll still changes its
        // mark.
        if (FEntries[i].Enabled)
            flags |= Qt::ItemIsEnabled;
        item->setFlags(flags);
        UpdateRow(static_cast<int>(i));
    }
}

std::vector<TRotateFile> TdlgAutoRotate::Entries() const
{
    return FEntries;
}

// Sets the entries directly and lets UpdateRow show them; the itemChanged handler takes no part,
// as UpdateRow blocks the list's signals.
void TdlgAutoRotate::CheckAll(bool checked)
{
    // Disabled entries take the mark too; they are never processed all the same.
    for (size_t i = 0; i < FEntries.size(); ++i) {
        FEntries[i].Checked = checked;
        UpdateRow(static_cast<int>(i));
    }
}

void TdlgAutoRotate::UpdateRow(int row)
{
    QListWidgetItem *item = cbxRotateFiles->item(row);
    // The list returns null for a row it does not have; the test comes before FEntries is indexed
    // with the same number.
    if (!item)
        return;
    const TRotateFile &entry = FEntries[static_cast<size_t>(row)];
    const QSignalBlocker block(cbxRotateFiles);
    item->setCheckState(entry.Checked ? Qt::Checked : Qt::Unchecked);
    item->setText(QFileInfo(entry.FileName).fileName());
    item->setToolTip(RotateStatusText(entry));
}

void TdlgAutoRotate::DrawRow(const TOwnerDrawItem &item) const
{
    if (item.Index < 0 || item.Index >= static_cast<int>(FEntries.size()))
        return;
    const TRotateFile &entry = FEntries[static_cast<size_t>(item.Index)];
    // The status column is measured from the row's left edge, where the check box stands.
    const int column = cbxRotateFiles->viewport()->width() / 2;
    TListItemOptions options;
    options.GraphicState = entry.Enabled ? 1 : 2;
    options.SecondText = RotateStatusText(entry);
    // Subtracting the left edge turns a viewport position into an offset within item.Rect. In a
    // viewport 500 wide, column is 250; with the rectangle starting at 18 the offset is 250 + 20 -
    // 18 = 252, which puts the text at 270, to the right of the icon.
    options.SecondTextPos = column + StatusTextOffset - item.Rect.left();
    options.EllipsisMode = TEllipsisMode::End;
    DrawListItem(item.Control, item.Canvas, item.Rect, item.Text, options);
    const QImage icon = StatusIcon(entry);
    // Centred in the row: 18 high with an icon of 16 leaves one pixel above it.
    item.Canvas.drawImage(QPoint(column, item.Rect.top() + (item.Rect.height() - icon.height()) / 2), icon);
}

// The order of the tests decides: orientations 9 and 1 get their icon even in a disabled row, then
// an enabled but unticked row shows the cancel sign, and the turning sign is left for enabled,
// ticked rows with an angle other than 0.
QImage TdlgAutoRotate::StatusIcon(const TRotateFile &entry) const
{
    QStyle::StandardPixmap kind = QStyle::SP_MessageBoxWarning; // no tag, or one that is not a turn
    if (entry.Orientation == 9)
        kind = QStyle::SP_MessageBoxCritical;
    else if (entry.Orientation == 1)
        kind = QStyle::SP_DialogApplyButton;
    else if (entry.Enabled && !entry.Checked)
        kind = QStyle::SP_DialogCancelButton;
    else if (entry.Enabled && OrientationAngle(entry.Orientation) != 0)
        kind = QStyle::SP_BrowserReload;
    // At one device pixel per pixel: the row is laid out in those.
    return style()
        ->standardIcon(kind, nullptr, cbxRotateFiles)
        .pixmap(QSize(StatusIconSize, StatusIconSize), 1.0, entry.Enabled ? QIcon::Normal : QIcon::Disabled)
        .toImage();
}

void AutoRotateImages(QWidget *owner, QStringList &files, const TAutoRotateRequest &request,
                      TAutoRotateHooks hooks)
{
    TdlgAutoRotate dialog(owner);
    {
        // The inner block ends the hourglass before the dialog comes up.
        const auto hourglass = CreateImageHourglass();
        dialog.SetEntries(ReadRotateFiles(files, request.CheckDimensions));
    }
    const std::vector<TRotateFile> read = dialog.Entries();
    const bool needed = std::any_of(read.begin(), read.end(), [](const TRotateFile &e) {
        return OrientationNeedsTurning(e.Orientation);
    });
    // Leaving here keeps the "Never prompt" setting as it is, since the user was asked nothing.
    if (!needed && !request.AlwaysShow)
        return;
    dialog.chkNeverPrompt->setVisible(request.ShowNeverPrompt);
    const int result = dialog.exec();
    if (result == QDialog::Accepted) {
        // The hooks came in by value, so the defaults filled in here do not reach the caller's own
        // object.
        if (!hooks.ContinueAfterError)
            hooks.ContinueAfterError = [](const QString &file, const QString &) {
                return MessageDlg(
                           QStringLiteral("An error was encountered rotating the file, %1.  Do you want to "
                                          "continue?")
                               .arg(file),
                           TMsgDlgType::mtError, mbYes | mbNo) == mrYes;
            };
        // A photo whose read-only mark cannot be cleared is told in a box.
        if (!hooks.Questions)
            hooks.Questions = &MessageBoxHost();
        // Fetched again after exec: the copy taken before it lacks the user's ticks.
        std::vector<TRotateFile> entries = dialog.Entries();
        const auto hourglass = CreateImageHourglass();
        (void)RotateCheckedFiles(entries, files, request.Options, hooks);
    }
    if (request.ShowNeverPrompt && dialog.chkNeverPrompt->isChecked())
        AppSettings().AutoRotateCameraImages = false;
}

} // namespace vtl
