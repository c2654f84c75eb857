// PC slideshow, PDF and image folder output: the delivery order of the file list, unique names for
// files that meet under one name, numbered image folders, the PDF read back with pdfinfo, the "Save DVD
// + PC" layout, the project file written for the viewer, and click maps that try to leave their folder.
#include "output/PCSlideshowOutput.h"
#include "BurnDiskTestSupport.h"
#include "MediaTestSupport.h"
#include "SettingsScope.h"
#include "model/VanteloIO.h"
#include "output/BurnEstimates.h"
#include "output/BurnRequest.h"
#include "output/BurnRunState.h"
#include "output/BurnWizardHost.h"
#include "output/BurnWorkFolders.h"
#include "output/CreationJob.h"
#include "output/VideoRenderer.h"
#include "platform/IniFiles.h"
#include "platform/ScreenFacts.h"
#include "utility/Routine.h"
#include "utility/StoredCodes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <ostream>
#include <system_error>

// Readable lists and names in failure messages.
static void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
// Google Test finds these printers by argument-dependent lookup. They sit in the global namespace
// beside Qt's own types, because inside vtl::test they would not be found for a QString or a
// QStringList. An empty list prints as {}.
static void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '{' << list.join(QStringLiteral(", ")).toStdString() << '}';
}

namespace vtl::test {
namespace {

// Viewer files from the scratch folder's "Viewer" folder.
class TViewerHost : public TFakeHost
{
public:
    // The two getters append a bare file name to this, so it has to end with a slash. While it is
    // empty they return relative names.
    QString ViewerFolder;
    QString GetViewerExePath() override { return ViewerFolder + QStringLiteral("VanteloViewer"); }
    QString GetViewerImageLibPath() override { return ViewerFolder + QStringLiteral("imglib32.dll"); }
};

// Pages rendered as plain pictures of the size asked; the initial picture beside them on request.
class TPageHost : public TPCSlideshowHost
{
public:
    QStringList Rendered;
    // One entry for each call of CreateTitlePageImage. Tests compare the whole list, so they check
    // how often a page was rendered as well as at what size.
    QList<QSize> Sizes;

    // The size is noted before anything is saved, so a call that fails to save still counts. The
    // result tells whether the pictures asked for could be written.
    bool CreateTitlePageImage(const QString &page, const QString &imageFile,
                              const TPageImageOptions &options) override
    {
        const bool withInitial = options.WithInitial;
        const QSize size = options.Size;
        Rendered << page;
        Sizes << size;
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        // The initial picture is saved first. If that fails the call ends here and the page
        // picture is not written, so a true result means that both are there.
        if (withInitial && !image.save(GetInitialImageFileName(imageFile), "JPEG"))
            return false;
        return image.save(imageFile, "JPEG");
    }
    // Writes a black BMP and leaves Sizes alone, so checks on Sizes see title pages and not
    // transparency pictures.
    bool EnsurePageTransparencyImage(const QString &, QSize size, const QString &file) override
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::black);
        return image.save(file, "BMP");
    }
};

// Keeps order and duplicates, so the result can be compared directly with an expected delivery
// order, and a file listed twice shows up as two entries.
QStringList BareNames(const QStringList &files)
{
    QStringList names;
    for (const QString &file : files)
        names << QFileInfo(file).fileName();
    return names;
}

// Tests make a job with Job() and either hand it to a TPCSlideshowOutput, to look at the file
// list, or run it through TCreationJob, to look at what ends up on disk. Both ways use the fake
// hosts held here, so a job must not outlive its test.
class PCSlideshowOutputTest : public BurnDiskTest
{
protected:
    void SetUp() override
    {
        BurnDiskTest::SetUp();
        viewerHost.ViewerFolder = path("Viewer/");
        QDir().mkpath(path("Viewer"));
        // Each file holds its own name, so a mix-up shows in the contents. "autorun.sh" and
        // "autorun" are there to be left out: the expected viewer lists hold the other three names
        // at most.
        for (const char *name : {"Autorun.inf", "VanteloViewer", "imglib32.dll", "autorun.sh", "autorun"})
            writeAll(path(QStringLiteral("Viewer/") + name), QByteArray("viewer file ") + name);
        // The page host is set for the whole program and points into this fixture. TearDown has to
        // take it back before the fixture is destroyed, or the next user would call a dead object.
        SetPCSlideshowHost(&pages);
        // Set afresh before each test of this fixture, since settings are shared by the whole
        // program and several tests change them afterwards.
        AppSettings().PCSlideshowSettings = TPCSlideshowSettings{TPoint{1600, 1200}, true, false};
    }
    void TearDown() override
    {
        SetPCSlideshowHost(nullptr);
        BurnDiskTest::TearDown();
    }

    // A test photo; its folder is made first.
    QString Photo(const QString &name, int index)
    {
        QDir().mkpath(QFileInfo(path(name)).absolutePath());
        // The base class has to be named here. This method hides the base version, and a plain
        // call would call itself without end.
        return BurnDiskTest::Photo(name, index);
    }

    // Makes missing parent folders too, and an existing folder is no error. The returned path has
    // no slash at its end unless the name had one, so callers add their own.
    QString Folder(const QString &name)
    {
        QDir().mkpath(path(name));
        return path(name);
    }

    // The formats used here lead to these outputs when saving to a file: 5 a PC slideshow folder,
    // 6 DVD + PC, 100 a PDF and 101 an image folder. The chapters and records come from the
    // fixture's members, so a test fills in chapters before calling this. The checks inside are
    // EXPECT and not ASSERT, because ASSERT needs a function that returns void.
    std::unique_ptr<TBurnDiskJob> Job(int format, const QStringList &frames, const QStringList &music = {},
                                      const TVtlProject &project = ShortShowProject(),
                                      const QString &name = QStringLiteral("Trip"))
    {
        auto job = std::make_unique<TBurnDiskJob>(&viewerHost, &view);
        job->StartSlideshowLog();
        EXPECT_TRUE(job->PrepareDialog(JobSetupOf(TBurnJobMode::Project, QStringLiteral("Burning project: x"),
                                                  TTVFormat::PAL, format, {}, 1, chapters, music, &records,
                                                  frames, project, name)));
        job->Request().SetSelectedSlideshowFormat(StoredFormat(format));
        return job;
    }

    // The project file of a build read back.
    TVtlProject WrittenProject(const QString &file)
    {
        TMemIniFile ini(file);
        TVtlProject project;
        // The project starts with its default values and is filled in from the file, so a test can
        // compare single fields without building a whole project.
        ReadProjectSettings(ini, file, project);
        return project;
    }

    TViewerHost viewerHost;
    TPageHost pages;
    // Handed to the job by address, so the job reads the records of the running test and not a
    // copy made by Job().
    TVtlFrameRecords records;
    // Job() passes this list on, so a value set after that call comes too late.
    QStringList chapters;
};

// One show with each kind of source. Files that belong to a frame come just before it: a linked
// page and its click map before the photo, the initial and transparency pictures before the title
// page. After the frames come music, background, logo, the viewer's files and last the project
// file.
TEST_F(PCSlideshowOutputTest, ListsEveryFileInDeliveryOrder)
{
    const QString a = Folder("A");
    const QString photo = Photo("A/Photo.jpg", 1);
    writeAll(a + "/link.html", "<p>linked</p>");
    // The click map belongs to the photo because it lies beside it under the same base name. Its
    // single entry names a file relative to that folder.
    writeAll(a + "/Photo.xmp", "[Files]\nCount=1\nFile_1=link.html\n");
    const QString second = Photo("B/Photo.jpg", 2);
    const QString page = MakeFile("Title.kvg");
    records.SetMotionEffectID(page, 9250); // a reveal with a transparent transition
    const QString clip = Clip("clip.mp4");
    const QString tone = path("tone.wav");
    writeToneWav(tone, 1.0);
    TVtlProject project = ShortShowProject();
    project.Background.BGTextureFile = Photo("texture.jpg", 5);
    project.Logo.LogoEnabled = true;
    project.Logo.LogoFilename = Photo("logo.jpg", 6);
    // The chapter is set on the second "Photo.jpg", the one that has to be renamed, so the written
    // chapter shows whether the project follows the new name. It has to be set before Job() reads
    // the member.
    chapters = {second};

    // "Silence~3" is a music entry without a file. It adds nothing to the delivered files, where
    // tone.wav is the one music file, but it counts as the second piece of music in the project.
    auto job = Job(5, {photo, second, page, clip}, {tone, QStringLiteral("Silence~3")}, project);
    TPCSlideshowOutput output(*job);
    // With an empty output folder as the last argument the list is built and nothing is copied to
    // a destination. Tests that want the copies pass a folder there.
    ASSERT_TRUE(output.GeneratePCSlideshowFileList(
        AppSettings().PCSlideshowSettings, AppSettings().ViewerDefaults, QString(), false, false, QString()))
        << Boxes.join(" | ").toStdString();

    // Photo.jpg from folder B meets the one from folder A and becomes "Photo 2.jpg". The title
    // page "Title.kvg" is delivered as pictures, so its own file is not in the list.
    const QStringList expected = {"link.html",         "Photo.xmp",       "Photo.jpg",   "Photo 2.jpg",
                                  "Title_Initial.jpg", "Title_Trans.bmp", "Title.jpg",   "clip.mp4",
                                  "tone.wav",          "texture.jpg",     "logo.jpg",    "Autorun.inf",
                                  "VanteloViewer",     "imglib32.dll",    "Trip.vantelo"};
    EXPECT_EQ(BareNames(job->Folders().GeneratedFiles()), expected);
    // The first file of a name is delivered from its own place, the later one from the work folder.
    EXPECT_EQ(job->Folders().GeneratedFiles().at(2), photo);
    EXPECT_TRUE(job->Folders().IsJobWorkFile(job->Folders().GeneratedFiles().at(3)));
    // The stored title page size, whatever the screen's shape.
    EXPECT_EQ(pages.Sizes, QList<QSize>{QSize(1600, 1200)});

    // Everything but the project file is counted.
    std::int64_t size = 0;
    // The project file is the last of the fifteen entries, so leaving off the last one sums the
    // other fourteen.
    for (const QString &file :
         job->Folders().GeneratedFiles().mid(0, job->Folders().GeneratedFiles().size() - 1))
        size += QFileInfo(file).size();
    EXPECT_EQ(job->Folders().ExtraFilesSize, size);

    // The project names the prepared files, the music with its silence, the chapter and the copies.
    TMemIniFile ini(output.ProjectFile());
    int images = 0, music = 0;
    ReadEntryCounts(ini, images, music);
    // The four frames count as images, the clip among them. The click map, the linked page and the
    // two pictures that go with the title page are delivered but are not frames of their own.
    EXPECT_EQ(images, 4);
    EXPECT_EQ(music, 2);
    // Entries are counted from 0, so entry 1 is the second photo. It has to name the renamed copy
    // in the work folder: the original's name would lead the viewer to the first photo.
    EXPECT_EQ(ReadImageEntry(ini, 1).FileName, job->Folders().GeneratedFiles().at(3));
    EXPECT_EQ(ReadMusicEntry(ini, 1), "Silence~3");
    EXPECT_EQ(BareNames(ReadChapters(ini)), QStringList{"Photo 2.jpg"});
    const TVtlProject written = WrittenProject(output.ProjectFile());
    EXPECT_EQ(QFileInfo(written.Background.BGTextureFile).fileName(), "texture.jpg");
    EXPECT_TRUE(written.Logo.LogoEnabled);
}

// The transparency picture goes with a page exactly when its reveal's transition is a transparent one
// (transition ids 249 to 258, engine types 250 to 259).
TEST_F(PCSlideshowOutputTest, OnlyTransparentRevealsDeliverTheTransparencyPicture)
{
    // 248 and 249 lie on either side of the lower limit, and 258 is the last transparent id. 0
    // stands for the ordinary case far from the limits.
    const struct
    {
        int Transition;
        bool Transparent;
    } cases[] = {{0, false}, {248, false}, {249, true}, {258, true}};
    const QString page = MakeFile("Title.kvg");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Transition);
        // The same page is used in each round, so this replaces the effect of the round before.
        records.SetEffectID(page, RevealMotionEffect(c.Transition));
        auto job = Job(5, {page});
        TPCSlideshowOutput output(*job);
        ASSERT_TRUE(output.GeneratePCSlideshowFileList(AppSettings().PCSlideshowSettings,
                                                       AppSettings().ViewerDefaults, QString(), false, false,
                                                       QString()))
            << Boxes.join(" | ").toStdString();
        const QStringList names = BareNames(job->Folders().GeneratedFiles());
        // The initial picture is expected in all four cases, opaque or transparent. This shows
        // that the page was treated as a reveal, so a missing transparency picture is not simply a
        // page without an effect.
        EXPECT_TRUE(names.contains("Title_Initial.jpg")) << names.join(", ").toStdString();
        EXPECT_EQ(names.contains("Title_Trans.bmp"), c.Transparent) << names.join(", ").toStdString();
    }
}

// The second, third and fourth file of one name get 2, 3 and 4, each with its own upper and lower
// case kept, as in "photo 4.JPG". "Photo 2.jpg" from folder E then meets the name already given to
// B's photo, so it gets a number too and becomes "Photo 2 2.jpg". "Other.jpg" meets nothing and
// stays as it is.
TEST_F(PCSlideshowOutputTest, FilesOfOneNameGetNumberedNames)
{
    struct TCase
    {
        const char *File;
        const char *Delivered;
    };
    // Names compare without regard to case: a disc cannot hold "Photo.jpg" and "photo.JPG" apart.
    const TCase cases[] = {{"A/Photo.jpg", "Photo.jpg"},       {"B/Photo.jpg", "Photo 2.jpg"},
                           {"C/Photo.jpg", "Photo 3.jpg"},     {"D/photo.JPG", "photo 4.JPG"},
                           {"E/Photo 2.jpg", "Photo 2 2.jpg"}, {"F/Other.jpg", "Other.jpg"}};
    QStringList frames;
    // The running index gives each photo another picture, 0 to 5, so the byte comparison at the
    // end can tell one photo from another.
    for (const TCase &c : cases)
        frames << Photo(c.File, int(frames.size()));
    auto job = Job(5, frames);
    TPCSlideshowOutput output(*job);
    ASSERT_TRUE(output.BuildPCSlideshowFileList(AppSettings().PCSlideshowSettings,
                                                AppSettings().ViewerDefaults, QString()));
    const QStringList names = BareNames(job->Folders().GeneratedFiles());
    // The pictures are the first entries of the list, in frame order. The viewer's files and the
    // project file follow and are not looked at here.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(names.at(qsizetype(i)), cases[i].Delivered) << cases[i].File;

    // Copied into one folder, every picture arrives.
    const QString out = Folder("out");
    // This is the second build with the same output object. It has to give the same names as the
    // first: if names from the first build were still taken, "Photo.jpg" would come out with a
    // number.
    ASSERT_TRUE(output.GeneratePCSlideshowFileList(
        AppSettings().PCSlideshowSettings, AppSettings().ViewerDefaults, QString(), false, false, out));
    for (const TCase &c : cases)
        EXPECT_EQ(readAll(out + "/" + c.Delivered), readAll(path(c.File))) << c.Delivered;
}

// The number goes before the last dot, so "show.final.png" gives "show.final 007.png", and a name
// without an extension gets it at the end. It is filled up to three digits, and a longer one such
// as 1234 is kept whole.
TEST_F(PCSlideshowOutputTest, NumberedNames)
{
    struct TCase
    {
        const char *Name;
        int Index;
        const char *Expected;
    };
    const TCase cases[] = {{"Holiday.jpg", 0, "Holiday 000.jpg"},
                           {"Holiday.jpg", 42, "Holiday 042.jpg"},
                           {"Holiday.jpg", 1234, "Holiday 1234.jpg"},
                           {"show.final.png", 7, "show.final 007.png"},
                           {"NoExt", 3, "NoExt 003"}};
    for (const TCase &c : cases)
        EXPECT_EQ(NumberedFileName(c.Name, c.Index), c.Expected) << c.Name;
}

TEST_F(PCSlideshowOutputTest, SavesAnImageFolderOfNumberedPictures)
{
    const QString png = path("pic.png");
    ASSERT_TRUE(makeTestPicture(2, 400, 300).save(png, "PNG"));
    const QString missing = Photo("gone.jpg", 4);
    QStringList frames = {Photo("first.jpg", 1), png, Photo("third.jpg", 3), missing, Clip("clip.mp4")};
    // Inserting at 2 moves the later frames up by one: "third.jpg" becomes frame 3, the lost photo
    // 4 and the clip 5. The picture's own name is then exactly the name that its place in the
    // folder gives it.
    frames.insert(2, Photo("Holiday 002.jpg", 7)); // a picture that already has a numbered name
    auto job = Job(101, frames);
    job->Request().Pages().SaveToFileEnabled = true;
    job->Request().Pages().SaveToFile = true;
    job->Request().Pages().OutputFile = path("out/Holiday.jpg");
    QDir().mkpath(path("out/Holiday")); // taken: the folder gets the next free name
    // Checked before the run, so that a wrong choice of output fails here and not later as a
    // puzzling list of files.
    ASSERT_EQ(job->Request().GetOutputAction(), TOutputAction::SaveImages);
    QFile::remove(missing); // lost after the project was opened; the user goes on without it
    // One answer for the one question expected, which is whether to go on without the lost
    // picture. The count of boxes below confirms that nothing else was asked.
    Answers = {mrYes};

    TVideoRenderer renderer(*job);
    TCreationJob creation(*job, renderer);
    const TCreationResult result = creation.Run();
    ASSERT_EQ(result.Processing, TProcessingResult::OK) << Boxes.join(" | ").toStdString();
    // The text names the folder that holds the new one, "out", and not "Holiday 2" itself.
    EXPECT_EQ(result.SuccessText, "Your slideshow has been saved to a folder in: \r\n\r\n" + path("out"));
    ASSERT_EQ(Boxes.size(), 1);
    EXPECT_TRUE(Boxes.at(0).startsWith("One of your source images cannot be found"));

    // "Holiday.jpg" gives the folder its name without the extension. That name is taken, so 2 is
    // added.
    const QString folder = path("out/Holiday 2/");
    // A number follows the frame's place in the show and not the count of files written. Frame 4
    // is lost, so the list goes from 003 to 005. The video keeps its own extension.
    QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(names, (QStringList{"Holiday 000.jpg", "Holiday 001.jpg", "Holiday 002.jpg", "Holiday 003.jpg",
                                  "Holiday 005.mp4"}));
    // The PNG arrives converted, the video as it was; nothing of a PC slideshow is delivered.
    EXPECT_TRUE(readAll(folder + "Holiday 001.jpg").startsWith("\xFF\xD8\xFF"));
    EXPECT_EQ(readAll(folder + "Holiday 005.mp4"), readAll(frames.at(5)));
    // Frame 2 already had its target name and has to arrive byte for byte, not damaged by the
    // numbering and not replaced by another frame.
    EXPECT_EQ(readAll(folder + "Holiday 002.jpg"), readAll(frames.at(2)));
}

TEST_F(PCSlideshowOutputTest, SavesAPDFWithOnePagePerPicture)
{
    // Four frames make three pages, since the clip has no page. The music is given as well, to
    // show that it does not disturb the PDF or add to the list of files.
    const QStringList frames = {Photo("a.jpg", 1), Clip("clip.mp4"), Photo("b.jpg", 2), Photo("c.jpg", 3)};
    const QString tone = path("tone.wav");
    writeToneWav(tone, 1.0);
    auto job = Job(100, frames, {tone});
    job->Request().Pages().SaveToFileEnabled = true;
    job->Request().Pages().SaveToFile = true;
    job->Request().Pages().OutputFile = path("Trip.pdf");
    // Written in lower case on purpose: the paper size has to be recognised whatever the case, and
    // the page size read back below is A4.
    job->Request().Pages().PDFPaperSize = "a4";
    ASSERT_EQ(job->Request().GetOutputAction(), TOutputAction::SavePDF);

    TVideoRenderer renderer(*job);
    TCreationJob creation(*job, renderer);
    // The same job runs twice. The second run has to replace the PDF of the first, and the list
    // must again hold one entry and not two.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        const TCreationResult result = creation.Run();
        ASSERT_EQ(result.Processing, TProcessingResult::OK) << Boxes.join(" | ").toStdString();
        EXPECT_EQ(result.SuccessText, "Your slideshow has been saved to: \r\n\r\n" + path("Trip.pdf"));
        EXPECT_EQ(result.Link1, path("Trip.pdf"));
        // The list is the PDF alone, and building again makes the list anew.
        EXPECT_EQ(job->Folders().GeneratedFiles(), QStringList{path("Trip.pdf")});
        QString info;
        ASSERT_EQ(runTool("pdfinfo", {path("Trip.pdf")}, info), 0) << info.toStdString();
        // The line end in the pattern makes the number exact. Without it, 3 would also match the
        // start of 30.
        EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+3\\n"))) << info.toStdString();
        // The title inside the document is the slideshow's and not the file's: the file and the
        // job are both called "Trip".
        EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+My Slideshow"))) << info.toStdString();
        EXPECT_TRUE(info.contains(QRegularExpression("Author:\\s+DVD Vantelo"))) << info.toStdString();
        EXPECT_TRUE(info.contains(QRegularExpression("Page size:.*\\(A4\\)"))) << info.toStdString();
    }
}

// A PDF that cannot be written is told in a box with its name and the system's reason.
TEST_F(PCSlideshowOutputTest, APDFThatCannotBeWrittenIsToldWithItsReason)
{
    const QStringList frames = {Photo("a.jpg", 1), Photo("b.jpg", 2)};
    auto job = Job(100, frames);
    job->Request().Pages().SaveToFileEnabled = true;
    job->Request().Pages().SaveToFile = true;
    job->Request().Pages().OutputFile = path("Trip.pdf");
    // The document's place is taken by a folder.
    ASSERT_TRUE(QDir().mkpath(path("Trip.pdf/x")));
    TVideoRenderer renderer(*job);
    TCreationJob creation(*job, renderer);
    const TCreationResult result = creation.Run();
    EXPECT_NE(result.Processing, TProcessingResult::OK);
    // The filter picks the boxes that name the document by its full path. Exactly one is allowed,
    // so the failure must be told, and not twice.
    const QStringList told = Boxes.filter(path("Trip.pdf"));
    ASSERT_EQ(told.size(), 1) << Boxes.join(" | ").toStdString();
    EXPECT_TRUE(told.first().contains("could not be created")) << told.first().toStdString();
    // The pattern asks for some text after the colon but not for its wording, which is the
    // system's own.
    EXPECT_TRUE(told.first().contains(QRegularExpression("cannot create \\S*Trip\\.pdf: \\S")))
        << told.first().toStdString();
}

// A PDF written over an older one on a disk that fills up tells the system's reason, and the older
// document stays. The full disk is a small file system of its own, where one can be mounted.
TEST_F(PCSlideshowOutputTest, APDFOnAFullDiskIsToldWithTheSystemsReason)
{
    const QString disk = path("small");
    ASSERT_TRUE(QDir().mkpath(disk));
    QString output;
    // Mounting needs rights that an ordinary user does not have, so the test is skipped where it
    // fails. Sixteen kilobytes hold the small older document but not the new PDF.
    if (runTool("mount", {"-t", "tmpfs", "-o", "size=16k", "tmpfs", disk}, output) != 0)
        GTEST_SKIP() << "no file system can be mounted here: " << output.toStdString();
    // Runs on each way out of the test, a failed ASSERT included, since that is a plain return. A
    // file system left mounted would keep the scratch folder from being removed. The job and the
    // renderer are declared later, so they are gone before this runs.
    const auto unmount = qScopeGuard([&] { (void)runTool("umount", {disk}, output); });
    const QString pdf = disk + "/Trip.pdf";
    const QByteArray old("%PDF-1.4 an older document");
    writeAll(pdf, old);
    auto job = Job(100, {Photo("a.jpg", 1), Photo("b.jpg", 2)});
    job->Request().Pages().SaveToFileEnabled = true;
    job->Request().Pages().SaveToFile = true;
    job->Request().Pages().OutputFile = pdf;
    // Without compression the pictures take far more room than the small disk has, so the writing
    // fails part of the way through.
    job->Request().Pages().PDFCompression = TIOPDFCompression::ioPDF_Uncompressed;
    TVideoRenderer renderer(*job);
    const TCreationResult result = TCreationJob(*job, renderer).Run();
    EXPECT_NE(result.Processing, TProcessingResult::OK);
    const QStringList told = Boxes.filter(pdf);
    ASSERT_EQ(told.size(), 1) << Boxes.join(" | ").toStdString();
    // The expected reason is asked from the system with the same error code, so the test does not
    // depend on how a platform words "no space left".
    EXPECT_TRUE(
        told.first().endsWith(pdf + ": " + QString::fromStdString(std::generic_category().message(ENOSPC))))
        << told.first().toStdString();
    // The old contents must be untouched to the byte. This rules out writing straight into the
    // existing file, which would have emptied it before the disk was found to be full.
    EXPECT_EQ(readAll(pdf), old);
}

// A title page without a source photo in a PDF or an image folder is made at the page size the wizard
// shows, whatever the screen's shape.
TEST_F(PCSlideshowOutputTest, TitlePagesOfAPDFAndAnImageFolderTakeTheChosenSize)
{
    const struct
    {
        int Format;
        const char *Output;
    } cases[] = {{100, "Trip.pdf"}, {101, "images/Trip.jpg"}};
    // The stored choices differ from this output's: the output uses its own and leaves them be.
    const TSettingsScope settings;
    AppSettings().PCSlideshowSettings.TitlePageSize = TPoint{800, 600};
    AppSettings().PCSlideshowSettings.ShrinkLargeImages = false;
    // Taken after the two changes above, so it is the state that both outputs have to leave
    // behind.
    const TPCSlideshowSettings stored = AppSettings().PCSlideshowSettings;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Format);
        // The page host lives as long as the test, so without this the second round would also
        // find the size from the first.
        pages.Sizes.clear();
        auto job = Job(c.Format, {MakeFile("Title.kvg"), Photo("a.jpg", 1)});
        job->Request().Pages().SaveToFileEnabled = true;
        job->Request().Pages().SaveToFile = true;
        job->Request().Pages().OutputFile = path(QString::fromLatin1(c.Output));
        // These values are the opposite of the stored 800 by 600 without shrinking. If the output
        // read the stored settings, the size noted by the page host would be 800 by 600.
        job->Request().Pages().TitlePageSize = QSize(1600, 1200);
        job->Request().Pages().ShrinkLargeImages = true;
        QDir().mkpath(QFileInfo(path(QString::fromLatin1(c.Output))).absolutePath());
        TVideoRenderer renderer(*job);
        const TCreationResult result = TCreationJob(*job, renderer).Run();
        ASSERT_EQ(result.Processing, TProcessingResult::OK) << Boxes.join(" | ").toStdString();
        EXPECT_EQ(pages.Sizes, QList<QSize>{QSize(1600, 1200)});
        EXPECT_EQ(AppSettings().PCSlideshowSettings, stored);
    }
    // The offscreen screen is not 4:3, so the check above tells the chosen size from the screen's shape.
    const QSize screen = CurrentScreenFacts().PrimaryGeometry.size();
    // Compares the ratio without dividing: 1600 x 1200 gives 4800 on both sides, and so does any
    // other 4:3 size. If this fails, the test above can no longer tell the two sources of the size
    // apart.
    EXPECT_NE(screen.width() * 3, screen.height() * 4);
}

// A picture that cannot be read leaves its page out of the PDF, and the user is told which page: the
// document is not reported as whole.
TEST_F(PCSlideshowOutputTest, APDFPageWhosePictureCannotBeReadIsNamed)
{
    const QString broken = path("broken.jpg");
    writeAll(broken, QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(64, 'x')); // a JPEG's start, no picture
    // The broken picture is the third frame but the second page, because the clip before it makes
    // no page. The box has to count in pages, so it says "Page 2".
    const QStringList frames = {Photo("a.jpg", 1), Clip("clip.mp4"), broken, Photo("c.jpg", 3)};
    auto job = Job(100, frames);
    job->Request().Pages().SaveToFileEnabled = true;
    job->Request().Pages().SaveToFile = true;
    job->Request().Pages().OutputFile = path("Trip.pdf");
    ASSERT_EQ(job->Request().GetOutputAction(), TOutputAction::SavePDF);

    TVideoRenderer renderer(*job);
    TCreationJob creation(*job, renderer);
    (void)creation.Run();
    ASSERT_TRUE(QFileInfo::exists(path("Trip.pdf"))) << Boxes.join(" | ").toStdString();
    QString info;
    ASSERT_EQ(runTool("pdfinfo", {path("Trip.pdf")}, info), 0) << info.toStdString();
    // Three frames could have a page, and one of them cannot be read, so two remain. The document
    // is still written and not given up as a whole.
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+2\\n"))) << info.toStdString();
    const QStringList told = Boxes.filter("Trip.pdf, was made without these pages");
    ASSERT_EQ(told.size(), 1) << Boxes.join(" | ").toStdString();
    EXPECT_TRUE(told.first().endsWith("\r\n\r\nPage 2: broken.jpg")) << told.first().toStdString();
}

// Case does not matter, but the rest of the name must match: "Letter" without "US" is not known
// and gives 12, the code of "Auto". The empty text gives the same, so an unknown size falls back
// and is no error.
TEST_F(PCSlideshowOutputTest, PDFSettingCodes)
{
    const std::pair<const char *, int> paper[] = {
        {"A0", 0},          {"a4", 4},    {"B5", 7},      {"US Letter", 8},
        {"us tabloid", 11}, {"Auto", 12}, {"Letter", 12}, {"", 12}};
    for (const auto &[text, code] : paper)
        EXPECT_EQ(PDFPaperSizeCode(text), code) << text;
}

// The first flag after the empty text asks for the DVD + PC layout. The player and "Autorun.inf"
// stay at the top, and the project, the viewer's library and the pictures go into VTL_FILES. The
// last call aims at the folder the photos come from, and has to throw before a copy can land on
// its own source.
TEST_F(PCSlideshowOutputTest, SaveDVDPlusPCKeepsTheFilesInTheirFolder)
{
    const QStringList frames = {Photo("A/one.jpg", 1), Photo("A/two.jpg", 2)};
    auto job = Job(6, frames);
    TPCSlideshowOutput output(*job);
    const QString out = Folder("dvd");
    ASSERT_TRUE(output.GeneratePCSlideshowFileList(
        AppSettings().PCSlideshowSettings, AppSettings().ViewerDefaults, QString(), true, false, out));
    EXPECT_EQ(QDir(out).entryList(QDir::Files, QDir::Name), (QStringList{"Autorun.inf", "VanteloViewer"}));
    // The list is sorted with upper case before lower case, which is why "Trip.vantelo" comes
    // ahead of "imglib32.dll" here and in the other folder listings.
    EXPECT_EQ(QDir(out + "/VTL_FILES").entryList(QDir::Files, QDir::Name),
              (QStringList{"Trip.vantelo", "imglib32.dll", "one.jpg", "two.jpg"}));

    // A folder that holds the slideshow's own files is never written into.
    EXPECT_THROW((void)output.GeneratePCSlideshowFileList(AppSettings().PCSlideshowSettings,
                                                          AppSettings().ViewerDefaults, QString(), false,
                                                          false, path("A")),
                 EError);
}

// The same layout as in the test before, but made by a whole run that also builds the DVD.
TEST_F(PCSlideshowOutputTest, SavesDVDPlusPCThroughTheJob)
{
    auto job = Job(6, {Photo("A/one.jpg", 1), Photo("A/two.jpg", 2)});
    // The TV format, the frame rate and the totals are set in this order before the run, because
    // this output also makes the DVD's video and not just a set of copied files.
    job->Request().SetTVFormat(TTVFormat::PAL);
    job->Request().SetFrameRate();
    job->Request().Pages().SaveToFileEnabled = true;
    job->Request().Pages().SaveToFile = true;
    // Ends with a slash, which the paths below rely on when they add "VTL_FILES" and "VIDEO_TS"
    // directly.
    const QString out = path("disc/");
    job->Request().Pages().OutputFile = out;
    job->Estimates().CalculateTotals(-1);
    ASSERT_EQ(job->Request().GetOutputAction(), TOutputAction::SaveDVDPC);
    TVideoRenderer renderer(*job);
    TCreationJob creation(*job, renderer);
    const TCreationResult result = creation.Run();
    ASSERT_EQ(result.Processing, TProcessingResult::OK) << Boxes.join(" | ").toStdString();
    EXPECT_TRUE(result.Finished);
    EXPECT_EQ(QDir(out).entryList(QDir::Files, QDir::Name), (QStringList{"Autorun.inf", "VanteloViewer"}));
    EXPECT_EQ(QDir(out + "VTL_FILES").entryList(QDir::Files, QDir::Name),
              (QStringList{"Trip.vantelo", "imglib32.dll", "one.jpg", "two.jpg"}));
    // VIDEO_TS.IFO is the entry file of a DVD-Video disc, so its presence shows that the DVD was
    // made beside the PC files.
    EXPECT_TRUE(QFileInfo::exists(out + "VIDEO_TS/VIDEO_TS.IFO"));
}

// The drive fills up half-way through the copy and the user stops at the question, or a copy fails and
// the user stops there: what the copy wrote goes again, the files folder with it.
TEST_F(PCSlideshowOutputTest, AFailedCopyTakesBackWhatItWrote)
{
    QStringList frames;
    for (int i = 0; i < 8; ++i)
        frames << Photo(QStringLiteral("A/p%1.jpg").arg(i), i + 1);
    const struct
    {
        const char *Name;
        bool FilesFolder;
        bool FailACopy;
    } cases[] = {
        {"a PC slideshow folder, the drive full", false, false},
        {"DVD + PC, the drive full", true, false},
        {"a copy that fails", false, true},
    };
    // Gives each case a folder of its own, so that leftovers of one case cannot be taken for those
    // of the next.
    int run = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        auto job = Job(c.FilesFolder ? 6 : 5, frames);
        TPCSlideshowOutput output(*job);
        const QString out = Folder(QStringLiteral("out%1").arg(run++));
        // Full once three pictures are there.
        viewerHost.FreeBytesAt = [&](const QString &) -> std::int64_t {
            // Counts in both places where a picture can land: the folder itself for a PC
            // slideshow, and VTL_FILES for DVD + PC. The free space so depends on the progress of
            // the copy and not on the number of times it is asked for.
            const qsizetype written = QDir(out).entryList({"p*.jpg"}, QDir::Files).size() +
                                      QDir(out + "/VTL_FILES").entryList({"p*.jpg"}, QDir::Files).size();
            // Reports a terabyte until three pictures have arrived, then 1024 bytes. In the case
            // of the failing copy the drive never fills up, so the one box there can come only
            // from the copy.
            return c.FailACopy || written < 3 ? std::int64_t(1) << 40 : 1024;
        };
        if (c.FailACopy) {
            // The sixth file's place is taken by a folder: its copy fails.
            ASSERT_TRUE(QDir().mkpath(out + "/p5.jpg/x"));
        }
        Boxes.clear();
        // The answer No stops the copy at its first question. One box in all is expected below, so
        // the user must not be asked again for the files that remain.
        Answers = {mrNo};
        EXPECT_FALSE(output.GeneratePCSlideshowFileList(AppSettings().PCSlideshowSettings,
                                                        AppSettings().ViewerDefaults, QString(),
                                                        c.FilesFolder, false, out));
        ASSERT_EQ(Boxes.size(), 1) << Boxes.join(" | ").toStdString();
        if (c.FailACopy) {
            // The box gives the file that could not be written and the system's reason.
            EXPECT_TRUE(Boxes.first().contains(QRegularExpression("Cannot write \\S*p5\\.jpg: \\S")))
                << Boxes.first().toStdString();
        }
        // Folders are listed too, so a VTL_FILES left behind empty would be found. "p5.jpg" is
        // taken off the list because in the last case it is the test's own folder, which the
        // output did not make and has to leave alone.
        QStringList left = QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
        left.removeAll(QStringLiteral("p5.jpg"));
        EXPECT_EQ(left, QStringList()) << left.join(", ").toStdString();
        // The function refers to variables of this round of the loop, so it is dropped before they
        // go out of scope.
        viewerHost.FreeBytesAt = nullptr;
    }
}

// A test run puts the pictures into the job's work folder and leaves the chosen output alone:
// "out" must not even be created. The place is known just from the log, so the test reads it
// there.
TEST_F(PCSlideshowOutputTest, TestRunOfImagesGoesToAPreviewFolder)
{
    auto job = Job(101, {Photo("a.jpg", 1), Photo("b.jpg", 2)});
    job->Request().Pages().SaveToFileEnabled = true;
    job->Request().Pages().SaveToFile = true;
    job->Request().Pages().OutputFile = path("out/Holiday.jpg");
    job->State().PreviewRun = true;
    TVideoRenderer renderer(*job);
    const TCreationResult result = TCreationJob(*job, renderer).Run();
    ASSERT_EQ(result.Processing, TProcessingResult::OK) << Boxes.join(" | ").toStdString();
    EXPECT_FALSE(QFileInfo::exists(path("out")));
    const QString log = LogLines(*job).join('\n');
    // The dot does not match a line end, so the capture stops with the line even though the whole
    // log is searched as one text.
    const QRegularExpressionMatch preview = QRegularExpression("Launching Preview: (.*)").match(log);
    ASSERT_TRUE(preview.hasMatch()) << log.toStdString();
    // The logged folder ends with a slash, since the file name is added to it directly.
    const QString folder = preview.captured(1);
    EXPECT_TRUE(job->Folders().IsJobWorkFile(folder + "Holiday 000.jpg"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name),
              (QStringList{"Holiday 000.jpg", "Holiday 001.jpg"}));
}

TEST_F(PCSlideshowOutputTest, SavesAPCSlideshowFolderThroughTheJob)
{
    auto job = Job(5, {Photo("A/one.jpg", 1), Photo("A/two.jpg", 2)});
    job->Request().Pages().SaveToFileEnabled = true;
    job->Request().Pages().SaveToFile = true;
    job->Request().Pages().OutputFile = path("show");
    // Changed after the job was made and still expected to count, as the settings are read during
    // the run. The folder listing below therefore has no "Autorun.inf".
    AppSettings().PCSlideshowSettings.AutoRun = false;
    ASSERT_EQ(job->Request().GetOutputAction(), TOutputAction::SavePC);
    TVideoRenderer renderer(*job);
    TCreationJob creation(*job, renderer);
    const TCreationResult result = creation.Run();
    ASSERT_EQ(result.Processing, TProcessingResult::OK) << Boxes.join(" | ").toStdString();
    EXPECT_EQ(QDir(path("show")).entryList(QDir::Files, QDir::Name),
              (QStringList{"Trip.vantelo", "VanteloViewer", "imglib32.dll", "one.jpg", "two.jpg"}));
    // The first link leads to the player and the second to the folder. The folder's link ends with
    // a slash although the output was chosen without one.
    EXPECT_EQ(result.Link1, path("show/VanteloViewer"));
    EXPECT_EQ(result.Link2, path("show/"));
}

// Stretch is the mode that has to be translated for the viewer, to once or loop. The other two are
// written as they are: loop stays loop even when the times are stretched, and once stays once when
// they are not.
TEST_F(PCSlideshowOutputTest, MusicPlaybackOfTheWrittenProject)
{
    struct TCase
    {
        TMusicPlaybackMode Playback;
        bool Stretched;
        TMusicPlaybackMode Written;
    };
    constexpr auto once = TMusicPlaybackMode::PlayOnce;
    constexpr auto loop = TMusicPlaybackMode::Loop;
    constexpr auto stretch = TMusicPlaybackMode::Stretch;
    // Stretched display times already fit the music: it plays once; unstretched ones loop it.
    const TCase cases[] = {
        {stretch, true, once}, {stretch, false, loop}, {loop, true, loop}, {once, false, once}};
    const QStringList frames = {Photo("a.jpg", 1)};
    const QString tone = path("tone.wav");
    writeToneWav(tone, 1.0);
    for (const TCase &c : cases) {
        // Puts both values of the case into one number for the failure message: the last digit is
        // the stretched flag, and the digits before it are the mode's code.
        SCOPED_TRACE(MusicPlaybackCode(c.Playback) * 10 + c.Stretched);
        TVtlProject project = ShortShowProject();
        project.MusicPlayback = c.Playback;
        auto job = Job(5, frames, {tone}, project);
        // Set on the finished job, since the request belongs to it, and before the list is built,
        // because the project file is written during that build.
        job->Request().SetStretched(c.Stretched);
        TPCSlideshowOutput output(*job);
        ASSERT_TRUE(output.BuildPCSlideshowFileList(AppSettings().PCSlideshowSettings,
                                                    AppSettings().ViewerDefaults, QString()));
        EXPECT_EQ(WrittenProject(output.ProjectFile()).MusicPlayback, c.Written);
    }
}

// The slideshow's name is free text but has to end up as a single file name. "../../evil/Show"
// loses its dots and slashes and becomes "evilShow". ".." leaves nothing over, so the default name
// is used.
TEST_F(PCSlideshowOutputTest, SlideshowNameBecomesOneFileName)
{
    const std::pair<const char *, const char *> cases[] = {
        {"Trip", "Trip.vantelo"}, {"../../evil/Show", "evilShow.vantelo"}, {"..", "My Slideshow.vantelo"}};
    const QStringList frames = {Photo("a.jpg", 1)};
    for (const auto &[name, file] : cases) {
        SCOPED_TRACE(name);
        auto job = Job(5, frames, {}, ShortShowProject(), name);
        TPCSlideshowOutput output(*job);
        ASSERT_TRUE(output.BuildPCSlideshowFileList(AppSettings().PCSlideshowSettings,
                                                    AppSettings().ViewerDefaults, QString()));
        EXPECT_EQ(QFileInfo(output.ProjectFile()).fileName(), file);
        // The file has to lie directly in the job's work folder, so a name with parts that climb
        // must not move it elsewhere.
        EXPECT_EQ(QFileInfo(output.ProjectFile()).absolutePath() + u'/', job->Folders().GetTempFolder());
    }
}

// The player is found in the build tree's "Viewer" folder beside the program, else in the installed
// share/vantelo/Viewer beside the program's bin folder; a player alone in bin is not a folder to deliver.
TEST_F(PCSlideshowOutputTest, ThePlayerIsFoundInTheBuildTreeAndTheInstalledLayout)
{
    // Makes an empty file together with its folders. The ASSERT inside ends just this helper and
    // not the test, but the failure is recorded all the same.
    const auto make = [this](const QString &file) {
        QDir().mkpath(QFileInfo(path(file)).path());
        QFile out(path(file));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    };
    make("build/bin/Vantelo");
    make("build/bin/Viewer/VanteloViewer");
    make("build/bin/Viewer/Autorun.inf");
    EXPECT_EQ(FindViewerExePath(path("build/bin")), path("build/bin/Viewer/VanteloViewer"));

    make("usr/bin/Vantelo");
    make("usr/bin/VanteloViewer");
    // Nothing is installed under share yet, and the player in bin does not count. The answer is
    // the path beside the program, although no file exists there, so a result is not proof that
    // the player is present.
    EXPECT_EQ(FindViewerExePath(path("usr/bin")), path("usr/bin/Viewer/VanteloViewer"));
    make("usr/share/vantelo/Viewer/VanteloViewer");
    make("usr/share/vantelo/Viewer/Autorun.inf");
    // The slash at the end is added on purpose: the program's folder may be given with or without
    // one, and the result must be the same clean path.
    const QString installed = FindViewerExePath(path("usr/bin") + u'/');
    EXPECT_EQ(installed, path("usr/share/vantelo/Viewer/VanteloViewer"));
    // The list holds files that exist and not a fixed set of names. No "imglib32.dll" was made
    // here, so it is missing from the result.
    EXPECT_EQ(BareNames(GetViewerFiles(installed, true)), (QStringList{"Autorun.inf", "VanteloViewer"}));
}

TEST_F(PCSlideshowOutputTest, ViewerFilesNeverIncludeAutoStartScripts)
{
    const QString exe = path("Viewer/VanteloViewer");
    // The folder also holds "autorun.sh" and "autorun", and neither may appear. The flag decides
    // about "Autorun.inf" alone.
    EXPECT_EQ(BareNames(GetViewerFiles(exe, true)),
              (QStringList{"Autorun.inf", "VanteloViewer", "imglib32.dll"}));
    EXPECT_EQ(BareNames(GetViewerFiles(exe, false)), (QStringList{"VanteloViewer", "imglib32.dll"}));
    // A folder without the viewer's files gives an empty list, not names of files that a later
    // copy could not find.
    EXPECT_TRUE(GetViewerFiles(Folder("Empty") + "/VanteloViewer", true).isEmpty());

    // One video: the video and the viewer files, "Autorun.inf" whatever the setting says.
    const QString clip = Clip("clip.mp4");
    // Made by hand and not with Job(), which prepares a project with frames. A single video has no
    // project file either, so the list below ends with the viewer's files.
    auto job = std::make_unique<TBurnDiskJob>(&viewerHost, &view);
    job->PrepareDialog_SingleVideo(TBurnJobMode::SingleVideo, "video", TTVFormat::PAL, path("out.mpg"), 1,
                                   clip, "Trip");
    AppSettings().PCSlideshowSettings.AutoRun = false;
    TPCSlideshowOutput output(*job);
    ASSERT_TRUE(output.BuildPCSlideshowFileList(AppSettings().PCSlideshowSettings,
                                                AppSettings().ViewerDefaults, QString()));
    EXPECT_EQ(BareNames(job->Folders().GeneratedFiles()),
              (QStringList{"clip.mp4", "Autorun.inf", "VanteloViewer", "imglib32.dll"}));
}

TEST_F(PCSlideshowOutputTest, HostileClickMapCarriesNothingOutOfItsFolder)
{
    const QString a = Folder("A");
    writeAll(path("secret.txt"), "secret");
    writeAll(a + "/ok.txt", "ok");
    QDir().mkpath(a + "/sub");
    writeAll(a + "/sub/deep.txt", "deep");
    // The link lies in the photo's folder and its name looks harmless, so a check of the text
    // alone would let it pass. It can be refused only by following it to its target.
    ASSERT_TRUE(QFile::link(path("secret.txt"), a + "/link.txt"));
    // Nine entries, of which the last two may be delivered. The others are an absolute path,
    // climbs with slashes, through a real subfolder and with a backslash, a link that leads out, a
    // file that does not exist and a folder.
    const QStringList entries = {path("secret.txt"),
                                 "../secret.txt",
                                 "link.txt",
                                 "sub/../../secret.txt",
                                 "..\\secret.txt",
                                 "gone.txt",
                                 "sub",
                                 "sub/deep.txt",
                                 "ok.txt"};
    QByteArray map = "[Files]\nCount=" + QByteArray::number(entries.size()) + "\n";
    // The keys in the map count from 1 while the list counts from 0, so the first entry is written
    // as File_1.
    for (int k = 0; k < entries.size(); ++k)
        map += "File_" + QByteArray::number(k + 1) + "=" + entries.at(k).toUtf8() + "\n";
    writeAll(a + "/Photo.xmp", map);
    const QString photo = Photo("A/Photo.jpg", 1);

    // A map that is itself a link out of the folder is not read at all.
    const QString b = Folder("B");
    writeAll(path("outside.xmp"), "[Files]\nCount=1\nFile_1=" + path("secret.txt").toUtf8() + "\n");
    ASSERT_TRUE(QFile::link(path("outside.xmp"), b + "/Other.xmp"));
    const QString other = Photo("B/Other.jpg", 2);

    auto job = Job(5, {photo, other});
    TPCSlideshowOutput output(*job);
    ASSERT_TRUE(output.BuildPCSlideshowFileList(AppSettings().PCSlideshowSettings,
                                                AppSettings().ViewerDefaults, QString()));
    const QStringList files = job->Folders().GeneratedFiles();
    // The two accepted files come first, in the order of the map, then the map and its photo.
    // "deep.txt" is delivered without its subfolder. "Other.jpg" follows at once, since its map
    // was not read.
    EXPECT_EQ(BareNames(files.mid(0, 4)), (QStringList{"deep.txt", "ok.txt", "Photo.xmp", "Photo.jpg"}));
    EXPECT_EQ(BareNames(files.mid(4, 1)), QStringList{"Other.jpg"});
    for (const QString &file : files) {
        // Looks at the contents and not just the name, because the file could have been copied
        // under another name. This covers the whole list, the viewer's files and the project
        // included.
        EXPECT_NE(readAll(file), "secret") << file.toStdString();
        EXPECT_FALSE(file.contains("outside")) << file.toStdString();
    }
    // The refused entries of the first map are passed over without a word. The single box is about
    // the second map, which could not be used at all.
    EXPECT_EQ(Boxes, QStringList{"An error was encountered processing the map file, Other.xmp."});
}

TEST_F(PCSlideshowOutputTest, ClickMapsOfOneNameAreBothDelivered)
{
    QStringList frames;
    for (const char *folder : {"A", "B"}) {
        const QString f = Folder(folder);
        writeAll(f + "/page.html", QByteArray("page of ") + folder);
        // The last line is a comment in the ini format and names the folder. It makes the two maps
        // different, so that the copies can be told apart.
        writeAll(f + "/Photo.xmp", QByteArray("[Files]\nCount=1\nFile_1=page.html\n; ") + folder);
        frames << Photo(QString(folder) + "/Photo.jpg", int(frames.size()));
    }
    auto job = Job(5, frames);
    TPCSlideshowOutput output(*job);
    const QString out = Folder("out");
    ASSERT_TRUE(output.GeneratePCSlideshowFileList(
        AppSettings().PCSlideshowSettings, AppSettings().ViewerDefaults, QString(), false, false, out));
    // The second page, map and photo all get the number 2. The map has to keep the base name of
    // its photo, since that is what ties the two together.
    EXPECT_EQ(
        BareNames(job->Folders().GeneratedFiles().mid(0, 6)),
        (QStringList{"page.html", "Photo.xmp", "Photo.jpg", "page 2.html", "Photo 2.xmp", "Photo 2.jpg"}));
    EXPECT_EQ(readAll(out + "/page 2.html"), "page of B");
    EXPECT_TRUE(readAll(out + "/Photo 2.xmp").endsWith("; B"));
    EXPECT_EQ(readAll(out + "/page.html"), "page of A");
}

// Count is an upper limit and not a number of steps: the keys that exist are gone through, so a
// count of two billion costs nothing. The result is ordered by number, not by place in the file. A
// number has to be written plainly, so 01, +2, 3x, 0 and -1 are passed over, and without a usable
// count there are no entries.
TEST(ClickMapEntries, OnlyTheEntriesTheMapHoldsAreVisitedInNumberOrder)
{
    QTemporaryDir dir;
    const struct
    {
        const char *Name;
        QByteArray Map;
        QStringList Entries;
    } cases[] = {
        {"a count far beyond the entries",
         "[Files]\nCount=2147483647\nFile_2=b.html\nFile_1=a.html\n",
         {"a.html", "b.html"}},
        {"entries beyond the count", "[Files]\nCount=1\nFile_1=a.html\nFile_2=b.html\n", {"a.html"}},
        {"gaps and keys in any case", "[Files]\nCount=9\nfile_9=c\nFILE_3=b\nFile_1=a\n", {"a", "b", "c"}},
        {"names no number key stands for",
         "[Files]\nCount=20\nFile_01=x\nFile_+2=x\nFile_3x=x\nFile_=x\nFile_0=x\nFile_-1=x\nFile_4=d\n",
         {"d"}},
        {"the first of two equal keys", "[Files]\nCount=1\nFile_1=first\nFile_1=second\n", {"first"}},
        {"no count", "[Files]\nFile_1=a\n", {}},
        {"a negative count", "[Files]\nCount=-5\nFile_1=a\n", {}},
        {"no section", "Count=3\nFile_1=a\n", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString file = dir.filePath(QStringLiteral("map.xmp"));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.Map);
        // Closed before reading, since what was written may still be in the buffer and the reader
        // opens the file by its name.
        f.close();
        EXPECT_EQ(ReadClickMapEntries(TMemIniFile(file)), c.Entries);
    }
}

TEST_F(PCSlideshowOutputTest, ClickMapsDeliverEachLinkedFileOnce)
{
    // A map whose count claims two billion entries, and one that names one page two thousand times.
    const QString a = Folder("A");
    writeAll(a + "/page.html", "page");
    writeAll(a + "/other.html", "other");
    // If entries were tried one by one up to the count, this map alone would keep the test busy
    // for a very long time.
    writeAll(a + "/First.xmp", "[Files]\nCount=2147483647\nFile_1=page.html\n");
    QByteArray map = "[Files]\nCount=2001\n";
    for (int k = 1; k <= 2000; ++k)
        map += "File_" + QByteArray::number(k) + "=page.html\n";
    // The one other file stands after all the repeats, so it is found only if the reading goes on
    // to the end of the map.
    map += "File_2001=other.html\n";
    writeAll(a + "/Second.xmp", map);
    auto job = Job(5, {Photo("A/First.jpg", 1), Photo("A/Second.jpg", 2)});
    TPCSlideshowOutput output(*job);
    ASSERT_TRUE(output.BuildPCSlideshowFileList(AppSettings().PCSlideshowSettings,
                                                AppSettings().ViewerDefaults, QString()));
    // Both maps name the same page, and it is delivered once, with the first photo. This differs
    // from two files that merely share a name: those are both delivered, and the later one is
    // numbered.
    EXPECT_EQ(BareNames(job->Folders().GeneratedFiles().mid(0, 6)),
              (QStringList{"page.html", "First.xmp", "First.jpg", "other.html", "Second.xmp", "Second.jpg"}));
    EXPECT_EQ(job->Folders().GeneratedFiles().filter("page").size(), 1);
}

} // namespace
} // namespace vtl::test
