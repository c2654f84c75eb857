// The video conversion tool: video and music files the project cannot use directly are converted by
// an outside program (Debian's ffmpeg) into the target formats its settings file lists. The program
// runs as a child process with an argument list (never through a shell), either while the caller's
// event loop goes on (a window shows its lines as they arrive, and Cancel stops it at once) or to its
// end on the calling thread (a caller without a window gets the result).
#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace vtl {

class TQuestionHost;

// The conversion program: a name looked up in the search path or a path; tests point it at stand-ins.
extern QString ConversionToolProgram;
// The settings file; empty means the shipped "ffmpeg/ffmpeg.qdl" in the program's data folder.
extern QString ConversionSettingsFile;
// The format name that copies the file instead of converting it.
inline const QString CopyFileOnlyFormat = QStringLiteral("Copy_File_Only");

// The program's full path; "" when it cannot be found.
QString GetConversionToolPath();
QString GetConversionSettingsFile();
// "VideoConvert.txt" beside the main log while codec or advanced debug logging is on, else "".
QString GetConversionLogFile();
// What the conversion lacks on this machine, for the user: the program (and the package that brings
// it) and the settings file; "" when both are there.
QString MissingConversionText();
// Both the program and its settings file exist.
[[nodiscard]] bool IsConversionPlugInInstalled();
// As above; when not, tells the user through the host what is missing.
[[nodiscard]] bool IsConversionPlugInInstalled(TQuestionHost &tellUser);
// The renderer's media library decodes a picture of the file's video: it can be used as it is.
[[nodiscard]] bool IsRenderableVideo(const QString &fileName);
// A video type the tool converts, with the tool installed (no question asked).
bool CanConvertVideoFile(const QString &fileName);
// The section names of the settings file in their order.
void GetConversionFormats(QStringList &list);
QString GetDefaultConversionFormat();
// The format's "Extension" (empty name: the default format); ".avi" when it has none.
QString GetConversionFormatExtension(const QString &formatName);
bool IsMP3OrWAVFile(const QString &fileName);

// One conversion as the tool is asked to do it.
struct TConversionCommand
{
    QString Program;
    QStringList Arguments;
    QString WorkFile; // the tool writes here; it becomes the target after a success
    bool Preconvert = false;
};

// The tool's arguments for source and target: the format's "Options" split into words as a shell
// would split them ("-sameq", which the tool no longer knows, dropped), its codecs, and the work file,
// which lies beside the target and is made here (empty) so that no other writer takes its name.
// Raises EError "Unknown video format" or "Invalid configuration".
TConversionCommand BuildConversionCommand(const QString &source, const QString &target,
                                          const QString &formatName);

// What becomes of one output line of the tool: lines holding one of the tool's banner words are only
// logged, marked with the word; any other line is also shown.
struct TConversionLine
{
    QString Logged;
    bool Shown = false;
};
TConversionLine ConversionOutputLine(const QString &line);

// How one conversion ended.
struct TConversionResult
{
    bool Succeeded = false;
    bool Cancelled = false;
    QString Error;    // the failure's message; "" after a success
    QStringList Memo; // the lines shown, a failure's message last
};

// One conversion run. Start returns at once; Finished comes when the tool has ended, was cancelled or
// could not start. Run does the same on the calling thread and returns at the end, having read the
// tool's output as it came without running an event loop. The target is replaced only after the tool
// ended with exit status 0 and left a non-empty work file; a failed or cancelled run leaves an
// existing target as it was. A missing tool and a failure that was not a cancel are told to the user
// through the host.
class TConvertVideoJob : public QObject
{
    Q_OBJECT

public:
    // The host is not owned and outlives the job.
    explicit TConvertVideoJob(TQuestionHost &questions, QObject *parent = nullptr);
    ~TConvertVideoJob() override;

    // The conversion log file ("" for none): lines of the run are appended there.
    QString LogFile;

    void Start(const QString &source, const QString &target, const QString &formatName);
    // True when the target was made; false also while another run is going on.
    [[nodiscard]] bool Run(const QString &source, const QString &target, const QString &formatName);
    // Stops a running tool at once; the run ends as failed.
    void Cancel();
    bool IsRunning() const;
    bool Succeeded() const { return FSucceeded; }
    bool WasCancelled() const { return FCancelled; }
    // The lines shown so far, and the message of a failure.
    const QStringList &Memo() const { return FMemo; }
    const QString &ErrorText() const { return FError; }
    [[nodiscard]] TConversionResult Result() const;

signals:
    void LineAdded(const QString &line);
    void Finished(bool succeeded);

private:
    // Prepares a run and starts the tool. An ending that comes without the tool (a copy, a missing
    // tool, a format the settings do not make) is given back for the caller to deliver.
    std::function<void()> Begin(const QString &source, const QString &target, const QString &formatName);
    void Log(const QString &text);
    void Show(const QString &line);
    void ReadOutput(bool atEnd);
    void ProcessFinished(int exitCode, QProcess::ExitStatus status);
    void Fail(const QString &message);
    void Finish(bool succeeded);

    TQuestionHost &FQuestions;
    std::unique_ptr<QProcess> FProcess;
    QString FTarget;
    TConversionCommand FCommand;
    QByteArray FPending;
    QStringList FMemo;
    QString FError;
    bool FSucceeded = false;
    bool FCancelled = false;
    bool FRunning = false;
};

// The conversion with its log, run to its end on the calling thread (TConvertVideoJob::Run); what goes
// wrong is also told through the host.
[[nodiscard]] TConversionResult ConvertVideoToAVI(const QString &source, const QString &target,
                                                  const QString &logFile, const QString &formatName,
                                                  TQuestionHost &questions);

} // namespace vtl
