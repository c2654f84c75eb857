// The "Automatic Photo Rotation" dialog: each listed photo with what will happen to it; the chosen
// ones are turned upright when the dialog is confirmed.
#pragma once

#include "editor/AutoRotation.h"
#include "utility/widgets/ListRoutine.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace vtl {

class TdlgAutoRotate : public QDialog
{
    Q_OBJECT

public:
    explicit TdlgAutoRotate(QWidget *owner = nullptr);

    // Rows are this high; the status column starts at half the list's width, its text this far
    // right of it.
    static constexpr int RowHeight = 18;
    static constexpr int StatusTextOffset = 20;

    // Fills the list; each row shows the file's name and, in the status column, an icon and the status.
    void SetEntries(const std::vector<TRotateFile> &entries);
    // The entries with the check marks as the user left them.
    [[nodiscard]] std::vector<TRotateFile> Entries() const;
    void CheckAll(bool checked);

    QListWidget *cbxRotateFiles = nullptr;
    QCheckBox *chkNeverPrompt = nullptr;
    QLabel *lnkSelectAll = nullptr;
    QLabel *lnkDeselectAll = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    void UpdateRow(int row);
    void DrawRow(const TOwnerDrawItem &item) const;
    [[nodiscard]] QImage StatusIcon(const TRotateFile &entry) const;

    static constexpr int StatusIconSize = 16;

    std::vector<TRotateFile> FEntries;
};

struct TAutoRotateRequest
{
    bool AlwaysShow = false;      // show the dialog even when no photo needs turning
    bool ShowNeverPrompt = false; // offer "Never prompt to auto-rotate photos"
    bool CheckDimensions = true;  // a photo already upright by its size counts as upright
    TAutoRotateOptions Options;   // a work folder: photos outside it are turned into copies there
};

// Reads the orientation of every file, asks which to turn and turns them; copies' names replace the
// originals in files. Checking "Never prompt" switches the setting "AutoRotateCameraImages" off, also
// on Cancel. The hooks' error question is the dialog's own when none is given.
void AutoRotateImages(QWidget *owner, QStringList &files, const TAutoRotateRequest &request,
                      TAutoRotateHooks hooks);

} // namespace vtl
