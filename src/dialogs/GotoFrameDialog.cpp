/*
 * Lets the user pick a frame from the frame list or by searching for text, and hands back its
 * index. Two radio buttons choose the way, and the combo box of the other way is greyed. The
 * constructor loads the search history and the way used last; OK writes both back once it has a
 * result. In find mode the dialog closes only after a hit, so SelectGotoFrame can read the index
 * from FResult as soon as the run is accepted.
 */
#include "dialogs/GotoFrameDialog.h"

#include "dialogs/FrameComboBox.h"
#include "editor/FrameOrderSettings.h"
#include "editor/MainSession.h"
#include "platform/Dialogs.h"
#include "utility/StringListUtils.h"
#include "utility/widgets/MessageBoxes.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QPushButton>
#include <QRadioButton>

namespace vtl {

TdlgFrameGoto::TdlgFrameGoto(TMainSession &session, int current, QWidget *parent)
    : QDialog(parent)
    , FSession(session)
{
    setObjectName(QStringLiteral("dlgFrameGoto"));
    setWindowTitle(QStringLiteral("Go to Frame"));
    auto *layout = new QGridLayout(this);
    rdbGotoFrame = new QRadioButton(QStringLiteral("Go to frame:"), this);
    rdbFindFrame = new QRadioButton(QStringLiteral("Find frame:"), this);
    cmbGotoFrame = new QComboBox(this);
    cmbGotoFrame->setObjectName(QStringLiteral("cmbGotoFrame"));
    cmbGotoFrame->setMinimumWidth(280);
    FillFrameComboBox(session, *cmbGotoFrame, current);
    cmbFindFrame = new QComboBox(this);
    cmbFindFrame->setObjectName(QStringLiteral("cmbFindFrame"));
    cmbFindFrame->setEditable(true);
    cmbFindFrame->setInsertPolicy(QComboBox::NoInsert);
    cmbFindFrame->setToolTip(QStringLiteral("Specify a filename or caption to search"));
    FHistoryFolder = FindHistoryFolder(session.Folders().GetFolder(TFolderKind::AppData));
    cmbFindFrame->addItems(LoadFindHistory(FHistoryFolder));
    // Filling an empty combo box selects its first entry, so the edit line is cleared here and the
    // search starts blank with the history one click away.
    cmbFindFrame->setCurrentText(QString());
    layout->addWidget(rdbGotoFrame, 0, 0);
    layout->addWidget(cmbGotoFrame, 0, 1);
    layout->addWidget(rdbFindFrame, 1, 0);
    layout->addWidget(cmbFindFrame, 1, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons, 2, 0, 1, 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &TdlgFrameGoto::btnOKClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    const auto modeChanged = [this] {
        cmbGotoFrame->setEnabled(rdbGotoFrame->isChecked());
        cmbFindFrame->setEnabled(rdbFindFrame->isChecked());
    };
    connect(rdbGotoFrame, &QRadioButton::toggled, this, modeChanged);
    (LoadFindInGoto() ? rdbFindFrame : rdbGotoFrame)->setChecked(true);
    // The toggled signal of rdbGotoFrame does not fire when rdbFindFrame is the first one checked,
    // as rdbGotoFrame was unchecked already. This direct call sets the enabled states in that
    // case.
    modeChanged();
}

void TdlgFrameGoto::btnOKClick()
{
    const bool find = rdbFindFrame->isChecked();
    if (find) {
        const QString text = cmbFindFrame->currentText();
        if (text.isEmpty()) {
            MessageDlg(NoSearchText, TMsgDlgType::mtInformation, mbOK);
            return;
        }
        const int found = FSession.FindFrameByText(text);
        // Both ends are checked, so FResult takes nothing but an index that exists in the session.
        if (found < 0 || found >= FSession.GetFrameCount()) {
            MessageDlg(SearchTextNotFound, TMsgDlgType::mtInformation, mbOK);
            return;
        }
        FResult = found;
        // The insert policy keeps typed text out of the list, so the entries are still the loaded
        // history and the new text is added to a copy of them.
        QStringList history;
        for (int i = 0; i < cmbFindFrame->count(); ++i)
            history << cmbFindFrame->itemText(i);
        // Most recent first, at most FindHistoryLength entries, no two alike.
        InsertMRUItem(history, text, FindHistoryLength, -1, 0);
        SaveFindHistory(FHistoryFolder, history);
    } else {
        // The row number is used as the frame index, which relies on the list holding the frames
        // in session order.
        FResult = cmbGotoFrame->currentIndex();
    }
    // Reached only when the dialog is about to close with OK; a refused search leaves the stored
    // way as it was.
    SaveFindInGoto(find);
    accept();
}

int SelectGotoFrame(TMainSession &session, int current, QWidget *parent)
{
    TdlgFrameGoto dialog(session, current, parent);
    return dialog.exec() == QDialog::Accepted ? dialog.ResultIndex() : -1;
}

} // namespace vtl
