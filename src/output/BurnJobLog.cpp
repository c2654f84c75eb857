/*
 * Keeps the job's records and its progress: a log file with elapsed seconds, summary lines for the
 * head of that file, and a short process log for the window. Start opens a fresh file when logging
 * is on and writes the summary lines gathered until then; AddToLog then adds lines and folds
 * repeats. The progress methods map each task onto its own stretch of one total bar and pass the
 * result to the view. SetSubTask must come before UpdateSubTaskProgress, which reads the caption,
 * index and count it stores.
 */
#include "output/BurnJobLog.h"

#include "model/Globals.h"
#include "output/BurnJobHost.h"
#include "output/BurnWizardHost.h"
#include "platform/ProgramTexts.h"
#include "utility/FileRoutine.h"
#include "utility/LogFile.h"
#include "utility/Routine.h"
#include "utility/SystemRoutine.h"

#include <QDateTime>
#include <QFile>
#include <QTimer>
#include <algorithm>

namespace vtl {

namespace {

const QString ProductTitle = ProgramTitle();
constexpr int MaxProcessLogLines = 1000;
constexpr int MaxLogDots = 12;

qint64 TickMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

// The callback is asked again at each use, so the total bar and the task count follow a change of
// the request. It must not be empty, since calling an empty std::function throws.
TBurnJobLog::TBurnJobLog(TBurnWizardHost &host, TBurnJobHost &view, std::function<bool()> burnsDisc)
    : FHost(host)
    , FView(view)
    , FBurnsDisc(std::move(burnsDisc))
    , FSlideshowLog(std::make_unique<TQLogFile>())
{}

TBurnJobLog::~TBurnJobLog() = default;

// ---- Job log ----

void TBurnJobLog::Start()
{
    FLogStarted = true;
    if (AppSettings().LoggingSettings.LogCreation) {
        FImageErrorsLogged = true;
        const QString main = vtl::GetLogFileName(AppSettings().LoggingSettings, 0);
        if (SafeFileExists(main)) {
            const QString old = vtl::GetLogFileName(AppSettings().LoggingSettings, 1);
            // QFile::rename does not overwrite an existing file, so the older log has to go first.
            DeleteFileIfExists(old);
            // A log that cannot be moved aside is cleared and used again.
            QFile::rename(main, old);
        }
        FSlideshowLog->SetFilename(main);
        FSlideshowLog->Clear();
        FSlideshowLog->SetActive(true);
        // Needs the file active, and puts the summary lines collected before Start at the head of
        // the new log.
        WriteBurnSummary();
    }
    FLogStartTick = TickMs();
}

void TBurnJobLog::AddToLog(const QString &routine, const QString &message, bool summary)
{
    const QString line = QStringLiteral("[") + routine + QStringLiteral("] ") + message;
    if (summary)
        FSummaryLines << message;
    // Only a line equal to the one before folds; anything else (a longer or shorter line too) is
    // written.
    if (line == FLastLogLine) {
        // Only counted here; the count reaches the file when a different line arrives.
        ++FLogRepeatCount;
        return;
    }
    // Must run before FLastLogLine is replaced, because it writes that line once more.
    WriteFoldedRepeats();
    FLastLogLine = line;
    WriteLogFileLine(line);
}

// Five equal lines in a row are written once on arrival; the next different line then brings the
// text again, followed by "REPEATED x 4".
void TBurnJobLog::WriteFoldedRepeats()
{
    if (FLogRepeatCount > 0) {
        WriteLogFileLine(FLastLogLine);
        WriteLogFileLine(QStringLiteral("REPEATED x %1").arg(FLogRepeatCount));
        FLogRepeatCount = 0;
    }
}

void TBurnJobLog::LogDetail(const QString &routine, const QString &message)
{
    if (AppSettings().LoggingSettings.AdvancedDebugLogging)
        AddToLog(routine, message);
}

void TBurnJobLog::WriteSlideshowLogLine(const QString &line)
{
    // After the repeats folded so far; the next routine line is no repeat of what came before.
    WriteFoldedRepeats();
    FLastLogLine.clear();
    WriteLogFileLine(line);
}

void TBurnJobLog::WriteLogFileLine(const QString &line)
{
    // Whole seconds since Start, rounded down: 1999 ms gives 1.
    const QString text = QString::number((TickMs() - FLogStartTick) / 1000) + QStringLiteral(" - ") + line;
    if (AppSettings().LoggingSettings.MCLDebugLogging || AppSettings().LoggingSettings.AdvancedDebugLogging) {
        // Straight into the file, so that nothing is lost when the program stops.
        FSlideshowLog->Close();
        AppendToLogFile(vtl::GetLogFileName(AppSettings().LoggingSettings, 0), text);
    } else {
        FSlideshowLog->Log(text);
    }
}

void TBurnJobLog::LogOut(const QString &message, bool alsoLog, bool pump)
{
    if (FProcessLog.size() >= MaxProcessLogLines)
        FProcessLog.removeFirst();
    // A message sent again adds a dot to its line instead of a new line: three times "Burning"
    // shows "Burning..". After 12 dots the line is cut back and starts again at one. An empty
    // message is a line of its own.
    if (!FProcessLog.isEmpty() && !message.isEmpty() && FProcessLog.last().startsWith(message)) {
        QString &last = FProcessLog.last();
        const qsizetype dots = last.size() - message.size();
        if (dots >= MaxLogDots)
            last.truncate(message.size());
        last += u'.';
    } else {
        FProcessLog << message;
    }
    FView.ProcessLogChanged(FProcessLog);
    if (alsoLog)
        AddToLog(QStringLiteral("LogOut"), message);
    if (pump)
        ProcessMessages();
}

void TBurnJobLog::ProcessMessages()
{
    FView.ProcessMessages();
    FLastMessagePump = TickMs();
}

void TBurnJobLog::Beep()
{
    FView.Beep();
}

TQuestionHost &TBurnJobLog::Questions() const
{
    return FView;
}

// Passes errors on only between a Start with logging switched on and Close; otherwise they are
// dropped.
void TBurnJobLog::IEFuncLogError(const QString &message)
{
    if (FImageErrorsLogged)
        AddToLog(QStringLiteral("IEFUNC"), QStringLiteral("Image Convert Error: ") + message, true);
}

std::function<void(TIEFunctions *, const QString &)> TBurnJobLog::ImageErrorLog()
{
    // The returned function holds a pointer to this log, so it must not be called after the log is
    // gone.
    return [this](TIEFunctions *, const QString &message) { IEFuncLogError(message); };
}

void TBurnJobLog::WriteBurnSummary()
{
    // A single line is not worth a summary and is dropped by the clear below.
    if (FSummaryLines.size() > 1) {
        FSlideshowLog->LogHeader(QStringLiteral("DVD VANTELO BURN SUMMARY"), false);
        QString previous;
        for (qsizetype i = 0; i < FSummaryLines.size(); ++i) {
            // Skips neighbouring duplicates only, so A, A, B, A is written as A, B, A. The index
            // test lets an empty first line through, which would otherwise equal the still empty
            // previous one.
            if (i == 0 || FSummaryLines.at(i) != previous)
                FSlideshowLog->Log(FSummaryLines.at(i));
            previous = FSummaryLines.at(i);
        }
        FSlideshowLog->LogSeparator();
        FSlideshowLog->Flush();
    }
    FSummaryLines.clear();
}

void TBurnJobLog::ClearProcessLog()
{
    FProcessLog.clear();
    FView.ProcessLogChanged(FProcessLog);
}

// An exception becomes part of the text, so a file whose version cannot be read costs one line and
// not the job.
QString TBurnJobLog::DescribeFileVersion(const QString &file)
{
    try {
        if (!SafeFileExists(file))
            return file + QStringLiteral(": NOT FOUND");
        return file + QStringLiteral(": ") + GetFileVersionText(file);
    } catch (const std::exception &e) {
        return file + QStringLiteral(": ") + QString::fromUtf8(e.what());
    }
}

void TBurnJobLog::Close()
{
    FSlideshowLog->Close();
    FImageErrorsLogged = false;
}

// ---- Progress ----

void TBurnJobLog::UpdateProgress(const QString &caption, const QString &titleText, int offset, int share,
                                 std::int64_t position, std::int64_t maximum)
{
    // The task's percentage fills its share of the total bar, starting at the offset: 40% with
    // offset 5 and share 55 is 5 + 22 = 27. The bar ends at 100 when a disc is burnt and at 65
    // otherwise, and the position is capped there.
    FCurrentPercent = CalcPercent(position, maximum, true);
    FTotalMaximum = FBurnsDisc() ? 100 : 65;
    FTotalPosition = std::min(FTotalMaximum, offset + PercentOf(FCurrentPercent, share));
    FView.ShowProgress(caption, FCurrentPercent, FTotalPosition, FTotalMaximum);
    FView.SetProgressBarState(1);
    FView.SetApplicationTitle(QStringLiteral("%1  - %2% Complete (%3)")
                                  .arg(ProductTitle)
                                  .arg(CalcPercent(FTotalPosition, FTotalMaximum, true))
                                  .arg(titleText));
}

void TBurnJobLog::RestoreApplicationTitle()
{
    FView.RestoreApplicationTitle();
    FHost.RestoreApplicationTitle();
}

void TBurnJobLog::ResetProgress(const QString &caption)
{
    // UpdateProgress also sets the application title, so the title has to be restored after it.
    UpdateProgress(caption, caption, 0, 0, 0, 1);
    RestoreApplicationTitle();
    EnableBufferDisplay(true);
}

void TBurnJobLog::EndProgress(TProcessingResult result)
{
    RestoreApplicationTitle();
    // For the other results only the title is put back, and the bars keep their last state.
    if (result != TProcessingResult::Error && result != TProcessingResult::Cancelled)
        return;
    // The bars stay where the run stopped; the label no longer names a task that still runs.
    const bool failed = result == TProcessingResult::Error;
    const QString text =
        failed ? QStringLiteral("Slideshow creation failed") : QStringLiteral("Slideshow creation cancelled");
    FView.ShowProgress(text, FCurrentPercent, FTotalPosition, FTotalMaximum);
    FView.SetProgressBarState(failed ? 2 : 3);
    LogOut(text, true, false);
}

void TBurnJobLog::SetSubTask(const QString &caption, int index, int count)
{
    FSubTaskCaption = caption;
    FSubTaskIndex = index;
    FSubTaskCount = count;
}

// Subtasks count from 0 and share one bar evenly: position 60 of 100 in subtask 1 of 4 is 160 of
// 400, or 40%. They cover 5 to 60 of the total bar.
void TBurnJobLog::UpdateSubTaskProgress(std::int64_t position, std::int64_t maximum)
{
    QString caption = FSubTaskCaption;
    if (FSubTaskCount >= 2)
        caption += FormatTaskNumber(2);
    UpdateProgress(caption, FSubTaskCaption, 5, 55, position + maximum * FSubTaskIndex,
                   maximum * FSubTaskCount);
}

QString TBurnJobLog::FormatTaskNumber(int task) const
{
    return QStringLiteral(" (Task %1 of %2)").arg(task).arg(FBurnsDisc() ? 4 : 3);
}

void TBurnJobLog::SetProgressBarState(int state)
{
    FView.SetProgressBarState(state);
}

void TBurnJobLog::ShowBuildDVDStatus()
{
    const QString caption = QStringLiteral("Creating DVD Files");
    // No progress is measured in this step, so it stands fixed at half of its stretch from 60 to
    // 65, which is where the bar ends without a burn.
    UpdateProgress(caption + FormatTaskNumber(3), caption, 60, 5, 1, 2);
}

void TBurnJobLog::StartDVDStatusTimer()
{
    // Created and connected once, so starting again restarts the interval without adding a second
    // handler. The timer fires only while events are processed.
    if (!FDVDStatusTimer) {
        FDVDStatusTimer = std::make_unique<QTimer>();
        FDVDStatusTimer->setInterval(750);
        QObject::connect(FDVDStatusTimer.get(), &QTimer::timeout, [this] { ShowBuildDVDStatus(); });
    }
    FDVDStatusTimer->start();
}

void TBurnJobLog::StopDVDStatusTimer()
{
    if (FDVDStatusTimer)
        FDVDStatusTimer->stop();
}

void TBurnJobLog::EnableBufferDisplay(bool on)
{
    FView.EnableBufferDisplay(on);
}

void TBurnJobLog::ShowBufferLevel(int percent)
{
    FView.ShowBufferLevel(percent);
}

void TBurnJobLog::SetExtraBurnDetails(bool on)
{
    FExtraBurnDetails = on;
    FView.ShowExtraBurnDetails(on);
}

void TBurnJobLog::ShowCloseButton(bool close)
{
    FView.ShowCloseButton(close);
}

} // namespace vtl
