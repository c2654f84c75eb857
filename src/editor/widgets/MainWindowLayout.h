// The main window's panels: the frame grid side and the preview side in their splitter, the slideshow
// details and settings above the preview, and below it the frame panel, the video controls and the
// caption panel. Builds them into the window, arranges them as they resize and as parts show or hide,
// places the preview alone for full screen (menus and status strip hidden), and shows the session's
// details and project settings in them.
#pragma once

#include <QObject>
#include <QRect>
#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMainWindow;
class QProgressBar;
class QPushButton;
class QSplitter;
class QToolButton;
class QWidget;

namespace vtl {

class TImageView;
class TMainSession;
class TMainSettings;
class TQSpinEdit;
class TQThumbnailGrid;
struct TSlideshowDetails;

class TMainWindowLayout : public QObject
{
public:
    // Makes the media panel on the preview with its controls in the video panel; gives the widget that
    // covers the preview while a clip plays.
    using TMediaPanelFactory = std::function<QWidget *(TImageView &preview, QWidget &videoFunctions)>;

    TMainWindowLayout(QMainWindow &window, TMainSession &session);
    ~TMainWindowLayout() override;

    // Builds the panels as the window's central widget.
    void CreatePanels(const TMediaPanelFactory &makeMediaPanel);
    // The panels follow their sizes from now on: while the window is made they report sizes before all
    // its parts exist.
    void Activate() { FActive = true; }

    // ---- The widgets the window's command units work on ----
    [[nodiscard]] TQThumbnailGrid *ThumbGrid() const { return FThumbGrid; }
    [[nodiscard]] TImageView *ImageView() const { return ieImage; }
    [[nodiscard]] QLabel *FrameLabel() const { return lblCurrentFrame; }
    [[nodiscard]] QFrame *PreviewBevel() const { return bvlPreview; }
    [[nodiscard]] QWidget *GridSide() const { return LeftPanel; }
    [[nodiscard]] QWidget *PreviewSide() const { return ImagePanel; }
    [[nodiscard]] QSplitter *Splitter() const { return splVert; }
    [[nodiscard]] QWidget *SlideshowPanel() const { return pnlSlideshow; }
    [[nodiscard]] QWidget *ImageFunctions() const { return pnlImageFunctions; }
    [[nodiscard]] QWidget *VideoFunctions() const { return pnlVideoFunctions; }
    [[nodiscard]] QWidget *FrameCaptionPanel() const { return pnlFrameCaption; }
    [[nodiscard]] QLineEdit *FrameCaptionEdit() const { return edtFrameCaption; }
    [[nodiscard]] QComboBox *MotionEffectCombo() const { return cmbFMotionEffect; }
    [[nodiscard]] QComboBox *TransitionCombo() const { return cmbImageTrans; }
    [[nodiscard]] TQSpinEdit *DisplayTimeEdit() const { return spnSSDelay_; }
    [[nodiscard]] QPushButton *DefaultTimeButton() const { return btnDefaultDisplayTime; }
    [[nodiscard]] QPushButton *TransitionsButton() const { return btnTransitions; }
    [[nodiscard]] QPushButton *MotionEffectsButton() const { return btnMotionEffects; }
    [[nodiscard]] QPushButton *MusicButton() const { return btnBGMusic; }
    [[nodiscard]] QPushButton *FrameCaptionsButton() const { return btnFrameCaptions; }

    // ---- Slideshow settings panel and frame panels ----
    [[nodiscard]] bool IsSettingsPanelShown() const;
    void ShowSettingsPanel(bool show);
    [[nodiscard]] bool IsCaptionsRowShown() const;
    void ShowCaptionsRow(bool show);
    // Arranges the preview side below the slideshow panel: the frame panel, video controls and caption
    // panel at the bottom, the preview above them.
    void LayoutImagePanel();
    [[nodiscard]] bool IsFrameCaptionPanelShown() const;
    void ShowFrameCaptionPanel(bool show);
    [[nodiscard]] bool IsNoFramesHintShowing() const;
    void ShowNoFramesHint(bool show);

    // ---- What the panels show ----
    void ShowSlideshowDetails(const TSlideshowDetails &details);
    // The summary of the project's motion effects or transitions.
    void ShowEffectsSummary(bool motion);
    // The project's caption choice, with the caption rows it asks for.
    void UpdateImageCaptionSettingsDisplay();
    void ShowMusicList();
    void SetLoadGauge(bool visible, int percent);

    // ---- Placement ----
    // The stored widths of the two sides and whether the settings panel shows.
    void ApplyPanelPlacement(const TMainSettings &settings);
    void StorePanelPlacement(TMainSettings &settings) const;
    // The preview alone over the window's side (in the given rectangle of the screen, when not empty), or
    // back in the editing layout.
    void PlaceFullScreenPreview(bool fullScreen, const QRect &viewRect);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QMainWindow &FWindow;
    TMainSession &FSession;
    bool FActive = false;
    QRect FFullScreenViewRect;
    // The preview alone fills the window (the player places it so before any show is loaded).
    bool FFullScreenPlaced = false;
    // Full screen, or the preview placed alone: the editing layout waits until it comes back.
    [[nodiscard]] bool PreviewAlone() const;

    QSplitter *splVert = nullptr;
    QWidget *LeftPanel = nullptr;
    QWidget *pnlFileGrid = nullptr;
    QLabel *lblSlideshowF = nullptr;
    TQThumbnailGrid *FThumbGrid = nullptr;
    QLabel *lblAddFramesWarning = nullptr;
    QWidget *ImagePanel = nullptr;
    QWidget *pnlSlideshow = nullptr;
    QWidget *pnlSSDetails = nullptr;
    QWidget *pnlSSSettings = nullptr;
    QFrame *bvlHorz = nullptr;
    QLabel *lblFileCount2 = nullptr;
    QLabel *lblFileCount = nullptr;
    QLabel *lblSSTime = nullptr;
    QLabel *lblSizeDVD = nullptr;
    QLabel *lblSizeVCD = nullptr;
    QToolButton *imgExpand = nullptr;
    QToolButton *imgCollapse = nullptr;
    TQSpinEdit *spnSSDelay_ = nullptr;
    QLineEdit *edtTransitionEffects = nullptr;
    QLineEdit *edtMotionEffects = nullptr;
    QLineEdit *edtBGMusicList = nullptr;
    QLineEdit *edtFrameCaptions = nullptr;
    QLabel *lblFrameCaps = nullptr;
    QPushButton *btnTransitions = nullptr;
    QPushButton *btnMotionEffects = nullptr;
    QPushButton *btnBGMusic = nullptr;
    QPushButton *btnFrameCaptions = nullptr;
    QWidget *pnlImage = nullptr;
    QLabel *lblCurrentFrame = nullptr;
    QFrame *bvlPreview = nullptr;
    QProgressBar *pbrload = nullptr;
    TImageView *ieImage = nullptr; // the preview
    QWidget *FMediaView = nullptr; // over the preview while a clip plays
    QWidget *pnlImageFunctions = nullptr;
    QWidget *pnlVideoFunctions = nullptr;
    QWidget *pnlFrameCaption = nullptr;
    QLineEdit *edtFrameCaption = nullptr;
    QComboBox *cmbFMotionEffect = nullptr;
    QComboBox *cmbImageTrans = nullptr;
    QPushButton *btnDefaultDisplayTime = nullptr;

    QWidget *CreateFileGridPanel();
    QWidget *CreateImagePanel(const TMediaPanelFactory &makeMediaPanel);
    void CreateSlideshowPanel();
    // The counts, length and size estimates of the show, with the buttons that show and hide the settings.
    void CreateDetailsPanel();
    // The display time and the rows of the project's effects, music and captions.
    void CreateSettingsPanel();
    void CreateImageFunctions(const TMediaPanelFactory &makeMediaPanel);
    void LayoutSlideshowPanel();
    void UpdateExpandButtons();
    void imgCollapseClick();
    void pnlSlideshowResize();
    void ImagePanelResize();
    // Places the frame panel's "Default Time" button and fits the panel's height to its controls.
    void ArrangeFrameButtons();
};

} // namespace vtl
