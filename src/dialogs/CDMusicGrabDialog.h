// "Add Music CD Track": lists the CD drives (and configured disc images), reads the chosen disc's
// audio tracks on a worker thread and grabs the chosen one into the work folder as WAV, or as MP3
// when that is preferred.
#pragma once

#include "burning/AudioTracks.h"

#include <QDialog>
#include <functional>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTimer;

namespace vtl {

class TdlgCDMusicGrab : public QDialog
{
    Q_OBJECT
public:
    explicit TdlgCDMusicGrab(QWidget *owner = nullptr);

    // Finds the drives (the start timer does it when the dialog shows).
    void FindDrives();
    // Reads the tracks of the chosen drive.
    void RefreshTracks();
    [[nodiscard]] const TsbTrack *SelectedTrack() const;
    [[nodiscard]] QString SelectedSource() const;

    QComboBox *cmbBurner = nullptr;
    QComboBox *cmbMusicTrack = nullptr;
    QLineEdit *edtTrackName = nullptr;
    QPushButton *btnRefresh = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    QTimer *tmrStart = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void TrackChanged();
    void OKClicked();

    QStringList FSources;
    std::vector<TsbTrack> FTracks; // the audio tracks listed, in list order
};

// Shows the dialog; on OK grabs the chosen track into the work folder under a free name. The new
// file's name, or empty when cancelled or failed (the failure shown in an error box). The grab shows
// its progress in the "Progress" window, whose "Cancel" stops it and leaves no file.
QString GrabMusicFromCD(QWidget *owner, const QString &workFolder,
                        const std::function<void(int)> &progress = {});

} // namespace vtl
