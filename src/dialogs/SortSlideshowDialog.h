// The "Sort Slideshow" dialog: how the frames are sorted (file name, photo date, edit date, folder or
// at random), reversed or not, the whole slideshow or only the selected frames. The choice is stored
// under the "Sorting" key whenever the dialog closes.
#pragma once

#include <QDialog>

#include "utility/StoredCodes.h"

class QCheckBox;
class QComboBox;
class QPushButton;

namespace vtl {

struct TSortChoice;

class TdlgSortSlideshow : public QDialog
{
    Q_OBJECT

public:
    // severalSelected: more than one frame is selected, so sorting only them is offered.
    TdlgSortSlideshow(bool severalSelected, QWidget *owner = nullptr);

    // The sort kind of the chosen item.
    [[nodiscard]] TSortMethod GetSortType() const;
    [[nodiscard]] TSortChoice Choice() const;

    QComboBox *cmbSortOrder = nullptr;
    QCheckBox *chkReverseSort = nullptr;
    QCheckBox *chkSortAllFiles = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    void done(int result) override;

private:
    void cmbSortOrderChange();
};

// Shows the dialog; false when cancelled, else the choice.
[[nodiscard]] bool ShowSortDialog(QWidget *owner, bool severalSelected, TSortChoice &choice);

} // namespace vtl
