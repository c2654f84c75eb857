// The "Frame Properties" dialog: display time, caption and chapter (General), the motion effect with
// its start and end areas (Image Motion), the transition into the frame (Transition Effect) and the
// shown area of the picture with the automatic border reduction (Remove Borders), each with a live
// preview. The rules and the project work are TFramePropertiesEdit's; each tab is a page of its own that
// holds and lays out its controls; the dialog fills and connects them.
#pragma once

#include "dialogs/FrameBorderPage.h"
#include "dialogs/FrameGeneralPage.h"
#include "dialogs/FrameMotionPage.h"
#include "dialogs/FrameTransitionPage.h"
#include "editor/FrameCommands.h"
#include "editor/FramePropertiesEdit.h"

#include <QDialog>
#include <functional>
#include <memory>

class QHBoxLayout;
class QImage;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QTimer;

namespace vtl {

class TFrameCommands;
class TImageView;
class TMainSession;

// Page indexes.
constexpr int FramePropsGeneralPage = 0;
constexpr int FramePropsMotionPage = 1;
constexpr int FramePropsTransitionPage = 2;
constexpr int FramePropsBorderPage = 3;

class TdlgFrameProperties : public QDialog
{
    Q_OBJECT

public:
    TdlgFrameProperties(TMainSession &session, TFrameCommands &commands, QWidget *owner = nullptr);
    ~TdlgFrameProperties() override;

    // Between creation and showing: the dialog walks every frame that still shows borders.
    void SetRemoveBordersWizardMode();
    TFramePropertiesEdit &Edit() { return FEdit; }
    [[nodiscard]] TFrameGeneralPage &GeneralPage() const { return *FGeneralPage; }
    [[nodiscard]] TFrameMotionPage &MotionPage() const { return *FMotionPage; }
    [[nodiscard]] TFrameTransitionPage &TransitionPage() const { return *FTransitionPage; }
    [[nodiscard]] TFrameBorderPage &BorderPage() const { return *FBorderPage; }

    // ---- Operations of the pages ----
    void LoadFrame();
    [[nodiscard]] bool ValidateSettings();
    void SaveSettings();
    // Prior (backwards) or next frame after a save.
    void StepFrame(bool backwards);
    void ApplyDesignFormat(bool reload);
    void PrepareAreaViews(bool keep);
    void SetMotionEffect(const TFrameMotionEffect &effect, bool areasOnly);
    [[nodiscard]] TFrameMotionEffect GetMotionEffect() const;
    void SetDisplayRect(const TRect &perMille);
    [[nodiscard]] TRect GetDisplayRect() const;
    void UpdateMotionControls();
    void UpdateTransitionControls();
    // "Use Default" and "Seconds" are usable while the frame has a display time of its own.
    void UpdateDisplayTimeControls();
    [[nodiscard]] TFramePropertiesChanges Changes() const { return FChanges; }
    [[nodiscard]] double PreviewScale() const { return FPreviewScale; }

    // ---- Controls ----
    QLabel *lblFrame = nullptr;
    QTabWidget *pgcFrameProps = nullptr;
    QPushButton *btnPrior = nullptr;
    QPushButton *btnNext = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnHelp = nullptr;
    QTimer *tmrTransition = nullptr;
    QMenu *popSettings = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    // The labels' own gestures: a double click on "End Position", a release over either "Preview".
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The automatic crop percentage chosen (0 when automatic cropping is off).
    [[nodiscard]] int AutoCropPercent() const;
    struct TPrivate;

    // The controls: one page per tab, the frame's name above them and the buttons below.
    void CreateControls();
    QHBoxLayout *CreateButtonRow();
    // The transition timer, the views' background, the effect lists, the ratio menu and the area controls.
    void CreateTimerMenuAndAreas();
    void ConnectHandlers();
    void ConnectGeneralPage();
    void ConnectMotionPage();
    void ConnectTransitionPage();
    void ConnectBorderPage();
    void RestartPreview();
    void tmrTransitionTimer();
    void PlayTransitionPreview();
    // The previous frame's picture is read only when the transition page needs it.
    void LoadPriorPicture();
    void PlayMotionPreview();
    void PlayBorderPreview();
    // The view shows the frame's display area, or its picture cropped by the automatic border reduction.
    void ZoomToDisplayArea(TImageView &view);
    // The transparency picture of the page at the motion preview's size becomes the overlay that a
    // transparent reveal slides in.
    void PrepareRevealOverlay() const;
    void btnOKClick(int result);
    void cmbFMotionEffectChange();
    // A title page's reveal: the page before it (initial) and the finished page.
    void LoadRevealPictures(QImage &initial, QImage &finished) const;
    void AreaChanging(TImageView *view);
    // A drag of an area finished.
    void AreaChanged();
    // The caption names the areas' corners when the advanced option asks for it.
    void ShowAreaCoordinates();
    [[nodiscard]] QString BaseCaption() const;
    // Ctrl and a release over the motion preview: the preview at the design format's full frame size.
    void EnlargeMotionPreview();
    void ProposeArea(TImageView *view);
    void UpdateWarnings();
    [[nodiscard]] TRect ViewPerMille(TImageView *view) const;
    void SetViewPerMille(TImageView *view, const TRect &perMille);
    [[nodiscard]] TMotionEffectId MotionEffectId() const;
    [[nodiscard]] int TransitionId() const;

    TMainSession &FSession;
    TFrameCommands &FCommands;
    TFramePropertiesEdit FEdit;
    TFrameGeneralPage *FGeneralPage = nullptr;
    TFrameMotionPage *FMotionPage = nullptr;
    TFrameTransitionPage *FTransitionPage = nullptr;
    TFrameBorderPage *FBorderPage = nullptr;
    std::unique_ptr<TPrivate> d;
    TFramePropertiesChanges FChanges;
    double FPreviewScale = 1;
    QPoint FPadding;
    float FRevealFraction = 0.5F;
    float FMotionFraction = 0;
    bool FRevealShown = false;
    bool FLoading = false;
    bool FPriorPending = false;
};

// The dialog on the current frame; its modal result (1 saved, 2 cancelled, 97 to 99 asking for more).
// pageLeft receives the page shown when it closed.
int ShowFramePropertiesDialog(TMainSession &session, TFrameCommands &commands, QWidget *owner,
                              const TFramePropertiesRequest &request, int &pageLeft);

} // namespace vtl
