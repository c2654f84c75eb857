// A slideshow project read for a multi-slideshow build or checked before it is added: the files that
// exist are kept, the missing ones named in one prompt (at most eight, then "etc."), the answers give
// go on, stop or open in the editor; a project all of whose files are there says so when checked.
#include "MediaTestSupport.h"
#include "MultiFixtures.h"

#include "multi/MultishowMenuChoice.h"
#include "multi/ProjectBuildCheck.h"
#include "pages/PageFile.h"
#include "platform/Dialogs.h"
#include "platform/IniFiles.h"

#include <QFile>
#include <deque>

namespace vtl::test {
namespace {

// Writes real slideshow projects, deletes some of their photos and checks what a load for building
// or for checking makes of them. ProjectWithout prepares the files, Load runs LoadProjectForBuild
// with hooks that lead to the message boxes, and the handler installed in SetUp plays the user. A
// test queues its replies in Answers before loading, then looks at the returned code, the box
// texts, the buttons offered and the contents that were kept. The last test is separate and asks
// the menu styles about the alternate layout.
class ProjectBuildCheckTest : public MultiTest
{
protected:
    void SetUp() override
    {
        MultiTest::SetUp();
        previous = SetMessageHandler([this](const TMessageRequest &request) {
            Boxes << request.Text;
            Buttons << request.Buttons;
            // With no reply queued a box gets OK, which is enough where a test expects only a
            // notice or no box at all.
            if (Answers.empty())
                return mrOk;
            const int answer = Answers.front();
            // Each reply serves one box, so several replies would be used up in the order they
            // were queued.
            Answers.pop_front();
            return answer;
        });
    }
    void TearDown() override
    {
        SetMessageHandler(previous);
        MultiTest::TearDown();
    }

    // A project of photos with music, whose photos given by index are then deleted.
    QString ProjectWithout(const QString &name, int photos, const QList<int> &deleted)
    {
        const QString file = Project(name, photos);
        TVtlProjectContents contents;
        TVtlFrameRecords frames;
        contents = LoadVtlProjectFile(file, frames, nullptr).Value();
        // Half a second of sound, so the music entry names a file that really exists.
        writeToneWav(path(name + QStringLiteral(".wav")), 0.5);
        contents.Music << path(name + QStringLiteral(".wav"));
        // Every photo also starts a chapter, so a missing photo has a chapter that must go with
        // it.
        contents.Chapters = contents.Frames;
        // Saved before the photos are deleted, so the project file goes on naming files that are
        // no longer there.
        SaveVtlProjectFile(file, contents, frames, nullptr);
        for (const int index : deleted)
            QFile::remove(contents.Frames.at(index));
        return file;
    }

    TProjectLoadCode Load(const QString &file, TProjectLoadMode mode, TVtlProjectContents &contents)
    {
        // The frame records are needed only for the call. The tests look at the contents and the
        // returned code.
        TVtlFrameRecords frames;
        TBuildLoadHooks hooks;
        // Routine and text are joined by a space, which gives entries such as "BuildSlideshow
        // Image count: 3".
        hooks.Log = [this](const QString &routine, const QString &text) { Log << routine + u' ' + text; };
        hooks.Questions = &MessageBoxHost();
        return LoadProjectForBuild(file, mode, contents, frames, hooks);
    }

    TMessageHandler previous;
    QStringList Boxes;
    QList<TMsgDlgButtons> Buttons;
    // Replies for the boxes still to come, the next one in front.
    std::deque<int> Answers;
    QStringList Log;
};

TEST_F(ProjectBuildCheckTest, ACompleteProjectLoadsWholeAndACheckSaysSo)
{
    const QString file = ProjectWithout("Alps", 3, {});
    TVtlProjectContents contents;
    EXPECT_EQ(Load(file, TProjectLoadMode::Build, contents), TProjectLoadCode::plcGoOn);
    // A build stays silent when nothing is missing. Only the check further down confirms it with a
    // box.
    EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join(" | ").toStdString();
    EXPECT_EQ(contents.Frames.size(), 3);
    EXPECT_EQ(contents.Music.size(), 1);
    EXPECT_EQ(contents.Chapters.size(), 3);
    EXPECT_TRUE(Log.contains("BuildSlideshow Image count: 3"));

    EXPECT_EQ(Load(file, TProjectLoadMode::Check, contents), TProjectLoadCode::plcGoOn);
    // Three photos and one music file make 4. The chapters name the same photos and are not
    // counted again.
    EXPECT_EQ(Boxes, QStringList{"All 4 files for this project were found."});
}

TEST_F(ProjectBuildCheckTest, MissingFilesAreNamedAndTheAnswersDecide)
{
    const QString file = ProjectWithout("Beach", 3, {1});
    TVtlProjectContents contents;
    TVtlFrameRecords frames;
    // A plain load keeps the names of missing files, so the path expected in the message can be
    // taken from the project itself.
    contents = LoadVtlProjectFile(file, frames, nullptr).Value();
    const QString missing = contents.Frames.at(1);

    struct TCase
    {
        TProjectLoadMode Mode;
        int Answer;
        TProjectLoadCode Code;
    };
    // No means different things in the two modes: it stops a build, but in a check it goes on
    // without opening the editor. Stopping a check takes Cancel, a button that the build prompt
    // does not have.
    for (const TCase &c : {TCase{TProjectLoadMode::Build, mrYes, TProjectLoadCode::plcGoOn},
                           TCase{TProjectLoadMode::Build, mrNo, TProjectLoadCode::plcStop},
                           TCase{TProjectLoadMode::Check, mrYes, TProjectLoadCode::plcOpenInEditor},
                           TCase{TProjectLoadMode::Check, mrNo, TProjectLoadCode::plcGoOn},
                           TCase{TProjectLoadMode::Check, mrCancel, TProjectLoadCode::plcStop}}) {
        // Boxes and Buttons are emptied for each case, because the expectations below look at the
        // first entry.
        Boxes.clear();
        Buttons.clear();
        Answers = {c.Answer};
        EXPECT_EQ(Load(file, c.Mode, contents), c.Code);
        ASSERT_EQ(Boxes.size(), 1) << Boxes.join(" | ").toStdString();
        EXPECT_TRUE(Boxes.first().startsWith(
            "There is one missing file in the project \"Beach.vtl\":\r\n\r\n" + missing + "\r\n"))
            << Boxes.first().toStdString();
        EXPECT_TRUE(Boxes.first().endsWith(c.Mode == TProjectLoadMode::Build
                                               ? "Are you sure you want to continue building this project?"
                                               : "Do you want to open this project in the editor?"));
        // The build asks a yes or no question, while the check has three outcomes and so needs
        // three buttons.
        EXPECT_EQ(Buttons.first(),
                  c.Mode == TProjectLoadMode::Build ? mbYes | mbNo : mbYes | mbNo | mbCancel);
        // Only the frames that exist go on; the chapter of the missing one goes with it.
        EXPECT_EQ(contents.Frames.size(), 2);
        // The chapters were the three photos, so the one for the deleted photo must not be left
        // pointing at a frame that is gone.
        EXPECT_FALSE(contents.Chapters.contains(missing));
    }
}

TEST_F(ProjectBuildCheckTest, AProjectWithoutAnyOfItsPhotosCannotBeBuilt)
{
    // All ten photos are deleted, two more than the message names. The music file still exists but
    // does not save the project.
    const QString file = ProjectWithout("Snow", 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    TVtlProjectContents contents;
    // No reply is queued, so the box gets OK. The result is a stop, because without photos there
    // is nothing to build.
    EXPECT_EQ(Load(file, TProjectLoadMode::Build, contents), TProjectLoadCode::plcStop);
    ASSERT_EQ(Boxes.size(), 1);
    // The heading gives the project name without its folder, so the count of full paths below
    // finds only the listed photos.
    EXPECT_TRUE(Boxes.first().startsWith("None of the files of the project \"Snow.vtl\" could be found:"));
    // Eight names, then "etc.".
    EXPECT_EQ(Boxes.first().count(path("Snow")), 8);
    // Ten files are missing, so after the eighth name the remaining two are covered by "etc.".
    EXPECT_TRUE(Boxes.first().endsWith("etc.\r\n"));

    // Checked: Yes opens the editor, No stops; there is no Cancel.
    Boxes.clear();
    Answers = {mrNo};
    // With no photo left, No stops the check, whereas with some photos left it goes on.
    EXPECT_EQ(Load(file, TProjectLoadMode::Check, contents), TProjectLoadCode::plcStop);
    EXPECT_EQ(Buttons.last(), mbYes | mbNo);
    Answers = {mrYes};
    bool opened = false;
    TBuildLoadHooks asking;
    asking.Questions = &MessageBoxHost();
    // Yes hands the project to the callback, which is to open it. The function still returns
    // false, so the caller does not treat the project as valid to add.
    EXPECT_FALSE(
        CheckSlideshowIsValid(file, asking, [&](const QString &project) { opened = project == file; }));
    EXPECT_TRUE(opened);
}

TEST_F(ProjectBuildCheckTest, GoingOnWithoutAnyFrameEndsInTheEmptyProjectError)
{
    // One photo, and that one deleted, so no frame is left.
    const QString file = ProjectWithout("Dunes", 1, {0});
    TVtlProjectContents contents;
    Answers = {mrNo};
    // No gives a stop here too, and the single box shows that no second message follows the
    // answer.
    EXPECT_EQ(Load(file, TProjectLoadMode::Check, contents), TProjectLoadCode::plcStop);
    EXPECT_EQ(Boxes.size(), 1);
}

// The 4:3 geometry of a widescreen template is used only for a 4:3 menu of a template that has one.
TEST_F(ProjectBuildCheckTest, AlternateLayoutOnlyForA43MenuOfATemplateWithAlternateGeometry)
{
    const QString folder = path("menus") + u'/';
    QDir().mkpath(folder);
    // Works on copies, because the test edits the Panorama page further down and the shipped data
    // must stay as it is.
    QFile::copy(QStringLiteral(VTL_SHIPPED_DATA "/DVDMenus/Panorama.kvg"), folder + "Panorama.kvg");
    QFile::copy(QStringLiteral(VTL_SHIPPED_DATA "/DVDMenus/Classic.kvg"), folder + "Classic.kvg");
    const TMultishowMenuStyles styles(folder);
    EXPECT_TRUE(styles.GetAlternateLayout(folder + "Panorama.kvg", TTVFormat::PAL));
    EXPECT_TRUE(styles.GetAlternateLayout(folder + "Panorama.kvg", TTVFormat::NTSC));
    // The menu itself is wide here, so the normal geometry fits and the alternate one is not used.
    EXPECT_FALSE(styles.GetAlternateLayout(folder + "Panorama.kvg", TTVFormat::PALWide));
    // The format is the same 4:3 one as for Panorama, so the difference comes from the template.
    EXPECT_FALSE(styles.GetAlternateLayout(folder + "Classic.kvg", TTVFormat::PAL));
    // An alignment of "none" in the menus list turns it off.
    {
        // The block ends the life of both ini objects before the styles are asked again.
        TMemIniFile page(folder + "Panorama.kvg");
        // With its own key removed, the page no longer decides the matter and the entry in the
        // menus list can take effect.
        page.DeleteKey("Page_Style", "AlternateLayout");
        // The deletion is only in memory until UpdateFile writes it to the page.
        page.UpdateFile();
        TMemIniFile list(folder + "ExtraMenus.kdt");
        list.WriteInteger("Alignment", "Panorama", 3);
        list.UpdateFile();
    }
    // The styles object was made before these edits, so the changed answer also shows that it
    // picks up files changed after its creation.
    EXPECT_FALSE(styles.GetAlternateLayout(folder + "Panorama.kvg", TTVFormat::PAL));
}

} // namespace
} // namespace vtl::test
