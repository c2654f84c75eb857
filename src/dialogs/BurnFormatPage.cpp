/*
 * Builds the wizard page on which the user picks an output format, and draws that page's list. The
 * constructor turns each entry of FormatListItems() into a list item carrying its text, format and
 * kind, and the delegate reads the kind back whenever a row is measured or painted. The item roles
 * are thus the only link between filling the list and drawing it. No signals are connected here,
 * and the information labels get no format facts yet.
 */
#include "dialogs/BurnFormatPage.h"

#include "dialogs/WizardPageControls.h"
#include "output/BurnWizardPages.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace vtl {

namespace {

// An item without this role, or with a value of a type that cannot convert, yields the enum's zero
// value instead of an error, so whatever fills the list has to store a TFormatListItemKind.
TFormatListItemKind ItemKind(const QModelIndex &index)
{
    return index.data(TBurnFormatPage::ItemKindRole).value<TFormatListItemKind>();
}

// The format list: headings in bold in the dark shadow colour, separators as an indented line, formats
// with their display names.
class TFormatListDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const TFormatListItemKind kind = ItemKind(index);
        // Formats leave before save(), as the base class paints them completely, selection
        // included.
        if (kind == TFormatListItemKind::Format) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // The view paints its rows with one painter, so the pen and bold font set below would
        // carry over to later rows without the matching restore().
        painter->save();
        // The base paint is skipped for headings and separators, so their selection background has
        // to be filled here, before the line or text goes on top.
        if (option.state & QStyle::State_Selected)
            painter->fillRect(option.rect, option.palette.highlight());
        const QColor shadow = option.palette.color(QPalette::Dark);
        if (kind == TFormatListItemKind::Separator) {
            painter->setPen(shadow);
            const int y = option.rect.center().y();
            // For a row with left 0 and width 200, right() is 199, so the line runs from x = 22 to
            // x = 195.
            painter->drawLine(option.rect.left() + 22, y, option.rect.right() - 4, y);
        } else {
            QFont bold = option.font;
            bold.setBold(true);
            painter->setFont(bold);
            painter->setPen(option.state & QStyle::State_Selected ? option.palette.highlightedText().color()
                                                                  : shadow);
            painter->drawText(option.rect.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter,
                              index.data(Qt::DisplayRole).toString());
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // A separator takes half the normal row height but at least 6 pixels: 20 becomes 10, while
        // 9 halves to 4 and is raised to 6.
        if (ItemKind(index) == TFormatListItemKind::Separator)
            size.setHeight(std::max(6, size.height() / 2));
        return size;
    }
};

} // namespace

TBurnFormatPage::TBurnFormatPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tab_1"));
    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(QStringLiteral("Select the format of your slideshow:"), this);
    heading->setObjectName(QStringLiteral("lblTab1"));

    cmbOutputFormat_ = new QListWidget(this);
    cmbOutputFormat_->setObjectName(QStringLiteral("cmbOutputFormat_"));
    // setItemDelegate() does not take ownership, so the list is made the delegate's parent and
    // deletes it.
    cmbOutputFormat_->setItemDelegate(new TFormatListDelegate(cmbOutputFormat_));
    for (const TFormatListItem &entry : FormatListItems()) {
        auto *item = new QListWidgetItem(entry.Text());
        // The enums are stored under their own types, because ItemKind() asks for exactly that
        // type back.
        item->setData(FormatRole, QVariant::fromValue(entry.Format));
        item->setData(ItemKindRole, QVariant::fromValue(entry.Kind));
        // The item is created without a parent; from here the list owns it. Rows keep the order of
        // FormatListItems().
        cmbOutputFormat_->addItem(item);
    }
    cmbOutputFormat_->setMinimumWidth(260);

    grpFormat = new QGroupBox(this);
    grpFormat->setObjectName(QStringLiteral("grpFormat"));
    auto *info = new QGridLayout(grpFormat);
    lblFormat = InfoLabel(grpFormat, QStringLiteral("lblFormat"));
    // font() returns a copy, so the bold version takes effect only once it is set on the label
    // again.
    QFont bold = lblFormat->font();
    bold.setBold(true);
    lblFormat->setFont(bold);
    lblNotes = InfoLabel(grpFormat, QStringLiteral("lblNotes"));
    lblquality = InfoLabel(grpFormat, QStringLiteral("lblquality"));
    lblplayercompatibility = InfoLabel(grpFormat, QStringLiteral("lblplayercompatibility"));
    lblPCcompatiblity = InfoLabel(grpFormat, QStringLiteral("lblPCcompatiblity"));
    lblusabledisks = InfoLabel(grpFormat, QStringLiteral("lblusabledisks"));
    info->addWidget(lblFormat, 0, 0, 1, 2);
    info->addWidget(lblNotes, 1, 0, 1, 2);
    const std::pair<const char *, QLabel *> rows[] = {{"Quality:", lblquality},
                                                      {"DVD Players:", lblplayercompatibility},
                                                      {"Computers:", lblPCcompatiblity},
                                                      {"Disks:", lblusabledisks}};
    // Rows 0 and 1 hold the spanning labels, so the four captions land in rows 2 to 5.
    int row = 2;
    for (const auto &[caption, label] : rows) {
        info->addWidget(new QLabel(QString::fromLatin1(caption), grpFormat), row, 0, Qt::AlignTop);
        info->addWidget(label, row++, 1);
    }
    // After the loop row is 6, an empty row that takes the spare height and keeps the facts
    // together at the top.
    info->setRowStretch(row, 1);
    info->setColumnStretch(1, 1);

    lblDisplayTime = InfoLabel(this, QStringLiteral("lblDisplayTime"));
    lblDisplaySize = InfoLabel(this, QStringLiteral("lblDisplaySize"));

    auto *middle = new QHBoxLayout;
    middle->addWidget(cmbOutputFormat_, 1);
    middle->addWidget(grpFormat, 1);

    btnHelp1 = WizardButton(this, QStringLiteral("btnHelp1"), QStringLiteral("Help"));
    btnPreview1 = WizardButton(this, QStringLiteral("btnPreview1"), QStringLiteral("Test..."));
    btnPrevious1 = WizardButton(this, QStringLiteral("btnPrevious1"), QStringLiteral("< Previous"));
    btnPrevious1->setEnabled(false);
    btnNext1 = WizardButton(this, QStringLiteral("btnNext1"), QStringLiteral("Next >"));
    btnNext1->setDefault(true);
    btnCancel1 = WizardButton(this, QStringLiteral("btnCancel1"), QStringLiteral("Cancel"));

    layout->addWidget(heading);
    // Only this row has a stretch factor, so extra window height goes to the list and the
    // information box.
    layout->addLayout(middle, 1);
    layout->addWidget(lblDisplayTime);
    layout->addWidget(lblDisplaySize);
    layout->addWidget(WizardButtonRow(this, {btnHelp1, btnPreview1}, {btnPrevious1, btnNext1, btnCancel1}));
}

} // namespace vtl
