// The frame panel under the preview in the main window (display time, transition, motion effect,
// caption with its template list) and what is drawn over the preview (the frame's caption, the logo
// while the preview runs, the timing note). The widgets read and show; TFramePanel decides.
#pragma once

#include "editor/FramePanel.h"
#include "editor/PreviewOverlay.h"

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QPainter;
class QRect;

namespace vtl {

class TFullScreenWindow;
class TImageView;
class TMainMediaPanel;
class TMainPreview;
class TMainSession;
class TPreviewActionHooks;
class TQSpinEdit;
class TQThumbnailGrid;

// What the frame panel works on in the main window.
struct TFramePanelWidgets
{
    TMainSession *Session = nullptr;
    TQThumbnailGrid *ThumbGrid = nullptr;
    TMainPreview *Preview = nullptr;
    TPreviewActionHooks *PreviewHooks = nullptr;
    TMainMediaPanel *MediaPanel = nullptr;
    TFullScreenWindow *FullScreen = nullptr;
    TImageView *ieImage = nullptr;
    QWidget *pnlImageFunctions = nullptr;
    QWidget *pnlFrameCaption = nullptr;
    QLineEdit *edtFrameCaption = nullptr;
    QComboBox *cmbFMotionEffect = nullptr;
    QComboBox *cmbImageTrans = nullptr;
    TQSpinEdit *spnSSDelay_ = nullptr;
    QPushButton *btnDefaultDisplayTime = nullptr;
    QAction *actRemove = nullptr;
    QAction *actFrameProperties = nullptr;
    QAction *actEditText = nullptr;
    // Opens the frame properties on a page (1 motion and time, 2 transition; -1 the last one used).
    std::function<void(int page)> ShowFrameProperties;
};

class TMainFramePanel : public QObject, public TFramePanelControls
{
public:
    explicit TMainFramePanel(const TFramePanelWidgets &widgets);
    ~TMainFramePanel() override;
    TMainFramePanel(const TMainFramePanel &) = delete;
    TMainFramePanel &operator=(const TMainFramePanel &) = delete;

    TFramePanel &Logic() { return *FLogic; }

    // ---- Controls the panel adds ----
    TQSpinEdit *spnImageDisplayTime = nullptr;
    QLabel *lblSeconds = nullptr;
    QLabel *lblFrameCaption = nullptr;
    QLabel *lblFMotionEffect = nullptr;
    // The caption field's drop-down of templates.
    QAction *actCaptionTemplates = nullptr;

    // ---- Frame panel ----
    void UpdateFrameControls(bool reloadGrid) { FLogic->UpdateFrameControls(reloadGrid); }
    void CheckImageChanges() { FLogic->CheckImageChanges(); }
    [[nodiscard]] int GetSelectedCount() const;
    // The effect lists are rebuilt with the project's allowed effects before they are next used.
    void InvalidateEffectLists();
    void cmbFMotionEffectDropDown();
    void cmbImageTransDropDown();
    // The templates the caption field offers for the current frame.
    [[nodiscard]] QStringList CaptionTemplates() const;
    // A template chosen from the drop-down: the field takes it as a change of the user's.
    void ChooseCaptionTemplate(const QString &text);
    // The texts offered for a photo (its captions, name, dates, IPTC and EXIF texts).
    void FillCaptionChoices(const QString &file, QStringList &strings);
    // False while a panel editor has the focus: the window's keys pause and Delete stays the editor's.
    void SetEditingMode(bool keysActive);
    // The FrameChanged message.
    void WMFrameChanged();
    // The slideshow's default display time: typed into its edit, written into the project.
    void spnSSDelay_Change();
    void spnSSDelay_Exit();
    void SetDefaultDisplayTime(int seconds);

    // ---- Settings display and preview overlay ----
    // Stores the background in the project and shows it behind the preview and the media panel.
    void SetBackground(const TVtlBackground &background);
    void DisplayFrameCaptionForCurrentImage(bool repaint);
    void DisableFrameCaption(bool repaint);
    // No frame is shown: nothing is drawn over the preview, the panel shows the current frame or none.
    void FrameCleared();
    // The picture's layer (the caption) or the screen's (the logo, the timing note).
    void ieImageDrawCanvas(QPainter &canvas, const QRect &rect, TOverlayLayer layer);
    TPreviewOverlay &Overlay() { return FOverlay; }

    // ---- TFramePanelControls ----
    int GetDisplayTimeEdit() override;
    void SetDisplayTimeEdit(int value) override;
    void SetDisplayTimeButtonsEnabled(bool enabled) override;
    TMotionEffectId GetPanelMotionEffect() override;
    void SetPanelMotionEffect(TMotionEffectId id) override;
    int GetPanelTransition() override;
    bool IsTransitionHeaderSelected() override;
    void SetPanelTransition(int number) override;
    void SetTransitionEnabled(bool enabled) override;
    bool IsTransitionEnabled() override;
    QString GetCaption() override;
    void SetCaption(const QString &text) override;
    void SetCaptionEnabled(bool enabled) override;
    void DisplayFrameCaptionForCurrentImage() override { DisplayFrameCaptionForCurrentImage(true); }
    void ReloadGridThumbnails() override;
    void ShowFrameProperties() override;
    void EditPageText() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TFramePanelWidgets FWidgets;
    TMainSession &FSession;
    std::unique_ptr<TFramePanel> FLogic;
    TPreviewOverlay FOverlay;
    bool FMotionEffectListStale = true;
    bool FTransitionListStale = true;
    bool FEditing = false;
    // Remove's shortcuts while they are switched off.
    QList<QKeySequence> FRemoveShortcuts;
    // The panel's captions that open the frame's properties, with their pages.
    QHash<const QObject *, int> FPropertiesLabels;

    void CreateControls();
    void ConnectControls();
    void ShowCaptionTemplates();
};

} // namespace vtl
