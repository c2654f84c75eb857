/*
 * Lists the files a project cannot find and lets the user point to a new folder or drop them from
 * the project. FMissing does the work on the session; the dialog shows its result and passes the
 * rows back to it. Each row carries the checker's own text beside the path shown, and that text is
 * what goes back for removal or relocation. After either action the project is checked again and
 * the list rebuilt, and the dialog closes itself if nothing is left. Changes take effect at once,
 * so the caller learns of them from a flag and not from how the dialog was closed.
 */
#include "dialogs/MissingFilesDialog.h"

#include "model/Globals.h"
#include "model/ProjectTypes.h"
#include "platform/Dialogs.h"
#include "utility/SystemRoutine.h"
#include "utility/widgets/DialogUtils.h"
#include "utility/widgets/ListRoutine.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>

namespace vtl {

namespace {

constexpr int MissingFileRowHeight = 18;

// A row: the missing file's full path after the mark of its kind (music, video or picture).
void DrawMissingFileRow(const TOwnerDrawItem &row)
{
    auto *list = static_cast<QListWidget *>(row.Control);
    const QListWidgetItem *entry = list->item(row.Index);
    if (!entry)
        return;
    // The kind of file is not in the visible path, so it is parsed again from the full text that
    // CheckProjectFiles stored under UserRole.
    const TMissingFileItem item = ParseMissingFileItem(entry->data(Qt::UserRole).toString());
    // The music mark is tested first, so a music entry gets the volume icon whatever its file
    // type; the video test sees only the other entries.
    const QStyle::StandardPixmap mark = item.Music                        ? QStyle::SP_MediaVolume
                                        : IsSupportedVideoFile(item.File) ? QStyle::SP_MediaPlay
                                                                          : QStyle::SP_FileIcon;
    const int size = list->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, list);
    TListItemOptions options;
    options.Bitmap = list->style()->standardIcon(mark, nullptr, list).pixmap(size, size).toImage();
    DrawListItem(list, row.Canvas, row.Rect, item.File, options);
}

} // namespace

TdlgMissingFiles::TdlgMissingFiles(TMainSession &session, QWidget *owner)
    : QDialog(owner)
    , FMissing(session)
{
    setObjectName(QStringLiteral("dlgMissingFiles"));
    setWindowTitle(QStringLiteral("Missing Project Files"));
    auto *layout = new QGridLayout(this);
    const auto label = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setWordWrap(true);
        return l;
    };
    lblHeading1 = label("lblHeading1");
    QFont bold = lblHeading1->font();
    bold.setBold(true);
    lblHeading1->setFont(bold);
    lblHeading2 = label("lblHeading2");
    lblHeading3 = label("lblHeading3");
    layout->addWidget(lblHeading1, 0, 0, 1, 4);
    layout->addWidget(lblHeading2, 1, 0, 1, 4);
    layout->addWidget(lblHeading3, 2, 0, 1, 4);
    lbxMissingFiles = new QListWidget(this);
    lbxMissingFiles->setObjectName(QStringLiteral("lbxMissingFiles"));
    lbxMissingFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lbxMissingFiles->setMinimumSize(480, 200);
    SetOwnerDraw(*lbxMissingFiles, DrawMissingFileRow)
        ->SetFixedItemHeight(ScaleToScreenDPI(MissingFileRowHeight));
    lbxMissingFiles->setUniformItemSizes(true);
    layout->addWidget(lbxMissingFiles, 3, 0, 1, 4);
    btnRefresh = new QPushButton(QStringLiteral("Refresh"), this);
    btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
    btnRefresh->setFlat(true);
    btnRefresh->setToolTip(QStringLiteral("Refresh the missing files list"));
    lnkSelectAll = label("lnkSelectAll");
    lnkSelectAll->setText(QStringLiteral("<a href=\"#\">Select All</a>"));
    lnkUnselectAll = label("lnkUnselectAll");
    lnkUnselectAll->setText(QStringLiteral("<a href=\"#\">Deselect All</a>"));
    chkAlwaysShowMissingFilesDlg = new QCheckBox(QStringLiteral("Always show for missing files"), this);
    chkAlwaysShowMissingFilesDlg->setObjectName(QStringLiteral("chkAlwaysShowMissingFilesDlg"));
    auto *links = new QHBoxLayout;
    links->addWidget(btnRefresh);
    links->addWidget(lnkSelectAll);
    links->addWidget(lnkUnselectAll);
    links->addStretch();
    links->addWidget(chkAlwaysShowMissingFilesDlg);
    layout->addLayout(links, 4, 0, 1, 4);
    btnRelocate = new QPushButton(QStringLiteral("Specify New Location..."), this);
    btnRelocate->setObjectName(QStringLiteral("btnRelocate"));
    btnRemove = new QPushButton(QStringLiteral("Remove"), this);
    btnRemove->setObjectName(QStringLiteral("btnRemove"));
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnRelocate);
    buttons->addWidget(btnRemove);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    layout->addLayout(buttons, 5, 0, 1, 4);

    BrowseForFolder = [] {
        QString folder;
        // The vtl:: prefix is needed: the plain name would find the member of the same name that
        // is being assigned here. The folder starts empty and stays so unless the chooser fills
        // it, which btnRelocateClick reads as cancelled.
        vtl::BrowseForFolder(QStringLiteral("Specify the New Location of the Photo"), QString(), QString(),
                             folder, true);
        return folder;
    };
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnRefresh, &QPushButton::clicked, this, [this] { CheckProjectFiles(false); });
    connect(lnkSelectAll, &QLabel::linkActivated, this, [this] { lbxMissingFiles->selectAll(); });
    connect(lnkUnselectAll, &QLabel::linkActivated, this, [this] { lbxMissingFiles->clearSelection(); });
    connect(btnRemove, &QPushButton::clicked, this, &TdlgMissingFiles::btnRemoveClick);
    connect(btnRelocate, &QPushButton::clicked, this, &TdlgMissingFiles::btnRelocateClick);
}

void TdlgMissingFiles::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous event comes from the window system, for instance when a minimised window is
    // restored. Without this return, it would run the check again, lose the selection and set the
    // check box back to the saved setting.
    if (event->spontaneous())
        return;
    // With false the dialog stays open even when nothing is missing, so the user can read the
    // headings.
    CheckProjectFiles(false);
    chkAlwaysShowMissingFilesDlg->setChecked(AppSettings().AlwaysShowMissingFilesDlg);
}

void TdlgMissingFiles::done(int result)
{
    // Close, Escape, the window's close button and the automatic accept all end in done, so the
    // check box is saved on each of these ways out.
    AppSettings().AlwaysShowMissingFilesDlg = chkAlwaysShowMissingFilesDlg->isChecked();
    QDialog::done(result);
}

// Rebuilds the headings and rows from a new check of the project, which also drops the selection.
// With closeWhenComplete set, an empty result closes the dialog; the callers pass true after a
// change and false for showing and refreshing.
void TdlgMissingFiles::CheckProjectFiles(bool closeWhenComplete)
{
    // Override cursors are stacked, so each set needs its restore. A return added between the two
    // would leave the wait cursor on the whole application.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    lblHeading1->setText(QStringLiteral("Checking Project Files..."));
    lblHeading2->clear();
    lblHeading3->clear();
    lbxMissingFiles->clear();
    const TMissingFilesCheck check = FMissing.CheckProjectFiles();
    for (const QString &text : check.Items) {
        const TMissingFileItem item = ParseMissingFileItem(text);
        auto *entry = new QListWidgetItem(item.File, lbxMissingFiles);
        // Keeps the unparsed text, since the row's visible text holds the path alone.
        entry->setData(Qt::UserRole, text);
    }
    // With no rows left both buttons are off, so a click cannot start either action on an empty
    // list.
    btnRelocate->setEnabled(!check.Items.isEmpty());
    btnRemove->setEnabled(!check.Items.isEmpty());
    lblHeading1->setText(check.Heading1);
    lblHeading2->setText(check.Heading2);
    lblHeading3->setText(check.Heading3);
    QApplication::restoreOverrideCursor();
    if (check.Items.isEmpty() && closeWhenComplete)
        accept();
}

// Returns the stored texts in list order, in the form FMissing handed them out, not the paths
// shown.
QStringList TdlgMissingFiles::Items(bool selectedOnly) const
{
    QStringList items;
    for (int i = 0; i < lbxMissingFiles->count(); ++i) {
        const QListWidgetItem *item = lbxMissingFiles->item(i);
        if (!selectedOnly || item->isSelected())
            items << item->data(Qt::UserRole).toString();
    }
    return items;
}

void TdlgMissingFiles::btnRemoveClick()
{
    // With no selection the question stands for the whole list, and Yes selects all rows so that
    // Items(true) below returns them. Of five rows with two selected, two are passed on without a
    // question; with none selected, all five after Yes, and any other answer changes nothing.
    if (lbxMissingFiles->selectedItems().isEmpty()) {
        if (MessageDlg(RemoveMissingQuestion, TMsgDlgType::mtInformation, mbYes | mbNo) != mrYes)
            return;
        lbxMissingFiles->selectAll();
    }
    (void)FMissing.Remove(Items(true));
    FChanged = true;
    CheckProjectFiles(true);
}

void TdlgMissingFiles::btnRelocateClick()
{
    // Calling an empty std::function would throw, so a missing chooser is treated like a cancelled
    // one.
    const QString folder = BrowseForFolder ? BrowseForFolder() : QString();
    if (folder.isEmpty())
        return;
    // The whole list is tried, whatever is selected, because one folder may hold many of the
    // files. The change flag is set only if at least one file was relocated; files still missing
    // show up again in the check below.
    if (FMissing.Relocate(Items(false), folder) > 0)
        FChanged = true;
    CheckProjectFiles(true);
}

bool ShowMissingFilesDialog(TMainSession &session, QWidget *owner)
{
    // The result of exec is dropped on purpose: leaving with Escape does not undo a removal or
    // relocation already made, so Changed is what counts.
    TdlgMissingFiles dialog(session, owner);
    (void)dialog.exec();
    return dialog.Changed();
}

} // namespace vtl
