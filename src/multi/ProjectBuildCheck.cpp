/*
 * Reads a project file, splits its frames and music into found and missing, and turns the outcome
 * into a code: go on, stop or open the editor. LoadProjectForBuild does the reading and passes
 * missing files to ShowMissingFilesPrompt, which maps the user's answer to a code.
 * CheckSlideshowIsValid runs the same load in Check mode, shows its exceptions as an error box and
 * reduces the code to true or false. A direct caller of LoadProjectForBuild has to handle the
 * exception for an unreadable project itself.
 */
#include "multi/ProjectBuildCheck.h"

#include "model/ProjectCaches.h"
#include "output/BurnWizardHost.h"
#include "platform/Dialogs.h"
#include "utility/Routine.h"

#include <QFileInfo>
#include <utility>

namespace vtl {
namespace {

constexpr int MaxListedMissingFiles = 8;
constexpr int MaxChapters = 10000;

} // namespace

TProjectLoadCode ShowMissingFilesPrompt(const TMissingFilesPrompt &prompt, TQuestionHost &questions)
{
    const QStringList &missing = prompt.Missing;
    // This flag covers frames only. It picks the heading ahead of the number of missing files, and
    // it decides below which buttons and codes are available.
    const bool anyFrameFound = prompt.AnyFrameFound;
    const QString name = QFileInfo(prompt.ProjectFile).fileName();
    QString text;
    if (!anyFrameFound)
        text = QStringLiteral("None of the files of the project \"%1\" could be found:\r\n\r\n").arg(name);
    else if (missing.size() == 1)
        text = QStringLiteral("There is one missing file in the project \"%1\":\r\n\r\n").arg(name);
    else
        text = QStringLiteral("There are %1 missing files in the project \"%2\":\r\n\r\n")
                   .arg(missing.size())
                   .arg(name);
    // Keeps the box short: with nine files missing, eight are named and "etc." follows.
    for (int i = 0; i < missing.size() && i < MaxListedMissingFiles; ++i)
        text += missing.at(i) + QStringLiteral("\r\n");
    if (missing.size() > MaxListedMissingFiles)
        text += QStringLiteral("etc.\r\n");
    // A build without a single frame has nothing to go on with, so there is no question and
    // prompt.Yes cannot be returned.
    if (prompt.Mode == TProjectLoadMode::Build && !anyFrameFound) {
        questions.Ask(text, TMsgDlgType::mtError, mbOK);
        return TProjectLoadCode::plcStop;
    }
    // Cancel is offered only if it has a code and a frame was found. Without frames No already
    // stops, so a third button would add nothing.
    const bool withCancel = prompt.Cancel.has_value() && anyFrameFound;
    const int answer =
        questions.Ask(text + QStringLiteral("\r\n") + prompt.Question, TMsgDlgType::mtConfirmation,
                      withCancel ? mbYes | mbNo | mbCancel : mbYes | mbNo);
    if (answer == mrYes)
        return prompt.Yes;
    // In a check, No normally means going on without the missing files. With no frame found that
    // would accept an empty project, so it becomes a stop.
    if (answer == mrNo)
        return anyFrameFound ? prompt.No : TProjectLoadCode::plcStop;
    // An answer other than Yes or No counts as Cancel where that button was shown, and otherwise
    // as No. For the build prompt, which has no Cancel code, this gives plcStop.
    return withCancel ? *prompt.Cancel : (anyFrameFound ? prompt.No : TProjectLoadCode::plcStop);
}

TProjectLoadCode LoadProjectForBuild(const QString &file, TProjectLoadMode mode,
                                     TVtlProjectContents &contents, TVtlFrameRecords &frames,
                                     const TBuildLoadHooks &hooks)
{
    const QString routine = QStringLiteral("BuildSlideshow");
    const auto log = [&hooks, &routine](const QString &text) {
        if (hooks.Log)
            hooks.Log(routine, text);
    };
    // Stands in when the hooks bring no host. It is declared at function level because the
    // reference below may refer to it until the end.
    TBurnWizardHost baseHost;
    TBurnWizardHost &host = hooks.Host ? *hooks.Host : baseHost;
    TQuestionHost &questions = hooks.Questions ? *hooks.Questions : NoQuestionHost();
    MultimediaLengthCache().Clear();
    TResult<TVtlProjectContents> loaded = LoadVtlProjectFile(file, frames, nullptr);
    // An unreadable project fails the build step as its other failures do.
    if (!loaded)
        throw EError(loaded.Error());
    const TVtlProjectContents read = std::move(loaded).Value();
    log(QStringLiteral("Image count: %1").arg(read.Frames.size()));
    log(QStringLiteral("Music count: %1").arg(read.Music.size()));
    // Emptied only after the file was read, so an unreadable project leaves the caller's contents
    // untouched.
    contents = TVtlProjectContents();
    contents.Project = read.Project;
    QStringList missing;
    // Empty entries count neither as found nor as missing. As these and the missing frames are
    // left out, an index into contents.Frames need not match the one in read.Frames.
    for (int i = 0; i < read.Frames.size(); ++i) {
        const QString &frame = read.Frames.at(i);
        log(QStringLiteral("File %1: %2").arg(i).arg(frame));
        if (frame.isEmpty())
            continue;
        (host.FrameFileExists(frame) ? contents.Frames : missing) << frame;
    }
    for (int j = 0; j < read.Music.size(); ++j) {
        const QString &music = read.Music.at(j);
        log(QStringLiteral("File %1: %2").arg(j).arg(music));
        if (music.isEmpty())
            continue;
        (host.MusicFileExists(music) ? contents.Music : missing) << music;
    }
    // Needs the finished frame list: a chapter is kept once, and only if its frame was found. With
    // a.jpg found and b.jpg missing, the chapters a, a, b leave just a. The limit counts the
    // entries looked at, not those kept.
    for (int k = 0; k < read.Chapters.size() && k < MaxChapters; ++k) {
        const QString &chapter = read.Chapters.at(k);
        if (!chapter.isEmpty() && !contents.Chapters.contains(chapter) && contents.Frames.contains(chapter))
            contents.Chapters << chapter;
    }

    TProjectLoadCode code = TProjectLoadCode::plcGoOn;
    if (missing.isEmpty()) {
        // Only a check reports success; a build goes on silently. Without frames the message is
        // left out, because the error at the end applies instead.
        if (mode == TProjectLoadMode::Check && !contents.Frames.isEmpty())
            questions.Ask(QStringLiteral("All %1 files for this project were found.")
                              .arg(contents.Music.size() + contents.Frames.size()),
                          TMsgDlgType::mtInformation, mbOK);
    } else if (mode == TProjectLoadMode::Build) {
        // Yes builds with the files that were found, No stops.
        code = ShowMissingFilesPrompt(
            {.ProjectFile = file,
             .Missing = missing,
             .AnyFrameFound = !contents.Frames.isEmpty(),
             .Mode = mode,
             .Question = QStringLiteral("Are you sure you want to continue building this project?"),
             .Yes = TProjectLoadCode::plcGoOn,
             .No = TProjectLoadCode::plcStop,
             .Cancel = std::nullopt},
            questions);
    } else {
        // The codes differ from the build's: Yes leaves for the editor, No accepts the project
        // without the missing files, and Cancel rejects it.
        code = ShowMissingFilesPrompt(
            {.ProjectFile = file,
             .Missing = missing,
             .AnyFrameFound = !contents.Frames.isEmpty(),
             .Mode = mode,
             .Question = QStringLiteral("Do you want to open this project in the editor?"),
             .Yes = TProjectLoadCode::plcOpenInEditor,
             .No = TProjectLoadCode::plcGoOn,
             .Cancel = TProjectLoadCode::plcStop},
            questions);
    }
    // Reached only when nothing was missing, since the prompt does not return plcGoOn without a
    // frame. It catches projects with no entries, with empty ones, or with music alone.
    if (code == TProjectLoadCode::plcGoOn && contents.Frames.isEmpty()) {
        code = TProjectLoadCode::plcStop;
        questions.Ask(
            QStringLiteral("The project \"%1\" does not contain any files!").arg(QFileInfo(file).fileName()),
            TMsgDlgType::mtError, mbOK);
    }
    return code;
}

bool CheckSlideshowIsValid(const QString &file, const TBuildLoadHooks &hooks,
                           const std::function<void(const QString &)> &openInEditor)
{
    const QString routine = QStringLiteral("CheckSlideshowIsValid");
    if (hooks.Log)
        hooks.Log(routine, QStringLiteral("Start: ") + file);
    // Both are filled by the load and then dropped; only the code matters here.
    TVtlProjectContents contents;
    TVtlFrameRecords frames;
    // Starts as a stop, so a load that throws ends as false.
    TProjectLoadCode code = TProjectLoadCode::plcStop;
    try {
        code = LoadProjectForBuild(file, TProjectLoadMode::Check, contents, frames, hooks);
    } catch (const std::exception &e) {
        (hooks.Questions ? *hooks.Questions : NoQuestionHost())
            .Ask(QString::fromUtf8(e.what()), TMsgDlgType::mtError, mbOK);
    }
    if (hooks.Log)
        hooks.Log(routine,
                  QStringLiteral("End, Result: ") +
                      (code == TProjectLoadCode::plcGoOn ? QStringLiteral("True") : QStringLiteral("False")));
    // The editor is opened after the result is logged. The function still returns false then, so a
    // project sent to the editor does not count as valid.
    if (code == TProjectLoadCode::plcOpenInEditor && openInEditor)
        openInEditor(file);
    return code == TProjectLoadCode::plcGoOn;
}

} // namespace vtl
