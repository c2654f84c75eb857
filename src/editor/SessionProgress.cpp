#include "editor/SessionProgress.h"

#include "editor/MainSession.h"
#include "model/MainSettings.h"

#include <cstdint>

namespace vtl {

TSessionProgress::TSessionProgress(TMainSession &session)
    : FSession(session)
{}

void TSessionProgress::_ShowProgress(bool show, bool allowDialog, bool cancellable, int animation,
                                     const QString &message, const QString &caption, int maximum,
                                     int position)
{
    if (!show) {
        if (FDialogShown) {
            FDialogShown = false;
            FSession.View().HideProgressDialog();
        }
        FSession.View().SetLoadGauge(false, 0);
        return;
    }
    // A maximum of 0 or less would divide by zero; such a call changes nothing.
    if (maximum <= 0 || maximum == 1 || maximum < position)
        return;
    FSession.View().SetLoadGauge(true, static_cast<int>(static_cast<std::int64_t>(position) * 100 / maximum));
    if (FSession.Settings().FShowDlgProgress && allowDialog) {
        try {
            if (!FDialogShown) {
                FDialogShown = true;
                FCancelled = false;
            }
            TProgressRequest request;
            request.Cancellable = cancellable;
            request.Animation = animation;
            request.Message = message;
            request.Caption = caption;
            request.Maximum = maximum;
            request.Position = position;
            FSession.View().ShowProgressDialog(request);
            if (cancellable)
                FSession.View().ProcessMessages();
        } catch (const std::exception &) {
            // The progress display must never stop the work it reports.
        }
    }
}

void TSessionProgress::ShowProgress(int position, int maximum, bool allowDialog, int animation,
                                    const QString &message, const QString &caption)
{
    _ShowProgress(true, allowDialog, false, animation, message, caption, maximum, position);
}

bool TSessionProgress::ShowCancellableProgress(int position, int maximum, int animation,
                                               const QString &message, const QString &caption)
{
    _ShowProgress(true, true, true, animation, message, caption, maximum, position);
    return !FCancelled;
}

void TSessionProgress::HideProgress()
{
    _ShowProgress(false, false, false, 0, QString(), QString(), 0, 0);
}

void TSessionProgress::CancelProgress()
{
    FCancelled = true;
}

} // namespace vtl
