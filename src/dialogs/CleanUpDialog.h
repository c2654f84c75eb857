// The "Clean Up" dialog and its run, and the "Select Columns" dialog of the grid's details view.
#pragma once

#include "editor/CleanUp.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace vtl {

class TsitBitBtn;

class TdlgCleanUp : public QDialog
{
    Q_OBJECT

public:
    explicit TdlgCleanUp(QWidget *owner = nullptr);

    [[nodiscard]] TCleanUpChoices Choices() const;

    QCheckBox *chkThumbsAndPreviews = nullptr;
    QCheckBox *chkTempFiles = nullptr;
    QCheckBox *chkVideoFiles = nullptr;
    TsitBitBtn *btnOK = nullptr;
    TsitBitBtn *btnCancel = nullptr;

protected:
    // OK or Cancel alike: the choices are kept.
    void done(int result) override;
};

// Shows the clean-up dialog; on OK performs the checked clean-ups. False when cancelled.
bool RunCleanUp(QWidget *owner, const TCleanUpTargets &targets);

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
