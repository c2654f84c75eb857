// The "Missing Project Files" dialog: the files of the open project that cannot be found, with
// "Specify New Location..." (a folder where they now lie) and "Remove" (out of the project). It closes
// by itself once a change leaves nothing missing.
#pragma once

#include "editor/MissingFiles.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace vtl {

class TdlgMissingFiles : public QDialog
{
    Q_OBJECT

public:
    explicit TdlgMissingFiles(TMainSession &session, QWidget *owner = nullptr);

    // The folder chooser of "Specify New Location..." (tests answer it); empty: cancelled.
    std::function<QString()> BrowseForFolder;

    void CheckProjectFiles(bool closeWhenComplete);
    void btnRemoveClick();
    void btnRelocateClick();
    [[nodiscard]] bool Changed() const { return FChanged; }

    QLabel *lblHeading1 = nullptr;
    QLabel *lblHeading2 = nullptr;
    QLabel *lblHeading3 = nullptr;
    QListWidget *lbxMissingFiles = nullptr;
    QPushButton *btnRefresh = nullptr;
    QLabel *lnkSelectAll = nullptr;
    QLabel *lnkUnselectAll = nullptr;
    QCheckBox *chkAlwaysShowMissingFilesDlg = nullptr;
    QPushButton *btnRelocate = nullptr;
    QPushButton *btnRemove = nullptr;
    QPushButton *btnClose = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    [[nodiscard]] QStringList Items(bool selectedOnly) const;

    TMissingFiles FMissing;
    bool FChanged = false;
};

// Shows the dialog; true when it changed the project.
bool ShowMissingFilesDialog(TMainSession &session, QWidget *owner);

} // namespace vtl
