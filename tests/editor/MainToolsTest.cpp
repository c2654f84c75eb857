// The main window's tools: web pages and help topics, the log folder, printing with the pause kept,
// the update check, the video information box and conversion, saving a frame's file by the target's
// type, the view actions and the exception box.
#include "PreviewTestSupport.h"
#include "ReadOnlyFolder.h"
#include "SessionTestSupport.h"

#include "editor/MainTools.h"
#include "editor/Preview.h"
#include "model/Globals.h"
#include "pages/PageServices.h"
#include "platform/Registry.h"
#include "render/TransitionClock.h"
#include "utility/Routine.h"

#include <QImageReader>
#include <QScopeGuard>

#include <unistd.h>

namespace vtl::test {
namespace {

// Stands in for the application around the tools. Apart from AskUser, which passes questions on to
// the message boxes, each request leaves one line in Calls, so a test can compare the whole
// sequence, order included, in one step. The switches at the end choose whether a request
// succeeds.
class RecordingHost : public TMainToolsHost
{
public:
    int AskUser(const TMessageRequest &request) override { return ShowMessageRequest(request); }
    bool OpenDocument(const QString &fileOrAddress) override
    {
        Calls << QStringLiteral("open ") + fileOrAddress;
        return OpenSucceeds;
    }
    void ShowHelpTopic(const QString &topic) override { Calls << QStringLiteral("help ") + topic; }
    void RunPrintDialog(const QImage &picture) override
    {
        // The pause state is sampled while the dialog is supposed to be open, which a check after
        // the call could not see. The line is recorded before the throw below, so a failing print
        // leaves its entry too.
        Calls << QStringLiteral("print %1 paused %2")
                     .arg(picture.isNull() ? "none" : "picture")
                     .arg(PausedNow());
        if (PrintThrows)
            throw std::runtime_error("printer gone");
    }
    void CheckForUpdates(const QString &edition, const QString &key, bool manual) override
    {
        // The flag prints as 1 or 0, so a manual check ends in 1 and an automatic one in 0.
        Calls << QStringLiteral("update %1 %2 %3").arg(edition, key).arg(manual);
    }
    bool ConvertVideoFile(const QString &source, const QString &target, const QString &format) override
    {
        // Only the file names are recorded, which keeps the expected texts independent of the
        // test's folder.
        Calls << QStringLiteral("convert %1 %2 %3")
                     .arg(QFileInfo(source).fileName(), QFileInfo(target).fileName(), format);
        return ConvertSucceeds;
    }
    bool RenderPageToImageFile(const QString &page, const QString &target) override
    {
        Calls << QStringLiteral("render ") + QFileInfo(page).fileName();
        // A successful render writes a real 8 by 6 picture whose type follows the target's suffix,
        // because the caller's result is read back from disk. A failing one writes nothing.
        if (RenderSucceeds)
            Picture(8, 6).save(target);
        return RenderSucceeds;
    }

    // The default keeps the host callable without a preview, as calling an empty std::function
    // would throw. SetUp replaces it with the real preview's state.
    std::function<bool()> PausedNow = [] { return false; };
    bool OpenSucceeds = true;
    bool PrintThrows = false;
    bool ConvertSucceeds = true;
    bool RenderSucceeds = true;
    QStringList Calls;
};

// Adds an open dialog with a prepared answer to the scripted dialogs. An empty OpenAnswer means
// the user cancelled; the request is kept even then, so a test can still check its title and
// folder.
class OpenAnswerDialogs : public ScriptedDialogs
{
public:
    bool ExecuteOpenDialog(TFileDialogRequest &request, QString &file) override
    {
        LastOpenRequest = request;
        file = OpenAnswer;
        return !OpenAnswer.isEmpty();
    }
    QString OpenAnswer;
    TFileDialogRequest LastOpenRequest;
};

// Builds a real session, preview and tools for each test; only the view, the dialogs, the clock
// and the host are replaced.
class MainToolsTest : public SessionTest
{
protected:
    // The order matters: the preview is built on the session, and the tools on both.
    void SetUp() override
    {
        SessionTest::SetUp();
        TMainSessionParts parts;
        parts.View = &View;
        parts.Dialogs = &Open;
        Session = std::make_unique<TMainSession>(parts);
        Preview = std::make_unique<TMainPreview>(*Session, Still, Clock);
        Tools = std::make_unique<TMainTools>(*Session, *Preview, Host);
        // The lambda looks up Preview at each call, not now, so it may only run between this line
        // and the reset in TearDown.
        Host.PausedNow = [this] { return Preview->State().FPaused; };
    }
    // Goes backwards through SetUp, so that no object outlives one it was built on; the base class
    // cleans up last.
    void TearDown() override
    {
        Tools.reset();
        Preview.reset();
        Session.reset();
        SessionTest::TearDown();
    }

    // These are declared before the three pointers and so are destroyed after them, which keeps
    // them alive for the objects that were given them.
    OpenAnswerDialogs Open;
    InstantPreviewView Still;
    TIEManualClock Clock;
    RecordingHost Host;
    std::unique_ptr<TMainSession> Session;
    std::unique_ptr<TMainPreview> Preview;
    std::unique_ptr<TMainTools> Tools;
};

TEST_F(MainToolsTest, WebPagesHelpTopicsAndTheLogFolder)
{
    ScriptedMessages messages;
    Tools->actMorvikWebSiteExecute(TWebPage::Site);
    Tools->actMorvikWebSiteExecute(TWebPage::FAQ);
    Tools->actMorvikWebSiteExecute(TWebPage::Support);
    Tools->actQuickStartGuideExecute();
    Tools->tmsToolbarHelpClick();
    Tools->actShowDebugFolderExecute();
    // The expected folder is worked out from the current logging settings instead of being written
    // down, as it depends on where the test runs.
    const QString logFolder = QFileInfo(GetLogFileName(AppSettings().LoggingSettings, 0)).absolutePath();
    EXPECT_EQ(Host.Calls, (QStringList{QStringLiteral("open https://www.morvik.com/"),
                                       QStringLiteral("open https://www.morvik.com/support/vantelo/"),
                                       QStringLiteral("open https://www.morvik.com/support/"),
                                       QStringLiteral("help index4.htm"), QStringLiteral("help index.htm"),
                                       QStringLiteral("open ") + logFolder}));
    EXPECT_TRUE(QFileInfo(logFolder).isDir());
    EXPECT_TRUE(messages.Texts.isEmpty());

    // The server is a setting; a browser that does not start is told.
    {
        // The inner scope destroys the registry object before the address is read back. The stored
        // value has a blank at each end and a trailing slash; the expected addresses have no
        // blanks and just one slash before the page's path.
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(VtlRegistryKey, true));
        reg.WriteString(QStringLiteral("WebSiteAddress"), QStringLiteral(" https://mirror.example.org/ "));
    }
    EXPECT_EQ(WebPageAddress(TWebPage::FAQ), QStringLiteral("https://mirror.example.org/support/vantelo/"));
    // The host records the call even when it reports failure, so the address and the resulting
    // error box can both be checked. The box is the only one in the whole test.
    Host.OpenSucceeds = false;
    Tools->actMorvikWebSiteExecute(TWebPage::Site);
    EXPECT_EQ(Host.Calls.last(), QStringLiteral("open https://mirror.example.org/"));
    EXPECT_EQ(messages.Texts, QStringList{QStringLiteral("Error encountered launching your web browser")});
}

TEST_F(MainToolsTest, PrintingPausesThePreviewAndRestoresItsPauseState)
{
    const QImage shown = Picture(16, 12);
    Tools->actPrintExecute(shown);
    EXPECT_FALSE(Preview->State().FPaused);

    // Starting from a paused preview tells restoring apart from plain resuming: a tool that simply
    // unpaused after printing would pass the first check and fail here.
    Preview->SetPaused(true);
    Tools->actPrintExecute(shown);
    EXPECT_TRUE(Preview->State().FPaused);
    Preview->SetPaused(false);

    // A failing print dialog leaves the pause state as it was too.
    Host.PrintThrows = true;
    // The exception has to reach the caller, and the pause has to be undone on the way out.
    EXPECT_THROW(Tools->actPrintExecute(shown), std::runtime_error);
    EXPECT_FALSE(Preview->State().FPaused);
    Host.PrintThrows = false;

    // A video frame hands no picture to the dialog.
    Session->Files().AppendFrame(QStringLiteral("/p/clip.mp4"));
    Session->SelectFrame(0);
    // The same picture is passed in as before, so the "none" recorded below shows that the tool
    // itself holds it back for a video.
    Session->State().FCurrentFile = QStringLiteral("/p/clip.mp4");
    Tools->actPrintExecute(shown);
    // The third entry comes from the dialog that threw. All four say paused 1, although the
    // preview was running before three of the calls.
    EXPECT_EQ(Host.Calls,
              (QStringList{QStringLiteral("print picture paused 1"), QStringLiteral("print picture paused 1"),
                           QStringLiteral("print picture paused 1"), QStringLiteral("print none paused 1")}));
}

TEST_F(MainToolsTest, UpdateChecksCarryTheEditionAndKey)
{
    // The menu action counts as a manual check and gives 1, while RunUpdateCheck hands its
    // argument on, so false gives 0.
    Tools->actCheckForUpdatesExecute();
    Tools->RunUpdateCheck(false);
    EXPECT_EQ(Host.Calls, (QStringList{QStringLiteral("update KVX SOFTWARE\\Morvik\\DVD Vantelo 1"),
                                       QStringLiteral("update KVX SOFTWARE\\Morvik\\DVD Vantelo 0")}));
}

TEST_F(MainToolsTest, VideoInformation)
{
    const struct
    {
        // Classes 1 to 4 have names; 0 and 7 try a value on either side of that range.
        int Class;
        const char *Text;
    } classes[] = {{1, "NTSC DVD"},           {2, "PAL DVD"}, {3, "Widescreen NTSC DVD"},
                   {4, "Widescreen PAL DVD"}, {0, "Unknown"}, {7, "Unknown"}};
    for (const auto &c : classes) {
        // Only the last suffix is dropped, so Holiday.clip.mpg is shown as Holiday.clip. The
        // values are the video's seconds, its frames, the audio's seconds and the class; the two
        // lengths differ so that a mix-up would show.
        const QString text =
            VideoInformationText(QStringLiteral("/v/Holiday.clip.mpg"), {75.0f, 1875, 74.0f, c.Class});
        EXPECT_EQ(text,
                  QStringLiteral("Details of Holiday.clip:\r\n\r\nVideo Frames: 1875\r\nVideo Length: %1\r\n"
                                 "Audio Length: %2\r\nCompatibility: %3")
                      .arg(FormatDuration(75, TDurationForm::Short), FormatDuration(74, TDurationForm::Short),
                           QString::fromUtf8(c.Text)));
    }

    // The open dialog starts in the video folder; a file that cannot be read gives the read error.
    ScriptedMessages messages;
    // OpenAnswer is still empty here, so the first call is cancelled: it must fill in the request
    // but show no box.
    Session->Settings().FDefaultVideoFolder = path(QStringLiteral("videos"));
    Tools->ShowVideoInformation();
    EXPECT_EQ(Open.LastOpenRequest.Title, QStringLiteral("Select a Video"));
    EXPECT_EQ(Open.LastOpenRequest.InitialFolder, path(QStringLiteral("videos")));
    EXPECT_EQ(Open.LastOpenRequest.Filter, VideoFileFilter);
    EXPECT_TRUE(messages.Texts.isEmpty()) << "cancelled";
    // The name has a video's suffix but the content is plain text, so the file gets past the
    // dialog and fails only when it is read.
    Open.OpenAnswer = Touch(QStringLiteral("videos/broken.mp4"), "not a video");
    Tools->ShowVideoInformation();
    EXPECT_EQ(messages.Texts, QStringList{QStringLiteral("Video Read Error")});
}

TEST_F(MainToolsTest, VideoConversionTakesTheFormatsExtension)
{
    ScriptedMessages messages;
    AppSettings().AdvancedOptions.VideoConversionFormat = QStringLiteral("Some Format");
    Tools->ConvertVideoFileDialog();
    EXPECT_EQ(Open.LastOpenRequest.Title, QStringLiteral("Select a video to convert"));
    // Without a source there is nothing to name a target after, so the save dialog must not
    // appear.
    EXPECT_EQ(Open.SaveDialogs, 0) << "cancelled at the first question";

    Open.OpenAnswer = Touch(QStringLiteral("in/clip.mov"));
    // The answer has no extension, yet the host is expected to receive clip with the format's
    // extension added.
    Open.SaveAnswer = path(QStringLiteral("out/clip"));
    Tools->ConvertVideoFileDialog();
    // Takes the extension from the request itself. With a filter such as ".avi File|*.avi", the
    // part after the bar is "*.avi", and dropping its first character leaves ".avi".
    const QString ext = Open.LastSaveRequest.Filter.section(QLatin1Char('|'), 1).mid(1);
    // The expected texts below are built from ext, so a wrong value has to stop the test here.
    ASSERT_TRUE(ext.startsWith(QLatin1Char('.'))) << Open.LastSaveRequest.Filter.toStdString();
    EXPECT_EQ(Open.LastSaveRequest.Title, QStringLiteral("Specify your save filename"));
    EXPECT_EQ(Open.LastSaveRequest.Filter, ext + QStringLiteral(" File|*") + ext);
    EXPECT_EQ(Open.LastSaveRequest.FileName, QStringLiteral("clip") + ext);
    EXPECT_EQ(Host.Calls.last(), QStringLiteral("convert clip.mov clip%1 Some Format").arg(ext));
    EXPECT_TRUE(messages.Texts.isEmpty());

    Host.ConvertSucceeds = false;
    Tools->ConvertVideoFileDialog();
    EXPECT_EQ(messages.Texts, QStringList{QStringLiteral("Your video could not be converted.")});
}

// The page picture the tools write is of the page pictures' own quality, not the photos' setting.
TEST_F(MainToolsTest, APagePictureIsWrittenAtThePagePicturesQuality)
{
    // Overrides just the one method it must, so RenderPageToImageFile is the base class's own,
    // which RecordingHost replaces.
    struct PlainHost : TMainToolsHost
    {
        int AskUser(const TMessageRequest &) override { return mrOk; }
    } plain;
    const int kept = AppSettings().JPEGSaveQuality;
    // The settings are shared by the whole program, and a failed ASSERT leaves the function early;
    // the guard puts the value back on that path too.
    const auto restore = qScopeGuard([kept] { AppSettings().JPEGSaveQuality = kept; });
    // The value 40 is far from the 97 used for the reference below, so a page written with the
    // photos' setting would differ in its bytes.
    AppSettings().JPEGSaveQuality = 40;
    const QString page = path(QStringLiteral("Title.kvg"));
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[PageInfo]\r\nItems=0\r\n[Page_Style]\r\nBackgroundStyle=2\r\nBackgroundColor1=clRed\r\n"
               "BackgroundColor2=clBlue\r\n");
    // Closing flushes the text to disk before the renderer opens the page by name.
    file.close();
    ASSERT_TRUE(plain.RenderPageToImageFile(page, path(QStringLiteral("written.jpg"))));
    TPageRenderInput input;
    input.PageFile = page;
    // Renders the same page directly at quality 97 as the reference. Comparing bytes covers size,
    // content and quality at once.
    ASSERT_TRUE(RenderPage(input, path(QStringLiteral("best.jpg")), TPageRenderRequest::Page, 0, 0, 97).Ok);
    QFile written(path(QStringLiteral("written.jpg")));
    QFile best(path(QStringLiteral("best.jpg")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly) && best.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), best.readAll());
}

TEST_F(MainToolsTest, SaveFrameFileAsCopiesConvertsOrRendersByTheTargetsType)
{
    QDir().mkpath(path(QStringLiteral("frames")));
    const QString jpeg = MakeJpeg(path(QStringLiteral("frames")), 1, QSize(40, 30));
    const QString png = path(QStringLiteral("frames/still.png"));
    ASSERT_TRUE(Picture(40, 30).save(png));
    const QString page = Touch(QStringLiteral("frames/title.kvg"), "[Page]\n");
    struct Case
    {
        QString Source;
        const char *Target;
        const char *Format; // the written file's type; "copy" for the same bytes
        // An empty text means that the host must not be asked at all.
        const char *HostCall;
    };
    // The suffix is compared without regard to case, and JPEG counts as jpg, so b.JPEG is a plain
    // copy. Copying spares a photo a second lossy compression. A page has no picture of its own to
    // copy or convert, so it goes through the host.
    const Case cases[] = {
        {jpeg, "a.jpg", "copy", ""},
        {jpeg, "b.JPEG", "copy", ""},
        {png, "c.png", "copy", ""},
        {jpeg, "d.png", "png", ""},
        {png, "e.jpg", "jpeg", ""},
        {png, "f.bmp", "bmp", ""},
        {page, "g.png", "png", "render title.kvg"},
    };
    ScriptedMessages messages;
    for (const Case &c : cases) {
        // Clearing the list limits the comparison at the end of the loop to this case's own calls.
        Host.Calls.clear();
        const QString target = path(QStringLiteral("saved/")) + QString::fromUtf8(c.Target);
        QDir().mkpath(path(QStringLiteral("saved")));
        EXPECT_TRUE(Tools->SaveFrameFileAs(c.Source, target)) << c.Target;
        if (QByteArray(c.Format) == "copy") {
            // Equal bytes prove a copy; a picture decoded and saved again would hardly match.
            EXPECT_EQ(readAll(target), readAll(c.Source)) << c.Target;
        } else {
            // Decoding the picture shows that the target holds usable data and not just the right
            // name.
            QImageReader reader(target);
            EXPECT_EQ(reader.format(), QByteArray(c.Format)) << c.Target;
            EXPECT_FALSE(reader.read().isNull()) << c.Target;
        }
        EXPECT_EQ(Host.Calls.join(QString()), QString::fromUtf8(c.HostCall)) << c.Target;
    }
    EXPECT_TRUE(messages.Texts.isEmpty()) << messages.Texts.join(QLatin1Char('\n')).toStdString();

    // Failures show one error box each and report false.
    Host.RenderSucceeds = false;
    // The four failures are a page that does not render, a missing source, a source that is no
    // picture and a target folder that does not exist.
    EXPECT_FALSE(Tools->SaveFrameFileAs(page, path(QStringLiteral("saved/h.png"))));
    EXPECT_FALSE(Tools->SaveFrameFileAs(path(QStringLiteral("frames/missing.jpg")),
                                        path(QStringLiteral("saved/i.jpg"))));
    EXPECT_FALSE(Tools->SaveFrameFileAs(Touch(QStringLiteral("frames/bad.png"), "no picture"),
                                        path(QStringLiteral("saved/j.jpg"))));
    EXPECT_FALSE(Tools->SaveFrameFileAs(jpeg, path(QStringLiteral("no/such/folder/k.jpg"))));
    // Both counts are needed: the first shows four save errors, the second that no other box came
    // with them.
    EXPECT_EQ(messages.Count(QStringLiteral("An error was encountered saving your frame")), 4);
    EXPECT_EQ(messages.Texts.size(), 4);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("saved/j.jpg"))));
}

// Saving a frame over a read-only file whose mark cannot be cleared tells the user so in a box before
// the save is tried.
TEST_F(MainToolsTest, SavingAFrameOverAFileThatStaysReadOnlySaysSo)
{
    QDir().mkpath(path(QStringLiteral("frames")));
    const QString png = path(QStringLiteral("frames/still.png"));
    ASSERT_TRUE(Picture(40, 30).save(png));
    const QString target = Touch(QStringLiteral("saved/locked.jpg"), "old");
    const TLockedFile locked(target);
    // Where the mark can be cleared, for instance because of the rights the test runs with, the
    // situation cannot be produced, so the test is skipped instead of failing.
    if (!locked.Locked())
        GTEST_SKIP() << "the file's read-only mark can be cleared here";
    ScriptedMessages messages;
    EXPECT_FALSE(Tools->SaveFrameFileAs(png, target));
    // The order is part of the check: the read-only box comes first, with the full path, and the
    // general save error follows once the save has failed.
    EXPECT_EQ(
        messages.Texts,
        (QStringList{QStringLiteral("An error was encountered resetting the read-only tag on the file, %1.  ")
                         .arg(target),
                     QStringLiteral("An error was encountered saving your frame")}));
    // The failed save must not have emptied or replaced the existing file.
    EXPECT_EQ(readAll(target), QByteArray("old"));
}

TEST_F(MainToolsTest, ExceptionsThatReachTheLoopAreLoggedAndShown)
{
    ScriptedMessages messages;
    const QString log = GetLogFileName(AppSettings().LoggingSettings, 0);
    // Removing the log first makes sure that the line found below was written by this call.
    QFile::remove(log);
    // The handler is called directly, without an event loop. The box shows the bare message, while
    // the log puts the handler's name in front.
    Tools->AppException(std::runtime_error("disk full"));
    EXPECT_EQ(messages.Texts, QStringList{QStringLiteral("disk full")});
    EXPECT_TRUE(readAll(log).contains("AppException: disk full"));
}

TEST(MainToolsServices, ViewActionsAndTheirDisplayModes)
{
    const struct
    {
        const char *Action;
        // Empty for actions that choose no thumbnail mode, the empty name included.
        std::optional<TThumbnailDisplayMode> Mode;
    } cases[] = {{"actViewSmallThumbnails", _stlSmallThumbs},
                 {"actViewThumbnails", _stlThumbnails},
                 {"actViewLargeThumbnails", _stlBigThumbs},
                 {"actViewFilmStrip", _stlFilmStrip},
                 {"actViewFullDetails", _stlDetails},
                 {"actGridColumns", std::nullopt},
                 {"actFullScreen", std::nullopt},
                 {"", std::nullopt}};
    for (const auto &c : cases) {
        EXPECT_EQ(DisplayModeOfViewAction(QString::fromUtf8(c.Action)), c.Mode) << c.Action;
        // The way back is checked only for real modes, so each of the five pairs has to hold in
        // both directions.
        if (c.Mode) {
            EXPECT_EQ(ViewActionOfDisplayMode(*c.Mode), QString::fromUtf8(c.Action));
        }
    }
    // A mode without an action of its own gives an empty name, and so does the raw value 6.
    EXPECT_EQ(ViewActionOfDisplayMode(_stlFilenames), QString());
    EXPECT_EQ(ViewActionOfDisplayMode(static_cast<TThumbnailDisplayMode>(6)), QString());
}

TEST(MainToolsServices, RandomBooleanGivesBoth)
{
    int trues = 0;
    for (int i = 0; i < 400; ++i)
        trues += RandomBoolean() ? 1 : 0;
    // A fair draw gives about 200 with a standard deviation of 10, so the bounds lie ten
    // deviations away and chance alone will practically never fail the test.
    EXPECT_GT(trues, 100);
    EXPECT_LT(trues, 300);
}

} // namespace
} // namespace vtl::test
