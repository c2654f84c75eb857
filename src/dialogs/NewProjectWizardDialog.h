// "New Slideshow Project Wizard": five steps (name and folder, adding photos and videos, the display
// time, the slideshow style, edit or burn) over the open project of the main window.
#pragma once

#include "editor/NewProjectWizard.h"

#include "model/ProjectTypes.h"

#include <QDialog>
#include <QHash>
#include <functional>

class QComboBox;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;

namespace vtl {

class TComboDropList;

class TMainSession;

// What the wizard asks of the main window.
struct TNewProjectWizardHooks
{
    // The add-images dialog and the camera wizard: false keeps the wizard on step 2.
    std::function<bool()> AddPhotosFromDialog;
    std::function<bool()> AcquireFromCamera;
    // The slideshow properties on one page only.
    std::function<void(int page)> ShowSlideshowProperties;
    // Makes (or, with an existing pageFile, edits) the title page from a template with the slideshow's
    // name as its text, in the page editor when show; true when a page was saved.
    std::function<bool(QString &pageFile, const QString &templateName, bool show, TRevealSettings &reveal)>
        MakeTitlePage;
    // Asks for a background photo and puts the slideshow's name on it in the page editor.
    std::function<bool(QString &pageFile, TRevealSettings &reveal)> MakeTitlePageFromPhoto;
    // Puts the page in front of every frame with its reveal effect.
    std::function<void(const QString &pageFile, const TRevealSettings &reveal)> InsertTitlePage;
};

// The title page choices of step 4 beside the templates.
inline const QString NoTitlePageItem = QStringLiteral("None");
inline const QString FromPhotoItem = QStringLiteral("Create from Photo...");
inline const QString FromPhotoTemplate = QStringLiteral("FromPhoto");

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
    QLabel *lblSlideshowTime = nullptr;
    TComboDropList *cmbTitlePage = nullptr;
    QPushButton *btnEditTitlePage = nullptr;
    QLabel *iePreview = nullptr;
    QCheckBox *chkTransitions = nullptr;
    QCheckBox *chkMusic = nullptr;
    QCheckBox *chkMotionEffects = nullptr;
    QRadioButton *rdbEditFurther = nullptr;
    QRadioButton *rdbBurn = nullptr;
    QLabel *lblBurnNote = nullptr; // beside the burn choice, enabled with it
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
    // "Total Slideshow Duration" from the slideshow details.
    void ShowSlideshowTime();
    // The ticks of step 4.
    [[nodiscard]] TNewProjectStyle CurrentStyle() const;
    // The chosen template: "FromPhoto", empty for none, else its name.
    [[nodiscard]] QString GetSelectedTemplate() const;
    void SelectTemplate(const QString &name);
    void cmbStyleTemplateChange();
    void UpdateTemplatePreview();
    // Makes the title page (force: in the editor, also over an existing one).
    void CreateTitlePage(bool force);
    void FinishTitlePage();
    void DeleteTitlePage();
    [[nodiscard]] bool TitlePageExists() const;
    void EnterStep4();

    TMainSession &FSession;
    TNewProjectWizardHooks FHooks;
    TNewProjectWizard FWizard;
    bool FStarted = false;
    // The title page made for the project, and its reveal effect.
    QString FTitlePageFile;
    TRevealSettings FReveal;
    // Step 4's boxes and the "Select..." button each one enables.
    QHash<QCheckBox *, QPushButton *> FStyleButtons;
};

} // namespace vtl
