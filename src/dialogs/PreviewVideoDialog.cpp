/*
 * Plays a video file, either in an outside program or in a preview dialog of its own.
 * PlayVideoFile picks the way from the setting, the file's extension and whether a media player
 * can be found. In the dialog the toolbar drives the display panel, and the panel's callbacks
 * write its status and position back to the toolbar. While they do, FUpdating is set, so that a
 * slider moved by the code does not seek in the video. Loading, button refreshes and the full
 * screen switch are posted as events and run only after the current handler has returned.
 */
#include "dialogs/PreviewVideoDialog.h"

#include "model/Globals.h"
#include "output/widgets/MMDisplay2.h"
#include "platform/ProgramTexts.h"
#include "utility/RegistryUtils.h"
#include "utility/widgets/ListRoutine.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QProcess>
#include <QSlider>
#include <QStandardPaths>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

namespace vtl {

// xdg-open hands the file to the application the desktop has registered for its type.
QString DefaultViewerProgram = QStringLiteral("xdg-open");
// A program name or a path; while it is empty, the candidates below are searched instead.
QString MediaPlayerProgram;
// Tried in this order, and the first one installed wins.
QStringList MediaPlayerCandidates = {QStringLiteral("vlc"),       QStringLiteral("mpv"),
                                     QStringLiteral("celluloid"), QStringLiteral("totem"),
                                     QStringLiteral("smplayer"),  QStringLiteral("mplayer")};

namespace {

// Stores the position in the zoom list, not the percentage: 0 is "Fit" and 4 is "100%". Reordering
// the list would change the meaning of values already stored.
const QString ZoomValueName = QStringLiteral("VideoPreviewZoom");
const QString WarningText = QStringLiteral("Error encountered displaying your video file!");
const QString NoStatusText = QStringLiteral("  - ");

// Starts the program on the file, given as one absolute argument (so that it never reads as an
// option); nothing waits for it.
bool StartWithFile(const QString &program, const QString &fileName)
{
    if (program.isEmpty())
        return false;
    // True only says that the program was started, not that it could play the file.
    return QProcess::startDetached(program, {QFileInfo(fileName).absoluteFilePath()});
}

// Sets the override cursor for one scope.
class TWaitCursor
{
public:
    // Qt keeps override cursors on a stack, so each one set must be restored exactly once. The
    // destructor does so even when an exception leaves the scope, and the class cannot be copied,
    // as a copy would restore twice.
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;
};

} // namespace

// Returns the full path of the player, or an empty string if there is none. A program set in
// MediaPlayerProgram that cannot be found gives an empty string too; the candidates are not tried
// in its place.
QString GetMediaPlayerPath()
{
    if (MediaPlayerProgram.isEmpty()) {
        for (const QString &candidate : MediaPlayerCandidates)
            if (const QString found = QStandardPaths::findExecutable(candidate); !found.isEmpty())
                return found;
        return {};
    }
    const QFileInfo given(MediaPlayerProgram);
    // A slash marks a path, which must name an executable file; a bare name is looked up in PATH.
    if (MediaPlayerProgram.contains(u'/'))
        return given.isFile() && given.isExecutable() ? given.absoluteFilePath() : QString();
    return QStandardPaths::findExecutable(MediaPlayerProgram);
}

// Shows just the file name: /usr/bin/vlc gives "Media Player (vlc)", and no player gives "Media
// Player (none found)".
QString MediaPlayerChoiceText()
{
    const QString player = GetMediaPlayerPath();
    return QStringLiteral("Media Player (%1)")
        .arg(player.isEmpty() ? QStringLiteral("none found") : QFileInfo(player).fileName());
}

// Methods: 0 is the default viewer, 1 the media player, 2 the built-in preview. "a.dat" with
// setting 0 becomes 1, or 2 without a player; "a.VOB" with setting 2 becomes 0; setting 1 without
// a player becomes 0. Other values pass unchanged, and PlayVideoFile treats unknown ones like 0.
int VideoDisplayMethodFor(const QString &FileName, int Setting, bool HaveMediaPlayer)
{
    const bool vob = FileName.endsWith(QLatin1String(".vob"), Qt::CaseInsensitive);
    const bool dat = FileName.endsWith(QLatin1String(".dat"), Qt::CaseInsensitive);
    int method = Setting;
    if (dat && method == 0)
        method = HaveMediaPlayer ? 1 : 2;
    else if ((vob && method == 2) || (method == 1 && !HaveMediaPlayer))
        method = 0;
    return method;
}

void PlayVideoFile(QWidget *Owner, const QString &FileName)
{
    Q_UNUSED(Owner); // the preview runs without owner
    const QString mediaPlayer = GetMediaPlayerPath();
    switch (VideoDisplayMethodFor(FileName, AppSettings().TestVideoSettings.DisplayMethod,
                                  !mediaPlayer.isEmpty())) {
    // Method 1 is returned only when a player was found, so the path is not empty here.
    case 1:
        StartWithFile(mediaPlayer, FileName);
        break;
    case 2:
        ShowVideoPreview(FileName);
        break;
    default:
        // The media player steps in only if the viewer could not be started; a viewer that starts
        // and then fails goes unnoticed.
        if (!StartWithFile(DefaultViewerProgram, FileName) && !mediaPlayer.isEmpty())
            StartWithFile(mediaPlayer, FileName);
        break;
    }
}

bool OpenWithDefaultViewer(const QString &FileName)
{
    return StartWithFile(DefaultViewerProgram, FileName);
}

// The file must be set before exec, because showing the dialog is what triggers loading. The call
// returns when the dialog is closed.
void ShowVideoPreview(const QString &FileName)
{
    TdlgPreviewVideo dialog;
    dialog.SetVideoFile(FileName);
    dialog.exec();
}

// ---- The dialog ----

TdlgPreviewVideo::TdlgPreviewVideo(QWidget *Parent)
    : QDialog(Parent)
{
    setObjectName(QStringLiteral("dlgPreviewVideo"));
    setWindowTitle(QStringLiteral("Preview Slideshow"));
    setSizeGripEnabled(true);
    setWindowState(Qt::WindowMaximized);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);

    const QStyle *s = style();
    tbrPreview = new QToolBar(QStringLiteral("Preview Slideshow"), this);
    // A checkable action flips its own mark on every click, whether or not the player follows. The
    // play, pause and stop handlers therefore post a refresh that sets the marks from the real
    // status.
    auto addButton = [&](const QString &name, const QString &text, QStyle::StandardPixmap icon,
                         const QString &hint, bool checkable) {
        QAction *action = tbrPreview->addAction(s->standardIcon(icon), text);
        action->setObjectName(name);
        action->setToolTip(hint);
        action->setCheckable(checkable);
        return action;
    };
    btnrw = addButton("btnrw", "Rewind", QStyle::SP_MediaSeekBackward, "Rewind the video", false);
    btnplay = addButton("btnplay", "Play", QStyle::SP_MediaPlay, "Play the video", true);
    btnpause = addButton("btnpause", "Pause", QStyle::SP_MediaPause, "Pause the video", true);
    btnstop = addButton("btnstop", "Stop", QStyle::SP_MediaStop, "Stop the video", true);
    btnff = addButton("btnff", "Fast Forward", QStyle::SP_MediaSeekForward, "Fast Foward the video", false);

    trkmm = new QSlider(Qt::Horizontal, tbrPreview);
    trkmm->setObjectName("trkmm");
    trkmm->setToolTip("Position of the video");
    trkmm->setTickPosition(QSlider::TicksBelow);
    trkmm->setMinimumWidth(150);
    tbrPreview->addWidget(trkmm);
    lblmmstatus = new QLabel(NoStatusText, tbrPreview);
    lblmmstatus->setObjectName("lblmmstatus");
    tbrPreview->addWidget(lblmmstatus);
    tbrPreview->addSeparator();
    btnLoop = addButton("btnLoop", "Loop", QStyle::SP_BrowserReload, "Loop playback of the video", true);
    cmbzoom = new QComboBox(tbrPreview);
    cmbzoom->setObjectName("cmbzoom");
    cmbzoom->setToolTip("Zoom the video");
    // "Fit" first, then the percentages: each item carries its number.
    cmbzoom->addItem(QStringLiteral("Fit"), 100);
    for (const int percent : {25, 50, 75, 100, 200, 400, 500})
        cmbzoom->addItem(QString::number(percent) + u'%', percent);
    tbrPreview->addWidget(cmbzoom);
    btnFullScreen = addButton("btnFullScreen", "Full Screen", QStyle::SP_TitleBarMaxButton,
                              "Display full size (click Esc to cancel)", true);
    tbrPreview->addSeparator();
    btnClose = tbrPreview->addAction("Close");
    btnClose->setObjectName("btnClose");
    btnClose->setToolTip("Close viewer");
    layout->addWidget(tbrPreview);

    MMpanel = new TMMDisplay2(this);
    MMpanel->setObjectName("MMpanel");
    MMpanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    MMpanel->SetBackgroundColor(clBlack);
    MMpanel->SetCenter(true);
    MMpanel->ShowCaption = false;
    MMpanel->SetDrawGradient(true);
    MMpanel->SetGradientColor2(clBlack);
    MMpanel->DeviceFFAndRW = false;
    MMpanel->OnDblClick = [this] { MMpanelDblClick(); };
    MMpanel->OnStatusChanged = [this] { MMpanelStatusChanged(); };
    MMpanel->OnPositionChanged = [this](const QString &text) { MMpanelPositionChanged(text); };
    // The panel's own error text is hidden here (no caption): the dialog shows it instead.
    MMpanel->OnLoadError = [this](const QString &text) { ShowWarning(text); };
    // The filter is there to see the panel's resizes, which the warning label has to follow.
    MMpanel->installEventFilter(this);
    layout->addWidget(MMpanel, 1);

    // The label lies on top of the panel and belongs to no layout, so ShowWarning and eventFilter
    // set its geometry by hand.
    lblwarning = new QLabel(MMpanel);
    lblwarning->setObjectName("lblwarning");
    QFont warningFont = lblwarning->font();
    warningFont.setBold(true);
    lblwarning->setFont(warningFont);
    QPalette warningPalette = lblwarning->palette();
    warningPalette.setColor(QPalette::WindowText, Qt::red);
    lblwarning->setPalette(warningPalette);
    lblwarning->setAlignment(Qt::AlignCenter);
    lblwarning->setWordWrap(true);
    // Error texts are shown literally, even if they contain characters that look like markup.
    lblwarning->setTextFormat(Qt::PlainText);
    lblwarning->hide();

    // The actions use triggered, which setChecked does not emit, so updating the marks from the
    // status never starts or stops the video.
    connect(btnplay, &QAction::triggered, this, [this] { btnplayClick(); });
    connect(btnpause, &QAction::triggered, this, [this] { btnpauseClick(); });
    connect(btnstop, &QAction::triggered, this, [this] { btnstopClick(); });
    connect(btnrw, &QAction::triggered, this, [this] { btnrwClick(); });
    connect(btnff, &QAction::triggered, this, [this] { btnffClick(); });
    // valueChanged also fires when the code moves the slider; trkmmChange tells the two apart by
    // FUpdating.
    connect(trkmm, &QSlider::valueChanged, this, [this] { trkmmChange(); });
    connect(btnLoop, &QAction::triggered, this, [this] { btnLoopClick(); });
    connect(btnFullScreen, &QAction::triggered, this, [this] { btnFullScreenClick(); });
    connect(btnClose, &QAction::triggered, this, [this] { reject(); });

    bool ok = false;
    const int stored = ReadAppRegString(ProgramTitle(), QString(), ZoomValueName).toInt(&ok);
    // A missing, unreadable or out of range value falls back to 0, "Fit". With the eight entries
    // of the list, 0 to 7 are valid.
    cmbzoom->setCurrentIndex(ok && stored >= 0 && stored < cmbzoom->count() ? stored : 0);
    // Called by hand, since the box is connected only afterwards and a stored index of 0 would
    // give no change signal anyway.
    cmbzoomChange();
    connect(cmbzoom, &QComboBox::currentIndexChanged, this, [this] { cmbzoomChange(); });
    MMpanelStatusChanged();
    FixComboItemHeight(*cmbzoom);
}

TdlgPreviewVideo::~TdlgPreviewVideo()
{
    // The panel is going away with the dialog; its events must not reach this half-destroyed window.
    MMpanel->OnStatusChanged = nullptr;
    MMpanel->OnPositionChanged = nullptr;
    MMpanel->OnLoadError = nullptr;
    MMpanel->OnDblClick = nullptr;
}

// Handles the three event types the dialog posts to itself; everything else goes to QDialog.
bool TdlgPreviewVideo::event(QEvent *Event)
{
    if (Event->type() == LoadVideoEvent) {
        LoadVideo();
        return true;
    }
    if (Event->type() == RefreshButtonsEvent) {
        MMpanelStatusChanged();
        return true;
    }
    if (Event->type() == ApplyFullScreenEvent) {
        ApplyFullScreen();
        return true;
    }
    return QDialog::event(Event);
}

// Only a visible warning is resized; a hidden one gets its geometry when ShowWarning brings it up.
bool TdlgPreviewVideo::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == MMpanel && Event->type() == QEvent::Resize && lblwarning->isVisible())
        lblwarning->setGeometry(MMpanel->rect());
    return QDialog::eventFilter(Watched, Event);
}

void TdlgPreviewVideo::showEvent(QShowEvent *Event)
{
    QDialog::showEvent(Event);
    // Loading is posted so that showing the window is not held up by it. The flag limits this to
    // the first show, so hiding and showing the dialog again does not restart the video.
    if (!FLoadPosted) {
        FLoadPosted = true;
        QCoreApplication::postEvent(this, new QEvent(LoadVideoEvent));
    }
}

// In full screen, Esc only leaves that mode, and the next Esc closes the dialog. QDialog alone
// would close at once.
void TdlgPreviewVideo::keyPressEvent(QKeyEvent *Event)
{
    if (Event->key() == Qt::Key_Escape) {
        if (btnFullScreen->isChecked())
            MMpanelDblClick();
        else
            reject();
        Event->accept();
        return;
    }
    QDialog::keyPressEvent(Event);
}

// Every normal way of closing a QDialog passes through here, so this is the one place that stores
// the zoom and closes the panel.
void TdlgPreviewVideo::done(int Result)
{
    try {
        WriteAppRegString(ProgramTitle(), QString(), ZoomValueName, QString::number(cmbzoom->currentIndex()));
    } catch (const std::exception &) {
        // The zoom choice is a convenience; closing goes on.
    }
    MMpanel->Close();
    QDialog::done(Result);
}

void TdlgPreviewVideo::ShowWarning(const QString &Text)
{
    lblwarning->setText(Text);
    lblwarning->setGeometry(MMpanel->rect());
    lblwarning->show();
    lblwarning->raise();
}

// FLoaded stays false until PlayFile returns without an exception. Until then, and after a
// failure, the playback buttons and the slider do not act on the panel. An exception shows the
// fixed warning text, while errors reported through OnLoadError bring their own.
void TdlgPreviewVideo::LoadVideo()
{
    TWaitCursor wait;
    FLoaded = false;
    lblwarning->hide();
    cmbzoomChange();
    try {
        MMpanel->PlayFile(FVideoFile);
        FLoaded = true;
    } catch (const std::exception &) {
        ShowWarning(WarningText);
    }
}

void TdlgPreviewVideo::btnplayClick()
{
    if (FLoaded && !FUpdating) {
        // If the panel is active or still holds this file, Play is enough; otherwise the file is
        // loaded afresh.
        if (MMpanel->GetStatus() != 0 || MMpanel->FileName == FVideoFile) {
            lblwarning->hide();
            try {
                MMpanel->Play();
            } catch (const std::exception &) {
                ShowWarning(WarningText);
            }
        } else {
            LoadVideo();
        }
    }
    // Posted even when nothing was played, because the click has flipped the mark and it must
    // return to the real status.
    QCoreApplication::postEvent(this, new QEvent(RefreshButtonsEvent));
}

void TdlgPreviewVideo::btnpauseClick()
{
    if (FLoaded && !FUpdating)
        MMpanel->Pause();
    QCoreApplication::postEvent(this, new QEvent(RefreshButtonsEvent));
}

void TdlgPreviewVideo::btnstopClick()
{
    if (FLoaded && !FUpdating)
        MMpanel->Stop();
    QCoreApplication::postEvent(this, new QEvent(RefreshButtonsEvent));
}

// Rewind and fast forward are not checkable, so they need no refresh afterwards.
void TdlgPreviewVideo::btnrwClick()
{
    if (FLoaded)
        MMpanel->Rewind();
}

void TdlgPreviewVideo::btnffClick()
{
    if (FLoaded)
        MMpanel->FastForward();
}

// Only a move by the user seeks; position updates from the panel arrive with FUpdating set.
void TdlgPreviewVideo::trkmmChange()
{
    if (FLoaded && !FUpdating)
        MMpanel->SetPosition(trkmm->value());
}

void TdlgPreviewVideo::btnLoopClick()
{
    MMpanel->Loop = btnLoop->isChecked();
}

void TdlgPreviewVideo::cmbzoomChange()
{
    // "Fit" is recognised by its index, as its number, 100, is the same as that of the "100%"
    // entry. It scales in both directions, enlarging small videos and shrinking large ones.
    if (cmbzoom->currentIndex() <= 0) {
        MMpanel->DefaultZoom = 100;
        MMpanel->SetStretchToFit(true);
        MMpanel->SetShrinkToFit(true);
        return;
    }
    bool ok = false;
    int percent = cmbzoom->currentData().toInt(&ok);
    if (!ok || percent <= 0)
        percent = 100;
    MMpanel->DefaultZoom = percent;
    MMpanel->SetStretchToFit(false);
    MMpanel->SetShrinkToFit(false);
    MMpanel->SetZoom(percent);
}

// Status 2 marks Play, 3 marks Pause, and 0 or 1 marks Stop and resets the display. Any other
// status leaves all three unmarked. The old FUpdating value is restored at the end, so a nested
// call does not clear the flag for the outer one.
void TdlgPreviewVideo::MMpanelStatusChanged()
{
    const bool wasUpdating = FUpdating;
    FUpdating = true;
    const int status = MMpanel->GetStatus();
    btnplay->setChecked(status == 2);
    btnpause->setChecked(status == 3);
    btnstop->setChecked(status == 0 || status == 1);
    if (btnstop->isChecked()) {
        lblmmstatus->setText(NoStatusText);
        // Without FUpdating this would count as a seek to the start.
        trkmm->setValue(0);
    }
    FUpdating = wasUpdating;
}

void TdlgPreviewVideo::MMpanelPositionChanged(const QString &Text)
{
    const bool wasUpdating = FUpdating;
    FUpdating = true;
    lblmmstatus->setText(QStringLiteral("  ") + Text + u' ');
    // The slider works with int, so longer 64 bit values are capped at INT_MAX.
    const auto length = static_cast<int>(std::min<std::int64_t>(MMpanel->GetLength(), INT_MAX));
    // The maximum has to be set before the value, because a slider cuts a value down to its
    // current range.
    trkmm->setMaximum(length);
    // About twenty ticks over the whole length: 6000 gives an interval of 300. A length below 20
    // would give 0 and is raised to 1.
    trkmm->setTickInterval(std::max(length / 20, 1));
    trkmm->setValue(static_cast<int>(std::min<std::int64_t>(MMpanel->LastPosition, INT_MAX)));
    FUpdating = wasUpdating;
}

void TdlgPreviewVideo::btnFullScreenClick()
{
    // The video stops here and starts again from the beginning once the window has its new state.
    if (FLoaded) {
        MMpanel->Stop();
        QCoreApplication::postEvent(this, new QEvent(ApplyFullScreenEvent));
    }
}

// Reads the button's state when the event arrives. Full screen hides the toolbar and the margins
// so that the panel fills the window; leaving it returns to a maximized window with both restored.
void TdlgPreviewVideo::ApplyFullScreen()
{
    if (btnFullScreen->isChecked()) {
        layout()->setContentsMargins(0, 0, 0, 0);
        tbrPreview->hide();
        setWindowState(windowState() | Qt::WindowFullScreen);
    } else {
        setWindowState((windowState() & ~Qt::WindowFullScreen) | Qt::WindowMaximized);
        tbrPreview->show();
        layout()->setContentsMargins(1, 1, 1, 1);
    }
    // Starts the video again after the stop in btnFullScreenClick.
    btnplayClick();
}

// Serves both the double click on the panel and Esc in full screen. setChecked emits no triggered
// signal, so the click handler has to be called directly.
void TdlgPreviewVideo::MMpanelDblClick()
{
    btnFullScreen->setChecked(!btnFullScreen->isChecked());
    btnFullScreenClick();
}

} // namespace vtl
