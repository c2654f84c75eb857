// The progress display of the session: the load gauge under the preview and, when the settings allow,
// the non-modal progress dialog with its cancel button.
#pragma once

#include <QString>

namespace vtl {

class TMainSession;

struct TProgressRequest
{
    bool Cancellable = false;
    int Animation = 0;
    QString Message;
    QString Caption;
    int Maximum = 0;
    int Position = 0;
};

class TSessionProgress
{
public:
    explicit TSessionProgress(TMainSession &session);

    // Shows the gauge and, where the settings and allowDialog let it, the progress dialog.
    void _ShowProgress(const TProgressRequest &request, bool allowDialog);
    void ShowProgress(int position, int maximum, bool allowDialog, int animation, const QString &message,
                      const QString &caption);
    // False once the user cancelled.
    [[nodiscard]] bool ShowCancellableProgress(int position, int maximum, int animation,
                                               const QString &message, const QString &caption);
    // A wait on an outside program, or work that follows one under the same window: the progress dialog
    // with its cancel button whatever the settings say, so that the work can always be ended. The
    // window's events are handled in the call. False once the user cancelled.
    [[nodiscard]] bool ShowCancellableWait(int position, int maximum, const QString &message,
                                           const QString &caption);
    void HideProgress();
    // The progress dialog's cancel button.
    void CancelProgress();
    // Forgets a cancel left over from earlier work (before a new cancellable run starts).
    void ClearCancel() { FCancelled = false; }
    bool IsCancelled() const { return FCancelled; }
    bool IsDialogShown() const { return FDialogShown; }

private:
    TMainSession &FSession;
    bool FDialogShown = false;
    bool FCancelled = false;
};

// Hides the progress display when the work that showed it ends, also on errors.
class THideProgress
{
public:
    explicit THideProgress(TSessionProgress &progress)
        : FProgress(progress)
    {}
    ~THideProgress() { FProgress.HideProgress(); }
    THideProgress(const THideProgress &) = delete;
    THideProgress &operator=(const THideProgress &) = delete;

private:
    TSessionProgress &FProgress;
};

// A long operation that reads the cancel flag: a cancel left over from earlier work is forgotten when
// it begins (a progress call of one step or none never reaches the dialog that would reset it), and the
// progress display is hidden when it ends, also on errors.
class TProgressRun : private THideProgress
{
public:
    explicit TProgressRun(TSessionProgress &progress)
        : THideProgress(progress)
    {
        progress.ClearCancel();
    }
};

} // namespace vtl
