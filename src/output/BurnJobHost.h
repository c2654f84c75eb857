// What the burn wizard's job shows: progress, the process log, the estimates and the buttons.
#pragma once

#include "platform/Dialogs.h"

#include <QString>
#include <QStringList>

namespace vtl {

// The progress and log display of the generation page and the estimates of the format page, and the
// questions and errors of the job: the wizard's window shows them in its message boxes. The base shows
// nothing and answers every question with its default.
class TBurnJobHost : public TQuestionHost
{
public:
    ~TBurnJobHost() override = default;

    // The task label, the current bar in percent and the total bar.
    virtual void ShowProgress(const QString &caption, int currentPercent, int totalPosition,
                              int totalMaximum);
    virtual void SetProgressBarState(int state);
    virtual void SetApplicationTitle(const QString &title);
    // What SetApplicationTitle changed, as it was before.
    virtual void RestoreApplicationTitle();
    // The process log after a change.
    virtual void ProcessLogChanged(const QStringList &lines);
    // Lets the window handle what is pending (so that "Cancel" can stop a running conversion).
    virtual void ProcessMessages();
    virtual void ShowLengthAndSize(const QString &displayTime, const QString &displaySize, bool sizeTooLarge);
    virtual void ShowExtraBurnDetails(bool on);
    virtual void EnableBufferDisplay(bool on);
    // The burn buffer's fill in percent.
    virtual void ShowBufferLevel(int percent);
    virtual void ShowCloseButton(bool close);
    // The system's default sound.
    virtual void Beep();
};

} // namespace vtl
