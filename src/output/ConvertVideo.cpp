/*
 * Converts a video or audio file by running ffmpeg as a child process, with codecs and options
 * read from a settings file that has one section per format. BuildConversionCommand turns a format
 * into arguments and a work file beside the target, and TConvertVideoJob runs them, collects the
 * output and renames the work file over the target on success. Start returns at once and reports
 * through the Finished signal, while Run blocks; both share Begin and the same process handlers.
 * Every ending passes through Finish, which acts once per run, so FRunning must be set before it.
 */
#include "output/ConvertVideo.h"

#include "model/Globals.h"
#include "model/IniUtils.h"
#include "platform/Dialogs.h"
#include "platform/Exception.h"
#include "platform/IniFiles.h"
#include "platform/MclFileInfo.h"
#include "utility/FileRoutine.h"
#include "utility/Routine.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <array>
#include <filesystem>
#include <system_error>

namespace vtl {

// A bare name is searched on the PATH; a value with a "/" is taken as the path of the program.
QString ConversionToolProgram = QStringLiteral("ffmpeg");
// Empty selects ffmpeg/ffmpeg.qdl in the program data folder.
QString ConversionSettingsFile;

namespace {

const QString Routine = QStringLiteral("ConvertVideoToAVI");

// Replaces only the last suffix, so "clip.tar.gz" with ".avi" gives "clip.tar.avi". A path without
// a suffix just gets the extension added.
QString ChangeExtension(const QString &path, const QString &ext)
{
    const QString suffix = QFileInfo(path).suffix();
    return (suffix.isEmpty() ? path : path.left(path.size() - suffix.size() - 1)) + ext;
}

// An argument as the log shows it: quoted when it holds a blank or a quote.
QString ShownArgument(const QString &argument)
{
    if (!argument.isEmpty() && !argument.contains(u' ') && !argument.contains(u'"'))
        return argument;
    QString quoted = argument;
    quoted.replace(u'"', QStringLiteral("\\\""));
    return u'"' + quoted + u'"';
}

} // namespace

QString GetConversionToolPath()
{
    const QString program = ConversionToolProgram;
    if (program.isEmpty())
        return {};
    if (!program.contains(u'/'))
        return QStandardPaths::findExecutable(program);
    const QFileInfo info(program);
    return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
}

// An empty result, when both logging switches are off, makes a job given it as LogFile write no
// log.
QString GetConversionLogFile()
{
    if (!AppSettings().LoggingSettings.MCLDebugLogging && !AppSettings().LoggingSettings.AdvancedDebugLogging)
        return {};
    return GetLogFileName(AppSettings().LoggingSettings, 7);
}

QString GetConversionSettingsFile()
{
    if (!ConversionSettingsFile.isEmpty())
        return ConversionSettingsFile;
    return GetProgramDataFolder() + QStringLiteral("ffmpeg/ffmpeg.qdl");
}

// Collects both possible problems, so the user learns of a missing program and a missing settings
// file in one message. An empty text means that conversion can run, which is what the installed
// checks test.
QString MissingConversionText()
{
    QString text;
    if (GetConversionToolPath().isEmpty())
        text =
            QStringLiteral("To convert video and audio files Vantelo needs the program \"%1\", which was not "
                           "found.  Install the package \"ffmpeg\" with your system's package manager (for "
                           "example: sudo apt install ffmpeg) and try again.")
                .arg(QFileInfo(ConversionToolProgram).fileName());
    if (!QFileInfo(GetConversionSettingsFile()).isFile()) {
        if (!text.isEmpty())
            text += QStringLiteral("\r\n\r\n");
        text +=
            QStringLiteral("To convert video and audio files Vantelo needs its conversion settings file, %1, "
                           "which was not found.  Install Vantelo again to restore it.")
                .arg(QDir::toNativeSeparators(GetConversionSettingsFile()));
    }
    return text;
}

bool IsConversionPlugInInstalled()
{
    return MissingConversionText().isEmpty();
}

bool IsConversionPlugInInstalled(TQuestionHost &tellUser)
{
    const QString missing = MissingConversionText();
    if (missing.isEmpty())
        return true;
    tellUser.Ask(missing, TMsgDlgType::mtInformation, mbOK);
    return false;
}

// Tests by doing: the file counts as renderable when a 64 by 64 picture can really be grabbed at
// position 0.
bool IsRenderableVideo(const QString &fileName)
{
    QImage frame;
    return MclGrabFrame(fileName, 0, 64, 64, frame) == 0 && !frame.isNull();
}

// The extension is tested first, so the search for the program and the settings file runs only for
// names that could match.
bool CanConvertVideoFile(const QString &fileName)
{
    return FileMatchesExtList(fileName,
                              QStringLiteral("*.avi;*.flv;*.mov;*.qt;*.mp4;*.mpeg;*.mpg;*.rm;*.wmv")) &&
           IsConversionPlugInInstalled();
}

// The formats are the section names of the settings file, and the first one is the default, so
// their order in the file matters. Without the file the list comes back empty.
void GetConversionFormats(QStringList &list)
{
    list.clear();
    if (!QFileInfo(GetConversionSettingsFile()).isFile())
        return;
    (void)ReadIniSectionNames(list, GetConversionSettingsFile());
}

QString GetDefaultConversionFormat()
{
    QStringList formats;
    GetConversionFormats(formats);
    return formats.value(0);
}

// Falls back to ".avi" when the format is unknown, has no Extension entry or the settings file is
// missing.
QString GetConversionFormatExtension(const QString &formatName)
{
    const QString format = formatName.isEmpty() ? GetDefaultConversionFormat() : formatName;
    QString ext;
    if (!format.isEmpty() && QFileInfo(GetConversionSettingsFile()).isFile())
        ext = TMemIniFile(GetConversionSettingsFile()).ReadString(format, QStringLiteral("Extension"), {});
    return ext.isEmpty() ? QStringLiteral(".avi") : ext;
}

bool IsMP3OrWAVFile(const QString &fileName)
{
    return fileName.endsWith(QStringLiteral(".mp3"), Qt::CaseInsensitive) ||
           fileName.endsWith(QStringLiteral(".wav"), Qt::CaseInsensitive);
}

// Throws EError for an unknown or incomplete format or when no work file can be made. On success
// the work file already exists on disk, empty, and the caller has to rename or delete it. For
// "/v/clip.mp4" it is "/v/clip_converting.mp4" if that name is free, or "/v/clip.avi" with
// Preconvert. The extension matters because ffmpeg picks the container by it.
TConversionCommand BuildConversionCommand(const QString &source, const QString &target,
                                          const QString &formatName)
{
    TConversionCommand command;
    command.Program = GetConversionToolPath();
    QStringList options;
    QString videoCodec;
    QString audioCodec;
    // An MP3 or WAV target needs no format: no settings are read and no codecs are passed, so
    // ffmpeg chooses them by the extension.
    const bool audio = IsMP3OrWAVFile(target);
    if (!audio) {
        const TMemIniFile ini(GetConversionSettingsFile());
        QStringList formats;
        ini.ReadSections(formats);
        QString format = formatName.isEmpty() ? formats.value(0) : formatName;
        if (format.isEmpty() || !ini.SectionExists(format))
            throw EError(QStringLiteral("Unknown video format"));
        videoCodec = ini.ReadString(format, QStringLiteral("VideoCodec"), {}).trimmed();
        audioCodec = ini.ReadString(format, QStringLiteral("AudioCodec"), {}).trimmed();
        // Splits at blanks but keeps a double-quoted part together, so an option value may contain
        // blanks.
        options = QProcess::splitCommand(ini.ReadString(format, QStringLiteral("Options"), {}));
        // Preconvert goes through an AVI work file, which would mean nothing for a target that is
        // an AVI itself.
        command.Preconvert = ini.ReadBool(format, QStringLiteral("Preconvert"), false) &&
                             !target.endsWith(QStringLiteral(".avi"), Qt::CaseInsensitive);
        if (videoCodec.isEmpty() || audioCodec.isEmpty())
            throw EError(QStringLiteral("Invalid configuration"));
    }
    // Current ffmpeg versions no longer know this option and would stop with an error if a
    // settings file still held it.
    options.removeAll(QStringLiteral("-sameq"));

    // The tool writes a file of its own beside the target; the target is only replaced after success.
    if (command.Preconvert)
        command.WorkFile =
            CreateUniqueFile(ChangeExtension(target, QStringLiteral(".avi")), QStringLiteral("("));
    else
        command.WorkFile =
            CreateUniqueFile(ChangeExtension(target, QStringLiteral("_converting") +
                                                         (QFileInfo(target).suffix().isEmpty()
                                                              ? QString()
                                                              : u'.' + QFileInfo(target).suffix())),
                             QStringLiteral("_"));
    if (command.WorkFile.isEmpty())
        throw EError(QStringLiteral("Could not create the work file for ") + target);

    // The tool never waits for an answer on its input, and overwrites the work file made for it.
    command.Arguments = {QStringLiteral("-nostdin"), QStringLiteral("-y"), QStringLiteral("-i"), source};
    command.Arguments << options;
    if (!audio)
        command.Arguments << QStringLiteral("-vcodec") << videoCodec << QStringLiteral("-acodec")
                          << audioCodec;
    command.Arguments << command.WorkFile;
    return command;
}

// Sorts out the tool's banner and technical lines. The search is case-sensitive and the first word
// found in list order is noted: a line with "libavutil" is logged with " (libav)" added and not
// shown to the user.
TConversionLine ConversionOutputLine(const QString &line)
{
    static const std::array<QString, 8> words = {
        QStringLiteral("FF"),  QStringLiteral("gcc"),     QStringLiteral("configuration"),
        QStringLiteral("gpl"), QStringLiteral("libav"),   QStringLiteral("libsw"),
        QStringLiteral("[q]"), QStringLiteral("Warning"),
    };
    for (const QString &word : words)
        if (line.contains(word))
            return {line + QStringLiteral(" (") + word + u')', false};
    return {line, true};
}

// ---- One run ----

TConvertVideoJob::TConvertVideoJob(TQuestionHost &questions, QObject *parent)
    : QObject(parent)
    , FQuestions(questions)
{}

TConvertVideoJob::~TConvertVideoJob()
{
    if (FProcess) {
        // Disconnected before the kill, so that the end of the process cannot call handlers of an
        // object being destroyed.
        FProcess->disconnect(this);
        if (FProcess->state() != QProcess::NotRunning) {
            FProcess->kill();
            FProcess->waitForFinished(5000);
        }
    }
    // After a success the work file has become the target; in any other case what is left of it is
    // removed.
    if (!FSucceeded && !FCommand.WorkFile.isEmpty())
        DeleteFileIfExists(FCommand.WorkFile);
}

bool TConvertVideoJob::IsRunning() const
{
    return FRunning;
}

void TConvertVideoJob::Log(const QString &text)
{
    if (!LogFile.isEmpty())
        AppendToLogFile(LogFile, QStringLiteral("[%1] %2").arg(Routine, text));
}

void TConvertVideoJob::Show(const QString &line)
{
    FMemo << line;
    emit LineAdded(line);
}

// Prepares a run and starts the process. An empty result means the process is on its way and its
// handlers will end the run; otherwise the run is already decided and the caller must call the
// returned function to report it.
std::function<void()> TConvertVideoJob::Begin(const QString &source, const QString &target,
                                              const QString &formatName)
{
    FMemo.clear();
    FError.clear();
    FPending.clear();
    FCommand = TConversionCommand();
    FSucceeded = false;
    FCancelled = false;
    // Set before anything can end, because Fail and Finish do nothing while no run is marked.
    FRunning = true;
    // Both paths are made absolute because the process gets another working folder below.
    const QString in = QFileInfo(source).absoluteFilePath();
    FTarget = QFileInfo(target).absoluteFilePath();
    if (!LogFile.isEmpty())
        DeleteFileIfExists(LogFile);
    Log(QStringLiteral("Start, in: ") + in + QStringLiteral(",  out: ") + FTarget);

    if (formatName == CopyFileOnlyFormat) {
        // The copy is made right here, also for Start; only the report of its outcome is put off.
        const bool ok = CopyFileVerified(in, FTarget, false);
        return [this, ok] {
            if (ok)
                Finish(true);
            else
                Fail(QStringLiteral("Copy Error"));
        };
    }
    if (!IsConversionPlugInInstalled(FQuestions)) {
        Log(QStringLiteral("Not Found: ") + ConversionToolProgram);
        // The error is set directly and the run ended with Finish, since the check has already
        // told the user and Fail would open a second box.
        FError = QStringLiteral("Not Found: ") + ConversionToolProgram;
        return [this] { Finish(false); };
    }
    Log(QStringLiteral("Path: ") + GetConversionToolPath());
    try {
        FCommand = BuildConversionCommand(in, FTarget, formatName);
    } catch (const std::exception &e) {
        // The text is copied into the function, as the exception is gone by the time it runs.
        return [this, error = QString::fromUtf8(e.what())] { Fail(error); };
    }
    QStringList shown{ShownArgument(FCommand.Program)};
    for (const QString &argument : std::as_const(FCommand.Arguments))
        shown << ShownArgument(argument);
    Log(shown.join(u' '));

    FProcess = std::make_unique<QProcess>();
    FProcess->setProgram(FCommand.Program);
    FProcess->setArguments(FCommand.Arguments);
    const QString toolFolder = QFileInfo(GetConversionSettingsFile()).absolutePath();
    if (QFileInfo(toolFolder).isDir())
        FProcess->setWorkingDirectory(toolFolder);
    // ffmpeg writes its messages to standard error, so both channels are joined for ReadOutput to
    // see them.
    FProcess->setProcessChannelMode(QProcess::MergedChannels);
    FProcess->setStandardInputFile(QProcess::nullDevice());
    connect(FProcess.get(), &QProcess::readyRead, this, [this] { ReadOutput(false); });
    connect(FProcess.get(), &QProcess::finished, this, &TConvertVideoJob::ProcessFinished);
    connect(FProcess.get(), &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // Only a failed start is handled here, because QProcess then sends no finished signal; a
        // crash is reported by ProcessFinished.
        if (error == QProcess::FailedToStart)
            Fail(QStringLiteral("Could not execute command line!"));
    });
    FProcess->start();
    return {};
}

// A call during a run is ignored without any signal.
void TConvertVideoJob::Start(const QString &source, const QString &target, const QString &formatName)
{
    if (FRunning)
        return;
    // Every ending reaches the caller after Start has returned.
    if (std::function<void()> ending = Begin(source, target, formatName))
        QMetaObject::invokeMethod(this, std::move(ending), Qt::QueuedConnection);
}

// Blocks until the run has ended. False is also the answer when another run is under way, which
// goes on untouched.
bool TConvertVideoJob::Run(const QString &source, const QString &target, const QString &formatName)
{
    if (FRunning)
        return false;
    if (const std::function<void()> ending = Begin(source, target, formatName)) {
        ending();
        return FSucceeded;
    }
    // The process's own waits read its output and report its end through the same handlers.
    while (FRunning && FProcess->state() != QProcess::NotRunning)
        FProcess->waitForFinished(-1);
    // Catches a process that has stopped without any handler ending the run, so that the job
    // cannot stay marked as running.
    if (FRunning)
        Fail(QStringLiteral("Could not execute command line!"));
    return FSucceeded;
}

TConversionResult TConvertVideoJob::Result() const
{
    return {.Succeeded = FSucceeded, .Cancelled = FCancelled, .Error = FError, .Memo = FMemo};
}

void TConvertVideoJob::Cancel()
{
    if (!FRunning)
        return;
    // Set before the kill, so that ProcessFinished sees a cancelled run and not a failed
    // conversion. The run ends there, not in this method.
    FCancelled = true;
    if (FProcess && FProcess->state() != QProcess::NotRunning)
        FProcess->kill();
}

// Cuts the output into lines as bytes before decoding, so a UTF-8 character split between two
// reads stays whole. From "ab\rcd" it handles "ab" and keeps "cd" for the next read; the empty
// line inside a CR LF pair is skipped.
void TConvertVideoJob::ReadOutput(bool atEnd)
{
    if (FProcess)
        FPending += FProcess->readAll();
    // Every CR or LF ends a line; what follows the last one waits for more, or for the end.
    qsizetype start = 0;
    for (qsizetype i = 0; i < FPending.size(); ++i) {
        if (FPending.at(i) != '\r' && FPending.at(i) != '\n')
            continue;
        const QString line = QString::fromUtf8(FPending.mid(start, i - start)).trimmed();
        start = i + 1;
        if (line.isEmpty())
            continue;
        const TConversionLine result = ConversionOutputLine(line);
        if (!LogFile.isEmpty())
            AppendToLogFile(LogFile, QStringLiteral("[DVDEncode] ") + result.Logged);
        if (result.Shown)
            Show(line);
    }
    FPending.remove(0, start);
    if (atEnd && !FPending.trimmed().isEmpty()) {
        // The added line end lets the loop treat the unfinished last line like the others; passing
        // false keeps this to one extra pass.
        FPending += '\n';
        ReadOutput(false);
    }
    if (atEnd)
        FPending.clear();
}

void TConvertVideoJob::ProcessFinished(int exitCode, QProcess::ExitStatus status)
{
    ReadOutput(true);
    // Checked before the exit status, since a killed process would otherwise count as a conversion
    // error and bring up a box.
    if (FCancelled) {
        DeleteFileIfExists(FCommand.WorkFile);
        Log(QStringLiteral("Cancelled"));
        Finish(false);
        return;
    }
    // The size is tested because the work file was created empty beforehand, so its mere existence
    // proves nothing.
    const bool converted =
        status == QProcess::NormalExit && exitCode == 0 && QFileInfo(FCommand.WorkFile).size() > 0;
    Log(QStringLiteral("Converted?  ") + (converted ? QStringLiteral("True") : QStringLiteral("False")) +
        QStringLiteral(" (exit status %1)").arg(status == QProcess::NormalExit ? exitCode : -1));
    if (!converted) {
        DeleteFileIfExists(FCommand.WorkFile);
        Log(QStringLiteral("EEMPEG Error"));
        Fail(QStringLiteral("Conversion Error"));
        return;
    }
    // One rename puts the new file in the old one's place.
    std::error_code error;
    // The work file lies in the target's folder, so the rename stays within one file system. This
    // overload reports a failure through the error code instead of throwing.
    std::filesystem::rename(FCommand.WorkFile.toStdString(), FTarget.toStdString(), error);
    if (error) {
        DeleteFileIfExists(FCommand.WorkFile);
        Log(QStringLiteral("Rename Error"));
        Fail(QStringLiteral("Post conversion fail"));
        return;
    }
    Finish(true);
}

void TConvertVideoJob::Fail(const QString &message)
{
    if (!FRunning)
        return;
    // Stored before Finish, because receivers of Finished may read Result at once.
    FError = message;
    Show(message);
    Log(QStringLiteral("Error: ") + message);
    // The box opens while the run still counts as running, so a Start made meanwhile is ignored. A
    // user who cancelled gets no box.
    if (!FCancelled)
        FQuestions.Ask(
            QStringLiteral("An error was encountered converting your video file.  You may not have "
                           "sufficient disk space in your project folder."),
            TMsgDlgType::mtError, mbOK);
    Finish(false);
}

// The guard makes only the first ending count. The state is complete before the signal goes out,
// so a receiver already sees IsRunning as false and the final result.
void TConvertVideoJob::Finish(bool succeeded)
{
    if (!FRunning)
        return;
    FRunning = false;
    FSucceeded = succeeded;
    if (!succeeded && !FCommand.WorkFile.isEmpty())
        DeleteFileIfExists(FCommand.WorkFile);
    Log(QStringLiteral("End"));
    emit Finished(succeeded);
}

// The job lives only for this call, so the result is copied out of it and progress lines reach the
// caller only afterwards, in Memo.
TConversionResult ConvertVideoToAVI(const QString &source, const QString &target, const QString &logFile,
                                    const QString &formatName, TQuestionHost &questions)
{
    TConvertVideoJob job(questions);
    job.LogFile = logFile;
    (void)job.Run(source, target, formatName);
    return job.Result();
}

} // namespace vtl
