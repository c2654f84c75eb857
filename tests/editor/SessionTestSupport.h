// Shared by the session tests: a view that records what the session shows, dialogs and a burn action
// with scripted answers, message boxes answered from a script, and a fixture with a registry store and
// a program folder of its own.
#pragma once

#include "FileSizeLimit.h"
#include "TestSupport.h"

#include "editor/MainSession.h"
#include "model/Globals.h"
#include "model/MainSettings.h"
#include "model/ProjectCaches.h"
#include "model/UndoWithIni.h"
#include "platform/Dialogs.h"
#include "platform/Registry.h"
#include "utility/ThumbnailLayout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <csignal>
#include <deque>
#include <functional>
#include <memory>
#include <sys/resource.h>

namespace vtl::test {

// The window as far as the tests go: the session's questions go to the message boxes the tests script.
class RecordingView : public TMainSessionHost
{
public:
    int AskUser(const TMessageRequest &request) override { return ShowMessageRequest(request); }
    void SetMainCaption(const QString &caption) override { Caption = caption; }
    void SetLoadGauge(bool visible, int percent) override
    {
        ++GaugeCalls;
        GaugeVisible = visible;
        GaugePercent = percent;
    }
    void ShowProgressDialog(const TProgressRequest &request) override
    {
        ++DialogCalls;
        LastProgress = request;
        if (OnProgressDialog)
            OnProgressDialog(request);
    }
    void HideProgressDialog() override { ++DialogHides; }
    void ReleaseThumbGrid() override { ++GridReleases; }
    void ShowSlideshowDetails(const TSlideshowDetails &details) override
    {
        ++DetailsShown;
        Details = details;
    }
    void ShowNoFramesHint(bool show) override { HintShown = show; }
    void ShowCurrentFrame(bool load, bool) override
    {
        if (load)
            ++FramesShown;
    }
    void CloseWindow() override { ++Closes; }
    void HandleMessage(TMainMessage message, int) override { Messages << message; }
    void UpdateBGMusicDisplay() override
    {
        if (OnBGMusicDisplay)
            OnBGMusicDisplay();
    }
    void UpdateDisplayToMatchCurrentProjectSettings() override
    {
        if (OnSettingsDisplay)
            OnSettingsDisplay();
    }
    void ShowDefaultDisplayTime(int seconds) override { ShownDefaultDelay = seconds; }

    QString Caption;
    int GaugeCalls = 0;
    bool GaugeVisible = false;
    int GaugePercent = -1;
    int DialogCalls = 0;
    int DialogHides = 0;
    TProgressRequest LastProgress;
    // Runs at each step the progress window shows (a user's Cancel there, say).
    std::function<void(const TProgressRequest &)> OnProgressDialog;
    int GridReleases = 0;
    int DetailsShown = 0;
    TSlideshowDetails Details;
    bool HintShown = false;
    int FramesShown = 0;
    int Closes = 0;
    QList<TMainMessage> Messages;
    int ShownDefaultDelay = -1;
    // Runs where the window would show the music field again.
    std::function<void()> OnBGMusicDisplay;
    // Runs where the window would show the project's settings again.
    std::function<void()> OnSettingsDisplay;
};

class ScriptedDialogs : public TMainSessionDialogsHost
{
public:
    bool ExecuteSaveDialog(TFileDialogRequest &request, QString &file) override
    {
        ++SaveDialogs;
        LastSaveRequest = request;
        file = SaveAnswer;
        request.FilterIndex = SaveFilterIndex;
        return !SaveAnswer.isEmpty();
    }
    void ShowStartUpDialog(TMainSession &) override { ++StartUpDialogs; }
    void ShowMultishow(TMainSession &, const QString &file) override { Multishows << file; }
    void ShowMissingFiles(TMainSession &) override { ++MissingFilesDialogs; }
    void ShowTipOfTheDay(TMainSession &) override { ++Tips; }
    void RunUpdateCheck(bool) override { ++UpdateChecks; }
    void HideSplash() override { ++SplashHides; }

    QString SaveAnswer;
    int SaveFilterIndex = 1;
    int SaveDialogs = 0;
    TFileDialogRequest LastSaveRequest;
    int StartUpDialogs = 0;
    QStringList Multishows;
    int MissingFilesDialogs = 0;
    int Tips = 0;
    int UpdateChecks = 0;
    int SplashHides = 0;
};

class CountingBurn : public TBurnAction
{
public:
    void Execute(TMainSession &session) override
    {
        ++Runs;
        ProjectAtRun = session.Files().ProjectFileName();
    }
    int Runs = 0;
    QString ProjectAtRun;
};

// Message boxes answered in turn from a script (mrNone once it runs out); every text is kept.
class ScriptedMessages
{
public:
    explicit ScriptedMessages(std::deque<int> answers = {})
        : FAnswers(std::move(answers))
        , FScope([this](const TMessageRequest &request) {
            Texts << request.Text;
            if (FAnswers.empty())
                return mrNone;
            const int answer = FAnswers.front();
            FAnswers.pop_front();
            return answer;
        })
    {}
    void Answer(int result) { FAnswers.push_back(result); }
    // The texts that contain part.
    int Count(const QString &part) const
    {
        int n = 0;
        for (const QString &t : Texts)
            n += t.contains(part) ? 1 : 0;
        return n;
    }

    QStringList Texts;

private:
    std::deque<int> FAnswers;
    TScopedMessageHandler FScope;
};

// Runs work while files cannot grow beyond bytes, as on a full disk (writes beyond fail).
inline void WithFileSizeLimit(rlim_t bytes, const std::function<void()> &work)
{
    const TFileSizeLimit limit(bytes);
    work();
}

// A scratch folder, a registry store of its own, the first-start settings and an empty program folder.
class SessionTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        TRegistry::SetStoreFileName(path(QStringLiteral("registry.ini")));
        SetDefaultGlobalSettings();
        QDir().mkpath(path(QStringLiteral("program/Music")));
        TSessionFolders::SetProgramFolder(path(QStringLiteral("program")));
    }
    void TearDown() override
    {
        TSessionFolders::SetProgramFolder(QString());
        TRegistry::SetStoreFileName(QString());
        SetDefaultGlobalSettings();
    }

    std::unique_ptr<TMainSession> MakeSession(const QStringList &parameters = {})
    {
        TMainSessionParts parts;
        parts.Parameters = parameters;
        parts.View = &View;
        parts.Dialogs = &Dialogs;
        parts.BurnAction = &Burn;
        return std::make_unique<TMainSession>(parts);
    }

    // An empty file at name in the scratch folder (folders made as needed).
    QString Touch(const QString &name, const QByteArray &data = "x")
    {
        const QString file = path(name);
        QDir().mkpath(QFileInfo(file).absolutePath());
        writeAll(file, data);
        return file;
    }

    RecordingView View;
    ScriptedDialogs Dialogs;
    CountingBurn Burn;
};

// The same with one session made at the start.
class OneSessionTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        session = MakeSession();
    }
    std::unique_ptr<TMainSession> session;
};

} // namespace vtl::test
