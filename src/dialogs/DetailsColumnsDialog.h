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

private:
    void MoveSelected(int by);
    void ShowItem(int row, const QString &entry);
    void UpdateButtons();
};

// Runs the column selection on layout; on OK replaces it and answers true.
bool SelectDetailsColumns(QWidget *owner, QStringList &layout);

} // namespace vtl
