// The "TV Format" dialog: the television standard (NTSC or PAL) and the picture aspect (4:3 or 16:9)
// of video output, answered as one TV format.
#pragma once

#include "utility/StoredCodes.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QRadioButton;
class QShowEvent;

namespace vtl {

class TsitBitBtn;

class TdlgTVFormat : public QDialog
{
    Q_OBJECT

public:
    explicit TdlgTVFormat(QWidget *owner = nullptr);

    void SetTVFormat(TTVFormat format);
    TTVFormat GetTVFormat() const;
    // Marks widescreen output as not recommended: the caption says so and choosing it shows a tip.
    void SetWidescreenNotRecommended(bool flag);
    // The aspect choice can be changed; the checked aspect stays as it is.
    void SetAspectEnabled(bool flag);
    bool Shown() const { return FShown; }

    QRadioButton *rdbNTSC = nullptr;
    QRadioButton *rdbPAL = nullptr;
    QRadioButton *rdbStandardAspect = nullptr;
    QRadioButton *rdbWideScreen = nullptr;
    QGroupBox *grpTVRegion = nullptr;
    QGroupBox *grpTVAspect = nullptr;
    QLabel *lblTVNote = nullptr;
    TsitBitBtn *btnOK = nullptr;
    TsitBitBtn *btnCancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rdbWideScreenClick();

    bool FShown = false;
    bool FWidescreenNotRecommended = false;
};

// Asks for a TV format starting from the given one; the given one when the dialog is not confirmed.
TTVFormat SelectTVFormat(QWidget *owner, TTVFormat tvFormat, bool widescreenNotRecommended,
                         bool aspectEnabled);

} // namespace vtl
