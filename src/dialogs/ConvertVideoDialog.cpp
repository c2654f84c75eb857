/*
 * Runs one conversion job behind a modal dialog that shows the job's output line by line. Prepare
 * stores the file names, showing the dialog posts a start event, and customEvent starts the job.
 * The job's Finished signal closes the dialog, and ConvertVideoFile turns the result into a return
 * value and a cancel flag.
 */
#include "dialogs/ConvertVideoDialog.h"

#include "platform/Dialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vtl {

TdlgConvertVideo::TdlgConvertVideo(QWidget *owner)
    : QDialog(owner)
    , FJob(MessageBoxHost())
{
    setObjectName(QStringLiteral("dlgConvertVideo"));
    setWindowTitle(QStringLiteral("Convert Video"));
    setFixedSize(360, 190);
    lblHeading = new QLabel(QStringLiteral("Converting Video for Compatibility..."), this);
    QFont heading = lblHeading->font();
    heading.setBold(true);
    lblHeading->setFont(heading);
    lblProcessing = new QLabel(QStringLiteral("Process Log:"), this);
    memProcessLog = new QPlainTextEdit(this);
    memProcessLog->setReadOnly(true);
    memProcessLog->setFocusPolicy(Qt::NoFocus);
    memProcessLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memProcessLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblHeading);
    layout->addWidget(lblProcessing);
    layout->addWidget(memProcessLog, 1);
    layout->addLayout(buttons);

    connect(btnCancel, &QPushButton::clicked, this, &TdlgConvertVideo::btnCancelClick);
    connect(&FJob, &TConvertVideoJob::LineAdded, this,
            [this](const QString &line) { memProcessLog->appendPlainText(line); });
    // Takes back the busy cursor set in customEvent; the two calls must stay paired, as override
    // cursors are stacked.
    connect(&FJob, &TConvertVideoJob::Finished, this, [this](bool succeeded) {
        QApplication::restoreOverrideCursor();
        done(succeeded ? QDialog::Accepted : QDialog::Rejected);
    });
}

TdlgConvertVideo::~TdlgConvertVideo() = default;

void TdlgConvertVideo::Prepare(const QString &source, const QString &target, const QString &formatName)
{
    FSource = source;
    FTarget = target;
    FFormatName = formatName;
    memProcessLog->clear();
    memProcessLog->appendPlainText(QStringLiteral("Converting %1...").arg(QFileInfo(source).fileName()));
}

void TdlgConvertVideo::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (IsMP3OrWAVFile(FTarget)) {
        setWindowTitle(QStringLiteral("Convert Audio"));
        lblHeading->setText(QStringLiteral("Converting Audio for Compatibility"));
    }
    // Posting the event lets the show event finish first, so the job starts from the event loop.
    if (!FJob.IsRunning())
        QCoreApplication::postEvent(this, new QEvent(StartEvent));
}

void TdlgConvertVideo::customEvent(QEvent *event)
{
    if (event->type() != StartEvent) {
        QDialog::customEvent(event);
        return;
    }
    // Checked again because the state may have changed while the event waited, for example through
    // a second showing or an early close.
    if (FJob.IsRunning() || !isVisible())
        return;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    FJob.LogFile = GetConversionLogFile();
    FJob.Start(FSource, FTarget, FFormatName);
}

// "Cancel" and Escape stop a running conversion; the dialog closes when the tool has ended.
void TdlgConvertVideo::btnCancelClick()
{
    // While the job runs the dialog stays open until Finished arrives. The base class reject is
    // named explicitly because this class's own reject calls this method and would recurse without
    // end.
    FCancelled = true;
    if (FJob.IsRunning())
        FJob.Cancel();
    else
        QDialog::reject();
}

void TdlgConvertVideo::reject()
{
    btnCancelClick();
}

bool ConvertVideoFile(QWidget *owner, const QString &source, const QString &target, const QString &formatName,
                      bool *cancelled)
{
    TdlgConvertVideo dialog(owner);
    dialog.Prepare(source, target, formatName);
    const bool converted = dialog.exec() == QDialog::Accepted;
    // A cancel that comes too late does not count: if the conversion still succeeds, the flag is
    // false.
    if (cancelled)
        *cancelled = !converted && dialog.Cancelled();
    return converted;
}

} // namespace vtl
