// The burn wizard job's log and progress: the slideshow log file with its folded repeats and burn
// summary, the process log of the generation page, and the task and total progress bars.
#pragma once

#include "output/CreationResult.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

class QTimer;

namespace vtl {

class TBurnJobHost;
class TBurnWizardHost;
class TIEFunctions;
class TQLogFile;
class TQuestionHost;

class TBurnJobLog
{
public:
    // Host and view are not owned. burnsDisc tells whether the run ends with a burn, its fourth task
    // (a preview or a save has three).
    TBurnJobLog(TBurnWizardHost &host, TBurnJobHost &view, std::function<bool()> burnsDisc);
    ~TBurnJobLog();
    TBurnJobLog(const TBurnJobLog &) = delete;
    TBurnJobLog &operator=(const TBurnJobLog &) = delete;

    // ---- Job log ----

    // Opens the log file (the previous one moved aside) while creation logging is on, hooks the image
    // errors into it and starts the clock of its lines.
    void Start();
    bool LogStarted() const { return FLogStarted; }
    // "[" routine "] " message, repeats folded; a summary message is also kept for the summary.
    void AddToLog(const QString &routine, const QString &message, bool summary = false);
    // Only while advanced debug logging is on.
    void LogDetail(const QString &routine, const QString &message);
    void WriteSlideshowLogLine(const QString &line);
    void LogOut(const QString &message, bool alsoLog, bool pump);
    // An image operation's error, into the log and the summary while the log is kept (creation
    // logging on when the log started).
    void IEFuncLogError(const QString &message);
    // The error event of image operations that run on this thread: their errors go to IEFuncLogError.
    [[nodiscard]] std::function<void(TIEFunctions *, const QString &)> ImageErrorLog();
    void WriteBurnSummary();
    // Closes the log file; image errors are no longer logged.
    void Close();
    const QStringList &SummaryLines() const { return FSummaryLines; }
    const QStringList &ProcessLog() const { return FProcessLog; }
    void ClearProcessLog();
    // Lets the window handle what is pending (a "Cancel" among it).
    void ProcessMessages();
    void Beep();
    static QString DescribeFileVersion(const QString &file);
    TQLogFile &SlideshowLog() { return *FSlideshowLog; }
    // Where the job's questions and errors go: the view, which is the wizard's window.
    [[nodiscard]] TQuestionHost &Questions() const;

    // ---- Progress ----

    void UpdateProgress(const QString &caption, const QString &titleText, int offset, int share,
                        std::int64_t position, std::int64_t maximum);
    void ResetProgress(const QString &caption);
    // The end of a run: the titles back to what they were; a failed or cancelled run turns the bars to
    // the error or paused look where they stopped and says so in the task label and the process log.
    void EndProgress(TProcessingResult result);
    // The owner's caption that the progress wrote into, and the application title, as before the run.
    void RestoreApplicationTitle();
    void SetSubTask(const QString &caption, int index, int count);
    void UpdateSubTaskProgress(std::int64_t position, std::int64_t maximum);
    // A multi-slideshow build has shared task 2 out over its slideshows.
    [[nodiscard]] bool HasSubTasks() const { return FSubTaskCount > 0; }
    QString FormatTaskNumber(int task) const;
    void SetProgressBarState(int state);
    // One tick of the DVD files status display.
    void ShowBuildDVDStatus();
    // Task 3 ("Creating DVD Files") shows again every 750 ms while the window's events run
    // (dvdauthor's output pumps them), until stopped.
    void StartDVDStatusTimer();
    void StopDVDStatusTimer();
    void EnableBufferDisplay(bool on);
    void ShowBufferLevel(int percent);
    void SetExtraBurnDetails(bool on); // the view only: the stored choice is the caller's to keep
    bool GetExtraBurnDetails() const { return FExtraBurnDetails; }
    void ShowCloseButton(bool close);
    int GetTotalProgressPosition() const { return FTotalPosition; }
    int GetTotalProgressMaximum() const { return FTotalMaximum; }

private:
    // The repeats of the last routine line folded so far, written as the line and its count.
    void WriteFoldedRepeats();
    // One line into the slideshow log file, after the seconds since the log started.
    void WriteLogFileLine(const QString &line);

    TBurnWizardHost &FHost;
    TBurnJobHost &FView;
    std::function<bool()> FBurnsDisc;

    std::unique_ptr<TQLogFile> FSlideshowLog;
    std::unique_ptr<QTimer> FDVDStatusTimer;
    bool FLogStarted = false;
    bool FImageErrorsLogged = false;
    QString FLastLogLine;
    int FLogRepeatCount = 0;
    QStringList FSummaryLines;
    QStringList FProcessLog;
    qint64 FLogStartTick = 0;
    qint64 FLastMessagePump = 0;
    QString FSubTaskCaption;
    int FSubTaskIndex = 0;
    int FSubTaskCount = 0;
    bool FExtraBurnDetails = false;
    int FCurrentPercent = 0;
    int FTotalPosition = 0;
    int FTotalMaximum = 100;
};

} // namespace vtl
