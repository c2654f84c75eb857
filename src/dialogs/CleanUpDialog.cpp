/*
 * Asks which kinds of leftover files to remove and then removes them. The dialog fills its boxes
 * from the stored choices and writes them back on closing, while RunCleanUp shows it and does the
 * work only after OK.
 */
#include "dialogs/CleanUpDialog.h"

#include "dialogs/DialogButtons.h"

#include "editor/DetailsColumns.h"
#include "platform/Dialogs.h"
#include "utility/widgets/BitBtn.h"
#include "utility/widgets/MessageBoxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vtl {

TdlgCleanUp::TdlgCleanUp(QWidget *owner)
    : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Clean Up"));
    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(
        QStringLiteral("Reclaim hard disk space by removing files that DVD Vantelo no longer requires:"),
        this);
    heading->setWordWrap(true);
    layout->addWidget(heading);
    chkThumbsAndPreviews = new QCheckBox(QStringLiteral("Delete thumbnails and preview files"), this);
    chkTempFiles = new QCheckBox(QStringLiteral("Delete temporary files"), this);
    chkVideoFiles = new QCheckBox(QStringLiteral("Delete videos created for multiple slideshow disks"), this);
    for (QCheckBox *check : {chkThumbsAndPreviews, chkTempFiles, chkVideoFiles})
        layout->addWidget(check);
    layout->addLayout(CreateOKCancelRow(this, btnOK, btnCancel));
    const TCleanUpChoices choices = ReadCleanUpChoices();
    chkThumbsAndPreviews->setChecked(choices.Thumbnails);
    chkTempFiles->setChecked(choices.TempFiles);
    chkVideoFiles->setChecked(choices.Videos);
}

TCleanUpChoices TdlgCleanUp::Choices() const
{
    // The values are matched to the members by position: thumbnails, temporary files, videos.
    // Reordering either side would delete the wrong kind of files.
    return {chkThumbsAndPreviews->isChecked(), chkTempFiles->isChecked(), chkVideoFiles->isChecked()};
}

// Both accept and reject of QDialog end here, so one override stores the ticks however the dialog
// is closed.
void TdlgCleanUp::done(int result)
{
    WriteCleanUpChoices(Choices());
    QDialog::done(result);
}

bool RunCleanUp(QWidget *owner, const TCleanUpTargets &targets)
{
    TdlgCleanUp dialog(owner);
    if (dialog.exec() != mrOk)
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool done = PerformCleanUp(dialog.Choices(), targets);
    QApplication::restoreOverrideCursor();
    // False can thus also come from PerformCleanUp itself, not just from a cancelled dialog.
    return done;
}

} // namespace vtl
