// Presentation import: the transition tables, the frame records of slide timings, the package reader,
// and a .pptx built here imported for real through LibreOffice Impress.
#include "editor/PresentationImport.h"
#include "PresentationFiles.h"
#include "SessionTestSupport.h"
#include "SettingsScope.h"
#include "TestSupport.h"
#include "editor/InstanceHandOver.h"
#include "editor/MainSession.h"
#include "editor/ProjectFiles.h"
#include "editor/SessionProgress.h"
#include "model/Globals.h"
#include "platform/PdfPages.h"
#include "platform/ZipArchive.h"
#include "render/TransitionEffects.h"
#include "utility/CreateWav.h"
#include "utility/FileRoutine.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QScopeGuard>
#include <QUrl>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace vtl::test {
namespace {

// The window as the page steps see it: every progress request is kept, the window's events are
// counted, and Cancel is pressed while the request whose text starts with CancelAt is shown.
class CancellingView : public RecordingView
{
public:
    void ShowProgressDialog(const TProgressRequest &request) override
    {
        RecordingView::ShowProgressDialog(request);
        Requests.push_back(request);
        if (!CancelAt.isEmpty() && request.Message.startsWith(CancelAt) && Session)
            Session->Progress().CancelProgress();
    }
    void ProcessMessages() override { ++EventRuns; }

    std::vector<TProgressRequest> Requests;
    QString CancelAt;
    TMainSession *Session = nullptr;
    int EventRuns = 0;
};

class PresentationImportTest : public SessionTest
{
protected:
    // A session shown through view, whose Cancel is pressed at cancelAt, with one photo as its frame.
    std::unique_ptr<TMainSession> CancellingSession(CancellingView &view, const QString &cancelAt)
    {
        TMainSessionParts parts;
        parts.View = &view;
        parts.Dialogs = &Dialogs;
        parts.BurnAction = &Burn;
        auto session = std::make_unique<TMainSession>(parts);
        view.Session = session.get();
        view.CancelAt = cancelAt;
        session->Files().AppendFrame(Touch("old/keep.jpg"));
        return session;
    }
};

// A PDF of count pages of 4:3, each of its own colour.
void WritePdf(const QString &file, int count)
{
    QPdfWriter writer(file);
    writer.setPageSize(QPageSize(QSizeF(400, 300), QPageSize::Point));
    writer.setPageMargins(QMarginsF());
    QPainter painter(&writer);
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            writer.newPage();
        painter.fillRect(QRect(QPoint(), QSize(writer.width(), writer.height())),
                         QColor::fromHsv(i * 60, 200, 200));
    }
}

TEST_F(PresentationImportTest, EntryEffectsMapToTransitions)
{
    const std::pair<int, int> cases[] = {
        {3849, iettCrossDissolve - 1},
        {1793, iettFadeOutIn - 1},
        {0, -2},
        {257, -2},
        {258, -2},
        {2819, iettLeftRight1 - 1},
        {12345, -1},
        {3859, iettStarburstClockwiseFromCenter - 1},
    };
    for (const auto &[code, transition] : cases)
        EXPECT_EQ(PowerPointEntryEffectToTransition(code), transition) << code;
    struct Element
    {
        const char *Name, *Dir, *Orient;
        bool Black;
        int Code;
    };
    const Element elements[] = {{"fade", "", "", false, 3849},    {"fade", "", "", true, 1793},
                                {"cut", "", "", false, 257},      {"wipe", "r", "", false, 2819},
                                {"wipe", "", "", false, 2817},    {"blinds", "vert", "", false, 770},
                                {"push", "u", "", false, 3855},   {"split", "in", "vert", false, 3588},
                                {"cover", "rd", "", false, 1288}, {"vortex", "", "", false, -1}};
    for (const Element &e : elements)
        EXPECT_EQ(TransitionElementToEntryEffect(e.Name, e.Dir, e.Orient, e.Black), e.Code)
            << e.Name << e.Dir;
}

TEST_F(PresentationImportTest, SlideTimingsKeepTheProjectDefaults)
{
    struct Case
    {
        int Advance;
        double SpeedMs;
        int Display, Time;
    };
    const Case cases[] = {{5, 2000, -1, 2}, {7, 5000, 7, -1}, {0, 400, -1, -1}, {7, -1, 7, -1}};
    for (const Case &c : cases) {
        TSlideFacts slide;
        slide.AdvanceTime = c.Advance;
        slide.SpeedMs = c.SpeedMs;
        slide.EntryEffect = 3849;
        const TVtlFileRecord r = SlideFrameRecord(slide, 5, 5);
        EXPECT_EQ(r.DisplayTime, c.Display) << c.Advance;
        EXPECT_EQ(r.Transition.Time, c.Time) << c.SpeedMs;
        EXPECT_EQ(r.MotionEffect.EffectID, -2);
        EXPECT_EQ(r.Transition.Effect, 0);
    }
}

TEST_F(PresentationImportTest, PackageFactsAndASoundOnlyInsideThePackage)
{
    const QString file = Touch("talk.pptx", ThreeSlidePresentation());
    TPresentationFacts facts;
    QString error;
    ASSERT_TRUE(ReadPresentationPackage(file, facts, error)) << error.toStdString();
    ASSERT_EQ(facts.Slides.size(), 3u);
    EXPECT_TRUE(facts.Loop);
    EXPECT_EQ(facts.Slides[1].AdvanceTime, 7);
    EXPECT_EQ(facts.Slides[1].EntryEffect, 3849);
    EXPECT_EQ(facts.Slides[1].SpeedMs, 1000);
    EXPECT_EQ(facts.Slides[1].Sounds, QStringList{"ppt/media/chime.wav"});
    EXPECT_EQ(facts.Slides[2].EntryEffect, 2819);
    EXPECT_EQ(facts.Slides[0].EntryEffect, 0);
    EXPECT_FALSE(ReadPresentationPackage(Touch("not.pptx", "plain text"), facts, error));
    TZipArchive zip;
    EXPECT_FALSE(zip.OpenData(ThreeSlidePresentation().left(100), error));
}

// Timings beyond all measure are read within the bounds of every stored time.
TEST_F(PresentationImportTest, HostileTimingsAreBoundedWhereTheyAreRead)
{
    const struct
    {
        const char *Name;
        const char *Transition;
        int AdvanceTime;
        int DisplayTime;
        int TransitionTime;
    } cases[] = {
        {"an advance over ten hours", R"(<p:transition advTm="40000000"><p:fade/>)", 36000, 36000, -1},
        {"a transition of 68 years", R"(<p:transition dur="2147483647000" advTm="7000"><p:fade/>)", 7, 7,
         300},
        {"numbers past any integer", R"(<p:transition dur="1e300" advTm="1e300"><p:fade/>)", 36000, 36000,
         300},
        {"not a number", R"(<p:transition dur="nan" advTm="nan"><p:fade/>)", 0, -1, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString file = Touch("hostile.pptx", ThreeSlidePresentation(QString::fromLatin1(c.Transition)));
        TPresentationFacts facts;
        QString error;
        ASSERT_TRUE(ReadPresentationPackage(file, facts, error)) << error.toStdString();
        ASSERT_EQ(facts.Slides.size(), 3u);
        EXPECT_EQ(facts.Slides[1].AdvanceTime, c.AdvanceTime);
        const TVtlFileRecord record = SlideFrameRecord(facts.Slides[1], 5, 1);
        EXPECT_EQ(record.DisplayTime, c.DisplayTime);
        EXPECT_EQ(record.Transition.Time, c.TransitionTime);
    }
}

TEST_F(PresentationImportTest, ImportsThreeSlidesThroughLibreOffice)
{
    auto session = MakeSession();
    session->Files().AppendFrame(Touch("old/keep.jpg"));
    const QString file = Touch("talk.pptx", ThreeSlidePresentation());
    session->Project().DefaultDelay = 5;
    session->Project().TransitionDuration = 2;
    session->Settings().PowerPointFrameCreationSize = {1024, 768};
    // A damaged presentation leaves the open project as it was.
    const QString broken = Touch("broken.pptx", ThreeSlidePresentation().left(300));
    EXPECT_THROW(session->Dialogs().ImportPresentation(*session, broken, false), Exception);
    ASSERT_EQ(session->GetFrameCount(), 1);

    // A work folder left by an earlier run would number the slides on from there.
    QDir(IncludeTrailingSlash(session->Files().GetDefaultSaveProjectFolder()) + "talk").removeRecursively();
    session->Files().LoadProjectFile(file, false, false);
    ASSERT_EQ(session->GetFrameCount(), 3);
    const QString work = IncludeTrailingSlash(session->Files().GetWorkFolder(false));
    TVtlFrameRecords &records = session->FrameRecords();
    for (int i = 0; i < 3; ++i) {
        const QString frame = session->GetFrameFilename(i);
        EXPECT_EQ(frame, work + QStringLiteral("Slide%1.png").arg(i + 1, 2, 10, QLatin1Char('0')));
        const QImage picture(frame);
        EXPECT_EQ(picture.size(), QSize(1024, 768)) << i;
    }
    EXPECT_EQ(records.GetDisplayTime(session->GetFrameFilename(0)), -1);
    EXPECT_EQ(records.GetDisplayTime(session->GetFrameFilename(1)), 7);
    EXPECT_EQ(records.GetTransitionEffect(session->GetFrameFilename(1)), iettCrossDissolve - 1);
    EXPECT_EQ(records.GetTransitionTime(session->GetFrameFilename(1)), 1);
    EXPECT_EQ(records.GetTransitionEffect(session->GetFrameFilename(2)), iettLeftRight1 - 1);
    EXPECT_EQ(records.GetTransitionEffect(session->GetFrameFilename(0)), -2);
    // Every field of a slide is stored, the project defaults as "-1".
    EXPECT_TRUE(records.GetFrameValues(session->GetFrameFilename(0)).contains(QStringLiteral("-1")))
        << records.GetFrameValues(session->GetFrameFilename(0)).join(u',').toStdString();
    EXPECT_EQ(session->MusicList(), QStringList{work + "chime.wav"});
    EXPECT_EQ(session->Project().Title, "talk");
    EXPECT_TRUE(session->Project().LoopSlideshow);
    EXPECT_TRUE(session->Files().ProjectFileName().endsWith("/talk.vtl"));
    EXPECT_TRUE(session->Files().ProjectChanged());
}

// The user's own Cancel, while LibreOffice converts or while the slides are rendered, ends an opened
// presentation with no error box, and the open project stays as it was.
TEST_F(PresentationImportTest, TheUsersCancelEndsTheImportWithNoErrorBox)
{
    const QString file = Touch("talk.pptx", ThreeSlidePresentation());
    for (const QString &cancelAt :
         {QStringLiteral("Converting talk.pptx"), QStringLiteral("Rendering slide 2")}) {
        SCOPED_TRACE(cancelAt.toStdString());
        CancellingView view;
        auto session = CancellingSession(view, cancelAt);
        ScriptedMessages messages;
        session->Files().LoadProjectFile(file, true, false);
        ASSERT_FALSE(view.Requests.empty());
        EXPECT_TRUE(view.Requests.back().Message.startsWith(cancelAt))
            << view.Requests.back().Message.toStdString();
        EXPECT_TRUE(messages.Texts.isEmpty()) << messages.Texts.join(u'|').toStdString();
        ASSERT_EQ(session->GetFrameCount(), 1);
        EXPECT_TRUE(session->GetFrameFilename(0).endsWith("old/keep.jpg"));
    }
}

// A .ppt (LibreOffice writes it from the package above) keeps its timings and transitions;
// "Highest" import quality renders the slides at twice the frame box.
TEST_F(PresentationImportTest, PptKeepsItsTimingsAndHighestQualityDoublesThePictures)
{
    const QString package = Touch("source/talk.pptx", ThreeSlidePresentation());
    QString ppt, error;
    ASSERT_TRUE(ConvertOfficeDocument(package, path("ppt"), QStringLiteral("ppt"), {}, ppt, error))
        << error.toStdString();
    ASSERT_TRUE(ppt.endsWith("/talk.ppt"));

    auto session = MakeSession();
    session->Project().DefaultDelay = 5;
    session->Project().TransitionDuration = 2;
    session->Settings().PowerPointFrameCreationSize = {320, 240};
    const TSettingsScope settings;
    AppSettings().AdvancedOptions.PowerPointFrameCreateAsEMF = true;
    session->Files().LoadProjectFile(ppt, false, false);

    ASSERT_EQ(session->GetFrameCount(), 3);
    TVtlFrameRecords &records = session->FrameRecords();
    EXPECT_EQ(QImage(session->GetFrameFilename(0)).size(), QSize(640, 480));
    EXPECT_EQ(records.GetDisplayTime(session->GetFrameFilename(0)), -1);
    EXPECT_EQ(records.GetDisplayTime(session->GetFrameFilename(1)), 7);
    EXPECT_GE(records.GetTransitionEffect(session->GetFrameFilename(1)), 0) << "the fade came through";
    EXPECT_GE(records.GetTransitionEffect(session->GetFrameFilename(2)), 0) << "the wipe came through";
    // The package above links no presentation properties and embeds its sound, which LibreOffice's
    // .ppt writer leaves out; the next test builds a .ppt that carries both.
}

// Half a second of a square wave as a 16-bit mono WAV file.
QByteArray SquareWave()
{
    QByteArray samples;
    for (int i = 0; i < 4000; ++i) {
        const qint16 v = (i / 20) % 2 ? 8000 : -8000;
        samples.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
    }
    QByteArray wav = MakeWavHeader(1, 16, 8000);
    const auto put32 = [&wav](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            wav[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    put32(4, quint32(36 + samples.size()));
    put32(40, quint32(samples.size()));
    return wav + samples;
}

// A flat OpenDocument presentation of three pages: the second advances after 7 s through a fade with
// the sound file linked, the third comes in with a wipe, and the show loops.
QByteArray LoopingPresentationWithSound(const QString &soundFile)
{
    const QString page = QStringLiteral(
        R"(<draw:page draw:name="page%1" draw:style-name="dp%1" draw:master-page-name="Default">)"
        R"(<draw:frame svg:x="2cm" svg:y="2cm" svg:width="10cm" svg:height="3cm"><draw:text-box>)"
        R"(<text:p>%2</text:p></draw:text-box></draw:frame></draw:page>)");
    return QStringLiteral(
               R"(<?xml version="1.0" encoding="UTF-8"?>)"
               R"(<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
               R"(xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" )"
               R"(xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" )"
               R"(xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" )"
               R"(xmlns:presentation="urn:oasis:names:tc:opendocument:xmlns:presentation:1.0" )"
               R"(xmlns:smil="urn:oasis:names:tc:opendocument:xmlns:smil-compatible:1.0" )"
               R"(xmlns:xlink="http://www.w3.org/1999/xlink" )"
               R"(xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" office:version="1.3" )"
               R"(office:mimetype="application/vnd.oasis.opendocument.presentation"><office:automatic-styles>)"
               R"(<style:style style:name="dp1" style:family="drawing-page"><style:drawing-page-properties/></style:style>)"
               R"(<style:style style:name="dp2" style:family="drawing-page"><style:drawing-page-properties )"
               R"(presentation:transition-type="automatic" presentation:duration="PT7S" smil:type="fade" )"
               R"(smil:subtype="crossfade"><presentation:sound xlink:href="%1" xlink:type="simple" )"
               R"(xlink:show="new" xlink:actuate="onRequest"/></style:drawing-page-properties></style:style>)"
               R"(<style:style style:name="dp3" style:family="drawing-page"><style:drawing-page-properties )"
               R"(smil:type="barWipe" smil:subtype="leftToRight"/></style:style></office:automatic-styles>)"
               R"(<office:master-styles><style:master-page style:name="Default"/></office:master-styles>)"
               R"(<office:body><office:presentation>%2%3%4)"
               R"(<presentation:settings presentation:endless="true" presentation:pause="P0D"/>)"
               R"(</office:presentation></office:body></office:document>)")
        .arg(QUrl::fromLocalFile(soundFile).toString(QUrl::FullyEncoded).toHtmlEscaped(),
             page.arg(1).arg(QStringLiteral("One")), page.arg(2).arg(QStringLiteral("Two")),
             page.arg(3).arg(QStringLiteral("Three")))
        .toUtf8();
}

// A .ppt written by LibreOffice with a looping show and a transition sound keeps both: the loop
// becomes the project's, the sound joins the music list beside a file of the same name.
TEST_F(PresentationImportTest, PptKeepsItsLoopAndTransitionSound)
{
    const QString sound = Touch("source/chime.wav", SquareWave());
    const QString document = Touch("source/show.fodp", LoopingPresentationWithSound(sound));
    QString ppt, error;
    ASSERT_TRUE(ConvertOfficeDocument(document, path("ppt"), QStringLiteral("ppt"), {}, ppt, error))
        << error.toStdString();
    ASSERT_TRUE(ppt.endsWith("/show.ppt"));
    QFile::remove(sound); // the .ppt carries its own copy

    auto session = MakeSession();
    session->Project().DefaultDelay = 5;
    session->Project().TransitionDuration = 2;
    session->Settings().PowerPointFrameCreationSize = {320, 240};
    QDir(IncludeTrailingSlash(session->Files().GetDefaultSaveProjectFolder()) + "show").removeRecursively();
    const QString work = IncludeTrailingSlash(session->Files().GetDefaultSaveProjectFolder()) + "show/";
    ASSERT_TRUE(QDir().mkpath(work));
    writeAll(work + "chime.wav", "already here");
    session->Files().LoadProjectFile(ppt, false, false);

    ASSERT_EQ(session->GetFrameCount(), 3);
    ASSERT_EQ(IncludeTrailingSlash(session->Files().GetWorkFolder(false)), work);
    TVtlFrameRecords &records = session->FrameRecords();
    EXPECT_EQ(records.GetDisplayTime(session->GetFrameFilename(1)), 7);
    EXPECT_EQ(records.GetTransitionEffect(session->GetFrameFilename(1)), iettCrossDissolve - 1);
    EXPECT_EQ(records.GetTransitionEffect(session->GetFrameFilename(2)), iettLeftRight1 - 1);
    EXPECT_TRUE(session->Project().LoopSlideshow);
    ASSERT_EQ(session->MusicList(), QStringList{work + "chime (2).wav"});
    EXPECT_EQ(readAll(work + "chime (2).wav"), SquareWave()) << "the sound itself came through";
    EXPECT_EQ(readAll(work + "chime.wav"), "already here");

    // The same show saved as .pps, appended: its slides and sound follow.
    const QString pps = path("ppt/show.pps");
    ASSERT_TRUE(QFile::copy(ppt, pps));
    session->Project().LoopSlideshow = false;
    session->Dialogs().ImportPresentation(*session, pps, true);
    ASSERT_EQ(session->GetFrameCount(), 6);
    EXPECT_EQ(records.GetDisplayTime(session->GetFrameFilename(4)), 7);
    EXPECT_EQ(session->MusicList(), (QStringList{work + "chime (2).wav", work + "chime (3).wav"}));
}

TEST(PresentationPictureBoxTest, HighestDoublesWithinTheLimit)
{
    const struct
    {
        QSize Box;
        TPresentationQuality Quality;
        QSize Expected;
    } cases[] = {
        {{1024, 768}, TPresentationQuality::Standard, {1024, 768}},
        {{1024, 768}, TPresentationQuality::Highest, {2048, 1536}},
        {{3000, 2000},
         TPresentationQuality::Highest,
         QSize(6000, 4000).scaled(4096, 4096, Qt::KeepAspectRatio)},
        {{}, TPresentationQuality::Highest, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PresentationPictureBox(c.Box, c.Quality), c.Expected) << c.Box.width();
}

// A package whose ids slide ids all name one slide that carries a sound, padded to padding bytes, whose
// transition names its sound sounds times.
QByteArray RepeatedSlidePresentation(int ids, int padding, int sounds)
{
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    QByteArray list;
    for (int i = 0; i < ids; ++i)
        list += R"(<p:sldId id=")" + QByteArray::number(256 + i) + R"(" r:id="rId2"/>)";
    QByteArray sound;
    for (int i = 0; i < sounds; ++i)
        sound += R"(<p:sndAc><p:stSnd><p:snd r:embed="rId9" name="chime.wav"/></p:stSnd></p:sndAc>)";
    QByteArray slide = Slide(
        "Big", QString::fromUtf8(R"(<p:transition advTm="7000"><p:fade/>)" + sound + "</p:transition>"));
    slide.insert(slide.indexOf("<p:sld "), "<!--" + QByteArray(padding, ' ') + "-->");
    return MakeZip({
        {"ppt/presentation.xml", QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?><p:presentation )") +
                                     Namespaces + "><p:sldIdLst>" + list + "</p:sldIdLst></p:presentation>"},
        {"ppt/_rels/presentation.xml.rels",
         R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
         R"(<Relationship Id="rId2" Type=")" +
             rel + R"(slide" Target="slides/slide1.xml"/></Relationships>)"},
        {"ppt/slides/slide1.xml", slide},
        {"ppt/slides/_rels/slide1.xml.rels",
         R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
         R"(<Relationship Id="rId9" Type=")" +
             rel + R"(audio" Target="../media/chime.wav"/></Relationships>)"},
        {"ppt/media/chime.wav", QByteArray("RIFF$\0\0\0WAVEfmt ", 16) + QByteArray(28, '\0')},
    });
}

// A slide named by many ids is read once, and its sound comes out once: a small package cannot make
// the reader inflate the same part again and again nor bring its sound in thousands of times.
TEST_F(PresentationImportTest, ASlideNamedByManyIdsIsReadOnceAndItsSoundBroughtOnce)
{
    const QString file = Touch("many.pptx", RepeatedSlidePresentation(100, 1 << 20, 2000));
    TPresentationFacts facts;
    QString error;
    ASSERT_TRUE(ReadPresentationPackage(file, facts, error)) << error.toStdString();
    ASSERT_EQ(facts.Slides.size(), 100u);
    for (const TSlideFacts &slide : facts.Slides) {
        EXPECT_EQ(slide.AdvanceTime, 7);
        EXPECT_EQ(slide.Sounds, QStringList{"ppt/media/chime.wav"});
    }
    const QString folder = path("sounds");
    ASSERT_TRUE(QDir().mkpath(folder));
    QString soundError;
    EXPECT_EQ(ExtractPresentationSounds(file, facts, folder, soundError), QStringList{folder + "/chime.wav"});
    EXPECT_TRUE(soundError.isEmpty()) << soundError.toStdString();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"chime.wav"});
}

// A FIFO named as a presentation is refused at once instead of blocking the import.
TEST_F(PresentationImportTest, AFifoNamedAsAPresentationIsRefused)
{
    auto session = MakeSession();
    ASSERT_TRUE(QDir().mkpath(path("fifo")));
    for (const char *name : {"talk.pptx", "talk.ppt"}) {
        const QString fifo = path("fifo/") + name;
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        TPresentationFacts facts;
        QString error;
        EXPECT_FALSE(ReadPresentationPackage(fifo, facts, error));
        EXPECT_TRUE(error.contains("not a regular file")) << error.toStdString();
        TZipArchive zip;
        EXPECT_FALSE(zip.Open(fifo, error));
        EXPECT_THROW(ImportPresentationFile(*session, fifo, false, QSize(320, 240)), EError);
    }
}

// A package whose directory says a slide unpacks to 1.5 GB is refused from the directory, before the
// converter is started.
TEST_F(PresentationImportTest, APackageThatUnpacksTooLargeIsRefusedBeforeTheConverterStarts)
{
    QByteArray pptx = ThreeSlidePresentation();
    // The slide's central directory record: its unpacked size at 24 bytes from the record's start.
    const QByteArray name = "ppt/slides/slide1.xml";
    // The directory comes last: the name's last place is in it, after the record's fixed 46 bytes.
    const qsizetype at = pptx.lastIndexOf(name) - 46;
    ASSERT_GT(at, 0);
    ASSERT_TRUE(pptx.mid(at, 4) == QByteArray("PK\x01\x02"));
    const quint32 huge = 1536u << 20;
    for (int i = 0; i < 4; ++i)
        pptx[at + 24 + i] = char((huge >> (8 * i)) & 0xFF);
    const QString file = Touch("huge.pptx", pptx);
    TPresentationFacts facts;
    QString error;
    EXPECT_FALSE(ReadPresentationPackage(file, facts, error));
    EXPECT_TRUE(error.contains("unpacks to")) << error.toStdString();
    const QString started = path("started");
    const QString program = Touch("office.sh", "#!/bin/sh\ntouch '" + started.toUtf8() + "'\nexit 1\n");
    ASSERT_EQ(::chmod(QFile::encodeName(program).constData(), 0755), 0);
    auto session = MakeSession();
    TOfficeConversion office;
    office.Program = program;
    EXPECT_THROW(ImportPresentationFile(*session, file, false, QSize(320, 240), office), EError);
    EXPECT_FALSE(QFileInfo::exists(started));
}

// A package whose directory claims sizes over a limit is refused with the size it claims, rounded up
// so that it shows over the limit, and only the limit it breaks.
TEST_F(PresentationImportTest, ARefusedPackageNamesItsSizeAndTheLimitItBreaks)
{
    const QByteArray slide = "ppt/slides/slide1.xml", media = "ppt/media/clip.mp4";
    struct Case
    {
        QByteArray Entry;
        quint32 Claimed;
        const char *Error;
    };
    const Case cases[] = {
        {slide, (64u << 20) + 1,
         "A slide of the presentation unpacks to 64.1 MB, more than can be converted (at most 64 MB for one "
         "slide)."},
        {slide, 100u << 20,
         "A slide of the presentation unpacks to 100 MB, more than can be converted (at most 64 MB for one "
         "slide)."},
        {media, (1u << 30) + 1,
         "The presentation unpacks to 1024.1 MB, more than can be converted (at most 1024 MB in all)."},
        {slide, 1536u << 20,
         "The presentation unpacks to 1536.1 MB, more than can be converted (at most 1024 MB in all)."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Error);
        QByteArray pptx = MakeZip({{"ppt/presentation.xml", "<p/>"},
                                   {QString::fromLatin1(slide), "<s/>"},
                                   {QString::fromLatin1(media), QByteArray(200, 'm')}});
        // The entry's central directory record: its unpacked size at 24 bytes from the record's start.
        const qsizetype at = pptx.lastIndexOf(c.Entry) - 46;
        ASSERT_TRUE(at > 0 && pptx.mid(at, 4) == QByteArray("PK\x01\x02"));
        for (int i = 0; i < 4; ++i)
            pptx[at + 24 + i] = char((c.Claimed >> (8 * i)) & 0xFF);
        TPresentationFacts facts;
        QString error;
        EXPECT_FALSE(ReadPresentationPackage(Touch("claims.pptx", pptx), facts, error));
        EXPECT_EQ(error.toStdString(), c.Error);
    }
    // A package within the limits is read.
    TPresentationFacts facts;
    QString error;
    EXPECT_TRUE(ReadPresentationPackage(Touch("talk.pptx", ThreeSlidePresentation()), facts, error))
        << error.toStdString();
}

// A conversion that times out or is cancelled ends the converter with every process it started, and
// leaves no temporary file of it behind.
TEST_F(PresentationImportTest, AConversionThatEndsEarlyLeavesNoProcessBehind)
{
    const QString document = Touch("talk.pptx", ThreeSlidePresentation());
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "timed out");
        const QString pidFile = path(cancel ? "cancel.pid" : "timeout.pid");
        // A converter that starts a helper of its own, writes a temporary file and never ends.
        const QString program = Touch(cancel ? "cancel.sh" : "timeout.sh",
                                      "#!/bin/sh\nsleep 300 &\necho $! > '" + pidFile.toUtf8() +
                                          "'\ntouch \"${TMPDIR:-/tmp}/lu-vtl-test.tmp\"\nsleep 300\n");
        ASSERT_EQ(::chmod(QFile::encodeName(program).constData(), 0755), 0);
        QFile::remove(QDir::tempPath() + "/lu-vtl-test.tmp");
        const QString out = path(cancel ? "out-cancel" : "out-timeout");
        ASSERT_TRUE(QDir().mkpath(out));
        TOfficeConversion office;
        office.Program = program;
        office.TimeoutMs = cancel ? 60000 : 1500;
        int asked = 0;
        if (cancel)
            office.KeepWaiting = [&] { return ++asked < 10 || !QFileInfo::exists(pidFile); };
        QString pdf, error;
        EXPECT_FALSE(ConvertToPdf(document, out, office, pdf, error));
        EXPECT_EQ(error.contains("cancelled"), cancel) << error.toStdString();
        ASSERT_TRUE(QFileInfo::exists(pidFile));
        const pid_t helper = pid_t(readAll(pidFile).trimmed().toInt());
        ASSERT_GT(helper, 0);
        // Gone, or a zombie waiting for its new parent.
        const auto gone = [helper] {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(helper));
            return !stat.open(QIODevice::ReadOnly) || stat.readAll().contains(") Z ");
        };
        EXPECT_TRUE(WaitFor(gone));
        if (!gone())
            (void)::kill(helper, SIGKILL);
        EXPECT_TRUE(QFileInfo::exists(out + "/tmp/lu-vtl-test.tmp"));
        EXPECT_FALSE(QFileInfo::exists(QDir::tempPath() + "/lu-vtl-test.tmp"));
    }
}

// Files handed over by a second start while a conversion shows its progress are taken after it, in
// the order they came; none is imported inside the running import.
TEST_F(PresentationImportTest, HandOversDuringAConversionAreTakenAfterIt)
{
    auto session = MakeSession();
    QImage picture(32, 24, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString a = path("a.jpg"), b = path("b.jpg");
    ASSERT_TRUE(picture.save(a) && picture.save(b));
    TInstanceHandOverHost host;
    session->Settings().FShowDlgProgress = true;
    ASSERT_TRUE(
        session->Progress().ShowCancellableProgress(1, 10, 0, "Converting", "Importing Presentation"));
    ASSERT_TRUE(session->Progress().IsDialogShown());
    OneInstance2InstanceStarted(*session, host, {a});
    OneInstance2InstanceStarted(*session, host, {b});
    EXPECT_EQ(session->GetFrameCount(), 0);
    session->Progress().HideProgress();
    EXPECT_TRUE(WaitFor([&] { return session->GetFrameCount() == 2; }));
    QStringList names;
    for (const QString &frame : session->FrameList().Items())
        names << QFileInfo(frame).fileName();
    EXPECT_EQ(names, (QStringList{"a.jpg", "b.jpg"}));
}

TEST_F(PresentationImportTest, ImportedIntoANewProjectItTakesTheTitleAndSavesWithoutAsking)
{
    auto session = MakeSession();
    ASSERT_EQ(session->GetFrameCount(), 0);
    ASSERT_TRUE(session->Files().ProjectFileName().isEmpty());
    const QString file = Touch("lecture.pptx", ThreeSlidePresentation());
    // Another project of the same name stays as it is.
    const QString folder = IncludeTrailingSlash(session->Files().GetDefaultSaveProjectFolder());
    QDir().mkpath(folder);
    const QString other = folder + "lecture.vtl";
    writeAll(other, "other project");
    // "Import into Project..." on the new, empty project.
    session->Files().LoadProjectFile(file, true, false);
    ASSERT_EQ(session->GetFrameCount(), 3);
    EXPECT_EQ(session->Project().Title, "lecture");
    const QString saved = session->Files().ProjectFileName();
    EXPECT_NE(saved, other);
    EXPECT_TRUE(saved.startsWith(folder + "lecture") && saved.endsWith(".vtl")) << saved.toStdString();
    ASSERT_TRUE(session->Files().SaveProject(false, false));
    EXPECT_EQ(Dialogs.SaveDialogs, 0);
    EXPECT_TRUE(QFileInfo::exists(saved));
    EXPECT_EQ(readAll(other), QByteArray("other project"));
}

// The pages are rendered and added with the progress window shown and the window's events handled
// between two pages, and Cancel ends the work after the page at hand: while rendering, the open
// project stays as it was; while adding, the slides added so far stay and no sound comes in.
TEST_F(PresentationImportTest, PagesShowTheirProgressAndCancelEndsTheImportBetweenTwoPages)
{
    const QString pdf = path("made/five.pdf");
    QDir().mkpath(path("made"));
    WritePdf(pdf, 5);
    ASSERT_EQ(PdfPageCount(pdf), 5);
    // A converter that writes that PDF for any document.
    const QString program = Touch("office.sh", "#!/bin/sh\nwhile [ $# -gt 1 ]; do\n"
                                               "  [ \"$1\" = --outdir ] && out=\"$2\"\n  shift\ndone\n"
                                               "name=$(basename \"$1\")\ncp '" +
                                                   pdf.toUtf8() + "' \"$out/${name%.*}.pdf\"\n");
    ASSERT_EQ(::chmod(QFile::encodeName(program).constData(), 0755), 0);
    const QString file = Touch("talk.pptx", ThreeSlidePresentation());
    TOfficeConversion office;
    office.Program = program;

    struct Case
    {
        QString CancelAt;
        int Frames;        // after the import; -1 when the open project stays as it was
        QString LastShown; // the last progress text
    };
    const Case cases[] = {
        {QString(), 5, QStringLiteral("Adding slide 5 of 5 to the slideshow...")},
        {QStringLiteral("Rendering slide 3 of 5"), -1, QStringLiteral("Rendering slide 3 of 5...")},
        {QStringLiteral("Adding slide 3 of 5"), 2, QStringLiteral("Adding slide 3 of 5 to the slideshow...")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.CancelAt.toStdString());
        CancellingView view;
        auto session = CancellingSession(view, c.CancelAt);
        QDir(IncludeTrailingSlash(session->Files().GetDefaultSaveProjectFolder()) + "talk")
            .removeRecursively();
        QString error;
        try {
            ImportPresentationFile(*session, file, false, QSize(160, 120), office);
        } catch (const EError &e) {
            error = QString::fromUtf8(e.what());
        }
        ASSERT_FALSE(view.Requests.empty());
        EXPECT_EQ(view.Requests.back().Message, c.LastShown);
        EXPECT_GE(view.EventRuns, static_cast<int>(view.Requests.size()));
        if (c.Frames < 0) {
            EXPECT_EQ(error, ConversionCancelledText);
            ASSERT_EQ(session->GetFrameCount(), 1);
            EXPECT_TRUE(session->GetFrameFilename(0).endsWith("old/keep.jpg"));
            continue;
        }
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_EQ(session->GetFrameCount(), c.Frames);
        EXPECT_EQ(session->MusicList().join(u',').contains("chime.wav"), c.CancelAt.isEmpty());
        // Each page step counts the pages: its position is the pages done, of all pages.
        QStringList rendered, added;
        for (const TProgressRequest &r : view.Requests) {
            EXPECT_EQ(r.Caption, "Importing Presentation");
            if (r.Message.startsWith("Rendering"))
                rendered << QStringLiteral("%1/%2 %3").arg(r.Position).arg(r.Maximum).arg(r.Message);
            else if (r.Message.startsWith("Adding"))
                added << QStringLiteral("%1/%2").arg(r.Position).arg(r.Maximum);
        }
        EXPECT_EQ(rendered.first(), "0/5 Rendering slide 1 of 5...");
        EXPECT_EQ(rendered.at(2), "2/5 Rendering slide 3 of 5...");
        EXPECT_EQ(rendered.last(), "5/5 Rendering slide 5 of 5...");
        EXPECT_EQ(added.first(), "0/5");
        EXPECT_EQ(added.size(), c.CancelAt.isEmpty() ? 5 : 3);
    }
}

// Every slide comes in, a hidden one too, with its own timing; a narration recorded on a slide reaches
// the music list after the transition sound.
TEST_F(PresentationImportTest, HiddenSlidesAndNarrationsComeIn)
{
    const QString file = Touch("narrated.pptx", NarratedPresentation());
    TPresentationFacts facts;
    QString error;
    ASSERT_TRUE(ReadPresentationPackage(file, facts, error)) << error.toStdString();
    ASSERT_EQ(facts.Slides.size(), 3u);
    EXPECT_EQ(facts.Slides[1].Sounds, QStringList{"ppt/media/chime.wav"});
    EXPECT_EQ(facts.Slides[2].Sounds, QStringList{"ppt/media/narration.wav"});

    auto session = MakeSession();
    session->Project().DefaultDelay = 5;
    session->Settings().PowerPointFrameCreationSize = {320, 240};
    // A work folder left by an earlier run would number the sounds on from there.
    QDir(IncludeTrailingSlash(session->Files().GetDefaultSaveProjectFolder()) + "narrated")
        .removeRecursively();
    ScriptedMessages messages;
    session->Files().LoadProjectFile(file, false, false);
    EXPECT_TRUE(messages.Texts.isEmpty()) << messages.Texts.join(u'|').toStdString();
    ASSERT_EQ(session->GetFrameCount(), 3);
    const QString work = IncludeTrailingSlash(session->Files().GetWorkFolder(false));
    TVtlFrameRecords &records = session->FrameRecords();
    EXPECT_EQ(records.GetDisplayTime(session->GetFrameFilename(0)), -1);
    EXPECT_EQ(records.GetDisplayTime(session->GetFrameFilename(1)), 7) << "the hidden slide's own timing";
    EXPECT_EQ(records.GetTransitionEffect(session->GetFrameFilename(2)), iettLeftRight1 - 1);
    EXPECT_EQ(session->MusicList().join(u' ').toStdString(),
              (work + "chime.wav " + work + "narration.wav").toStdString());
}

// A presentation that cannot be converted tells the reason after "An error was encountered converting
// your PowerPoint file: ", a missing converter says so on its own, and the open project stays as it was.
TEST_F(PresentationImportTest, AFailedImportSaysWhyTheConversionFailed)
{
    const QString refusing =
        Touch("refusing.sh", "#!/bin/sh\necho 'Error: source file could not be loaded'\nexit 1\n");
    ASSERT_EQ(::chmod(QFile::encodeName(refusing).constData(), 0755), 0);
    const QByteArray kept = qgetenv("VTL_SOFFICE");
    const bool wasSet = qEnvironmentVariableIsSet("VTL_SOFFICE");
    const auto restore = qScopeGuard([&] {
        if (wasSet)
            qputenv("VTL_SOFFICE", kept);
        else
            qunsetenv("VTL_SOFFICE");
    });
    auto session = MakeSession();
    session->Files().AppendFrame(Touch("old/keep.jpg"));
    const struct
    {
        QString File;
        QString Converter;
        QString Text; // empty: the error text and any reason the package reader gives
    } cases[] = {
        {Touch("talk.ppt", "not a presentation"), refusing,
         PresentationErrorText +
             "LibreOffice Impress could not convert the file: Error: source file could not be loaded"},
        {Touch("broken.pptx", ThreeSlidePresentation().left(300)), refusing, {}},
        {Touch("talk.pptx", ThreeSlidePresentation()), path("nowhere/soffice"), ConverterMissingText},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.File.toStdString());
        qputenv("VTL_SOFFICE", QFile::encodeName(c.Converter));
        ScriptedMessages messages;
        session->Files().LoadProjectFile(c.File, true, false);
        ASSERT_EQ(messages.Texts.size(), 1);
        const QString text = messages.Texts.first();
        if (!c.Text.isEmpty()) {
            EXPECT_EQ(text.toStdString(), c.Text.toStdString());
        } else {
            EXPECT_TRUE(text.startsWith(PresentationErrorText)) << text.toStdString();
            EXPECT_GT(text.size(), PresentationErrorText.size()) << "no reason told";
        }
        ASSERT_EQ(session->GetFrameCount(), 1);
        EXPECT_TRUE(session->GetFrameFilename(0).endsWith("old/keep.jpg"));
    }
}

// A sound that cannot be brought in ends the sound step with "An error was encountered:" and its
// reason, told on its own: the slides stay imported and the music list takes no sound.
TEST_F(PresentationImportTest, ASoundThatCannotComeInIsToldOnItsOwnAndTheSlidesStay)
{
    const QString pdf = path("made/three.pdf");
    QDir().mkpath(path("made"));
    WritePdf(pdf, 3);
    // A converter that writes that PDF for any document.
    const QString program = Touch("office.sh", "#!/bin/sh\nwhile [ $# -gt 1 ]; do\n"
                                               "  [ \"$1\" = --outdir ] && out=\"$2\"\n  shift\ndone\n"
                                               "name=$(basename \"$1\")\ncp '" +
                                                   pdf.toUtf8() + "' \"$out/${name%.*}.pdf\"\n");
    ASSERT_EQ(::chmod(QFile::encodeName(program).constData(), 0755), 0);
    TOfficeConversion office;
    office.Program = program;
    QByteArray damaged = ThreeSlidePresentation();
    // One byte of the stored sound changed: its entry no longer matches its checksum.
    const qsizetype sound = damaged.indexOf(PackageSound());
    ASSERT_GT(sound, 0);
    damaged[sound + 20] = 'x';
    const struct
    {
        QString File;
        QStringList Texts;
        bool SoundIn;
    } cases[] = {
        {Touch("sound/talk.pptx", ThreeSlidePresentation()), {}, true},
        {Touch("damaged/talk.pptx", damaged),
         {PresentationSoundErrorText + "The sound \"chime.wav\" could not be read from the presentation: it "
                                       "is damaged or the sounds are larger than 256 MB in all"},
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.File.toStdString());
        auto session = MakeSession();
        QDir(IncludeTrailingSlash(session->Files().GetDefaultSaveProjectFolder()) + "talk")
            .removeRecursively();
        ScriptedMessages messages;
        ImportPresentationFile(*session, c.File, false, QSize(160, 120), office);
        EXPECT_EQ(messages.Texts, c.Texts);
        EXPECT_EQ(session->GetFrameCount(), 3);
        EXPECT_EQ(session->MusicList().join(u',').contains("chime.wav"), c.SoundIn)
            << session->MusicList().join(u',').toStdString();
    }
}

} // namespace
} // namespace vtl::test
