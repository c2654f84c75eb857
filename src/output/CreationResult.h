// How a burn wizard job ended and what the wizard's result page shows.
#pragma once

#include <QString>

namespace vtl {

// How a job's processing ended; None while it has not.
enum class TProcessingResult : int
{
    None = -1,
    OK = 0,
    Cancelled = 1,
    Error = 2,
};

// How a job ended and what the result page shows.
struct TCreationResult
{
    TProcessingResult Processing = TProcessingResult::None;
    int ModalResult = 0;   // mrGoBack when stretching failed
    bool Finished = false; // the completion handler ran
    QString CreationError;
    QString SuccessText;
    QString Link1Text, Link1, Link2Text, Link2;
    QString PreviewTarget; // what a finished "Test..." run opens: the video, PDF, folder or viewer
};

} // namespace vtl
