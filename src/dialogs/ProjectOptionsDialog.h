// "Slideshow Properties": the project-wide settings of the open slideshow on five pages (General, Image
// Motion, Transitions, Music, Frame Captions) with previews of the background, the motion effects and
// the transitions. The window reads and writes its controls; TProjectOptions decides and writes back.
#pragma once

#include "editor/ProjectOptions.h"
#include "render/ImageViewBackground.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTimer;
class QWidget;

namespace vtl {

class TColorComboBox;
class TExFontComboBox;
class TImageView;
class TMainSession;
class TMMDisplay2;
class TsitBitBtn;

class TdlgProjectOptions : public QDialog
{
    Q_OBJECT
public:
    TdlgProjectOptions(QWidget *owner, TMainSession &session,
                       TStretchedTimesCalculation calculateStretchedTimes, TProjectOptionsHooks hooks = {});
    ~TdlgProjectOptions() override;

    void SetVideoSoundVisible(bool visible);
    void SetActivePage(int page);
    int ActivePage() const;
    void ShowActivePageOnly();
    // Escape and the close box end with the cancel result.
    void reject() override;
    TProjectOptions &Options() { return *FOptions; }

    // ---- Controls (named as the tests and the help find them) ----
    QTabWidget *pgcProject = nullptr;
    // General
    QLineEdit *edtSlideshowTitle = nullptr;
    QSpinBox *spnSSDelay = nullptr;
    QComboBox *cmbBackground = nullptr;
    QLabel *lblBackgroundColor = nullptr;
    TColorComboBox *colorBackground = nullptr;
    TColorComboBox *cmbbgcolor2 = nullptr;
    QLabel *lblTexture = nullptr;
    QLineEdit *edtTextureFilename = nullptr;
    QPushButton *btnTextureBrowse = nullptr;
    QCheckBox *chkLogo = nullptr;
    QPushButton *btnLogoConfigure = nullptr;
    QCheckBox *chkLoopDVDSlideshow = nullptr;
    TImageView *iePreview = nullptr;
    // Image Motion
    QCheckBox *chkUseMotionEffects = nullptr;
    QListWidget *cbxMotionEffects = nullptr;
    // "Selected at random from:": a click makes the next ticked effect current.
    QLabel *lblMotionRandom = nullptr;
    QComboBox *cmbMotionEffectZoomLevel = nullptr;
    QSpinBox *spnMotionEffectZoomLevel = nullptr;
    TImageView *ieMotionPreview = nullptr;
    // Transitions
    QCheckBox *chkUseTransitions = nullptr;
    QListWidget *cbxTransitions = nullptr;
    QLabel *lblTransRandom = nullptr;
    QSpinBox *spnDuration = nullptr;
    QComboBox *cmbSlideshowFadeInOut = nullptr;
    QSpinBox *spnFadeInOutDuration = nullptr;
    QPushButton *btnAdvanced = nullptr;
    TImageView *ieTransitionPreview = nullptr;
    // Music
    QWidget *pnlVideoSound = nullptr;
    QRadioButton *rdbVideoSound = nullptr;
    QRadioButton *rdbBGSound = nullptr;
    QLabel *lblVidBGMusic = nullptr;
    QLabel *lblBGNote = nullptr;
    // The play list with its buttons and playback choice.
    QWidget *pnlBGMusic = nullptr;
    QListWidget *lbxBGMusic = nullptr;
    QPushButton *btnAddSound = nullptr;
    QPushButton *btnAddSilence = nullptr;
    QPushButton *btnAddCDMusic = nullptr;
    QPushButton *btnRecordNow = nullptr;
    QPushButton *btnRemove = nullptr;
    QPushButton *btnUp = nullptr;
    QPushButton *btnDown = nullptr;
    QPushButton *btnPlaySound = nullptr;
    QPushButton *btnSync = nullptr;
    QLabel *lblMusicDuration = nullptr;
    QComboBox *cmbMusicPlayback = nullptr;
    // Frame Captions
    QComboBox *cmbFrameCaption = nullptr;
    QComboBox *edtCaptionCustomText = nullptr;
    QComboBox *cmbCaptionPosition = nullptr;
    QCheckBox *chkCaptionHideExt = nullptr;
    QCheckBox *chkShowFileDateLong = nullptr;
    TExFontComboBox *cmbCaptionFontName = nullptr;
    QSpinBox *spnCaptionFontSize = nullptr;
    QCheckBox *chkCaptionFontBold = nullptr;
    QCheckBox *chkCaptionFontItalics = nullptr;
    QCheckBox *chkCaptionFontUnderline = nullptr;
    TColorComboBox *cmbCaptionFontColor = nullptr;
    QComboBox *cmbCaptionShadowStyle = nullptr;
    TColorComboBox *cmbCaptionShadowColor = nullptr;
    TColorComboBox *cmbCaptionBGColor = nullptr;
    QSpinBox *spnFrameCaptionMargins = nullptr;
    QLabel *lblCaptionSample = nullptr;
    QLabel *lblCaptionNote = nullptr;
    QLabel *lblCustomCaptionNote = nullptr;
    // Buttons
    TsitBitBtn *btnSetAsDefault = nullptr;
    TsitBitBtn *btnOK = nullptr;
    TsitBitBtn *btnCancel = nullptr;
    QTimer *tmrTransition = nullptr;

    // The handlers, for the tests and the buttons.
    void btnOKClick();
    void btnSetAsDefaultClick();
    void RestartPreviewTimer();
    void tmrTransitionTimer();
    void UpdateBackgroundPreview();
    void btnRemoveClick();
    void btnAddSilenceClick();
    // "Record Now...": the recorder; its recording joins the play list, or the dialog closes to
    // record a narration while the slideshow plays.
    void btnRecordNowClick();
    // Files dropped on the play list.
    void AddDroppedFiles(const QStringList &files);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void BuildGeneralPage();
    void BuildMotionPage();
    void BuildTransitionsPage();
    void BuildMusicPage();
    void BuildCaptionsPage();
    void ConnectHandlers();
    void FormShow();
    // Controls to the working state and back.
    void ReadControls();
    // The caption settings the caption page's controls show.
    [[nodiscard]] TFrameCaptions CaptionSettings() const;
    void ShowMusicList();
    // Each row's length and start time, in the list's present order.
    void UpdateMusicRowTexts();
    // Double click or Enter on an entry: a silence asks its seconds again, anything else plays.
    void OpenMusicEntry(int row);
    // The input box for a silence's length: the seconds, or 0 after a cancel or a refused number.
    [[nodiscard]] int AskSilenceSeconds(int defaultSeconds);
    void UpdateMotionEffectControls();
    void UpdateTransitionControls();
    void UpdateBackgroundControls();
    void UpdateMusicButtons();
    void UpdateFrameCaptionPreview();
    [[nodiscard]] TCaptionType SelectedCaptionType() const;
    void rdbVideoSoundClick();
    void btnAddSoundClick();
    void btnSyncClick();
    void btnPlaySoundClick(bool down);
    void btnAdvancedClick();

    TMainSession &FSession;
    std::unique_ptr<TProjectOptions> FOptions;
    bool FShown = false;
    bool FLoading = false;
    bool FShowedTransitionSample = false;
    // The background the style, colours and texture chosen on the General page give.
    TImageViewBackground FPreviewBackground;
    TMMDisplay2 *mmSound = nullptr;
    QString FPlayingEntry;
    // What each effects check box switches on and off with its list.
    QList<QWidget *> FMotionParts;
    QList<QWidget *> FTransitionParts;
    QLabel *lblZoomPercent = nullptr;
    QLabel *lblFadeDuration = nullptr;
    QFormLayout *FCaptionForm = nullptr;
};

// The dialog behind the main window's "Slideshow Properties" for one use.
class TProjectOptionsWindow : public TProjectOptionsDialog
{
public:
    TProjectOptionsWindow(QWidget *owner, TMainSession &session,
                          TStretchedTimesCalculation calculateStretchedTimes,
                          TProjectOptionsHooks hooks = {});
    ~TProjectOptionsWindow() override;
    int ShowModal(const TProjectOptionsRequest &request) override;
    int ActivePage() const override;
    TdlgProjectOptions &Dialog() { return *FDialog; }

private:
    std::unique_ptr<TdlgProjectOptions> FDialog;
};

} // namespace vtl
