// "Synchronize Frames to Music": re-times the whole slideshow to the play list, or a range of frames to
// end with a chosen music file.
#pragma once

#include "editor/ProjectSubOptions.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace vtl {

class TMainSession;

class TdlgSyncFramesToMusic : public QDialog
{
    Q_OBJECT
public:
    TdlgSyncFramesToMusic(QWidget *owner, TMainSession &session);

    void rdbAlignAllClick();
    [[nodiscard]] TSyncFramesChoice Choice() const;

    QRadioButton *rdbAlignAll = nullptr;
    QRadioButton *rdbAlignSelection = nullptr;
    QLineEdit *edtMusicFile = nullptr;
    QComboBox *cmbFrame = nullptr;
    QCheckBox *chkFirstFrame = nullptr;
    QComboBox *cmbFirstFrame = nullptr;

protected:
    void done(int result) override;

private:
    QLabel *lblMusicFile = nullptr;
    QLabel *lblAlign = nullptr;
};

// Runs the dialog; true when the user confirmed and the frames were re-timed. A negative total does
// nothing; a project without frames says so.
bool SyncFramesToMusic(QWidget *owner, TMainSession &session, const QString &file, float selectedEnd,
                       float total);

} // namespace vtl
