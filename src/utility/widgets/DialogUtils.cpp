/*
 * Turns filter strings and message requests into Qt dialogs, and their answers back into file
 * names and modal results. Open and save dialogs are built by CreateFileDialog; a save then passes
 * through ExecuteSaveDialogExt, which settles the extension before ShowSaveDialog asks about
 * overwriting, so the question concerns the final name. Message boxes are built by
 * CreateMessageDialog, which stores a modal result on each button, and ShowMessageBox reads it
 * back from the button clicked. Button captions come from one static table that is filled at first
 * use. InstallWidgetMessageHandler has to run before message requests can reach ShowMessageBox
 * through the handler.
 */
#include "utility/widgets/DialogUtils.h"

#include <QSpinBox>

#include "utility/FileRoutine.h"
#include "utility/Routine.h"
#include "utility/StringListUtils.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHash>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QWindow>

#include <algorithm>

namespace vtl {

namespace {

// One row of the caption table: the text, with its "&" shortcut mark, for a button that gives
// ModalResult.
struct TButtonCaption
{
    int ModalResult;
    QString Caption;
};

// Returned by reference because LoadDialogButtonCaptions writes to it. It starts empty, and
// DialogButtonCaption takes an empty table as the sign that it must be loaded.
QList<TButtonCaption> &CaptionTable()
{
    static QList<TButtonCaption> table;
    return table;
}

// The owner of a dialog: the active window of the application.
QWidget *ActiveForm()
{
    return QApplication::activeWindow();
}

// The folder a dialog starts in: the folder of a file name, or the folder itself when one is named.
QString FolderOf(const QString &file)
{
    if (file.isEmpty())
        return {};
    // A path that is no existing folder counts as a file name, so "/data/a.txt" gives "/data" and
    // a bare "a.txt" gives ".".
    const QFileInfo info(file);
    return info.isDir() ? info.absoluteFilePath() : info.path();
}

// The patterns of every filter ("*.txt;*.log" gives "*.txt", "*.log").
QStringList FilterPatterns(const QString &filter)
{
    QStringList parts;
    SplitToList(parts, QLatin1Char('|'), filter);
    QStringList patterns;
    // Captions sit at even positions and patterns at odd ones, so the walk starts at 1 and steps
    // by 2. Blanks around a pattern are kept here; ApplySaveFilterExt trims them when it compares.
    for (int i = 1; i < parts.size(); i += 2)
        patterns += parts[i].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    return patterns;
}

// Ties a button flag of a request to the result it returns and to the role by which QMessageBox
// places it.
struct TButtonDef
{
    TMsgDlgBtn Button;
    int ModalResult;
    QMessageBox::ButtonRole Role;
};

// Buttons are added to a box in this order, whatever the order of the flags in a request. Help
// carries mrNone, which matters wherever a result is compared with mrNone.
const QList<TButtonDef> &ButtonDefs()
{
    static const QList<TButtonDef> defs{
        {mbYes, mrYes, QMessageBox::YesRole},          {mbNo, mrNo, QMessageBox::NoRole},
        {mbOK, mrOk, QMessageBox::AcceptRole},         {mbCancel, mrCancel, QMessageBox::RejectRole},
        {mbAbort, mrAbort, QMessageBox::RejectRole},   {mbRetry, mrRetry, QMessageBox::AcceptRole},
        {mbIgnore, mrIgnore, QMessageBox::AcceptRole}, {mbAll, mrAll, QMessageBox::YesRole},
        {mbNoToAll, mrNoToAll, QMessageBox::NoRole},   {mbYesToAll, mrYesToAll, QMessageBox::YesRole},
        {mbHelp, mrNone, QMessageBox::HelpRole},       {mbClose, mrClose, QMessageBox::RejectRole},
    };
    return defs;
}

// The key under which CreateMessageDialog stores a button's result and ShowMessageBox finds it
// again; both must use the same one.
constexpr const char *kModalResultProperty = "vtlModalResult";

} // namespace

void LoadDialogButtonCaptions()
{
    // Assigns the whole table, so a repeated call replaces the rows instead of adding to them.
    // Close and Help have no row; DialogButtonCaption answers for those itself.
    CaptionTable() = {{mrYes, QStringLiteral("&Yes")},
                      {mrNo, QStringLiteral("&No")},
                      {mrOk, QStringLiteral("OK")},
                      {mrCancel, QStringLiteral("Cancel")},
                      {mrAbort, QStringLiteral("&Abort")},
                      {mrRetry, QStringLiteral("&Retry")},
                      {mrIgnore, QStringLiteral("&Ignore")},
                      {mrAll, QStringLiteral("&All")},
                      {mrNoToAll, QStringLiteral("N&o to All")},
                      {mrYesToAll, QStringLiteral("Yes to &All")}};
}

QString DialogButtonCaption(int modalResult)
{
    if (CaptionTable().isEmpty())
        LoadDialogButtonCaptions();
    if (modalResult == mrClose)
        return QStringLiteral("&Close");
    for (const TButtonCaption &entry : CaptionTable())
        if (entry.ModalResult == modalResult)
            return entry.Caption;
    return QStringLiteral("&Help");
}

QStringList FilterToNameFilters(const QString &filter)
{
    QStringList parts;
    SplitToList(parts, QLatin1Char('|'), filter);
    QStringList result;
    // A last caption without a pattern part is dropped. "Logs|*.log; *.txt|Rest" gives the single
    // filter "Logs (*.log *.txt)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString &p : patterns)
            p = p.trimmed();
        // A caption that already lists its patterns ("Vantelo Project (*.vtl)") loses that list: the
        // dialog shows the real patterns once, in the form it reads them.
        QString caption = parts[i].trimmed();
        if (caption.endsWith(QLatin1Char(')'))) {
            // Only a closing bracket group with a "*" in it is cut, so "Text (old)" keeps its
            // bracket. A caption that is nothing but such a group stays too, since open is then 0
            // and cutting would leave it empty.
            const qsizetype open = caption.lastIndexOf(QLatin1Char('('));
            if (open > 0 && caption.mid(open).contains(QLatin1Char('*')))
                caption = caption.left(open).trimmed();
        }
        // Both values go in with one arg call, so a "%2" inside a caption is not taken for a
        // placeholder.
        result += QStringLiteral("%1 (%2)").arg(caption, patterns.join(QLatin1Char(' ')));
    }
    return result;
}

QString GetSelectedFilterExt(const QString &filter, int filterIndex)
{
    QStringList parts;
    SplitToList(parts, QLatin1Char('|'), filter);
    // Index 1 gives position 1 and index 2 gives position 3, the pattern parts. Index 0 gives -1
    // and is turned away below.
    const int item = filterIndex * 2 - 1;
    if (item < 0 || item >= parts.size())
        return {};
    QString pattern = parts[item];
    if (!pattern.startsWith(QLatin1Char('*')))
        return {};
    pattern.remove(0, 1);
    return TextBefore(pattern, QStringLiteral(";"));
}

// Works on the name alone and never looks at the disk. With "A|*.vtl;*.bak|B|*.txt" and index 1,
// "x.bak" stays, "x.TXT" becomes "x.vtl" and "x" becomes "x.vtl".
QString ApplySaveFilterExt(const QString &fileName, const QString &filter, int filterIndex)
{
    const QString ext = GetSelectedFilterExt(filter, filterIndex);
    // Only a real extension (".vtl"), not "" nor ".*".
    if (ext.size() < 2 || ext.contains(QLatin1Char('*')) || ext.contains(QLatin1Char('?')) ||
        fileName.isEmpty())
        return fileName;
    const QString suffix = QFileInfo(fileName).suffix();
    if (suffix.isEmpty())
        return fileName + ext;
    // The typed suffix is put in pattern form and compared as plain text, ignoring case. A "*.*"
    // entry therefore matches no ordinary suffix and does not make every ending count as a known
    // one.
    const QString typed = QStringLiteral("*.") + suffix;
    auto listed = [&typed](const QStringList &patterns) {
        for (const QString &pattern : patterns)
            if (pattern.trimmed().compare(typed, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    // An extension of the selected filter stays; one of another filter is replaced; anything else is
    // part of the name.
    QStringList parts;
    SplitToList(parts, QLatin1Char('|'), filter);
    const int item = filterIndex * 2 - 1;
    if (item >= 0 && item < parts.size() && listed(parts[item].split(QLatin1Char(';'), Qt::SkipEmptyParts)))
        return fileName;
    // Reached only when the selected filter does not list the suffix, so a match here belongs to
    // another filter. The extra 1 removes the dot: "x.txt" loses 3 + 1 characters before the new
    // extension is added.
    if (listed(FilterPatterns(filter)))
        return fileName.left(fileName.size() - suffix.size() - 1) + ext;
    return fileName + ext;
}

// The caller owns the dialog through the returned pointer, even when a parent widget is given. An
// empty filter leaves Qt's own name filter in place.
std::unique_ptr<QFileDialog> CreateFileDialog(QWidget *owner, const QString &title, const QString &filter,
                                              bool save)
{
    auto dialog = std::make_unique<QFileDialog>(owner, title);
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    // Overwriting is confirmed by the callers that ask for it.
    dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving must accept a name that does not exist yet; opening must not.
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QStringList nameFilters = FilterToNameFilters(filter);
    if (!nameFilters.isEmpty())
        dialog->setNameFilters(nameFilters);
    return dialog;
}

int SelectedFilterIndex(const QFileDialog &dialog, const QString &filter)
{
    // Rebuilds the strings that CreateFileDialog gave the dialog and looks for the chosen one, so
    // filter must be the same text that the dialog was made with. No match counts as the first
    // filter, and of two equal filters the first is reported.
    const QStringList nameFilters = FilterToNameFilters(filter);
    const int index = nameFilters.indexOf(dialog.selectedNameFilter());
    return index < 0 ? 1 : index + 1;
}

bool ExecuteSaveDialogExt(QFileDialog &dialog, const QString &filter, QString &fileName)
{
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QStringList files = dialog.selectedFiles();
    // A folder is no file name to save to, so accepting one counts as a cancel. fileName is left
    // untouched on every false return.
    if (files.isEmpty() || files.first().isEmpty() || QFileInfo(files.first()).isDir())
        return false;
    fileName = ApplySaveFilterExt(files.first(), filter, SelectedFilterIndex(dialog, filter));
    return true;
}

void ShowOpenDialog(const QString &title, const QString &filter, const QString &startFile, QString &file,
                    const QString &defaultFile)
{
    auto dialog = CreateFileDialog(ActiveForm(), title, filter, false);
    const QString folder = FolderOf(startFile);
    // A folder that no longer exists is skipped, and the dialog then opens where Qt chooses.
    if (!folder.isEmpty() && SafeDirectoryExists(folder))
        dialog->setDirectory(folder);
    if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
        file = dialog->selectedFiles().first();
    else
        file = defaultFile;
}

void ShowSaveDialog(const QString &title, const QString &filter, bool askOverwrite, QString &file,
                    const QString &defaultFile, const QString &initialName, const QString &fallbackFile)
{
    // Set first, so that a cancel or a refused overwrite leaves the default in file.
    file = defaultFile;
    auto dialog = CreateFileDialog(ActiveForm(), title, filter, true);
    QString folder = FolderOf(initialName);
    // The fallback's folder is used when the initial name has none or its folder is gone. The same
    // existence test then runs again, because the fallback can be missing as well.
    if (folder.isEmpty() || !SafeDirectoryExists(folder))
        folder = FolderOf(fallbackFile);
    if (!folder.isEmpty() && SafeDirectoryExists(folder))
        dialog->setDirectory(folder);
    if (!initialName.isEmpty())
        dialog->selectFile(QFileInfo(initialName).fileName());
    QString chosen;
    if (!ExecuteSaveDialogExt(*dialog, filter, chosen))
        return;
    // Asked here and not by the dialog, because the extension may have been added or replaced
    // after the dialog closed: "x" typed there may mean an existing "x.vtl".
    if (!askOverwrite || ConfirmOverwrite(chosen, MessageBoxHost()))
        file = chosen;
}

bool ShowOpenDialogMulti(QStringList &list, const QString &title, const QString &filter,
                         const QString &startFile)
{
    list.clear();
    auto dialog = CreateFileDialog(ActiveForm(), title, filter, false);
    // Replaces the single-file mode set by CreateFileDialog.
    dialog->setFileMode(QFileDialog::ExistingFiles);
    const QString folder = FolderOf(startFile);
    if (!folder.isEmpty() && SafeDirectoryExists(folder))
        dialog->setDirectory(folder);
    if (dialog->exec() == QDialog::Accepted)
        list = dialog->selectedFiles();
    return !list.isEmpty();
}

void BrowseForFolder(const QString &caption, const QString &startFolder, const QString &defaultFolder,
                     QString &folder, bool newFolderButton)
{
    QFileDialog dialog(ActiveForm(), caption);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    // Qt's read-only mode takes away the making of folders, and renaming and deleting along with
    // it.
    dialog.setOption(QFileDialog::ReadOnly, !newFolderButton);
    if (!startFolder.isEmpty() && SafeDirectoryExists(startFolder))
        dialog.setDirectory(startFolder);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        folder = dialog.selectedFiles().first();
    else
        folder = defaultFolder;
}

bool BrowseFolderToEdit(const QString &caption, QLineEdit *edit, bool newFolderButton)
{
    QString folder;
    // The empty default folder marks a cancel, so the edit keeps its text then. Without an edit
    // the dialog still runs, but the result is false.
    BrowseForFolder(caption, edit ? edit->text() : QString(), QString(), folder, newFolderButton);
    if (folder.isEmpty() || !edit)
        return false;
    edit->setText(folder);
    return true;
}

int ShowMessageDlg(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext)
{
    return MessageDlg(text, type, buttons, helpContext);
}

std::unique_ptr<QMessageBox> CreateMessageDialog(const TMessageRequest &request, QWidget *owner)
{
    auto box = std::make_unique<QMessageBox>(owner);
    box->setWindowTitle(request.Caption.isEmpty() ? DefaultMessageCaption() : request.Caption);
    box->setText(request.Text);
    switch (request.Type) {
    case TMsgDlgType::mtWarning:
        box->setIcon(QMessageBox::Warning);
        break;
    case TMsgDlgType::mtError:
        box->setIcon(QMessageBox::Critical);
        break;
    case TMsgDlgType::mtInformation:
        box->setIcon(QMessageBox::Information);
        break;
    case TMsgDlgType::mtConfirmation:
        box->setIcon(QMessageBox::Question);
        break;
    case TMsgDlgType::mtCustom:
        box->setIcon(QMessageBox::NoIcon);
        break;
    }
    QList<QPushButton *> buttons;
    for (const TButtonDef &def : ButtonDefs()) {
        if (!request.Buttons.testFlag(def.Button))
            continue;
        QPushButton *button = box->addButton(DialogButtonCaption(def.ModalResult), def.Role);
        button->setProperty(kModalResultProperty, def.ModalResult);
        buttons += button;
        // Help also carries mrNone, so without the first test a request that names no default
        // would make Help the default button.
        if (request.DefaultResult != mrNone && def.ModalResult == request.DefaultResult)
            box->setDefaultButton(button);
        // Escape means Cancel when there is one, otherwise No. With Yes, No and Cancel the No
        // button is passed over; with Yes and No it is taken.
        if (def.ModalResult == mrCancel || (def.ModalResult == mrNo && !request.Buttons.testFlag(mbCancel)))
            box->setEscapeButton(button);
    }
    // A lone button, such as OK, must also answer Escape and the window's close button.
    if (buttons.size() == 1)
        box->setEscapeButton(buttons.first());
    // One width for every button, wide enough for the widest caption.
    const QFontMetrics metrics(box->font());
    int width = buttons.isEmpty() ? 0 : buttons.first()->sizeHint().width();
    // Runs once all buttons exist, since the widest caption is known only then. The "&" is removed
    // because it is not drawn, so "N&o to All" is measured as "No to All"; 16 pixels leave room
    // around the text, and a 70 pixel caption asks for 86.
    for (QPushButton *button : std::as_const(buttons))
        width =
            std::max(width, metrics.horizontalAdvance(QString(button->text()).remove(QLatin1Char('&'))) + 16);
    for (QPushButton *button : std::as_const(buttons))
        button->setMinimumWidth(width);
    // Needs both a caption and a place for the answer; *CheckBoxState gives the starting state and
    // is written by ShowMessageBox.
    if (!request.CheckCaption.isEmpty() && request.CheckBoxState) {
        auto *check = new QCheckBox(request.CheckCaption, box.get());
        check->setChecked(*request.CheckBoxState);
        box->setCheckBox(check);
    }
    return box;
}

int ShowMessageBox(const TMessageRequest &request)
{
    // A box asked during work under the hourglass takes its answer with the arrow.
    const bool busy = QGuiApplication::overrideCursor() != nullptr;
    // Override cursors form a stack: the arrow is pushed here and the guard pops it at either
    // return, which brings the hourglass back. Popping without a push would remove a cursor set by
    // someone else.
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    const auto answered = qScopeGuard([busy] {
        if (busy)
            QGuiApplication::restoreOverrideCursor();
    });
    // The box is no child of the active window: that window (a preview freed when its work ends) may go
    // away while the box is up, and the box and its answer must stay. It stands over that window as
    // its transient, which lets go by itself of a window that is gone.
    auto box = CreateMessageDialog(request);
    if (const QWidget *owner = ActiveForm(); owner && owner->windowHandle()) {
        (void)box->winId();
        box->windowHandle()->setTransientParent(owner->windowHandle());
    }
    box->exec();
    // The check state is written back whichever button closed the box, Cancel included, so the
    // pointer must stay valid until exec returns.
    if (request.CheckBoxState && box->checkBox())
        *request.CheckBoxState = box->checkBox()->isChecked();
    QAbstractButton *clicked = box->clickedButton();
    // No button was recorded, as when the box is closed from code; this counts as Cancel.
    if (!clicked)
        return mrCancel;
    return clicked->property(kModalResultProperty).toInt();
}

void InstallWidgetMessageHandler()
{
    SetMessageHandler(&ShowMessageBox);
}

void SetUnitSuffix(QSpinBox &spin, const QString &unit, const QString &units)
{
    // The units are captured by value because the lambda outlives this call. The spin box is held
    // by reference, which holds good because it is also the connection's context and the
    // connection ends with it.
    const auto update = [&spin, unit, units](int value) {
        spin.setSuffix(u' ' + (value == 1 ? unit : units));
    };
    // valueChanged comes only with a change, so the suffix for the present value is set by hand.
    update(spin.value());
    QObject::connect(&spin, &QSpinBox::valueChanged, &spin, update);
}

} // namespace vtl
