/*
 * Adapts the sound recorder dialog to the narration recorder interface: the dialog is created
 * hidden, and each call is passed on to it.
 */
#include "editor/widgets/WindowNarrationRecorder.h"

#include "dialogs/RecSoundDialog.h"
#include "output/widgets/SoundRecorder.h"

namespace vtl {

TWindowNarrationRecorder::TWindowNarrationRecorder(QWidget *owner,
                                                   std::unique_ptr<TSoundRecorderDevice> device)
    : FDialog(std::make_unique<TdlgRecSound>(owner, std::move(device)))
{
    FDialog->hide();
}

// Defined here, where TdlgRecSound is a complete type: the header only forward-declares it, and
// std::unique_ptr needs the full type to delete the dialog.
TWindowNarrationRecorder::~TWindowNarrationRecorder() = default;

bool TWindowNarrationRecorder::StartRecording(const QString &fileName, int format)
{
    return FDialog->StartRecording(fileName, format);
}

bool TWindowNarrationRecorder::StopRecording()
{
    return FDialog->StopRecording(true);
}

double TWindowNarrationRecorder::RecordedSeconds() const
{
    return FDialog->FElapsedSeconds;
}

QString TWindowNarrationRecorder::RecordedTimeText() const
{
    return FDialog->GetElapsedTimeText();
}

} // namespace vtl
