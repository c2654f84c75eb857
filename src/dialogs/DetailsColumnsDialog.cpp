#include "dialogs/DetailsColumnsDialog.h"

#include "dialogs/DialogButtons.h"
#include "editor/DetailsColumns.h"
#include "platform/Dialogs.h"
#include "utility/widgets/BitBtn.h"
#include "utility/widgets/MessageBoxes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace vtl {

namespace {

// The entry of a row is kept beside its shown text, and its width beside that.
constexpr int EntryRole = Qt::UserRole;
constexpr int WidthRole = Qt::UserRole + 1;
// Where the widths' column begins in a row.
constexpr int WidthColumnX = 198;

// A row: its check box and caption as usual, and the column's width as a second text in a column of
// its own.
class TColumnRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        const QVariant width = index.data(WidthRole);
        if (!width.isValid())
            return;
        const QRect area = option.rect.adjusted(WidthColumnX, 0, 0, 0);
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
    cbxColumns->setMinimumWidth(WidthColumnX +
                                cbxColumns->fontMetrics().horizontalAdvance(QStringLiteral("0000")) +
                                2 * cbxColumns->frameWidth() + 24);
    row->addWidget(cbxColumns);
    auto *side = new QVBoxLayout;
    btnSoundUp = new QPushButton(QStringLiteral("Move Up"), this);
    btnSoundDown = new QPushButton(QStringLiteral("Move Down"), this);
    spnWidth = new QSpinBox(this);
    spnWidth->setObjectName(QStringLiteral("spnWidth"));
    spnWidth->setRange(10, 500);
    side->addWidget(btnSoundUp);
    side->addWidget(btnSoundDown);
    side->addWidget(new QLabel(QStringLiteral("Width:"), this));
    side->addWidget(spnWidth);
    side->addStretch();
    row->addLayout(side);
    main->addLayout(row);
    main->addWidget(
        new QLabel(QStringLiteral("Select \"View > Full Details\" on the menu to display columns"), this));
    main->addLayout(CreateOKCancelRow(this, btnOK, btnCancel, {.OKResult = mrNone}));

    for (const TDetailsColumnRow &column : DetailsColumnRows(layout)) {
        auto *item = new QListWidgetItem(cbxColumns);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(column.Checked ? Qt::Checked : Qt::Unchecked);
        ShowItem(cbxColumns->count() - 1, column.Entry);
    }
    connect(btnOK, &QPushButton::clicked, this, &TdlgFullDetailsColumns::btnOKClick);
    connect(btnSoundUp, &QPushButton::clicked, this, [this] { MoveSelected(-1); });
    connect(btnSoundDown, &QPushButton::clicked, this, [this] { MoveSelected(1); });
    connect(cbxColumns, &QListWidget::currentRowChanged, this, [this](int current) {
        UpdateButtons();
        TDetailsColumnEntry column;
        if (current >= 0 &&
            ParseDetailsColumn(cbxColumns->item(current)->data(EntryRole).toString(), column)) {
            const QSignalBlocker block(spnWidth);
            spnWidth->setValue(column.Width);
        }
    });
    connect(spnWidth, &QSpinBox::valueChanged, this, [this](int width) {
        const int current = cbxColumns->currentRow();
        TDetailsColumnEntry column;
        if (current >= 0 && ParseDetailsColumn(cbxColumns->item(current)->data(EntryRole).toString(), column))
            ShowItem(current, FormatDetailsColumn(column.Id, width));
    });
    UpdateButtons();
}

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
    spnWidth->setEnabled(selected);
}

void TdlgFullDetailsColumns::MoveSelected(int by)
{
    const int from = cbxColumns->currentRow();
    if (from < 0)
        return;
    // A single item wraps around at the ends.
    const int to = (from + by + cbxColumns->count()) % cbxColumns->count();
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
    if (dialog.exec() != mrOk)
        return false;
    layout = dialog.Layout();
    return true;
}

} // namespace vtl
