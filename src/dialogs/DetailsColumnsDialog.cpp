/*
 * Shows the columns as a checkable list that the user reorders and whose widths are edited in
 * place, then returns the checked ones as strings. Each item carries its encoded entry under
 * EntryRole, and Layout() reads only that and the check mark; caption and shown width are derived
 * from it by ShowItem(). One spin box serves all rows: EditWidth() lays it over a row and notes
 * the row in FWidthRow, and EndWidthEdit() writes the value back and clears the note.
 */
#include "dialogs/DetailsColumnsDialog.h"

#include "dialogs/DialogButtons.h"
#include "editor/DetailsColumns.h"
#include "platform/Dialogs.h"
#include "utility/widgets/BitBtn.h"
#include "utility/widgets/MessageBoxes.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <utility>

namespace vtl {

namespace {

// The entry of a row is kept beside its shown text, and its width beside that.
constexpr int EntryRole = Qt::UserRole;
constexpr int WidthRole = Qt::UserRole + 1;
// Where the widths' column begins in a row, and where the width box stands right of the list's left.
constexpr int WidthColumnX = 198;
constexpr int WidthBoxX = 212;

// A row: its check box and caption as usual, and the column's width as a second text in a column of
// its own.
class TColumnRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The base class paints first, because its selection background would otherwise cover the
    // width text.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        const QVariant width = index.data(WidthRole);
        // ShowItem() stores an invalid variant for an entry it could not parse, and such a row
        // shows no width.
        if (!width.isValid())
            return;
        const QRect area = option.rect.adjusted(WidthColumnX, 0, 0, 0);
        // The view uses the same painter for its other rows, so the font and pen set here must not
        // outlast this one.
        painter->save();
        painter->setFont(option.font);
        painter->setPen(option.palette.color(
            option.state.testFlag(QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter, width.toString());
        painter->restore();
    }
};

} // namespace

TdlgFullDetailsColumns::TdlgFullDetailsColumns(const QStringList &layout, QWidget *owner)
    : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Select Columns"));
    auto *main = new QVBoxLayout(this);
    main->addWidget(new QLabel(QStringLiteral("Columns in Full Details View"), this));
    main->addWidget(new QLabel(QStringLiteral("Specify the visible columns and widths:"), this));
    auto *row = new QHBoxLayout;
    cbxColumns = new QListWidget(this);
    cbxColumns->setObjectName(QStringLiteral("cbxColumns"));
    cbxColumns->setItemDelegate(new TColumnRowDelegate(cbxColumns));
    // Leaves room for the widths' column, four digits, the frame on both sides and 24 pixels more.
    cbxColumns->setMinimumWidth(WidthColumnX +
                                cbxColumns->fontMetrics().horizontalAdvance(QStringLiteral("0000")) +
                                2 * cbxColumns->frameWidth() + 24);
    row->addWidget(cbxColumns);
    auto *side = new QVBoxLayout;
    btnSoundUp = new QPushButton(QStringLiteral("Move Up"), this);
    btnSoundDown = new QPushButton(QStringLiteral("Move Down"), this);
    side->addWidget(btnSoundUp);
    side->addWidget(btnSoundDown);
    side->addStretch();
    row->addLayout(side);
    main->addLayout(row);
    main->addWidget(
        new QLabel(QStringLiteral("Select \"View > Full Details\" on the menu to display columns"), this));
    // With mrNone the OK button does not close the dialog by itself, so btnOKClick() can refuse an
    // empty selection.
    main->addLayout(CreateOKCancelRow(this, btnOK, btnCancel, {.OKResult = mrNone}));
    // The width box shows over a row only while its width is edited.
    spnWidth = new QSpinBox(this);
    spnWidth->setObjectName(QStringLiteral("spnWidth"));
    spnWidth->setRange(10, 500);
    spnWidth->hide();
    spnWidth->installEventFilter(this);
    // A scroll area gets its mouse presses on the viewport, so the filter goes there and not on
    // the list itself.
    cbxColumns->viewport()->installEventFilter(this);

    // An item built with the list as its parent is appended at once, which makes count() - 1 its
    // row.
    for (const TDetailsColumnRow &column : DetailsColumnRows(layout)) {
        auto *item = new QListWidgetItem(cbxColumns);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(column.Checked ? Qt::Checked : Qt::Unchecked);
        ShowItem(cbxColumns->count() - 1, column.Entry);
    }
    connect(btnOK, &QPushButton::clicked, this, &TdlgFullDetailsColumns::btnOKClick);
    connect(btnSoundUp, &QPushButton::clicked, this, [this] { MoveSelected(-1); });
    connect(btnSoundDown, &QPushButton::clicked, this, [this] { MoveSelected(1); });
    connect(cbxColumns, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    // The signal above comes only when the current row changes, so the buttons' first state is set
    // by hand.
    UpdateButtons();
}

// Rewrites all that a row shows from its entry; changes go through here so that caption, width and
// entry agree. An entry that does not parse is kept and shown as raw text, and so still reaches
// Layout().
void TdlgFullDetailsColumns::ShowItem(int row, const QString &entry)
{
    QListWidgetItem *item = cbxColumns->item(row);
    TDetailsColumnEntry column;
    const bool ok = ParseDetailsColumn(entry, column);
    item->setData(EntryRole, entry);
    item->setText(ok ? GetDetailsColumnCaption(column.Id) : entry);
    item->setData(WidthRole, ok ? QVariant(column.Width) : QVariant());
}

void TdlgFullDetailsColumns::UpdateButtons()
{
    const bool selected = cbxColumns->currentRow() >= 0;
    btnSoundUp->setEnabled(selected);
    btnSoundDown->setEnabled(selected);
}

bool TdlgFullDetailsColumns::EditWidth(int row)
{
    QListWidgetItem *item = cbxColumns->item(row);
    TDetailsColumnEntry column;
    if (!item || !ParseDetailsColumn(item->data(EntryRole).toString(), column))
        return false;
    // A row number here marks an edit as running; EndWidthEdit() does nothing while it is -1.
    FWidthRow = row;
    // Right of the widths' column, centred on the row.
    const QRect rowRect = cbxColumns->visualItemRect(item);
    // The item's rectangle is in viewport coordinates, but the spin box is a child of the dialog,
    // so the centre is mapped before the box is placed.
    const QPoint rowCentre = cbxColumns->viewport()->mapTo(this, rowRect.center());
    spnWidth->adjustSize();
    spnWidth->move(cbxColumns->geometry().left() + WidthBoxX, rowCentre.y() - spnWidth->height() / 2 + 2);
    spnWidth->setValue(column.Width);
    spnWidth->show();
    spnWidth->raise();
    spnWidth->setFocus();
    spnWidth->selectAll();
    return true;
}

void TdlgFullDetailsColumns::EndWidthEdit(bool keep)
{
    // The row is cleared before anything else because hiding the focused box raises FocusOut,
    // which calls this method again with keep set. After Escape that second call would store the
    // very width the user dropped; with the row at -1 it returns at once.
    const int row = std::exchange(FWidthRow, -1);
    if (row < 0)
        return;
    if (keep) {
        // Takes over digits that were typed but not yet turned into the box's value.
        spnWidth->interpretText();
        TDetailsColumnEntry column;
        if (QListWidgetItem *item = cbxColumns->item(row);
            item && ParseDetailsColumn(item->data(EntryRole).toString(), column))
            ShowItem(row, FormatDetailsColumn(column.Id, spnWidth->value()));
    }
    spnWidth->hide();
    cbxColumns->viewport()->update();
}

bool TdlgFullDetailsColumns::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cbxColumns->viewport() && event->type() == QEvent::MouseButtonPress) {
        const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
        const QModelIndex index = cbxColumns->indexAt(at);
        // Presses further left go on to the list, where they tick the check box or select the row.
        if (index.isValid() && at.x() > WidthColumnX) {
            // Closes an edit still open on another row first, since EditWidth() overwrites
            // FWidthRow and that row's new width would be lost.
            EndWidthEdit(true);
            cbxColumns->setCurrentRow(index.row());
            // A row without a width opens no box, and its press is passed on like any other.
            return EditWidth(index.row()) || QDialog::eventFilter(watched, event);
        }
    } else if (watched == spnWidth) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Enter and Escape end the edit of the width, not the dialog.
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
                EndWidthEdit(key != Qt::Key_Escape);
                cbxColumns->setFocus();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Leaving the box by a click elsewhere keeps the width, as Enter does.
            EndWidthEdit(true);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TdlgFullDetailsColumns::MoveSelected(int by)
{
    const int from = cbxColumns->currentRow();
    if (from < 0)
        return;
    // A single item wraps around at the ends.
    const int to = (from + by + cbxColumns->count()) % cbxColumns->count();
    // With five rows, moving row 0 by -1 gives (0 - 1 + 5) % 5 = 4, and moving row 4 by 1 gives 10
    // % 5 = 0. The added count keeps the sum from going negative. The same item is put back, so
    // its entry and check mark move with it.
    QListWidgetItem *item = cbxColumns->takeItem(from);
    cbxColumns->insertItem(to, item);
    cbxColumns->setCurrentRow(to);
}

QStringList TdlgFullDetailsColumns::Layout() const
{
    QList<TDetailsColumnRow> rows;
    for (int i = 0; i < cbxColumns->count(); ++i)
        rows.push_back({cbxColumns->item(i)->data(EntryRole).toString(),
                        cbxColumns->item(i)->checkState() == Qt::Checked});
    return CheckedDetailsColumns(rows);
}

void TdlgFullDetailsColumns::btnOKClick()
{
    if (Layout().isEmpty()) {
        MessageDlg(QStringLiteral("You have not selected any columns to display"), TMsgDlgType::mtInformation,
                   mbOK);
        return;
    }
    accept();
}

bool SelectDetailsColumns(QWidget *owner, QStringList &layout)
{
    TdlgFullDetailsColumns dialog(layout, owner);
    // btnOKClick() ends in accept(), so this test relies on mrOk being equal to QDialog::Accepted.
    if (dialog.exec() != mrOk)
        return false;
    layout = dialog.Layout();
    return true;
}

} // namespace vtl
