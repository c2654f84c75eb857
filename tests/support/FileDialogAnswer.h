// Answers an open or save file dialog of a widget test as a user does who types a name and presses the
// dialog's button. QFileDialog::selectFile leaves the name box alone while it has the keyboard focus (the
// user is typing there), which it gets once the dialog is active: a name selected then is lost and the
// dialog stays open, or takes what the box held before. The focus is cleared first, and the selection is
// checked before the dialog is accepted.
#pragma once

#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QWidget>
#include <gtest/gtest.h>

namespace vtl::test {

// Selects name (a path, or a name in the dialog's folder) and accepts the dialog; when the dialog does
// not take the name the test fails and the dialog is rejected. An empty name accepts what it shows (a
// folder dialog's folder).
inline bool AnswerFileDialog(QFileDialog &dialog, const QString &name)
{
    if (!name.isEmpty()) {
        if (QWidget *focus = dialog.focusWidget())
            focus->clearFocus();
        dialog.selectFile(name);
        const QStringList selected = dialog.selectedFiles();
        // A save dialog may add its default extension.
        const QString wanted = QFileInfo(name).fileName();
        if (selected.size() != 1 || !QFileInfo(selected.constFirst()).fileName().startsWith(wanted)) {
            ADD_FAILURE() << "the file dialog did not take \"" << name.toStdString() << "\": it holds \""
                          << selected.join(u'|').toStdString() << "\"";
            dialog.reject();
            return false;
        }
    }
    // As its Open or Save button does.
    static_cast<QDialog &>(dialog).accept();
    return true;
}

} // namespace vtl::test
