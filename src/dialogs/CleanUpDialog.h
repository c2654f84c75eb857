// The "Clean Up" dialog and its run.
#pragma once

#include "editor/CleanUp.h"

#include <QDialog>

class QCheckBox;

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

} // namespace vtl
