// One-call file, folder and message dialogs. Filters are in the platform's form
// ("Text files|*.txt;*.log|All files|*.*"); filter indexes count from 1.
// Every message box goes through the program's message handler (platform/Dialogs.h);
// InstallWidgetMessageHandler makes that handler show a real box.
#pragma once

#include "platform/Dialogs.h"
#include "utility/widgets/MessageBoxes.h"

#include <QString>
#include <QStringList>

#include <memory>

class QFileDialog;
class QLineEdit;
class QMessageBox;
class QWidget;

class QSpinBox;

namespace vtl {

// The button captions by modal result ("&Yes", "&No", "OK", ...); "&Help" for any other result.
QString DialogButtonCaption(int modalResult);
void LoadDialogButtonCaptions();

// "Text files|*.txt;*.log" as Qt's "Text files (*.txt *.log)" filters.
QStringList FilterToNameFilters(const QString &filter);
// The extension of the selected filter's pattern (".txt" for "*.txt;*.log"); empty when the pattern
// does not start with "*" or the index is out of range.
QString GetSelectedFilterExt(const QString &filter, int filterIndex);
// The file name that a save dialog gives: a name with an extension of the selected filter stays; a name
// with an extension of another filter takes the selected filter's extension instead; any other name gets
// the extension added, so "Holiday.2019" becomes "Holiday.2019.vtl".
QString ApplySaveFilterExt(const QString &fileName, const QString &filter, int filterIndex);

// A file dialog of the program (Qt's own, so that it behaves the same everywhere).
std::unique_ptr<QFileDialog> CreateFileDialog(QWidget *owner, const QString &title, const QString &filter,
                                              bool save);
// The selected filter's index (from 1).
int SelectedFilterIndex(const QFileDialog &dialog, const QString &filter);
// Runs a save dialog; true when confirmed with a name. fileName receives the name with the selected
// filter's extension (ApplySaveFilterExt).
bool ExecuteSaveDialogExt(QFileDialog &dialog, const QString &filter, QString &fileName);

void ShowOpenDialog(const QString &title, const QString &filter, const QString &startFile, QString &file,
                    const QString &defaultFile);
void ShowSaveDialog(const QString &title, const QString &filter, bool askOverwrite, QString &file,
                    const QString &defaultFile, const QString &initialName, const QString &fallbackFile);
bool ShowOpenDialogMulti(QStringList &list, const QString &title, const QString &filter,
                         const QString &startFile);
void BrowseForFolder(const QString &caption, const QString &startFolder, const QString &defaultFolder,
                     QString &folder, bool newFolderButton);
bool BrowseFolderToEdit(const QString &caption, QLineEdit *edit, bool newFolderButton);

int ShowMessageDlg(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext = 0);

// The program's message box for a request: captions from the caption table, the default button,
// a check box when asked, buttons of one width that fits every caption.
std::unique_ptr<QMessageBox> CreateMessageDialog(const TMessageRequest &request, QWidget *owner = nullptr);
// Shows the box modally; the modal result of the button pressed.
int ShowMessageBox(const TMessageRequest &request);
// Makes ShowMessageBox the program's message handler.
void InstallWidgetMessageHandler();
// The spin box's suffix follows its value: " second" after 1, " seconds" after any other number.
void SetUnitSuffix(QSpinBox &spin, const QString &unit, const QString &units);

} // namespace vtl
