/*
 * Lets the user choose how frames are timed to music and applies the choice. SyncFramesToMusic
 * checks its input, presets the dialog, runs it and passes the resulting Choice to
 * ApplySyncFrames. Inside the dialog, OK closes only when CheckSyncRange accepts the current
 * choice. The session is not re-timed until the dialog has been confirmed.
 */
#include "dialogs/SyncFramesToMusicDialog.h"

#include "dialogs/DialogButtons.h"
#include "dialogs/FrameComboBox.h"
#include "editor/MainSession.h"
#include "platform/Dialogs.h"
#include "utility/widgets/BitBtn.h"
#include "utility/widgets/MessageBoxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vtl {

TdlgSyncFramesToMusic::TdlgSyncFramesToMusic(QWidget *owner, TMainSession &session)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("dlgSyncFramesToMusic"));
    setWindowTitle(QStringLiteral("Synchronize Frames to Music"));
    // Both radio buttons have the dialog as parent, which makes them exclusive: checking one
    // clears the other.
    rdbAlignAll =
        new QRadioButton(QStringLiteral("Re-time entire slideshow to synchronize with my music"), this);
    rdbAlignAll->setObjectName(QStringLiteral("rdbAlignAll"));
    rdbAlignAll->setChecked(true);
    rdbAlignSelection = new QRadioButton(
        QStringLiteral("Re-time specified frames to finish with the selected music file"), this);
    rdbAlignSelection->setObjectName(QStringLiteral("rdbAlignSelection"));
    lblMusicFile = new QLabel(QStringLiteral("With Music File:"), this);
    edtMusicFile = new QLineEdit(this);
    edtMusicFile->setObjectName(QStringLiteral("edtMusicFile"));
    edtMusicFile->setReadOnly(true);
    lblAlign = new QLabel(QStringLiteral("Synchronize Frame:"), this);
    cmbFrame = new QComboBox(this);
    cmbFrame->setObjectName(QStringLiteral("cmbFrame"));
    chkFirstFrame = new QCheckBox(QStringLiteral("Don't change times prior to:"), this);
    chkFirstFrame->setObjectName(QStringLiteral("chkFirstFrame"));
    cmbFirstFrame = new QComboBox(this);
    cmbFirstFrame->setObjectName(QStringLiteral("cmbFirstFrame"));
    // Both lists show the frames as the other frame lists do, with their marks, at the current frame.
    const int current = std::max(0, session.GetCurrentFrameIndex());
    FillFrameComboBox(session, *cmbFrame, current);
    FillFrameComboBox(session, *cmbFirstFrame, current);
    auto *grid = new QGridLayout;
    grid->addWidget(lblMusicFile, 0, 0);
    grid->addWidget(edtMusicFile, 0, 1);
    grid->addWidget(lblAlign, 1, 0);
    grid->addWidget(cmbFrame, 1, 1);
    grid->addWidget(chkFirstFrame, 2, 0);
    grid->addWidget(cmbFirstFrame, 2, 1);
    TsitBitBtn *ok = nullptr;
    TsitBitBtn *cancel = nullptr;
    QHBoxLayout *buttons = CreateOKCancelRow(this, ok, cancel);
    // OK carries no result of its own, so the handler below decides whether to close. An empty
    // text from CheckSyncRange means the range is accepted; otherwise the text is shown and the
    // dialog stays open for a correction.
    ok->SetModalResult(mrNone);
    connect(ok, &QPushButton::clicked, this, [this] {
        const QString refusal = CheckSyncRange(Choice());
        if (!refusal.isEmpty()) {
            MessageDlg(refusal, TMsgDlgType::mtInformation, mbOK);
            return;
        }
        done(mrOk);
    });
    // The clicked signal comes from the user and not from setChecked. Code that checks a button
    // must therefore call rdbAlignAllClick itself, as the end of this constructor and
    // SyncFramesToMusic do.
    for (QAbstractButton *b :
         std::initializer_list<QAbstractButton *>{rdbAlignAll, rdbAlignSelection, chkFirstFrame})
        connect(b, &QAbstractButton::clicked, this, [this] { rdbAlignAllClick(); });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(rdbAlignAll);
    layout->addWidget(rdbAlignSelection);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    rdbAlignAllClick();
}

void TdlgSyncFramesToMusic::rdbAlignAllClick()
{
    const bool selection = rdbAlignSelection->isChecked();
    for (QWidget *w :
         std::initializer_list<QWidget *>{lblMusicFile, edtMusicFile, lblAlign, cmbFrame, chkFirstFrame})
        w->setEnabled(selection);
    // The first-frame list needs both the selection mode and its own check box, so a box left
    // ticked does not enable it in the whole-show mode.
    cmbFirstFrame->setEnabled(selection && chkFirstFrame->isChecked());
}

TSyncFramesChoice TdlgSyncFramesToMusic::Choice() const
{
    TSyncFramesChoice choice;
    choice.AlignAll = rdbAlignAll->isChecked();
    choice.LastFrame = cmbFrame->currentIndex();
    // A tick left in the disabled box is ignored, so KeepEarlier is false whenever the whole
    // slideshow is re-timed.
    choice.KeepEarlier = chkFirstFrame->isEnabled() && chkFirstFrame->isChecked();
    choice.FirstFrame = cmbFirstFrame->currentIndex();
    return choice;
}

void TdlgSyncFramesToMusic::done(int result)
{
    // QDialog's accept and reject both end in done, so the mode is remembered after Cancel too.
    // When the selection mode was disabled, the whole-show mode was forced and not chosen, and
    // storing it would overwrite the user's earlier preference.
    if (rdbAlignSelection->isEnabled())
        RememberAlignChoice(!rdbAlignSelection->isChecked());
    QDialog::done(result);
}

bool SyncFramesToMusic(QWidget *owner, TMainSession &session, const QString &file, float selectedEnd,
                       float total)
{
    if (total < 0)
        return false;
    // An empty project is refused before the dialog is built, so the frame lists are not offered
    // without frames.
    if (session.GetFrameCount() == 0) {
        MessageDlg(NoFramesText, TMsgDlgType::mtError, mbOK);
        return false;
    }
    TdlgSyncFramesToMusic dialog(owner, session);
    dialog.edtMusicFile->setText(QFileInfo(file).fileName());
    // The range mode needs an end time above 0 to finish at. With 0 or less the whole-show mode is
    // checked and the other button disabled, which also tells done not to remember the mode.
    if (selectedEnd > 0) {
        (AlignAllFramesByDefault() ? dialog.rdbAlignAll : dialog.rdbAlignSelection)->setChecked(true);
    } else {
        dialog.rdbAlignAll->setChecked(true);
        dialog.rdbAlignSelection->setEnabled(false);
    }
    // The constructor set the enabled states for its own default; they must be worked out again
    // for the mode chosen here.
    dialog.rdbAlignAllClick();
    if (dialog.exec() != mrOk)
        return false;
    ApplySyncFrames(session, dialog.Choice(), selectedEnd, total);
    return true;
}

} // namespace vtl
