// "New Slideshow Project Wizard": five steps (name and folder, adding photos and videos, the display
// time, the slideshow style, edit or burn) over the open project of the main window.
#pragma once

#include "editor/NewProjectWizard.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;

namespace vtl {

class TMainSession;

// What the wizard asks of the main window.
struct TNewProjectWizardHooks
{
    // The add-images dialog and the camera wizard: false keeps the wizard on step 2.
    std::function<bool()> AddPhotosFromDialog;
    std::function<bool()> AcquireFromCamera;
    // The slideshow properties on one page only.
    std::function<void(int page)> ShowSlideshowProperties;
};

class TdlgNewProject : public QDialog
{
    Q_OBJECT
public:
    TdlgNewProject(QWidget *owner, TMainSession &session, TNewProjectWizardHooks hooks = {});

    int Step() const; // 1..5
    TNewProjectWizard &Wizard() { return FWizard; }

    QStackedWidget *pgcNewProject = nullptr;
    QLineEdit *edtSSName = nullptr;
    QLineEdit *edtSSFolder = nullptr;
    QCheckBox *chkSkipWizard = nullptr;
    QRadioButton *rdbAddFromFolder = nullptr;
    QRadioButton *rdbAddFromCamera = nullptr;
    QRadioButton *rdbAddNothing = nullptr;
    QSpinBox *spnImageDisplayTime = nullptr;
    QLabel *lblFileCount = nullptr;
    QCheckBox *chkTransitions = nullptr;
    QCheckBox *chkMusic = nullptr;
    QCheckBox *chkMotionEffects = nullptr;
    QRadioButton *rdbEditFurther = nullptr;
    QRadioButton *rdbBurn = nullptr;
    QPushButton *btnNext = nullptr;
    QPushButton *btnPrevious = nullptr;
    QPushButton *btnCancel = nullptr;

    void btnNextClick();
    void btnPreviousClick();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

public:
    void reject() override;

private:
    void ShowStep(int step);
    void EnterStep3();
    void EnterStep4();

    TMainSession &FSession;
    TNewProjectWizardHooks FHooks;
    TNewProjectWizard FWizard;
    bool FStarted = false;
};

} // namespace vtl
