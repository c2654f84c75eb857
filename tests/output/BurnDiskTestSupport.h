// Fakes and a fixture for the burn wizard job tests: a host with fixed transitions and a settable free
// disk space, a view that records what it is shown, scripted message boxes, and the program-wide
// settings reset for every test with the temporary folder and the log inside the test's scratch folder.
#pragma once

#include "MediaTestSupport.h"
#include "TestSupport.h"
#include "model/Globals.h"
#include "output/BurnDiskJob.h"
#include "output/BurnJobHost.h"
#include "output/BurnJobLog.h"
#include "output/BurnRequest.h"
#include "output/BurnWizardHost.h"
#include "output/OutputServicesHost.h"
#include "platform/Dialogs.h"
#include "render/MotionEffectGlobals.h"
#include "utility/LogFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <deque>
#include <functional>
#include <optional>

namespace vtl::test {

// The format of a stored number, whether or not a format has it.
inline TSlideshowFormat StoredFormat(int code)
{
    return static_cast<TSlideshowFormat>(code);
}

// A job's setup in the order of its fields, as the tests give it (the format as its stored number).
inline TBurnJobSetup JobSetupOf(TBurnJobMode mode, const QString &purpose, TTVFormat tvFormat, int formatCode,
                                const QString &outputPath, int quality, const QStringList &chapters,
                                const QStringList &music, TVtlFrameRecords *records,
                                const QStringList &frames, const TVtlProject &project,
                                const QString &slideshowName)
{
    return {mode,       purpose, tvFormat, StoredFormat(formatCode),
            outputPath, quality, chapters, music,
            records,    frames,  project,  slideshowName};
}

class TFakeHost : public TBurnWizardHost
{
public:
    int Transition = 1;          // the engine type every frame's transition gets
    std::int64_t FreeBytes = -2; // -2: the real free space
    // When set, the free space of the drive of a folder (-2: the answer above).
    std::function<std::int64_t(const QString &folder)> FreeBytesAt;
    QString ProjectFile = QStringLiteral("/shows/Trip.vtl");
    QString ViewerExe; // the player a PC slideshow gets (empty: the program's own)
    int RestoredTitles = 0;

    QString GetViewerExePath() override
    {
        return ViewerExe.isEmpty() ? TBurnWizardHost::GetViewerExePath() : ViewerExe;
    }

    int TransitionIdToType(int, const QString &) override { return Transition; }
    std::int64_t GetDriveFreeSpace(const QString &folder) override
    {
        const std::int64_t at = FreeBytesAt ? FreeBytesAt(folder) : -2;
        if (at != -2)
            return at;
        return FreeBytes == -2 ? TBurnWizardHost::GetDriveFreeSpace(folder) : FreeBytes;
    }
    QString ProjectFileName() override { return ProjectFile; }
    void RestoreApplicationTitle() override { ++RestoredTitles; }
};

// The wizard's window as far as the tests go: its questions go to the message boxes that the tests
// script.
class TRecordingView : public TBurnJobHost
{
public:
    int AskUser(const TMessageRequest &request) override { return ShowMessageRequest(request); }
    QString Caption;
    int CurrentPercent = -1;
    int TotalPosition = -1;
    int TotalMaximum = -1;
    QString Title;
    QString DisplayTime;
    QString DisplaySize;
    bool SizeTooLarge = false;
    std::optional<bool> ExtraDetails;

    // Every caption shown with the total bar's position then, in order (a caption once per position).
    QList<QPair<QString, int>> Shown;

    void ShowProgress(const QString &caption, int current, int position, int maximum) override
    {
        if (Shown.isEmpty() || Shown.constLast() != qMakePair(caption, position))
            Shown.append({caption, position});
        Caption = caption;
        CurrentPercent = current;
        TotalPosition = position;
        TotalMaximum = maximum;
    }
    void SetApplicationTitle(const QString &title) override { Title = title; }
    // The title as it was before the progress wrote it: none here.
    void RestoreApplicationTitle() override { Title.clear(); }
    int BarState = 1;
    void SetProgressBarState(int state) override { BarState = state; }
    void ShowLengthAndSize(const QString &time, const QString &size, bool tooLarge) override
    {
        DisplayTime = time;
        DisplaySize = size;
        SizeTooLarge = tooLarge;
    }
    void ShowExtraBurnDetails(bool on) override { ExtraDetails = on; }
};

struct TDVDFacts
{
    int Titles = 0;
    double Length = 0;
    QList<double> Chapters; // chapter lengths in seconds
};

// The titles and chapters of a DVD folder as lsdvd reads them.
inline TDVDFacts ReadDVD(const QString &folder)
{
    QString out;
    TDVDFacts facts;
    if (runTool("lsdvd", {"-c", folder}, out) != 0) {
        ADD_FAILURE() << out.toStdString();
        return facts;
    }
    const auto seconds = [](const QRegularExpressionMatch &m) {
        return m.captured(1).toDouble() * 3600 + m.captured(2).toDouble() * 60 + m.captured(3).toDouble();
    };
    QRegularExpression title(QStringLiteral("^Title: \\d+, Length: (\\d+):(\\d+):([\\d.]+)"));
    QRegularExpression chapter(QStringLiteral("Chapter: \\d+, Length: (\\d+):(\\d+):([\\d.]+)"));
    for (const QString &line : out.split(u'\n')) {
        const QRegularExpressionMatch t = title.match(line);
        if (t.hasMatch()) {
            ++facts.Titles;
            facts.Length = seconds(t);
        }
        const QRegularExpressionMatch c = chapter.match(line);
        if (c.hasMatch())
            facts.Chapters << seconds(c);
    }
    return facts;
}

class BurnDiskTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        SetDefaultGlobalSettings();
        QDir().mkpath(path("temp"));
        AppSettings().TemporaryFolder = path("temp") + u'/';
        AppSettings().LoggingSettings.LogFileName = path("logs/VanteloLog.txt");
        QDir().mkpath(path("logs"));
        SetOutputServices(&services);
    }
    void TearDown() override
    {
        SetOutputServices(nullptr);
        SetDefaultGlobalSettings();
    }

    std::unique_ptr<TBurnDiskJob> MakeJob() { return std::make_unique<TBurnDiskJob>(&host, &view); }

    // A file of the given size in the scratch folder.
    QString MakeFile(const QString &name, int bytes = 10)
    {
        writeAll(path(name), QByteArray(bytes, 'x'));
        return path(name);
    }

    // An executable shell script in the scratch folder.
    QString Script(const QString &name, const QString &text)
    {
        const QString file = path(name);
        writeAll(file, ("#!/bin/sh\n" + text).toUtf8());
        QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::ExeOwner);
        return file;
    }

    // A 800x600 test photo in the scratch folder.
    QString Photo(const QString &name, int index)
    {
        const QString file = path(name);
        EXPECT_TRUE(makeTestPicture(index, 800, 600).save(file, "JPEG", 85));
        return file;
    }

    // A 320x240 MPEG-4 clip with a tone, seconds long, in the scratch folder.
    QString Clip(const QString &name, double seconds = 1.0)
    {
        const QString file = path(name);
        writeTestClip(file, seconds);
        return file;
    }

    // A project of one-second stills and transitions with a one-second fade in and out and music.
    static TVtlProject ShortShowProject()
    {
        TVtlProject project;
        SetDefaultProjectSettings(project);
        project.DefaultDelay = 1;
        project.TransitionDuration = 1;
        project.FadeInOutDuration = 1;
        project.SlideshowFadeInOut = 3;
        project.MusicPlayback = TMusicPlaybackMode::Loop;
        // Every transition allowed, as a new project of the program has them.
        project.Transitions = QString(TransitionIdCount, u'1');
        return project;
    }

    // Lines of the main log without their "seconds - " stamps.
    QStringList LogLines(TBurnDiskJob &job)
    {
        job.Log().SlideshowLog().Close();
        QStringList lines;
        for (const QString &line :
             QString::fromUtf8(readAll(AppSettings().LoggingSettings.LogFileName)).split(u'\n')) {
            const qsizetype dash = line.indexOf(QStringLiteral(" - "));
            lines << (dash >= 0 && dash < 8 ? line.mid(dash + 3) : line);
        }
        return lines;
    }

    int Answer(const TMessageRequest &request)
    {
        if (OnBox)
            OnBox(request);
        Boxes << request.Text;
        BoxTypes.push_back(request.Type);
        if (!Answers.empty()) {
            const int answer = Answers.front();
            Answers.pop_front();
            return answer;
        }
        return (request.Buttons & mbYes) ? mrYes : mrOk;
    }

    TOutputServicesHost services;
    TFakeHost host;
    TRecordingView view;
    QStringList Boxes;
    std::vector<TMsgDlgType> BoxTypes;
    std::deque<int> Answers;
    std::function<void(const TMessageRequest &)> OnBox; // called as each box is shown
    TScopedMessageHandler scriptedBoxes{[this](const TMessageRequest &r) { return Answer(r); }};
};

} // namespace vtl::test
