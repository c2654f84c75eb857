/*
 * Reports long work in the load gauge and a dialog, and carries the user's cancel back to the
 * worker. A cancellable call lets the window handle its events; if CancelProgress runs meanwhile,
 * FCancelled is set and the call returns false. The worker has to stop itself. FDialogShown marks
 * one run of the dialog: its first showing clears an old cancel, and HideProgress ends the run.
 */
#include "editor/SessionProgress.h"

#include "editor/MainSession.h"
#include "model/MainSettings.h"

#include <algorithm>
#include <cstdint>

namespace vtl {

TSessionProgress::TSessionProgress(TMainSession &session)
    : FSession(session)
{}

void TSessionProgress::_ShowProgress(const TProgressRequest &request, bool allowDialog)
{
    const int maximum = request.Maximum;
    const int position = request.Position;
    // A maximum of 0 or less would divide by zero; such a call changes nothing.
    if (maximum <= 0 || maximum == 1 || maximum < position)
        return;
    // Worked out in 64 bits, as position * 100 passes the range of a 32-bit int above about 21
    // million. The division rounds down: 3 of 8 gives 37.
    FSession.View().SetLoadGauge(true, static_cast<int>(static_cast<std::int64_t>(position) * 100 / maximum));
    if (FSession.Settings().FShowDlgProgress && allowDialog) {
        try {
            if (!FDialogShown) {
                // Set before the dialog is shown, so that HideProgress still closes it if showing
                // it throws.
                FDialogShown = true;
                FCancelled = false;
            }
            FSession.View().ShowProgressDialog(request);
            if (request.Cancellable)
                FSession.View().ProcessMessages();
        } catch (const std::exception &) {
            // The progress display must never stop the work it reports.
        }
    }
}

void TSessionProgress::ShowProgress(int position, int maximum, bool allowDialog, int animation,
                                    const QString &message, const QString &caption)
{
    _ShowProgress({.Cancellable = false,
                   .Animation = animation,
                   .Message = message,
                   .Caption = caption,
                   .Maximum = maximum,
                   .Position = position},
                  allowDialog);
}

bool TSessionProgress::ShowCancellableProgress(int position, int maximum, int animation,
                                               const QString &message, const QString &caption)
{
    _ShowProgress({.Cancellable = true,
                   .Animation = animation,
                   .Message = message,
                   .Caption = caption,
                   .Maximum = maximum,
                   .Position = position},
                  true);
    // Read even when the call above returned early, so a cancel stays in force until it is
    // cleared.
    return !FCancelled;
}

bool TSessionProgress::ShowCancellableWait(int position, int maximum, const QString &message,
                                           const QString &caption)
{
    if (!FDialogShown) {
        FDialogShown = true;
        FCancelled = false;
    }
    try {
        // The values are forced into range instead of being turned away: 0 of 0 is sent as 0 of 1,
        // and 5 of 3 as 3 of 3.
        FSession.View().ShowProgressDialog({.Cancellable = true,
                                            .Animation = 0,
                                            .Message = message,
                                            .Caption = caption,
                                            .Maximum = std::max(1, maximum),
                                            .Position = std::clamp(position, 0, std::max(1, maximum))});
        FSession.View().ProcessMessages();
    } catch (const std::exception &) {
        // The progress display must never stop the work it reports.
    }
    return !FCancelled;
}

void TSessionProgress::HideProgress()
{
    // FCancelled is left alone, so IsCancelled still tells how the run ended.
    if (FDialogShown) {
        FDialogShown = false;
        FSession.View().HideProgressDialog();
    }
    FSession.View().SetLoadGauge(false, 0);
}

void TSessionProgress::CancelProgress()
{
    FCancelled = true;
}

} // namespace vtl
