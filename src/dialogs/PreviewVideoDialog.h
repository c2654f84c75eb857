// The video preview: the program's own player window (a playback panel under a toolbar for play,
// pause, stop, rewind, fast forward, position, loop, zoom and full screen), and the choice between
// it, the user's outside media player and the desktop's associated program for showing a video.
#pragma once

#include <QDialog>
#include <QEvent>
#include <QString>
#include <QStringList>

class QAction;
class QComboBox;
class QLabel;
class QSlider;
class QToolBar;

namespace vtl {

class TMMDisplay2;

// The program that opens a file with the desktop's associated program ("xdg-open").
extern QString DefaultViewerProgram;
// The outside media player, a program name or path; empty: the first of MediaPlayerCandidates that
// this machine has.
extern QString MediaPlayerProgram;
// The media players looked for on the PATH, in order of preference.
extern QStringList MediaPlayerCandidates;

// The outside media player as a runnable path (MediaPlayerProgram as given or found on the PATH, else
// the first candidate found), else empty.
QString GetMediaPlayerPath();
// The name the options show for the media player choice: "Media Player (" + the player's program name
// + ")", or "Media Player (none found)".
QString MediaPlayerChoiceText();

// How a video is shown: 0 the associated program, 1 the media player, 2 the preview dialog. Setting is
// TestVideoDisplayMethod. Video CD tracks (".dat") go to the media player or the dialog, DVD program
// streams (".vob") never to the dialog.
int VideoDisplayMethodFor(const QString &FileName, int Setting, bool HaveMediaPlayer);

// Shows the video as the TestVideoDisplayMethod setting says. Outside programs get the file as one
// argument; failures of the last choice are not reported.
void PlayVideoFile(QWidget *Owner, const QString &FileName);
// Opens the file or folder with DefaultViewerProgram (one absolute argument); false when the program
// could not be started.
bool OpenWithDefaultViewer(const QString &FileName);
// Runs the preview dialog modally on the file.
void ShowVideoPreview(const QString &FileName);

class TdlgPreviewVideo : public QDialog
{
public:
    // Private window messages of the dialog.
    static constexpr QEvent::Type ApplyFullScreenEvent = static_cast<QEvent::Type>(QEvent::User + 2159);
    static constexpr QEvent::Type RefreshButtonsEvent = static_cast<QEvent::Type>(QEvent::User + 2160);
    static constexpr QEvent::Type LoadVideoEvent = static_cast<QEvent::Type>(QEvent::User + 2161);

    explicit TdlgPreviewVideo(QWidget *Parent = nullptr);
    ~TdlgPreviewVideo() override;

    void SetVideoFile(const QString &FileName) { FVideoFile = FileName; }
    const QString &VideoFile() const { return FVideoFile; }
    // The file was handed to the panel without an exception.
    bool Loaded() const { return FLoaded; }

    // ---- Controls ----
    TMMDisplay2 *MMpanel = nullptr;
    QLabel *lblwarning = nullptr;
    QToolBar *tbrPreview = nullptr;
    QAction *btnrw = nullptr;
    QAction *btnplay = nullptr;
    QAction *btnpause = nullptr;
    QAction *btnstop = nullptr;
    QAction *btnff = nullptr;
    QSlider *trkmm = nullptr;
    QLabel *lblmmstatus = nullptr;
    QAction *btnLoop = nullptr;
    QComboBox *cmbzoom = nullptr;
    QAction *btnFullScreen = nullptr;
    QAction *btnClose = nullptr;

protected:
    bool event(QEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void showEvent(QShowEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    void done(int Result) override;

private:
    QString FVideoFile;
    bool FLoaded = false;
    bool FUpdating = false;
    bool FLoadPosted = false;

    void LoadVideo();
    void ShowWarning(const QString &Text);
    void btnplayClick();
    void btnpauseClick();
    void btnstopClick();
    void btnrwClick();
    void btnffClick();
    void trkmmChange();
    void btnLoopClick();
    void cmbzoomChange();
    void MMpanelStatusChanged();
    void MMpanelPositionChanged(const QString &Text);
    void btnFullScreenClick();
    void ApplyFullScreen();
    void MMpanelDblClick();
};

} // namespace vtl
