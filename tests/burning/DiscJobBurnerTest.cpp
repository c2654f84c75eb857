// The creation job burning for real to file drives: a DVD-Video disc and a PC slideshow disc, read back
// with lsdvd and xorriso, and the failure of a drive that cannot be written.
#include "burning/DiscJobBurner.h"
#include "AnsweringHost.h"
#include "BurnDiskTestSupport.h"
#include "burning/BurnEvents.h"
#include "burning/DiscTypes.h"
#include "output/BurnRunState.h"
#include "output/CreationJob.h"
#include "output/PCSlideshowOutput.h"
#include "output/VideoRenderer.h"
#include "utility/FileRoutine.h"

#include <QDir>
#include <gtest/gtest.h>

namespace vtl::test {
namespace {

class TViewerHost : public TFakeHost
{
public:
    QString ViewerFolder;
    bool CanUseVideoSoundtrack(const QStringList &, TOutputFormat) override { return false; }
    QString GetViewerExePath() override { return ViewerFolder + QStringLiteral("VanteloViewer"); }
    QString GetViewerImageLibPath() override { return ViewerFolder + QStringLiteral("imglib32.dll"); }
};

QString ToolOutput(const QString &program, const QStringList &arguments)
{
    const TProcessResult run = RunProcess(program, arguments, CaptureOptions(120000));
    EXPECT_EQ(run.ExitCode, 0) << program.toStdString() << ": " << run.StdErr.toStdString();
    return QString::fromLocal8Bit(run.StdOut);
}

class DiscJobBurnerTest : public BurnDiskTest
{
protected:
    void SetUp() override
    {
        BurnDiskTest::SetUp();
        viewerHost.ViewerFolder = path("Viewer/");
        QDir().mkpath(path("Viewer"));
        for (const char *name : {"Autorun.inf", "VanteloViewer", "imglib32.dll"})
            writeAll(path(QStringLiteral("Viewer/") + name), QByteArray("viewer file ") + name);
        AppSettings().PCSlideshowSettings = TPCSlideshowSettings{TPoint{800, 600}, true, false};
        tone = path("tone.wav");
        writeToneWav(tone, 2.0);
        frames = {Photo("a.jpg", 1), Photo("b.jpg", 2)};
        // The file drive is the only drive.
        qputenv("VTL_BURN_DRIVES", (QStringLiteral("stdio:") + path("disc.iso")).toLocal8Bit());
    }
    void TearDown() override
    {
        qunsetenv("VTL_BURN_DRIVES");
        BurnDiskTest::TearDown();
    }

    // A burn of the two photos in the format (4 DVD, 5 PC).
    std::unique_ptr<TBurnDiskJob> Job(int format)
    {
        auto job = std::make_unique<TBurnDiskJob>(&viewerHost, &view);
        job->StartSlideshowLog();
        EXPECT_TRUE(job->PrepareDialog(TBurnJobSetup{TBurnJobMode::Project,
                                                     QStringLiteral("Burning project: x"),
                                                     TTVFormat::PAL,
                                                     StoredFormat(format),
                                                     QString(),
                                                     1,
                                                     {frames.at(1)},
                                                     {tone},
                                                     &records,
                                                     frames,
                                                     ShortShowProject(),
                                                     QStringLiteral("Trip")}));
        job->Request().SetSelectedSlideshowFormat(StoredFormat(format));
        job->Request().SetTVFormat(TTVFormat::PAL);
        job->Request().SetFrameRate();
        job->Request().Pages().SaveToFileEnabled = true;
        job->Request().Pages().SaveToFile = false;
        EXPECT_EQ(job->FormShow(), TWizardPage::wpFormat);
        return job;
    }

    QString Log(TBurnDiskJob &job) { return LogLines(job).join(QLatin1Char('\n')); }

    // Runs the job with the disc burner; it succeeds. Gives the job's log.
    QString BurnSucceeds(TBurnDiskJob &job)
    {
        TVideoRenderer renderer(job);
        TDiscJobBurner burner;
        const TCreationResult result = TCreationJob(job, renderer, &burner).Run();
        EXPECT_TRUE(result.CreationError.isEmpty()) << result.CreationError.toStdString();
        EXPECT_FALSE(result.SuccessText.isEmpty());
        return Log(job);
    }

    TViewerHost viewerHost;
    TVtlFrameRecords records;
    QStringList frames;
    QString tone;
};

TEST_F(DiscJobBurnerTest, BurnsADVDToAFileDrive)
{
    auto job = Job(4);
    ASSERT_EQ(job->Request().GetOutputAction(), TOutputAction::BurnDVD);
    const QString log = BurnSucceeds(*job);
    EXPECT_TRUE(log.contains(QStringLiteral("Adding Video action 1"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Burning Complete")));
    EXPECT_TRUE(job->Log().ProcessLog().join('\n').contains(QStringLiteral("Burning disk - 100%")));
    QString xml =
        ToolOutput(QStringLiteral("lsdvd"), {QStringLiteral("-Ox"), QStringLiteral("-c"), path("disc.iso")});
    xml = xml.mid(xml.indexOf(QStringLiteral("<?xml")));
    EXPECT_EQ(xml.count(QStringLiteral("<track>")), 1) << xml.toStdString();
    EXPECT_EQ(xml.count(QStringLiteral("<chapter>")), 2) << xml.toStdString();
}

TEST_F(DiscJobBurnerTest, BurnsAPCSlideshowToAFileDrive)
{
    auto job = Job(5);
    ASSERT_EQ(job->Request().GetOutputAction(), TOutputAction::BurnPC);
    const QString log = BurnSucceeds(*job);
    EXPECT_TRUE(log.contains(QStringLiteral("Adding File action 1"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Adding Burn action 1")));
    EXPECT_TRUE(log.contains(QStringLiteral("[GetFileSystem] SystemType: ISO9660Joilet")));
    EXPECT_TRUE(log.contains(QStringLiteral("[BurnerLog] CdvdBurnerGrabber_Lock")));
    const QString files = ToolOutput(QStringLiteral("xorriso"),
                                     {QStringLiteral("-indev"), path("disc.iso"), QStringLiteral("-find"),
                                      QStringLiteral("/"), QStringLiteral("-type"), QStringLiteral("f")});
    // The viewer in the root, the show's files in their folder.
    EXPECT_TRUE(files.contains(QStringLiteral("'/VanteloViewer'"))) << files.toStdString();
    EXPECT_TRUE(files.contains(QStringLiteral("'/Autorun.inf'"))) << files.toStdString();
    EXPECT_TRUE(files.contains(QStringLiteral("'/VTL_FILES/"))) << files.toStdString();
}

// "Burn Video" puts the video on the disc under the slideshow's name with its container's extension,
// the player and its autorun file beside it.
TEST_F(DiscJobBurnerTest, BurnsAVideoUnderTheSlideshowsName)
{
    const struct
    {
        int Format;
        const char *Name;
    } cases[] = {{15, "'/Trip.mpeg'"}, {17, "'/Trip.mp4'"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Format);
        QFile::remove(path("disc.iso"));
        auto job = Job(c.Format);
        job->Request().Pages().CustomVideoSize = QSize(320, 240);
        ASSERT_EQ(job->Request().GetOutputAction(), TOutputAction::BurnVideo);
        (void)BurnSucceeds(*job);
        const QString files = ToolOutput(QStringLiteral("xorriso"),
                                         {QStringLiteral("-indev"), path("disc.iso"), QStringLiteral("-find"),
                                          QStringLiteral("/"), QStringLiteral("-type"), QStringLiteral("f")});
        EXPECT_TRUE(files.contains(QString::fromLatin1(c.Name))) << files.toStdString();
        EXPECT_FALSE(files.contains(QStringLiteral("_kv_"))) << files.toStdString();
        EXPECT_TRUE(files.contains(QStringLiteral("'/VanteloViewer'"))) << files.toStdString();
        EXPECT_TRUE(files.contains(QStringLiteral("'/Autorun.inf'"))) << files.toStdString();
        EXPECT_TRUE(Log(*job).contains(QStringLiteral("[GetBurnFileActions_BurnMPEG] InsertFile: ") +
                                       path("Viewer/Autorun.inf")));
    }
}

TEST_F(DiscJobBurnerTest, BurnsADVDWithItsPCSlideshowToAFileDrive)
{
    auto job = Job(6);
    ASSERT_EQ(job->Request().GetOutputAction(), TOutputAction::BurnDVDPC);
    const QString log = BurnSucceeds(*job);
    EXPECT_TRUE(log.contains(QStringLiteral("Adding Burn action 1"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Burning Complete")));
    EXPECT_TRUE(log.contains(QStringLiteral("[GetFileSystem] SystemType: UDFISO")));
    // One disc that plays as a DVD and holds the PC slideshow beside it.
    QString xml =
        ToolOutput(QStringLiteral("lsdvd"), {QStringLiteral("-Ox"), QStringLiteral("-c"), path("disc.iso")});
    xml = xml.mid(xml.indexOf(QStringLiteral("<?xml")));
    EXPECT_EQ(xml.count(QStringLiteral("<track>")), 1) << xml.toStdString();
    EXPECT_EQ(xml.count(QStringLiteral("<chapter>")), 2) << xml.toStdString();
    const QString files = ToolOutput(QStringLiteral("xorriso"),
                                     {QStringLiteral("-indev"), path("disc.iso"), QStringLiteral("-find"),
                                      QStringLiteral("/"), QStringLiteral("-type"), QStringLiteral("f")});
    EXPECT_TRUE(files.contains(QStringLiteral("'/VIDEO_TS/VIDEO_TS.IFO'"))) << files.toStdString();
    EXPECT_TRUE(files.contains(QStringLiteral("'/VTL_FILES/"))) << files.toStdString();
    // The player and its autorun file in the root, as on a PC disc.
    EXPECT_TRUE(files.contains(QStringLiteral("'/VanteloViewer'"))) << files.toStdString();
    EXPECT_TRUE(files.contains(QStringLiteral("'/Autorun.inf'"))) << files.toStdString();
    EXPECT_FALSE(files.contains(QStringLiteral("'/VTL_FILES/VanteloViewer'"))) << files.toStdString();
    EXPECT_FALSE(files.contains(QStringLiteral("'/VTL_FILES/Autorun.inf'"))) << files.toStdString();
}

// A disc the drive cannot burn is told with what the drive writes.
TEST(InsertedDisc, WhatTheUserIsToldOfADiscThatCannotBeBurnt)
{
    const QString ensure =
        QStringLiteral("\r\n\r\nEnsure you have inserted a writable disk that is supported by your burner "
                       "(CD-R, DVD-R)");
    const std::pair<TInsertedDisc, QString> cases[] = {
        {TInsertedDisc::NoDisc, QStringLiteral("You do not have a disk inserted into your burner.")},
        {TInsertedDisc::NotSupported,
         QStringLiteral(
             "The disk type you have inserted is not supported by your burner.  Please insert one of "
             "the following types: CD-R, DVD-R\r\n\r\nThen click \"Finish\" to commence burning.")},
        {TInsertedDisc::UnknownMedium,
         QStringLiteral("There does not appear to be a valid disk inserted into your burner.") + ensure},
        {TInsertedDisc::ReadOnly,
         QStringLiteral("The disk type that you have inserted inserted into your burner is not writable.") +
             ensure},
    };
    for (const auto &[disc, text] : cases)
        EXPECT_EQ(InsertedDiscMessage(disc, QStringLiteral("CD-R, DVD-R")), text);
}

TEST_F(DiscJobBurnerTest, TheChosenDriveIsCheckedBeforeABurn)
{
    TDiscJobBurner burner;
    QString reason;
    // The file drive's image takes a disc of every kind (a Video CD needs a CD writer, though:
    // AVideoCDToAFileDriveIsRefusedAtFinish).
    for (const TOutputAction action :
         {TOutputAction::BurnVideo, TOutputAction::BurnPC, TOutputAction::BurnDVD})
        EXPECT_TRUE(burner.ValidateSelectedDevice(action, reason, NoQuestionHost())) << reason.toStdString();
    QString media;
    EXPECT_EQ(burner.SupportedDiskTypeInserted(media), TInsertedDisc::Supported);
    EXPECT_TRUE(burner.BurnerListText().startsWith(QStringLiteral("disc.iso  ")))
        << burner.BurnerListText().toStdString();
    EXPECT_GT(burner.DiscFreeBytes(), 0);
    // No drive: the caller's own message stands.
    TDiscJobBurner none;
    none.Settings.BurnerSupportDisabled = true;
    reason = QStringLiteral("caller's");
    EXPECT_FALSE(none.ValidateSelectedDevice(TOutputAction::BurnDVD, reason, NoQuestionHost()));
    EXPECT_EQ(reason, QStringLiteral("caller's"));
    EXPECT_EQ(none.SupportedDiskTypeInserted(media), TInsertedDisc::NoDisc);
    EXPECT_EQ(none.DiscFreeBytes(), -1);
}

// The check of the chosen drive writes what it found into the job's log: the drive and its disc (for
// the summary too), the disc's kind and the answer.
TEST_F(DiscJobBurnerTest, TheCheckOfTheDriveIsLogged)
{
    auto job = Job(5);
    TDiscJobBurner burner;
    burner.HookLog(*job);
    QString reason;
    ASSERT_TRUE(burner.ValidateSelectedDevice(TOutputAction::BurnPC, reason, NoQuestionHost()))
        << reason.toStdString();
    const QString kind = GetDiscTypeName(burner.GetSelectedDevice()->DiscType);
    const QString log = Log(*job);
    for (const QString &line : {QStringLiteral("[ValidateSelectedDevice] Device: "),
                                "[SupportedDiskTypeInserted] Disk Type: " + kind,
                                QStringLiteral("[SupportedDiskTypeInserted] Supported: True"),
                                QStringLiteral("[SupportedDiskTypeInserted] End: 4"),
                                QStringLiteral("[ValidateSelectedDevice] DISC_INFORMATION is Valid"),
                                QStringLiteral("[ValidateSelectedDevice] RESULT: TRUE")})
        EXPECT_TRUE(log.contains(line)) << line.toStdString() << "\n" << log.toStdString();
    EXPECT_TRUE(job->Log().SummaryLines().contains("Disk Type: " + kind));
}

// The disc is read again before every burn: at "Finish" after an earlier burn or another disc put in,
// and when the burn starts after the show was made, so a disc that holds data by then is never written
// over without the question.
TEST_F(DiscJobBurnerTest, TheDiscIsReadAgainBeforeEveryBurn)
{
    const QString disc = path("disc.iso");
    const QByteArray old("an earlier image");
    const QString question = QStringLiteral("The disk inserted in your burner already contains data.");
    TDiscJobBurner burner;
    burner.PrepareBurner();
    ASSERT_NE(burner.GetSelectedDevice(), nullptr);
    TAnsweringHost finish;
    finish.Answer = mrNo;
    QString reason;
    ASSERT_TRUE(burner.ValidateSelectedDevice(TOutputAction::BurnDVD, reason, finish))
        << reason.toStdString();
    EXPECT_TRUE(finish.Texts.isEmpty());

    // "Finish" again after the image file got data: asked, and kept on "No".
    writeAll(disc, old);
    EXPECT_FALSE(burner.ValidateSelectedDevice(TOutputAction::BurnDVD, reason, finish));
    ASSERT_EQ(finish.Texts.size(), 1);
    EXPECT_TRUE(finish.Texts.at(0).startsWith(question)) << finish.Texts.at(0).toStdString();
    EXPECT_FALSE(burner.EraseDisc);
    EXPECT_TRUE(burner.GetSelectedDevice()->DiscSpace.HasData);

    // Blank at "Finish", data put in while the show is made: the burn asks, and "No" burns nothing.
    ASSERT_TRUE(QFile::remove(disc));
    ASSERT_TRUE(burner.ValidateSelectedDevice(TOutputAction::BurnPC, reason, finish)) << reason.toStdString();
    auto job = Job(5);
    TVideoRenderer renderer(*job);
    writeAll(disc, old);
    Boxes.clear();
    Answers = {mrNo};
    const TCreationResult kept = TCreationJob(*job, renderer, &burner).Run();
    EXPECT_FALSE(kept.CreationError.isEmpty());
    EXPECT_TRUE(Boxes.join(u'\n').contains(question)) << Boxes.join(u'\n').toStdString();
    EXPECT_EQ(readAll(disc), old);
    EXPECT_TRUE(Log(*job).contains(QStringLiteral("Need to erase disk: True"))) << Log(*job).toStdString();

    // "Yes" erases it and burns the show.
    Answers = {mrYes};
    const TCreationResult burnt = TCreationJob(*job, renderer, &burner).Run();
    EXPECT_TRUE(burnt.CreationError.isEmpty()) << burnt.CreationError.toStdString();
    EXPECT_TRUE(Log(*job).contains(QStringLiteral("Adding Erase action 1"))) << Log(*job).toStdString();
    const QString files = ToolOutput(QStringLiteral("xorriso"),
                                     {QStringLiteral("-indev"), disc, QStringLiteral("-find"),
                                      QStringLiteral("/"), QStringLiteral("-type"), QStringLiteral("f")});
    EXPECT_TRUE(files.contains(QStringLiteral("'/VTL_FILES/"))) << files.toStdString();
}

// Cancel answered "Yes" while the disc is erased ends the job there: the erase runs to its end (the
// library blanks a disc whole) and nothing is burnt after it.
TEST_F(DiscJobBurnerTest, CancelDuringTheEraseBurnsNothing)
{
    const QString disc = path("disc.iso");
    writeAll(disc, "an earlier image");
    auto job = Job(5);
    TVideoRenderer renderer(*job);
    TDiscJobBurner burner;
    TCreationJob creation(*job, renderer, &burner);
    bool cancelled = false;
    QObject context;
    // The erase of a file drive reports its end (100 %) before it returns: the user's Cancel comes then.
    QObject::connect(&CallBackEventer(), &TsbCallBackEventer::OnProgress, &context, [&](int percent) {
        if (!cancelled && percent == 100 && job->State().JobState == jsErasing) {
            cancelled = true;
            (void)creation.btnCancel4Click();
        }
    });
    // Erase the disc's data: yes; cancel the burn: yes.
    Answers = {mrYes, mrYes};
    Boxes.clear();
    const TCreationResult result = creation.Run();
    ASSERT_TRUE(cancelled) << Log(*job).toStdString();
    EXPECT_TRUE(Boxes.join(u'\n').contains(
        QStringLiteral("Are you sure you want to cancel burning of your slideshow?")))
        << Boxes.join(u'\n').toStdString();
    EXPECT_TRUE(result.SuccessText.isEmpty());
    EXPECT_EQ(QFileInfo(disc).size(), 0) << "burnt after the cancel";
    EXPECT_FALSE(Log(*job).contains(QStringLiteral("Burning Complete"))) << Log(*job).toStdString();
}

// "Cancel" and "Yes" while a DVD + PC disc is written to the file drive, early in the write or at its
// last report: the run ends as cancelled (no box but the question), and the burner and the job go
// afterwards without touching anything freed (the sanitised build watches).
TEST_F(DiscJobBurnerTest, ACancelDuringTheWriteEndsTheRunAsCancelled)
{
    for (const int at : {10, 100}) {
        SCOPED_TRACE(at);
        QFile::remove(path("disc.iso"));
        auto job = Job(6);
        ASSERT_EQ(job->Request().GetOutputAction(), TOutputAction::BurnDVDPC);
        TVideoRenderer renderer(*job);
        auto burner = std::make_unique<TDiscJobBurner>();
        burner->HookLog(*job);
        TCreationJob creation(*job, renderer, burner.get());
        bool pressed = false;
        QObject context;
        QObject::connect(&CallBackEventer(), &TsbCallBackEventer::OnProgress, &context, [&](int percent) {
            if (!pressed && percent >= at && job->State().JobState == jsBurning) {
                pressed = true;
                (void)creation.btnCancel4Click();
            }
        });
        Answers = {mrYes};
        Boxes.clear();
        const TCreationResult result = creation.Run();
        ASSERT_TRUE(pressed) << Log(*job).toStdString();
        EXPECT_EQ(Boxes,
                  QStringList{QStringLiteral("Are you sure you want to cancel burning of your slideshow?")});
        EXPECT_EQ(result.Processing, TProcessingResult::Cancelled);
        EXPECT_TRUE(result.SuccessText.isEmpty());
        burner.reset();
        EXPECT_TRUE(Log(*job).contains(QStringLiteral("[BurnerLog] DownShut"))) << Log(*job).toStdString();
    }
}

// Cancel pressed while the disc is read again at the burn's start (the user agreed at "Finish" to erase
// its data): the job counts as burning, so the user is asked whether to cancel the burn; "Yes" leaves
// the disc as it was, "No" goes on to erase it and burn the show.
TEST_F(DiscJobBurnerTest, CancelWhileTheDiscIsReadAgainBeforeTheBurn)
{
    const QString disc = path("disc.iso");
    const QByteArray old("an earlier image");
    const QString question = QStringLiteral("Are you sure you want to cancel burning of your slideshow?");
    for (const int answer : {mrYes, mrNo}) {
        SCOPED_TRACE(answer == mrYes ? "Yes" : "No");
        writeAll(disc, old);
        auto job = Job(5);
        TVideoRenderer renderer(*job);
        TDiscJobBurner burner;
        burner.PrepareBurner();
        TAnsweringHost finish;
        finish.Answer = mrYes;
        QString reason;
        ASSERT_TRUE(burner.ValidateSelectedDevice(TOutputAction::BurnPC, reason, finish))
            << reason.toStdString();
        ASSERT_TRUE(burner.EraseDisc);
        TCreationJob creation(*job, renderer, &burner);
        // The drive is opened on a worker while the window's events go on: the user's Cancel comes then.
        bool pressed = false;
        QObject context;
        QObject::connect(&BurnLogger(), &TsbLogger::OnLog, &context, [&](const QString &text) {
            if (!pressed && text.startsWith(QStringLiteral("CdvdBurnerGrabber_Create: "))) {
                pressed = true;
                (void)creation.btnCancel4Click();
            }
        });
        Answers = {answer};
        Boxes.clear();
        const TCreationResult result = creation.Run();
        ASSERT_TRUE(pressed) << Log(*job).toStdString();
        EXPECT_TRUE(Boxes.join(u'\n').contains(question)) << Boxes.join(u'\n').toStdString();
        if (answer == mrYes) {
            EXPECT_EQ(readAll(disc), old) << "the disc was erased or written after the Cancel";
            EXPECT_TRUE(result.SuccessText.isEmpty());
            EXPECT_FALSE(Log(*job).contains(QStringLiteral("Burning Complete"))) << Log(*job).toStdString();
        } else {
            EXPECT_TRUE(result.CreationError.isEmpty()) << result.CreationError.toStdString();
            EXPECT_NE(readAll(disc), old);
        }
    }
}

// A Video CD is written by a CD writer only: "Finish" of a Video CD to the file drive is refused with the
// reason before anything is made (the burn itself would refuse it after the render), and without
// reading or asking about the disc's data; other burns to the file drive go on.
TEST_F(DiscJobBurnerTest, AVideoCDToAFileDriveIsRefusedAtFinish)
{
    writeAll(path("disc.iso"), "an earlier image");
    TDiscJobBurner burner;
    burner.PrepareBurner();
    ASSERT_NE(burner.GetSelectedDevice(), nullptr);
    TAnsweringHost finish;
    finish.Answer = mrYes;
    QString reason;
    EXPECT_FALSE(burner.ValidateSelectedDevice(TOutputAction::BurnVCD, reason, finish));
    EXPECT_EQ(reason,
              QStringLiteral("A Video CD can only be burnt in a CD writer, not to the file drive stdio:") +
                  path("disc.iso"));
    EXPECT_TRUE(finish.Texts.isEmpty());
    EXPECT_FALSE(burner.EraseDisc);
    EXPECT_TRUE(burner.ValidateSelectedDevice(TOutputAction::BurnVideo, reason, finish))
        << reason.toStdString();
}

// The disc kinds a drive reports against the burns that care: a Video CD needs a CD, a DVD-Video burn
// asks before it goes onto anything but a DVD (and stops on "No"), other burns take any writable disc;
// the image file of a file drive takes them all.
TEST(DiscKind, EachDiscKindAgainstEachBurn)
{
    enum TOutcome
    {
        Fits,
        Refused,
        Asked
    };
    const struct
    {
        std::int32_t Type;
        TOutcome VCD;
        TOutcome DVD;
    } kinds[] = {
        {DISC_TYPE_CDR, Fits, Asked},           {DISC_TYPE_CDRW, Fits, Asked},
        {DISC_TYPE_DDCDR, Fits, Asked},         {DISC_TYPE_DDCDRW, Fits, Asked},
        {DISC_TYPE_DVDR, Refused, Fits},        {DISC_TYPE_DVDRAM, Refused, Fits},
        {DISC_TYPE_DVDRWRO, Refused, Fits},     {DISC_TYPE_DVDRWSR, Refused, Fits},
        {DISC_TYPE_DVDPLUSRW, Refused, Fits},   {DISC_TYPE_DVDPLUSR, Refused, Fits},
        {DISC_TYPE_DVDPLUSR_DL, Refused, Fits}, {DISC_TYPE_DVDR_DL, Refused, Fits},
        {DISC_TYPE_BDR, Refused, Asked},        {DISC_TYPE_BDRE, Refused, Asked},
        {DISC_TYPE_HDDVDR, Refused, Asked},     {DISC_TYPE_HDDVDRW, Refused, Asked},
        {DISC_TYPE_IMAGE_FILE, Fits, Fits},
    };
    for (const auto &kind : kinds) {
        const struct
        {
            TOutputAction Action;
            TOutcome Expected;
        } burns[] = {{TOutputAction::BurnVCD, kind.VCD},   {TOutputAction::BurnDVD, kind.DVD},
                     {TOutputAction::BurnDVDPC, kind.DVD}, {TOutputAction::BurnVideo, Fits},
                     {TOutputAction::BurnPC, Fits},        {TOutputAction::BurnPDF, Fits}};
        for (const auto &burn : burns) {
            for (const int answer : {mrYes, mrNo}) {
                SCOPED_TRACE(QStringLiteral("%1, action %2, answer %3")
                                 .arg(GetDiscTypeName(kind.Type))
                                 .arg(static_cast<int>(burn.Action))
                                 .arg(answer)
                                 .toStdString());
                TAnsweringHost questions;
                questions.Answer = answer;
                QString reason = QStringLiteral("before");
                const bool fits = ConfirmDiscKind(kind.Type, burn.Action, reason, questions);
                switch (burn.Expected) {
                case Fits:
                    EXPECT_TRUE(fits);
                    EXPECT_TRUE(questions.Texts.isEmpty());
                    EXPECT_EQ(reason, QStringLiteral("before"));
                    break;
                case Refused:
                    EXPECT_FALSE(fits);
                    EXPECT_TRUE(questions.Texts.isEmpty());
                    EXPECT_EQ(reason,
                              QStringLiteral("You appear to have a DVD disk inserted into your burner.  For "
                                             "compatibility with the VCD format you must use CD-R or CD-RW "
                                             "disks."));
                    break;
                case Asked:
                    EXPECT_EQ(questions.Texts,
                              QStringList{QStringLiteral(
                                  "For best compatibility, it is recommended that DVD disks are "
                                  "used when burning DVD format slideshows.  Are you sure you "
                                  "want to continue?")});
                    EXPECT_EQ(fits, answer == mrYes);
                    EXPECT_EQ(reason, answer == mrYes ? QStringLiteral("before") : QString());
                    break;
                }
            }
        }
    }
}

TEST_F(DiscJobBurnerTest, AFailingDriveEndsTheJobWithItsMessage)
{
    // The drive's folder goes after the drive was found: writing fails.
    QDir().mkpath(path("gone"));
    qputenv("VTL_BURN_DRIVES", (QStringLiteral("stdio:") + path("gone/disc.iso")).toLocal8Bit());
    auto job = Job(5);
    TVideoRenderer renderer(*job);
    TDiscJobBurner burner;
    burner.PrepareBurner();
    ASSERT_EQ(burner.Devices().size(), 1u);
    ASSERT_TRUE(QDir(path("gone")).removeRecursively());
    const TCreationResult result = TCreationJob(*job, renderer, &burner).Run();
    EXPECT_FALSE(result.CreationError.isEmpty());
    EXPECT_TRUE(result.SuccessText.isEmpty());
    EXPECT_NE(result.CreationError, QStringLiteral("No burner is available"))
        << result.CreationError.toStdString();
    EXPECT_TRUE(Log(*job).contains(QStringLiteral("Burn Error: ") + result.CreationError))
        << Log(*job).toStdString();
    EXPECT_FALSE(Log(*job).contains(QStringLiteral("Burning Complete")));

    // With burner support switched off no drive is searched and the job says so.
    TDiscJobBurner none;
    none.Settings.BurnerSupportDisabled = true;
    const TCreationResult nothing = TCreationJob(*job, renderer, &none).Run();
    EXPECT_EQ(nothing.CreationError, QStringLiteral("No burner is available"));
    EXPECT_TRUE(none.Devices().empty());
}

// A write error is remembered for the next wizard only while the stored burn mode burns in Track at
// Once (its low byte 0) or was never set.
TEST(DiscJobBurnerWriteErrorTest, OnlyAWriteErrorInTrackAtOnceIsRemembered)
{
    const QString writeError =
        QStringLiteral("An unexpected write error occured while burning your disk (sector 12)");
    const struct
    {
        const char *Name;
        QString Text;
        TStatusKind Kind;
        std::int32_t Mode;
        bool Remembered;
    } cases[] = {
        {"Track at Once", writeError, TStatusKind::skError, 0, true},
        {"never set", writeError, TStatusKind::skError, -1, true},
        {"Track at Once with flags", writeError, TStatusKind::skError, 0x100, true},
        {"Session at Once", writeError, TStatusKind::skError, 1, false},
        {"Disk at Once", writeError, TStatusKind::skError, 2, false},
        {"a warning", writeError, TStatusKind::skWarning, 0, false},
        {"another error", QStringLiteral("No space remaining on disk"), TStatusKind::skError, 0, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsTrackAtOnceWriteError(c.Text, c.Kind, c.Mode), c.Remembered) << c.Name;
}

// The burner takes the chosen drive from its settings record and follows the drive by its address
// when the list is made again; the stored settings are its owner's.
TEST_F(DiscJobBurnerTest, TheChosenDriveComesFromTheBurnersSettings)
{
    const QString first = QStringLiteral("stdio:") + path("first.iso");
    const QString second = QStringLiteral("stdio:") + path("second.iso");
    qputenv("VTL_BURN_DRIVES", (first + u';' + second).toLocal8Bit());
    AppSettings().StarBurnSettings.DiskBurnSelectedDevice = 0;
    TDiscJobBurner burner;
    burner.Settings.Burner.DiskBurnSelectedDevice = 1;
    burner.PrepareBurner();
    ASSERT_EQ(burner.Devices().size(), 2u);
    ASSERT_NE(burner.GetSelectedDevice(), nullptr);
    EXPECT_EQ(burner.GetSelectedDevice()->Address, second);
    qputenv("VTL_BURN_DRIVES", (second + u';' + first).toLocal8Bit());
    burner.PrepareBurnerList();
    EXPECT_EQ(burner.SelectedDeviceIndex(), 0);
    ASSERT_NE(burner.GetSelectedDevice(), nullptr);
    EXPECT_EQ(burner.GetSelectedDevice()->Address, second);
    EXPECT_EQ(AppSettings().StarBurnSettings.DiskBurnSelectedDevice, 0);
}

} // namespace
} // namespace vtl::test
