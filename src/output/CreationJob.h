// The creation job of the burn wizard: works out what the chosen output action needs, renders or
// reuses the slideshow video, authors the DVD folder, checks the disc's space and hands over to the
// burner, or finishes a save at once; then the completion texts of the result page.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>

namespace vtl {

class TBurnDiskJob;
class TDVDMenuSource;
class TVideoRenderer;

// The program an e-mailed video is handed to ("xdg-email" from the search path when empty; tests
// point it at a stand-in). It is started with "--subject", the subject, "--attach" and the file.
extern QString MailProgram;
// Hands the file to the mail program as the attachment of a new message; false (with the reason)
// when the program could not be started or reported a failure.
[[nodiscard]] bool SendMailWithFile(const QString &subject, const QString &file, QString &error);

// Burning of the job's output. The base has no burner: the burn actions end with its error.
class TJobBurner
{
public:
    virtual ~TJobBurner() = default;
    // The selected burners as a text for the log.
    virtual QString BurnerListText();
    // Free bytes of the disc in the selected burner; -1 when there is none.
    virtual std::int64_t DiscFreeBytes();
    // Burns the job's output; the error text, empty on success.
    virtual QString StartBurning(TBurnDiskJob &job);
    // Asks a running burn or erase to stop.
    virtual void Cancel();
};

// How a job ended and what the result page shows.
struct TCreationResult
{
    int Processing = -1;   // AfterProcessing: 0 OK, 1 cancelled, 2 error; -1 none
    int ModalResult = 0;   // mrGoBack when stretching failed
    bool Finished = false; // the completion handler ran
    QString CreationError;
    QString SuccessText;
    QString Link1Text, Link1, Link2Text, Link2;
    QString PreviewTarget; // what a finished "Test..." run opens: the video, PDF, folder or viewer
};

class TCreationJob
{
public:
    // Nothing is owned; no burner gives the base one.
    TCreationJob(TBurnDiskJob &job, TVideoRenderer &renderer, TJobBurner *burner = nullptr);
    ~TCreationJob();
    TCreationJob(const TCreationJob &) = delete;
    TCreationJob &operator=(const TCreationJob &) = delete;

    // A single slideshow authored as a DVD gets the menu the source makes (none: no menu). Not owned.
    void SetDVDMenu(TDVDMenuSource *menu);

    // Runs the whole job on the calling thread.
    TCreationResult Run();
    // The end of a job (a burn reports its error text here): the completion handler's texts,
    // the e-mail hand-over and the modal result.
    TCreationResult CallCreationFinished(const QString &error);
    // The generation page's "Cancel": while converting (after the user agrees) the render stops at
    // once and the job ends as cancelled; while burning the burner is asked to stop; otherwise the
    // wizard closes, and a running dvdauthor is stopped at once. Gives the modal result (mrNone: the
    // wizard stays).
    int btnCancel4Click();

private:
    class TImpl;
    std::unique_ptr<TImpl> d;
};

} // namespace vtl
