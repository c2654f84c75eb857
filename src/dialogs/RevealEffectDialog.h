// The reveal effect dialog: which objects of the page show at the start and at the end, the
// transition that brings the others in and the still share of the display time, with a preview that
// plays the reveal on the transition engine and repeats it.
#pragma once

#include "model/ProjectTypes.h"
#include "pages/RevealRules.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QSpinBox;
class QTimer;

namespace vtl {

class TImageView;
class TPageObjectControl;
class TfrmTitlePageEditor_EditFrame;

class TdlgRevealEffect : public QDialog
{
public:
    TdlgRevealEffect(TfrmTitlePageEditor_EditFrame &frame, const TRevealSettings &reveal,
                     double displaySeconds, QWidget *parent = nullptr);

    // The project's background behind the three pictures.
    void SetViewBackground(TColor colour);

    QListWidget *cbxObjectsAtStart = nullptr;
    QListWidget *cbxObjectsAtEnd = nullptr;
    QComboBox *cmbTransition = nullptr;
    QSpinBox *spnPercentStationary = nullptr;
    TImageView *ieStartSelectImage = nullptr;
    TImageView *ieEndSelectImage = nullptr;
    TImageView *ieMotionPreview = nullptr;
    QTimer *tmrTransition = nullptr;
    // "Preview": a right click offers the output formats to design for.
    QLabel *lblPreview = nullptr;
    QMenu *popFormats = nullptr;

    // The settings the dialog holds now (valid after OK).
    [[nodiscard]] TRevealSettings Settings() const;
    // The length of the last preview run.
    [[nodiscard]] int LastTransitionMs() const { return FLastTransitionMs; }
    // The check of OK; with messages the user is asked and told.
    [[nodiscard]] bool CheckSettings(bool withMessages);
    void PreviewTick();

    void accept() override;
    void reject() override;

private:
    void FillLists();
    void ListChanged(QListWidget *list, int row, bool atStart);
    // Checks or unchecks every item of the list, each by the list's rule.
    void CheckAll(QListWidget *list, bool atStart, bool check);
    void RequestPreview(bool newPictures);
    [[nodiscard]] int SelectedTransition() const; // engine type, or -1 for a header
    void UpdateEnabling();
    // The three pictures in the shape of the output format designed for.
    void LayOutViews();
    // The window as high as its panels need, centred vertically on the screen.
    void FitToPanels();

    TfrmTitlePageEditor_EditFrame &FFrame;
    TRevealSettings FReveal;
    double FDisplaySeconds;
    std::vector<TPageObjectControl *> FObjects;
    std::vector<TRevealMode> FSavedModes;
    bool FStale = true;
    bool FFilling = false;
    int FLastTransitionMs = 0;
    // "Select All" and "Deselect All" under "Show at end:".
    std::vector<QWidget *> FEndControls;
};

// What the reveal dialog shows beside the page.
struct TRevealDialogOptions
{
    // The display time of the frame (seconds) the preview plays.
    double DisplaySeconds = 5;
    // The project's background behind the pictures.
    TColor Background = clBlack;
};

// Runs the dialog; on OK reveal holds the chosen transition, enabled, and share. Cancel puts every
// object's reveal mode back.
bool RunRevealEffectDialog(QWidget *owner, TfrmTitlePageEditor_EditFrame &frame, TRevealSettings &reveal,
                           const TRevealDialogOptions &options);

} // namespace vtl
