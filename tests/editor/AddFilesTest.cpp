// Adding files to the project: downsizing, copies into the work folder, duplicates, insert and drop
// positions, free work names, descriptions from IPTC and "descrip.dat", video conversion with the
// ffmpeg tool, files that end an add, and a work folder that cannot be written.
#include "MediaTestSupport.h"
#include "SessionTestSupport.h"

#include "editor/AddFiles.h"
#include "editor/FrameTransfer.h"
#include "editor/InstanceHandOver.h"
#include "editor/MainMusic.h"
#include "editor/SessionFolders.h"
#include "output/ConvertVideo.h"
#include "output/MediaFacts.h"
#include "pages/PageServices.h"
#include "platform/ImageCodecs.h"
#include "platform/IniFiles.h"
#include "utility/FileRoutine.h"
#include "utility/ImageRoutine.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <QPainter>
#include <QUrl>
#include <exiv2/exiv2.hpp>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

namespace vtl::test {
namespace {

class RecordingTools : public TAddFilesHost
{
public:
    int AskUser(const TMessageRequest &request) override { return ShowMessageRequest(request); }
    TAddImagesAnswer ShowAddImagesDialog(bool hideInsertPosition) override
    {
        HiddenInsertPosition = hideInsertPosition;
        ++Dialogs;
        return Answer;
    }
    void AutoRotateImages(QStringList &files, bool checkDimensions, const QString &workFolder) override
    {
        Rotated << files;
        ReadStoredOrientation = checkDimensions;
        RotateWorkFolder = workFolder;
        for (auto &[from, to] : TurnInto)
            files.replaceInStrings(from, to);
    }

    TConversionEnd ConvertVideoFile(const QString &source, const QString &target,
                                    const QString &formatName) override
    {
        return ConversionEnd ? *ConversionEnd : TAddFilesHost::ConvertVideoFile(source, target, formatName);
    }

    TAddImagesAnswer Answer;
    std::optional<TConversionEnd> ConversionEnd; // how every conversion ends; unset: the tool runs
    bool HiddenInsertPosition = false;
    int Dialogs = 0;
    QStringList Rotated;
    bool ReadStoredOrientation = false;
    QString RotateWorkFolder;
    QList<std::pair<QString, QString>> TurnInto; // names the rotation replaces in the list
};

class AddFilesTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        Session = MakeSession();
        QDir().mkpath(path("shows"));
        Session->Files().SetProjectFileName(path("shows/Trip.vtl"));
        AppSettings().SourceFileCopying = TSourceFileCopying();
        Add = std::make_unique<TAddFiles>(*Session, &Tools);
    }
    void TearDown() override
    {
        Add.reset();
        Session.reset();
        ConversionSettingsFile.clear();
        ConversionToolProgram = QStringLiteral("ffmpeg");
        SessionTest::TearDown();
    }

    QString Work() { return path("shows/Trip/"); }

    // A JPEG of the size at name (folders made as needed).
    QString Photo(const QString &name, QSize size = {64, 48})
    {
        const QString file = path(name);
        QDir().mkpath(QFileInfo(file).absolutePath());
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(40, 120, 200));
        EXPECT_TRUE(image.save(file, nullptr, 90));
        return file;
    }

    // A JPEG in folder whose name on disk is the bytes given, made with the bytes themselves; gives the
    // path as Qt hands it to the program, from a command line or from a dropped file's URL.
    QStringList PhotoNamedInBytes(const QString &folder, const QByteArray &name)
    {
        const QString photo = Photo(folder + QStringLiteral("bytes.jpg"));
        const QByteArray jpeg = readAll(photo);
        EXPECT_TRUE(QFile::remove(photo));
        const QByteArray onDisk = QFile::encodeName(path(folder)) + name;
        const int fd = ::open(onDisk.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::write(fd, jpeg.constData(), size_t(jpeg.size())), jpeg.size());
        ::close(fd);
        const QUrl dropped = QUrl::fromEncoded("file://" + onDisk.toPercentEncoding("/"));
        return {QFile::decodeName(onDisk), dropped.toLocalFile()};
    }

    QStringList Frames() const { return Session->FrameList().Items(); }
    // A show of one photo with eight seconds of music, set to play a clip's own sound: its music field
    // names the music.
    void PhotoWithMusicUsingClipSound(const QString &photo, const QFontMetrics &metrics)
    {
        Add->AddFilesToProject({photo}, false, false);
        Session->MusicList() = {Touch("music/Background.mp3")};
        Session->Project().BackgroundMusicLength = 8;
        Session->Project().UseVideoSoundTrack = true;
        Session->Details().UpdateSlideshowDetails();
        ASSERT_EQ(Session->Music().GetBGMusicDisplayText(metrics, 1000), "Background.mp3 (0:08)");
    }
    QStringList FrameNames() const
    {
        QStringList names;
        for (const QString &f : Frames())
            names << QFileInfo(f).fileName();
        return names;
    }

    RecordingTools Tools;
    std::unique_ptr<TMainSession> Session;
    std::unique_ptr<TAddFiles> Add;
};

TEST_F(AddFilesTest, LargePhotosAreReplacedByASmallerCopyInTheWorkFolder)
{
    EXPECT_EQ(GetDownsizeLimit(20), 5608);
    EXPECT_EQ(GetDownsizeLimit(12), 4344);
    const QString big = Photo("in/big.jpg", {6000, 4000});
    const QString tall = Photo("in/tall.png", {3000, 6000});
    const QString medium = Photo("in/medium.jpg", {5000, 3000});
    const QByteArray bigBytes = readAll(big);
    struct TCase
    {
        QString File;
        int Megapixels;
        QSize Expected; // empty: the file itself is added
    };
    const TCase cases[] = {
        {big, 20, {5608, 3739}}, {tall, 20, {2804, 5608}}, {medium, 20, {}}, {big, 0, {}}, {big, -1, {}},
        {big, 30, {}}, // a limit of 6869 keeps it
        {big, 12, {4344, 2896}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.File.toStdString() + " " + std::to_string(c.Megapixels));
        Session->FrameList().Clear();
        AppSettings().DownsizeLargePhotos = c.Megapixels;
        Add->AddFilesToProject({c.File}, false, false);
        ASSERT_EQ(Frames().size(), 1);
        const QString frame = Frames().first();
        if (c.Expected.isEmpty()) {
            EXPECT_EQ(frame, c.File);
            continue;
        }
        EXPECT_TRUE(Add->IsInWorkFolder(frame)) << frame.toStdString();
        EXPECT_EQ(QFileInfo(frame).suffix(), QFileInfo(c.File).suffix());
        const QSize size = QImageReader(frame).size();
        EXPECT_EQ(std::max(size.width(), size.height()), std::max(c.Expected.width(), c.Expected.height()));
        EXPECT_NEAR(std::min(size.width(), size.height()), std::min(c.Expected.width(), c.Expected.height()),
                    1);
    }
    EXPECT_EQ(readAll(big), bigBytes); // the original is never touched
}

// Photos downsized on worker threads come out as one at a time would make them: in order, under the
// free names, with the bytes of the single-photo path.
TEST_F(AddFilesTest, ManyLargePhotosAreDownsizedInOrderAsOneAtATime)
{
    AppSettings().DownsizeLargePhotos = 1; // a limit of 1254 pixels
    QStringList files;
    for (int i = 0; i < 6; ++i)
        files << Photo(QStringLiteral("in%1/photo.jpg").arg(i % 2), {1400 + 10 * i, 900});
    files << Photo("in/small.jpg", {200, 100}) << Photo("in/last.png", {1300, 1300});
    Add->AddFilesToProject(files, false, false);
    EXPECT_EQ(FrameNames(), (QStringList{"photo.jpg", "photo 2.jpg", "photo 3.jpg", "photo 4.jpg",
                                         "photo 5.jpg", "photo 6.jpg", "small.jpg", "last.png"}));
    const QStringList frames = Frames();
    ASSERT_EQ(frames.size(), files.size());
    EXPECT_EQ(frames.at(6), files.at(6));
    const int limit = GetDownsizeLimit(1);
    for (int i : {0, 1, 5, 7}) {
        SCOPED_TRACE(i);
        const QString single =
            path(QStringLiteral("single%1.%2").arg(i).arg(QFileInfo(files.at(i)).suffix()));
        TThumbnailStyle style;
        style.W = style.H = limit;
        ASSERT_TRUE(CreateThumbnailFile(files.at(i), single, style, AppSettings().JPEGSaveQuality));
        EXPECT_EQ(readAll(frames.at(i)), readAll(single));
    }
}

// A JPEG photo is scaled as it is decoded; one whose EXIF orientation turns it is turned in its copy,
// as the picture shows.
TEST_F(AddFilesTest, DownsizedJpegCopiesKeepTheLookAndTurnAsTheirOrientationSays)
{
    AppSettings().DownsizeLargePhotos = 1; // a limit of 1254 pixels
    const int limit = GetDownsizeLimit(1);
    QImage picture(1500, 1000, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 40));
    QPainter(&picture).fillRect(750, 0, 750, 1000, QColor(40, 40, 200));
    struct TCase
    {
        QString Name;
        int Orientation;
        QSize Expected;
    };
    for (const TCase &c : {TCase{"in/plain.jpg", 1, {limit, 836}}, TCase{"in/turned.jpg", 6, {836, limit}}}) {
        SCOPED_TRACE(c.Name.toStdString());
        TIOParams params;
        params.JPEG_Quality = 95;
        params.EXIF_HasEXIF = c.Orientation != 1;
        params.EXIF_Orientation = c.Orientation;
        const TResult<QByteArray> written = codec::WriteJPEG(picture, params);
        ASSERT_TRUE(written.Ok()) << written.Error().toStdString();
        const QByteArray &data = written.Value();
        const QString file = path(c.Name);
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(data);
        out.close();
        Session->FrameList().Clear();
        Add->AddFilesToProject({file}, false, false);
        ASSERT_EQ(Frames().size(), 1);
        const QString frame = Frames().first();
        ASSERT_TRUE(Add->IsInWorkFolder(frame));
        QImageReader reader(frame);
        reader.setAutoTransform(false);
        const QImage copy = reader.read();
        EXPECT_EQ(copy.size(), c.Expected);
        // Red stays on the left of an unturned copy, on top of a turned one (90 degrees clockwise).
        const QPoint red = c.Orientation == 1 ? QPoint(100, 418) : QPoint(418, 100);
        const QPoint blue = c.Orientation == 1 ? QPoint(1150, 418) : QPoint(418, 1150);
        EXPECT_GT(qRed(copy.pixel(red)), 180);
        EXPECT_GT(qBlue(copy.pixel(blue)), 180);
    }
}

TEST_F(AddFilesTest, DuplicateQuestionAnsweredAllNoCancel)
{
    const QString a = Photo("in/a.jpg");
    const QString b = Photo("in/b.jpg");
    const QString question = "The file, " + a +
                             ", is already listed in your slideshow.  Are you sure you want to add "
                             "it again?";
    struct TCase
    {
        std::deque<int> Answers;
        QStringList Files;
        QStringList Expected;
        int Questions;
    };
    const TCase cases[] = {
        {{mrAll}, {a, a, b, a}, {a, a, a, b, a}, 1},
        {{mrYes, mrNo}, {a, a}, {a, a}, 2},
        {{mrNo, mrNo}, {a, b, a}, {a, b}, 2},
        {{mrCancel}, {a, b}, {a}, 1},
        {{}, {a, b}, {a}, 1}, // a box closed without an answer stops like Cancel
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Questions);
        Session->FrameList().SetItems({a});
        ScriptedMessages messages(c.Answers);
        Add->AddFilesToProject(c.Files, false, false);
        EXPECT_EQ(Frames(), c.Expected);
        EXPECT_EQ(messages.Count(question), c.Questions);
        EXPECT_EQ(messages.Texts.size(), c.Questions);
    }
    // All holds for one add only: the next one asks again.
    Session->FrameList().SetItems({a});
    ScriptedMessages messages({mrAll, mrNo});
    Add->AddFilesToProject({a, a}, false, false);
    EXPECT_TRUE(Add->AddAllDuplicates());
    Add->AddFilesToProject({a}, false, false);
    EXPECT_FALSE(Add->AddAllDuplicates());
    EXPECT_EQ(messages.Count(question), 2);
    EXPECT_EQ(Frames(), (QStringList{a, a, a}));

    // A copy made for a duplicate that is left out does not stay in the work folder.
    AppSettings().SourceFileCopying.Images = true;
    ScriptedMessages no({mrNo});
    Add->AddFilesToProject({a}, false, false);
    EXPECT_EQ(no.Count(question), 1);
    EXPECT_EQ(Frames(), (QStringList{a, a, a}));
    EXPECT_TRUE(QDir(Work()).entryList(QDir::Files).isEmpty());
}

TEST_F(AddFilesTest, InsertPositionsOfAnAdd)
{
    QStringList old, added;
    for (int i = 0; i < 3; ++i) {
        old << Photo(QStringLiteral("old/f%1.jpg").arg(i), {64 + i, 48});
        added << Photo(QStringLiteral("new/n%1.jpg").arg(i), {80 + i, 48});
    }
    struct TCase
    {
        int Selected;
        bool InsertAtCurrent;
        QStringList Expected;
    };
    const TCase cases[] = {
        {1, true, {"f0.jpg", "f1.jpg", "n0.jpg", "n1.jpg", "n2.jpg", "f2.jpg"}},
        {2, true, {"f0.jpg", "f1.jpg", "f2.jpg", "n0.jpg", "n1.jpg", "n2.jpg"}},
        {-1, true, {"n0.jpg", "n1.jpg", "n2.jpg", "f0.jpg", "f1.jpg", "f2.jpg"}},
        {0, false, {"f0.jpg", "f1.jpg", "f2.jpg", "n0.jpg", "n1.jpg", "n2.jpg"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Selected);
        Session->FrameList().SetItems(old);
        Session->FrameList().SetItemIndex(c.Selected);
        Add->AddFilesToProject(added, c.InsertAtCurrent, false);
        EXPECT_EQ(FrameNames(), c.Expected);
    }
    // A duplicate left out leaves no gap: the next file follows the one added before it.
    Session->FrameList().SetItems(old);
    Session->FrameList().SetItemIndex(0);
    {
        ScriptedMessages messages({mrNo});
        Add->AddFilesToProject({added[0], old[2], added[1]}, true, false);
    }
    EXPECT_EQ(FrameNames(), (QStringList{"f0.jpg", "n0.jpg", "n1.jpg", "f1.jpg", "f2.jpg"}));

    // The single-file step: 0 puts the file first, the frame count, below 0 or beyond the end append.
    const std::pair<int, bool> steps[] = {{0, false}, {1, false}, {5, true}, {-1, true}, {99, true}};
    Session->FrameList().SetItems({old[0], old[1], old[2]});
    int n = 10;
    for (const auto &[at, appends] : steps) {
        SCOPED_TRACE(at);
        const QString file = Photo(QStringLiteral("single/s%1.jpg").arg(n), {50 + n, 40});
        ++n;
        const int count = Session->GetFrameCount();
        ASSERT_TRUE(Add->AddFileToProject(file, QString(), at));
        EXPECT_EQ(Session->IndexOfFrame(file), appends ? count : at);
    }
}

TEST_F(AddFilesTest, DropPositionsMovesAndCopies)
{
    AppSettings().SourceFileCopying.Images = true;
    QStringList frames;
    for (const char *name : {"A", "B", "C", "D", "E"})
        frames << Photo(QStringLiteral("src/%1.jpg").arg(name), {40 + int(frames.size()), 30});
    const QString n1 = Photo("drop/N1.jpg", {70, 30});
    const QString n2 = Photo("drop/N2.jpg", {71, 30});
    auto f = [&](const char *name) { return path(QStringLiteral("src/%1.jpg").arg(name)); };
    struct TCase
    {
        QStringList Files;
        int Position;
        bool After;
        bool Reposition;
        bool MoveExisting;
        QStringList Expected;
        int Selected;
        const char *Undo;
    };
    const TCase cases[] = {
        // Frames dragged inside the grid.
        {{f("D")}, 1, false, true, true, {"A", "D", "B", "C", "E"}, 1, "Undo Reposition Frame"},
        {{f("B")}, 4, false, true, true, {"A", "C", "D", "E", "B"}, 4, "Undo Reposition Frame"},
        {{f("D"), f("E")}, 0, false, true, true, {"D", "E", "A", "B", "C"}, 1, "Undo Reposition Frame"},
        {{f("A"), f("B")}, 3, false, true, true, {"C", "D", "A", "B", "E"}, 3, "Undo Reposition Frame"},
        {{f("A")}, 2, true, true, true, {"B", "C", "A", "D", "E"}, 2, "Undo Reposition Frame"},
        {{f("E")}, 2, true, true, true, {"A", "B", "C", "E", "D"}, 3, "Undo Reposition Frame"},
        {{f("A")}, 0, false, true, true, {"A", "B", "C", "D", "E"}, 0, "Undo Reposition Frame"},
        // A frame dropped again from outside is moved, and not copied.
        {{f("D")}, 0, false, false, true, {"D", "A", "B", "C", "E"}, 0, "Undo Add File"},
        // Files dropped from outside: after the last cell, first, in the middle.
        {{n1, n2}, 5, false, false, true, {"A", "B", "C", "D", "E", "N1", "N2"}, 6, "Undo Add File"},
        {{n1, n2}, 99, false, false, true, {"A", "B", "C", "D", "E", "N1", "N2"}, 6, "Undo Add File"},
        {{n1}, 0, false, false, true, {"N1", "A", "B", "C", "D", "E"}, 0, "Undo Add File"},
        {{n1, n2}, 2, false, false, true, {"A", "B", "N1", "N2", "C", "D", "E"}, 3, "Undo Add File"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Expected.join(",").toStdString());
        Session->FrameList().SetItems(frames);
        QDir(Work()).removeRecursively();
        Add->AddFilesAtPosition(c.Files, c.Position, c.After, c.Reposition, c.MoveExisting);
        QStringList names;
        for (const QString &frame : Frames()) {
            names << QFileInfo(frame).completeBaseName();
            const bool ours = frames.contains(frame);
            // The frames keep their files; new files are copies in the work folder.
            EXPECT_TRUE(ours || Add->IsInWorkFolder(frame)) << frame.toStdString();
        }
        EXPECT_EQ(names, c.Expected);
        EXPECT_EQ(Session->FrameList().SelectedCount(), 1);
        EXPECT_TRUE(Session->FrameList().Selected(c.Selected));
        EXPECT_EQ(Session->Undo().GetUndoCaption(), c.Undo);
        EXPECT_TRUE(Session->Files().ProjectChanged());
    }
    // Nothing of the repositioning went into the work folder.
    EXPECT_FALSE(QFileInfo::exists(Work() + "A.jpg"));
}

TEST_F(AddFilesTest, DroppedFoldersAndUnknownFilesAskToGoOn)
{
    const QString a = Photo("in/a.jpg");
    const QString b = Photo("in/b.jpg");
    QDir().mkpath(path("in/folder"));
    const QString text = Touch("in/notes.txt");
    struct TCase
    {
        std::deque<int> Answers;
        QStringList Expected;
    };
    const TCase cases[] = {
        {{mrOk, mrOk}, {a, b}},
        {{mrOk, mrCancel}, {a}},
        {{mrCancel}, {a}},
    };
    for (const TCase &c : cases) {
        Session->FrameList().Clear();
        ScriptedMessages messages(c.Answers);
        Add->AddFilesAtPosition({a, path("in/folder"), text, b}, 0, false, false, true);
        EXPECT_EQ(Frames(), c.Expected);
        EXPECT_EQ(messages.Count("Folders cannot be added to your slideshow list."), 1);
    }
}

// Music added with the frames (a drop, a paste) goes to the music list; a file that is there already
// is added a second time only when the user says so, and a silence entry never asks. A "No" leaves the
// project as it was: unchanged.
TEST_F(AddFilesTest, MusicAlreadyInThePlaylistIsAddedAgainOnlyOnYes)
{
    const QString song = Touch("in/Song.mp3");
    const QString other = Touch("in/Other.mp3");
    const QString question =
        QStringLiteral("The file, Song.mp3, is already in your playlist.  Are you sure you want to add it?");
    struct TCase
    {
        QString Added;
        std::deque<int> Answers;
        QStringList Expected;
        int Questions;
    };
    const TCase cases[] = {
        {song, {mrNo}, {song, QStringLiteral("Silence~5")}, 1},
        {song, {mrYes}, {song, QStringLiteral("Silence~5"), song}, 1},
        {other, {}, {song, QStringLiteral("Silence~5"), other}, 0},
        {QStringLiteral("Silence~5"),
         {},
         {song, QStringLiteral("Silence~5"), QStringLiteral("Silence~5")},
         0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Added.toStdString());
        Session->MusicList() = {song, QStringLiteral("Silence~5")};
        Session->Files().SetProjectUnchanged();
        ScriptedMessages messages(c.Answers);
        Add->AddFilesAtPosition({c.Added}, 0, false, false, true);
        EXPECT_EQ(Session->MusicList().join(u'|'), c.Expected.join(u'|'));
        EXPECT_EQ(Session->Files().ProjectChanged(), c.Expected.size() == 3);
        EXPECT_EQ(messages.Count(question), c.Questions);
        EXPECT_EQ(messages.Texts.size(), c.Questions);
    }
}

// A photo whose name on disk is not UTF-8 text (bytes ff fe) is refused for its name, not its format,
// whether it comes from the command line or a drop, and through the add that ends at a bad file as
// through the drop that asks to go on.
TEST_F(AddFilesTest, PhotoNamedInBytesThatAreNoTextIsRefusedForItsName)
{
    const QString first = Photo("in/first.jpg");
    const QString good1 = Photo("in/good1.jpg", {65, 48});
    const QString good2 = Photo("in/good2.jpg", {66, 48});
    const QStringList names = PhotoNamedInBytes("in/", "\xFF\xFE.jpg");
    ASSERT_EQ(QDir(path("in")).entryList(QDir::Files).size(), 3); // no list of the folder shows it
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(name.startsWith(path("in/")));
        const QString told = "The name of the file, " + name +
                             ", is not valid UTF-8 text, so the file cannot be opened.  Rename the file "
                             "and add it again.";
        {
            Session->FrameList().SetItems({first});
            ScriptedMessages messages;
            Add->AddFilesToProject({good1, name, good2}, false, false);
            EXPECT_EQ(Frames(), (QStringList{first, good1}));
            EXPECT_EQ(messages.Count(told), 1) << messages.Texts.join('\n').toStdString();
        }
        {
            Session->FrameList().Clear();
            ScriptedMessages messages({mrOk});
            Add->AddFilesAtPosition({name, good2}, 0, false, false, true);
            EXPECT_EQ(Frames(), QStringList{good2});
            EXPECT_EQ(messages.Count(told), 1) << messages.Texts.join('\n').toStdString();
        }
    }
}

TEST_F(AddFilesTest, PagesDroppedAgainAreMovedOrCopiedWithTheirPhoto)
{
    const QString photo = Photo("src/photo.jpg");
    const QString page = Touch("src/title.kvg", "[Page_Style]\nSourceFile=" + photo.toUtf8() + "\n");
    // The preview the page editor writes beside the page: its name with "_Preview.jpg" for the extension.
    writeAll(GetPagePreviewFileName(page), "preview");
    const QString other = Photo("src/other.jpg");

    Session->FrameList().SetItems({other, page});
    Add->AddFilesAtPosition({page}, 0, false, false, true);
    EXPECT_EQ(Frames(), (QStringList{page, other}));

    Add->AddFilesAtPosition({page}, 2, false, false, false);
    ASSERT_EQ(Frames().size(), 3);
    const QString copy = Frames().at(2);
    // The page's own name is taken by the frame it copies.
    EXPECT_EQ(copy.toStdString(), (Work() + "title 2.kvg").toStdString());
    EXPECT_EQ(TMemIniFile(copy).ReadString("Page_Style", "SourceFile", ""), Work() + "photo.jpg");
    EXPECT_EQ(readAll(Work() + "photo.jpg"), readAll(photo));
    EXPECT_EQ(readAll(Work() + "title 2_Preview.jpg"), "preview");
    EXPECT_EQ(TMemIniFile(page).ReadString("Page_Style", "SourceFile", ""), photo);
}

TEST_F(AddFilesTest, FreeWorkNamesAgainstDiskFramesAndMusic)
{
    Touch("shows/Trip/photo.jpg");
    Session->Files().AppendFrame(path("elsewhere/photo 2.jpg"));
    Session->MusicList() << "/music/PHOTO 3.JPG";
    EXPECT_EQ(Add->GetUniqueWorkFilename("/any/photo.jpg"), Work() + "photo 4.jpg");
    EXPECT_EQ(Add->GetUniqueWorkFilename("/any/free.jpg"), Work() + "free.jpg");
    EXPECT_EQ(Add->GetUniqueWorkFilename("/any/noext"), Work() + "noext");

    // A frame whose work file is gone keeps its name: a copy never takes it over.
    Session->Files().AppendFrame(Work() + "photo 4.jpg");
    AppSettings().SourceFileCopying.Images = true;
    const QString source = Photo("in/photo.jpg");
    Add->AddFilesToProject({source}, false, false);
    EXPECT_EQ(Frames().last(), Work() + "photo 5.jpg");
    EXPECT_EQ(readAll(Work() + "photo 5.jpg"), readAll(source));
}

TEST_F(AddFilesTest, CaptionsFromIptcCameraTextAndDescripDat)
{
    auto writeCaption = [](const QString &file, const char *caption) {
        auto image = Exiv2::ImageFactory::open(file.toStdString());
        image->readMetadata();
        Exiv2::IptcData iptc;
        iptc["Iptc.Application2.Caption"] = caption;
        image->setIptcData(iptc);
        image->writeMetadata();
    };
    const QString harbour = Photo("in/harbour.jpg");
    writeCaption(harbour, "Harbour at dawn");
    const QString camera = Photo("in/camera.jpg");
    writeCaption(camera, "OLYMPUS DIGITAL CAMERA         ");
    const QString cameraDescribed = Photo("in/camera2.jpg");
    writeCaption(cameraDescribed, "OLYMPUS DIGITAL CAMERA");
    const QString quoted = Photo("in/quoted.jpg");
    const QString plain = Photo("in/plain.jpg");
    const QString bare = Photo("in/bare.jpg");

    const QString store = GetLocalAppDataFolder() + "Morvik/Korbello/descrip.dat";
    QDir().mkpath(QFileInfo(store).absolutePath());
    writeAll(store, "[Descriptions]\n" + cameraDescribed.toUtf8() + "=>From the viewer<\n" + quoted.toUtf8() +
                        "=>\"A day, at the beach\",second<\n" + plain.toUtf8() + "=>  Hello   world  <\n");

    struct TCase
    {
        QString File;
        QString Caption;
    };
    const TCase cases[] = {
        {harbour, "Harbour at dawn"},           {camera, ""},           {cameraDescribed, "From the viewer"},
        {quoted, "A day, at the beach second"}, {plain, "Hello world"}, {bare, ""},
    };
    // Copies are made, so the description is read from the original and kept for the copy.
    AppSettings().SourceFileCopying.Images = true;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.File.toStdString());
        Session->FrameList().Clear();
        Add->AddFilesToProject({c.File}, false, false);
        ASSERT_EQ(Frames().size(), 1);
        EXPECT_TRUE(Add->IsInWorkFolder(Frames().first()));
        EXPECT_EQ(Session->FrameRecords().GetCaption(Frames().first()), c.Caption);
    }
}

// On a machine as installed: the conversion settings shipped with the program are found. Clips the
// renderer reads (an H.264 MP4, an MPEG-4 MOV) are added as they are; a broken one is named; a clip
// converted on request becomes the shipped default format.
TEST_F(AddFilesTest, ClipsTheRendererReadsAreAddedAsTheyAreAndConversionsUseTheShippedSettings)
{
    TSessionFolders::SetProgramFolder(QStringLiteral(VTL_SHIPPED_DATA));
    QDir().mkpath(path("in"));
    const QString mp4 = path("in/phone.mp4");
    ASSERT_TRUE(writeTestClip(mp4, 1.0, "libx264"));
    const QString mov = path("in/clip.mov");
    ASSERT_TRUE(writeTestClip(mov, 1.0));
    const QString broken = Touch("in/broken.mov", "not a video at all");
    const QString photo = Photo("in/photo.jpg");

    ScriptedMessages messages;
    EXPECT_FALSE(Add->CanUseVideoSoundtrack());
    Add->AddFilesToProject({mp4, mov, broken, photo}, false, false);
    EXPECT_EQ(Frames(), (QStringList{mp4, mov, photo}));
    // The tool says that it failed; the add names the file that is left out.
    EXPECT_EQ(
        messages.Count("The video file, " + broken + ", could not be converted.  It will not be added."), 1);
    EXPECT_EQ(messages.Count("http"), 0);
    EXPECT_TRUE(Add->CanUseVideoSoundtrack());
    EXPECT_FALSE(QFileInfo::exists(Work() + "broken.avi"));

    QStringList formats;
    GetConversionFormats(formats);
    EXPECT_EQ(formats.size(), 3);
    QString converted = mov;
    ASSERT_TRUE(Add->ConvertVideoIfNeeded(converted, true));
    EXPECT_EQ(converted, Work() + "clip.avi");
    const TProbe probe = probeMedia(converted);
    ASSERT_TRUE(probe.Ok);
    EXPECT_EQ(probe.VideoCodec, "mpeg4");
    EXPECT_EQ(probe.AudioCodec, "mp3");
    EXPECT_GT(GetMediaVideoLength(converted, false), 0.5);
}

// Photos around a clip whose conversion fails or is cancelled, handed over by a second start or added
// from the add-images dialog: a clip that cannot be converted is named and left out and each photo after
// it is added all the same, in the order given; the user's Cancel of the conversion ends the add.
TEST_F(AddFilesTest, AClipThatCannotBeConvertedIsLeftOutAndACancelEndsTheAdd)
{
    TSessionFolders::SetProgramFolder(QStringLiteral(VTL_SHIPPED_DATA));
    const QString first = Photo("in/photo3.jpg");
    const QString broken = Touch("in/trunc.mp4", "not a video at all");
    const QString last = Photo("in/photo4.jpg");
    const QString more = Photo("in/photo5.jpg");
    const QString warning = "The video file, " + broken + ", could not be converted.  It will not be added.";
    struct TCase
    {
        const char *Name;
        std::optional<TConversionEnd> End;
        bool HandedOver;
        QStringList Frames;
        int Warnings;
    };
    const TCase cases[] = {
        {"tool fails, handed over", std::nullopt, true, {first, last, more}, 2},
        {"tool fails, from the dialog", std::nullopt, false, {first, last, more}, 2},
        {"cancelled, handed over", TConversionEnd::Cancelled, true, {first}, 0},
        {"cancelled, from the dialog", TConversionEnd::Cancelled, false, {first}, 0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        Session->FrameList().Clear();
        Tools.ConversionEnd = c.End;
        ScriptedMessages messages;
        const QStringList files{first, broken, last, broken, more};
        if (c.HandedOver)
            EXPECT_EQ(AddHandedOverFiles(*Add, files, Session->GetFrameCount()), c.Frames.size());
        else
            Add->AddFilesToProject(files, false, false);
        EXPECT_EQ(Frames(), c.Frames);
        EXPECT_EQ(messages.Count(warning), c.Warnings);
        // The drop road makes the last frame it added current.
        if (c.HandedOver) {
            EXPECT_EQ(Session->FrameList().ItemIndex(), c.Frames.size() - 1);
        }
    }
}

// Without the conversion program the user is told what to install on this system, once per clip
// that needed it; no web page is offered and no second box follows.
TEST_F(AddFilesTest, AMissingConversionProgramIsNamed)
{
    TSessionFolders::SetProgramFolder(QStringLiteral(VTL_SHIPPED_DATA));
    ConversionToolProgram = path("nowhere/ffmpeg");
    const QString broken = Touch("in/broken.mov", "not a video at all");
    const QString photo = Photo("in/photo.jpg");
    ScriptedMessages messages;
    Add->AddFilesToProject({broken, photo}, false, false);
    EXPECT_EQ(Frames(), (QStringList{photo}));
    ASSERT_EQ(messages.Texts.size(), 1);
    EXPECT_TRUE(messages.Texts.first().contains("needs the program \"ffmpeg\""));
    EXPECT_TRUE(messages.Texts.first().contains("sudo apt install ffmpeg"));
    EXPECT_FALSE(messages.Texts.first().contains("http"));

    // The settings file missing as well: both are named.
    ConversionSettingsFile = path("gone/ffmpeg.qdl");
    EXPECT_TRUE(MissingConversionText().contains(QDir::toNativeSeparators(path("gone/ffmpeg.qdl"))));
    EXPECT_TRUE(MissingConversionText().contains("\"ffmpeg\""));
}

TEST_F(AddFilesTest, VideoSoundtrackRule)
{
    const QStringList withVideo{"/a/one.jpg", "/a/two.MPG"};
    const QStringList without{"/a/one.jpg", "/a/song.mp3"};
    EXPECT_TRUE(Add->CanUseVideoSoundtrack(&withVideo));
    EXPECT_FALSE(Add->CanUseVideoSoundtrack(&without));
    Session->FrameList().SetItems(withVideo);
    EXPECT_TRUE(Add->CanUseVideoSoundtrack());
    // Known counts of the details answer for the frame list: counted over two photos, they stand
    // until the details are worked out again.
    Session->FrameList().SetItems({"/a/one.jpg", "/a/three.jpg"});
    Session->Details().UpdateSlideshowDetails();
    Session->FrameList().SetItems(withVideo);
    EXPECT_EQ(Session->Details().ImageCount(), 2);
    EXPECT_EQ(Session->Details().VideoCount(), 0);
    EXPECT_FALSE(Add->CanUseVideoSoundtrack());
}

// The first clip added to a show of photos with music: the music field is shown again at once and
// names the clip's own sound, before anything works the show's details out again; a second clip
// changes nothing there.
TEST_F(AddFilesTest, TheFirstClipAddedShowsItsSoundInTheMusicFieldAtOnce)
{
    const QString photo = Photo("in/photo.jpg");
    const QString clip = path("in/clip.avi");
    ASSERT_TRUE(writeTestClip(clip, 1.0));
    const QString second = path("in/second.avi");
    ASSERT_TRUE(QFile::copy(clip, second));
    const QFontMetrics metrics(QGuiApplication::font());
    ASSERT_NO_FATAL_FAILURE(PhotoWithMusicUsingClipSound(photo, metrics));

    QStringList shown;
    View.OnBGMusicDisplay = [&] { shown << Session->Music().GetBGMusicDisplayText(metrics, 1000); };
    Add->AddFilesToProject({clip}, false, false);
    ASSERT_EQ(Frames(), (QStringList{photo, clip}));
    EXPECT_EQ(shown, QStringList{"Video Soundtrack + 1 Music Track"});
    Add->AddFilesToProject({second}, false, false);
    EXPECT_EQ(shown.size(), 1);
    View.OnBGMusicDisplay = nullptr;
}

// A clip pasted into a show of photos with music: the music field names the clip's own sound at once,
// as on the add dialog's road.
TEST_F(AddFilesTest, AClipPastedShowsItsSoundInTheMusicField)
{
    const QString photo = Photo("in/photo.jpg");
    const QString clip = path("in/clip.avi");
    ASSERT_TRUE(writeTestClip(clip, 1.0));
    const QFontMetrics metrics(QGuiApplication::font());
    ASSERT_NO_FATAL_FAILURE(PhotoWithMusicUsingClipSound(photo, metrics));

    QStringList shown;
    View.OnBGMusicDisplay = [&] { shown << Session->Music().GetBGMusicDisplayText(metrics, 1000); };
    const auto clipboard = MakeFileListMimeData({clip}, false);
    EXPECT_EQ(PasteFromMimeData(*Add, *clipboard, -1), TPasteResult::Added);
    ASSERT_EQ(Frames(), (QStringList{photo, clip}));
    EXPECT_EQ(shown, QStringList{"Video Soundtrack + 1 Music Track"});
    View.OnBGMusicDisplay = nullptr;
}

// A cancel answered in an earlier progress window stops no later add, on the add dialog's road or on
// the paste's: each forgets it when it begins, also when its progress has one step and never shows
// the dialog that would reset it.
TEST_F(AddFilesTest, ACancelFromEarlierWorkStopsNoLaterAdd)
{
    AppSettings().SourceFileCopying.Images = true;
    const QString a = Photo("in/a.jpg", {60, 40});
    const QString b = Photo("in/b.jpg", {61, 40});
    struct TCase
    {
        const char *Road;
        std::function<void()> Run;
        QString Expected;
    };
    const TCase cases[] = {
        {"add dialog", [&] { Add->AddFilesToProject({a}, false, false); }, Work() + "a.jpg"},
        {"paste", [&] { (void)PasteFromMimeData(*Add, *MakeFileListMimeData({b}, false), -1); },
         Work() + "b.jpg"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Road);
        Session->FrameList().Clear();
        Session->Progress().CancelProgress(); // Yes to "Are you sure you want to cancel processing?"
        Session->Progress().HideProgress();
        c.Run();
        EXPECT_EQ(Frames(), QStringList{c.Expected});
    }
}

TEST_F(AddFilesTest, BadFileEndsTheAddAndOneUndoTakesItBack)
{
    const QString first = Photo("in/first.jpg");
    const QString good1 = Photo("in/good1.jpg", {65, 48});
    const QString good2 = Photo("in/good2.jpg", {66, 48});
    const QString missing = path("in/missing.jpg");
    const QString text = Touch("in/notes.txt");
    const QString corrupt = Touch("in/corrupt.jpg", "garbage, no picture");
    const QString video = Touch("in/clip.avi", "garbage, no video");
    struct TCase
    {
        QString File;
        QString Warning;
    };
    const TCase cases[] = {
        {missing, "The file, " + missing + ", cannot be found.  It will not be added."},
        {text, "The file, " + text + ", is not a supported image or video format.  It will not be added."},
        {corrupt,
         "The file, " + corrupt + ", is not a supported image or video format.  It will not be added."},
        {video,
         "The file, " + video +
             ", is not a compatible video format.  Video files need to be in MPEG or standard AVI format."},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.File.toStdString());
        Session->FrameList().SetItems({first});
        ScriptedMessages messages;
        Add->AddFilesToProject({good1, c.File, good2}, false, false);
        EXPECT_EQ(Frames(), (QStringList{first, good1}));
        EXPECT_EQ(messages.Count(c.Warning), 1);
        EXPECT_EQ(Session->Undo().GetUndoCaption(), "Undo Add Photos");
        Session->Undo().Undo();
        EXPECT_EQ(Frames(), (QStringList{first}));
    }
}

TEST_F(AddFilesTest, WorkFolderThatCannotBeWrittenLinksTheRestOnYes)
{
    AppSettings().SourceFileCopying.Images = true;
    const QString a = Photo("in/a.jpg", {60, 40});
    const QString b = Photo("in/b.jpg", {61, 40});
    const QString c = Photo("in/c.jpg", {62, 40});
    QDir().mkpath(Work());
    QFile::setPermissions(Work(), QFile::ReadOwner | QFile::ExeOwner);
    if (access(Work().toLocal8Bit().constData(), W_OK) == 0) {
        // Permissions do not bind this user: /proc takes no new files from anyone.
        SetProjectWorkFolder(Session->Project(), "/proc");
        ASSERT_EQ(Session->Files().GetWorkFolder(false), "/proc/");
    }
    const QString question =
        "An error was encountered copying " + a +
        " to your Project folder.  You may be low on disk space.  Do you want to link to this "
        "image in its current location instead?";
    struct TCase
    {
        int Answer;
        QStringList Expected;
    };
    const TCase cases[] = {{mrYes, {a, b, c}}, {mrNo, {}}};
    for (const TCase &t : cases) {
        Session->FrameList().Clear();
        ScriptedMessages messages({t.Answer});
        Add->AddFilesToProject({a, b, c}, false, false);
        EXPECT_EQ(Frames(), t.Expected);
        EXPECT_EQ(messages.Texts, QStringList{question});
    }
    QFile::setPermissions(Work(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Cancels the progress display when it reaches a position.
class CancellingView : public RecordingView
{
public:
    void ShowProgressDialog(const TProgressRequest &request) override
    {
        RecordingView::ShowProgressDialog(request);
        Shown << request.Message;
        if (request.Position == CancelAt)
            Session->Progress().CancelProgress();
    }
    TMainSession *Session = nullptr;
    int CancelAt = -1;
    QStringList Shown;
};

TEST_F(AddFilesTest, CancelledProgressKeepsWhatWasAdded)
{
    AppSettings().SourceFileCopying.Images = true;
    const QString a = Photo("in/a.jpg", {60, 40});
    const QString b = Photo("in/b.jpg", {61, 40});
    const QString c = Photo("in/c.jpg", {62, 40});
    const QString first = Photo("in/first.jpg", {63, 40});
    CancellingView view;
    view.Session = Session.get();
    view.CancelAt = 1;
    Session->SetView(&view);
    Session->Settings().FShowDlgProgress = true;
    Session->FrameList().SetItems({first});

    Add->AddFilesToProject({a, b, c}, false, false);
    EXPECT_EQ(Frames(), (QStringList{first, Work() + "a.jpg"}));
    EXPECT_EQ(view.Shown, (QStringList{"Adding a.jpg", "Adding b.jpg"}));
    EXPECT_EQ(view.LastProgress.Caption, "Adding Files to Slideshow");
    EXPECT_EQ(view.LastProgress.Animation, 1005);
    EXPECT_GE(view.DialogHides, 1);
    // No copy is left for the file the cancel stopped at.
    EXPECT_FALSE(QFileInfo::exists(Work() + "b.jpg"));
    Session->Undo().Undo();
    EXPECT_EQ(Frames(), QStringList{first});
    Session->SetView(&View);
}

TEST_F(AddFilesTest, AddImagesDialogAnswers)
{
    const QString a = Photo("in/a.jpg", {60, 40});
    const QString b = Photo("in/b.jpg", {61, 40});
    const QString c = Photo("in/c.jpg", {62, 40});
    const QString first = Photo("in/first.jpg", {63, 40});
    const QString last = Photo("in/last.jpg", {64, 40});
    struct TCase
    {
        int Result;
        bool AddAtEnd;
        bool InsertAtCurrent;
        bool Confirmed;
        QStringList Expected;
    };
    const TCase cases[] = {
        {mrOk, false, true, true, {first, a, c, last}},
        {mrOk, true, true, true, {first, last, a, c}},
        {mrAll, false, false, true, {first, last, a, b, c}},
        {mrCancel, false, true, false, {first, last}},
    };
    for (const TCase &t : cases) {
        SCOPED_TRACE(t.Result);
        Session->FrameList().SetItems({first, last});
        Session->FrameList().SetItemIndex(0);
        Tools.Answer = {t.Result, {a, b, c}, {true, false, true}, t.InsertAtCurrent};
        EXPECT_EQ(Add->AddPhotosFromDialog(t.AddAtEnd), t.Confirmed);
        EXPECT_EQ(Tools.HiddenInsertPosition, t.AddAtEnd);
        EXPECT_EQ(Frames(), t.Expected);
    }
    // The rotation check sees the list of the add (camera files read their stored orientation).
    Tools.Rotated.clear();
    Add->AddFilesToProject({a}, false, true);
    EXPECT_EQ(Tools.Rotated, QStringList{a});
    EXPECT_FALSE(Tools.ReadStoredOrientation);
    EXPECT_EQ(Tools.RotateWorkFolder, Session->Files().GetWorkFolder(false));
    // A photo turned into a copy is added as the copy.
    const QString copy = IncludeTrailingSlash(Session->Files().GetWorkFolder(true)) + "turned.jpg";
    ASSERT_TRUE(QFile::copy(c, copy));
    Tools.TurnInto = {{c, copy}};
    Add->AddFilesToProject({c}, false, false);
    EXPECT_EQ(Session->GetFrameFilename(Session->GetFrameCount() - 1), copy);
    Tools.TurnInto.clear();
    AppSettings().AutoRotateCameraImages = false;
    Tools.Rotated.clear();
    Add->AddFilesToProject({b}, false, false);
    EXPECT_TRUE(Tools.Rotated.isEmpty());
}

} // namespace
} // namespace vtl::test
