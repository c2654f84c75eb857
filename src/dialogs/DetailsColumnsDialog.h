// The "Select Columns" dialog of the thumbnail grid's details view: which columns show, in which
// order, and how wide.
#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;
class QSpinBox;

namespace vtl {

class TsitBitBtn;

class TdlgFullDetailsColumns : public QDialog
{
    Q_OBJECT

public:
    explicit TdlgFullDetailsColumns(const QStringList &layout, QWidget *owner = nullptr);

    // The checked entries in list order.
    [[nodiscard]] QStringList Layout() const;

    QListWidget *cbxColumns = nullptr;
    QSpinBox *spnWidth = nullptr;
    QPushButton *btnSoundUp = nullptr;
    QPushButton *btnSoundDown = nullptr;
    TsitBitBtn *btnOK = nullptr;
    TsitBitBtn *btnCancel = nullptr;

    void btnOKClick();
    // Shows the width box over row with its width; false for a row without one.
    bool EditWidth(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Hides the width box; keep writes its width into the row it was shown for.
    void EndWidthEdit(bool keep);
    void MoveSelected(int by);
    void ShowItem(int row, const QString &entry);
    void UpdateButtons();

    int FWidthRow = -1; // the row whose width the box edits, -1 while it is hidden
};

// Runs the column selection on layout; on OK replaces it and answers true.
bool SelectDetailsColumns(QWidget *owner, QStringList &layout);

} // namespace vtl
