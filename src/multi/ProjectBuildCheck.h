// A slideshow project read for a multi-slideshow build, or checked before it is added: the frames
// and music files that exist are kept, the missing ones listed and the user asked whether to go on
// (or, when checking, whether to open the project in the editor).
#pragma once

#include "model/VanteloIO.h"
#include "platform/Dialogs.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace vtl {

class TBurnWizardHost;

enum class TProjectLoadMode
{
    Build, // the project is about to be converted
    Check, // the project is added or checked from the wizard's Tools
};

// The answer of a load: go on, stop, or open the project in the editor.
enum class TProjectLoadCode : int
{
    plcGoOn = 1,
    plcStop = 2,
    plcOpenInEditor = 99,
};

struct TBuildLoadHooks
{
    // Whether frames and music exist; none: the burn wizard host's base rules.
    TBurnWizardHost *Host = nullptr;
    // The slideshow log.
    std::function<void(const QString &routine, const QString &text)> Log;
    // Where the prompts and errors go; none: no window, each prompt takes its default answer.
    TQuestionHost *Questions = nullptr;
};

// Reads file into contents (frames, music and chapters of files that exist only) and frames; a
// missing file is named in a prompt. Raises EError when the project cannot be read.
[[nodiscard]] TProjectLoadCode LoadProjectForBuild(const QString &file, TProjectLoadMode mode,
                                                   TVtlProjectContents &contents, TVtlFrameRecords &frames,
                                                   const TBuildLoadHooks &hooks);

// The missing files of a project with the question asked about them, and the codes the answers Yes, No
// and Cancel give (no Cancel code: no Cancel button).
struct TMissingFilesPrompt
{
    QString ProjectFile;
    QStringList Missing;
    bool AnyFrameFound = false;
    TProjectLoadMode Mode = TProjectLoadMode::Build;
    QString Question;
    TProjectLoadCode Yes = TProjectLoadCode::plcGoOn;
    TProjectLoadCode No = TProjectLoadCode::plcStop;
    std::optional<TProjectLoadCode> Cancel;
};

// Shows the prompt through the host and gives the code of the answer. Without any frame found, a build
// stops with an error box and No gives TProjectLoadCode::plcStop.
[[nodiscard]] TProjectLoadCode ShowMissingFilesPrompt(const TMissingFilesPrompt &prompt,
                                                      TQuestionHost &questions);

// The project can be put on the disc: its files are there, or the user goes on without them. Opens
// nothing itself: openInEditor is called for the answer to open the project in the editor.
[[nodiscard]] bool CheckSlideshowIsValid(const QString &file, const TBuildLoadHooks &hooks,
                                         const std::function<void(const QString &)> &openInEditor);

} // namespace vtl
