/*
 * Lets the user choose a drive and an audio track, then grabs that track into a new file in the
 * work folder. Showing the dialog starts a timer that leads to FindDrives, then RefreshTracks,
 * then TrackChanged, each filling what the next one needs. FSources and FTracks run parallel to
 * the two combo boxes, so a box's index picks the entry. GrabMusicFromCD runs the dialog, reads
 * the choices once it has closed, and shows the progress of the grab.
 */
#include "dialogs/CDMusicGrabDialog.h"

#include "dialogs/ProgressDialog.h"
#include "editor/SessionProgress.h"
#include "model/Globals.h"
#include "platform/Dialogs.h"
#include "utility/FileRoutine.h"
#include "utility/widgets/MessageBoxes.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <atomic>

namespace vtl {

TdlgCDMusicGrab::TdlgCDMusicGrab(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("dlgCDMusicGrab"));
    setWindowTitle(QStringLiteral("Add Music CD Track"));
    cmbBurner = new QComboBox(this);
    cmbBurner->setObjectName(QStringLiteral("cmbBurner"));
    cmbBurner->setToolTip(QStringLiteral("Select the CD/DVD drive containing your music CD"));
    cmbMusicTrack = new QComboBox(this);
    cmbMusicTrack->setObjectName(QStringLiteral("cmbMusicTrack"));
    cmbMusicTrack->setToolTip(QStringLiteral("Select the music track to retrieve"));
    // The tracks arrive after the window shows: the box is wide enough for a long one from the start.
    cmbMusicTrack->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmbMusicTrack->setMinimumContentsLength(int(QStringLiteral("Track 99 (00:00:00)").size()));
    edtTrackName = new QLineEdit(this);
    edtTrackName->setObjectName(QStringLiteral("edtTrackName"));
    edtTrackName->setToolTip(QStringLiteral("Specify a name for this music track"));
    btnRefresh = new QPushButton(QStringLiteral("Refresh"), this);
    btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
    btnRefresh->setToolTip(QStringLiteral("Update the list of music tracks if you have changed disks"));
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Only Cancel works until the drives have been searched. The list type is spelled out because
    // the pointers are of different classes, from which braces alone can't deduce a common type.
    for (QWidget *widget :
         std::initializer_list<QWidget *>{cmbBurner, cmbMusicTrack, edtTrackName, btnRefresh, btnOK})
        widget->setEnabled(false);
    // FindDrives runs on the window's own thread and holds it up, so the short delay gives the
    // dialog time to appear first.
    tmrStart = new QTimer(this);
    tmrStart->setInterval(60);
    tmrStart->setSingleShot(true);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Drive:"), this), 0, 0);
    grid->addWidget(cmbBurner, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Track:"), this), 1, 0);
    grid->addWidget(cmbMusicTrack, 1, 1);
    grid->addWidget(btnRefresh, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Name:"), this), 2, 0);
    grid->addWidget(edtTrackName, 2, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(tmrStart, &QTimer::timeout, this, &TdlgCDMusicGrab::FindDrives);
    // The dialog keeps its drive under its own setting: the burn wizard's burner stays as it is.
    connect(cmbBurner, &QComboBox::activated, this, [this] {
        // The activated signal comes only from a choice by the user. Filling the box in FindDrives
        // therefore neither overwrites the remembered drive nor reads the disc an extra time.
        AppSettings().StarBurnSettings.CDGrabSelectedDrive = SelectedSource();
        RefreshTracks();
    });
    connect(btnRefresh, &QPushButton::clicked, this, &TdlgCDMusicGrab::RefreshTracks);
    // Unlike activated, this signal also follows changes made by code, so clearing and filling the
    // box in RefreshTracks calls TrackChanged too.
    connect(cmbMusicTrack, &QComboBox::currentIndexChanged, this, &TdlgCDMusicGrab::TrackChanged);
    connect(btnOK, &QPushButton::clicked, this, &TdlgCDMusicGrab::OKClicked);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TdlgCDMusicGrab::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // With drives already listed, showing the dialog again keeps them. If none was found, the next
    // showing searches again.
    if (cmbBurner->count() == 0)
        tmrStart->start();
}

void TdlgCDMusicGrab::FindDrives()
{
    tmrStart->stop();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Read before the box is cleared and FSources replaced, since SelectedSource depends on both.
    // A drive selected in the box goes before the stored one.
    const QString remembered =
        SelectedSource().isEmpty() ? AppSettings().StarBurnSettings.CDGrabSelectedDrive : SelectedSource();
    btnOK->setEnabled(false);
    cmbBurner->setEnabled(false);
    cmbBurner->clear();
    FSources = FindAudioCDSources();
    int select = -1;
    for (int i = 0; i < FSources.size(); ++i) {
        cmbBurner->addItem(AudioCDSourceName(FSources.at(i)), FSources.at(i));
        if (FSources.at(i) == remembered)
            select = i;
    }
    // RefreshTracks takes the box's enabled state as the sign that there are drives, so this must
    // be set before it is called.
    cmbBurner->setEnabled(!FSources.isEmpty());
    // If the remembered drive is gone, the last one is taken: with three sources, index 2. With
    // none the result is -1, which leaves the box without a selection. The stored setting is not
    // changed by this.
    if (select < 0)
        select = int(FSources.size()) - 1;
    cmbBurner->setCurrentIndex(select);
    // Restored before RefreshTracks, which sets its own wait cursor and may open a message box.
    QApplication::restoreOverrideCursor();
    RefreshTracks();
}

// Gives an empty string if no drive is selected or the index lies outside FSources.
QString TdlgCDMusicGrab::SelectedSource() const
{
    const int index = cmbBurner->currentIndex();
    return index >= 0 && index < FSources.size() ? FSources.at(index) : QString();
}

// Turns the track controls off first and then enables only what the disc allows. If reading fails,
// the error is shown and Refresh still becomes available, so the user can change the disc and try
// again.
void TdlgCDMusicGrab::RefreshTracks()
{
    for (QWidget *widget : std::initializer_list<QWidget *>{cmbMusicTrack, edtTrackName, btnRefresh})
        widget->setEnabled(false);
    cmbMusicTrack->clear();
    FTracks.clear();
    const QString source = SelectedSource();
    if (cmbBurner->isEnabled() && !source.isEmpty()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const TResult<std::vector<TsbTrack>> read = ReadDiscTracks(source);
        QApplication::restoreOverrideCursor();
        if (!read)
            (void)MessageDlg(read.Error(), TMsgDlgType::mtError, mbOK);
        // Each item keeps its own track: data tracks are left out, numbers stay the disc's.
        if (read)
            for (const TsbTrack &track : read.Value())
                if (track.Audio)
                    FTracks.push_back(track);
        // FTracks has to be complete before this loop: the first item added to the empty box
        // becomes current and calls TrackChanged, which looks it up there. For a disc with data
        // track 1 and audio tracks 2 and 3, index 0 is track 2.
        for (const TsbTrack &track : FTracks)
            cmbMusicTrack->addItem(TrackItemText(track));
        btnRefresh->setEnabled(true);
        if (!FTracks.empty()) {
            cmbMusicTrack->setEnabled(true);
            edtTrackName->setEnabled(true);
            cmbMusicTrack->setCurrentIndex(0);
        }
    }
    // Called directly as well, because a box that was empty and stays empty sends no signal; the
    // name must still be cleared and OK disabled.
    TrackChanged();
}

// Gives a pointer into FTracks, or null without a selection. It holds only until RefreshTracks
// next changes the vector.
const TsbTrack *TdlgCDMusicGrab::SelectedTrack() const
{
    const int index = cmbMusicTrack->currentIndex();
    return index >= 0 && index < int(FTracks.size()) ? &FTracks[std::size_t(index)] : nullptr;
}

void TdlgCDMusicGrab::TrackChanged()
{
    const TsbTrack *track = SelectedTrack();
    // Each track change replaces the name, including one the user has typed.
    edtTrackName->setText(track ? QStringLiteral("Track %1").arg(track->Number) : QString());
    btnOK->setEnabled(track != nullptr);
}

// Each failed check leaves the dialog open. A name of blanks alone is refused, but trimming serves
// only this test: the text is passed on as typed.
void TdlgCDMusicGrab::OKClicked()
{
    if (!SelectedTrack()) {
        (void)MessageDlg(QStringLiteral("You have not selected a CD music track."),
                         TMsgDlgType::mtInformation, mbOK);
        return;
    }
    if (edtTrackName->text().trimmed().isEmpty()) {
        (void)MessageDlg(QStringLiteral("You have not specified a name for your music track."),
                         TMsgDlgType::mtInformation, mbOK);
        return;
    }
    accept();
}

namespace {

// The progress window's caption and message while the track is read, and while it is converted.
const QString RetrievingCaption = QStringLiteral("Retrieving CD Music File");
const QString RetrievingText = QStringLiteral("Retrieving music track from your audio CD...");
const QString ConvertingCaption = QStringLiteral("Converting Audio File");
const QString ConvertingText = QStringLiteral("Converting your Audio file for compatibility...");

} // namespace

// Returns the path of the grabbed file, or an empty string if the user cancels, no file name can
// be found or the grab fails. Only a failed grab shows an error message. The progress function may
// be empty.
QString GrabMusicFromCD(QWidget *owner, const QString &workFolder, const std::function<void(int)> &progress)
{
    TdlgCDMusicGrab dialog(owner);
    // After exec the dialog is hidden but still exists, so its drive, track and name can be read
    // until this function returns.
    if (dialog.exec() != QDialog::Accepted || !dialog.SelectedTrack())
        return QString();
    const QString extension = AppSettings().AdvancedOptions.AudioConversionFormat_IsMP3
                                  ? QStringLiteral(".mp3")
                                  : QStringLiteral(".wav");
    // The typed name stays one file inside the work folder.
    const QString target = GetUniqueFileName(IncludeTrailingSlash(workFolder) +
                                                 SafeTrackFileName(dialog.edtTrackName->text()) + extension,
                                             QStringLiteral("("));
    if (target.isEmpty())
        return QString();
    QString error;
    const QString work = AppSettings().TemporaryFolder.isEmpty() ? workFolder : AppSettings().TemporaryFolder;
    // Declared before the window, whose callback keeps a reference to it, so it outlives the
    // window. It is atomic because the window sets it while the grab may ask for it from another
    // thread.
    std::atomic<bool> cancelled = false;
    TdlgProgress window([&cancelled] { cancelled = true; });
    // The grab runs on a worker while events are handled: the other windows wait for it.
    window.setWindowModality(Qt::ApplicationModal);
    TProgressRequest request;
    request.Cancellable = true;
    request.Caption = RetrievingCaption;
    request.Message = RetrievingText;
    request.Maximum = 100;
    // Shown and painted now, so the user sees the window before the first progress value arrives.
    window.Update(request);
    QCoreApplication::processEvents();
    const bool converted =
        QFileInfo(target).suffix().compare(QStringLiteral("wav"), Qt::CaseInsensitive) != 0;
    // The value 999 never moves the bar, and after a cancel the window is left alone, but the
    // caller's progress function still gets each value. The request is reused, so Maximum and
    // Cancellable keep their settings.
    const auto percent = [&](int value) {
        if (value != 999 && !cancelled) {
            // A track made into MP3 is read in the first half of the bar and converted in the second.
            const bool reading = !converted || GrabWithConversion();
            // For a .wav target the texts stay those of retrieving. For .mp3 they change to
            // converting when GrabWithConversion() returns false.
            request.Caption = reading ? RetrievingCaption : ConvertingCaption;
            request.Message = reading ? RetrievingText : ConvertingText;
            request.Position = value;
            window.Update(request);
        }
        if (progress)
            progress(value);
    };
    const bool grabbed = GrabAudioTrack(dialog.SelectedSource(), *dialog.SelectedTrack(), target, percent,
                                        work, error, [&cancelled] { return cancelled.load(); });
    window.hide();
    // A cancel is told from a failure only by this text, so a cancelled grab that reported another
    // one would be shown as an error.
    if (!grabbed && error == GrabCancelledText)
        return QString();
    if (!grabbed) {
        (void)MessageDlg(
            QStringLiteral("An error was encountered grabbing your CD music track: %1").arg(error),
            TMsgDlgType::mtError, mbOK);
        return QString();
    }
    return target;
}

} // namespace vtl
