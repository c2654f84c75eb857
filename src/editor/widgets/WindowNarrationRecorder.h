// The narration recorder of the main window: a hidden sound recorder that records while the preview
// plays, for the music's narration.
#pragma once

#include "editor/MainMusic.h"
#include "output/widgets/SoundRecorder.h"

#include <memory>

class QWidget;

namespace vtl {

class TdlgRecSound;

class TWindowNarrationRecorder : public TNarrationRecorder
{
public:
    // The recorder belongs to this object; without a recording layer the sound input records.
    explicit TWindowNarrationRecorder(QWidget *owner, std::unique_ptr<TSoundRecorderDevice> device = nullptr);
    ~TWindowNarrationRecorder() override;

    bool StartRecording(const QString &fileName, int format) override;
    bool StopRecording() override;
    double RecordedSeconds() const override;
    QString RecordedTimeText() const override;

    TdlgRecSound &Dialog() { return *FDialog; }

private:
    std::unique_ptr<TdlgRecSound> FDialog;
};

} // namespace vtl
