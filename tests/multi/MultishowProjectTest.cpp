// The multi-slideshow project as the wizard edits it: adding (and refusing a duplicate in another
// letter case), moving, removing with its prepared video, the totals, the project file's name; and the
// menu styles of the DVD menus folder.
#include "AnsweringHost.h"
#include "MultiFixtures.h"

#include "multi/MultishowMenuChoice.h"
#include "multi/MultishowProject.h"
#include "platform/Dialogs.h"

#include <QFile>
#include <QFileInfo>

namespace vtl::test {
namespace {

// Puts a multi-slideshow project through the edits a user can make and compares the list, the
// totals and the messages afterwards. SetUp gives the fixture's project its places and installs a
// message handler that notes the text of each box in Boxes and answers OK; TearDown hands the
// earlier handler back. Failures are therefore checked twice, by the return value and by the text
// that was shown. The last two tests use no project: they point a TMultishowMenuStyles at a folder
// and ask it for styles, page files, pictures and limits.
class MultishowProjectTest : public MultiTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, so the project takes its places only after the base has done
        // its preparation.
        MultiTest::SetUp();
        project.Places = places;
        // The handler answers at once, so no box waits for a user. It captures this fixture and
        // must not stay installed longer than the fixture lives.
        previous = SetMessageHandler([this](const TMessageRequest &request) {
            Boxes << request.Text;
            return mrOk;
        });
    }
    void TearDown() override
    {
        // Must happen in every test's teardown: a handler left behind would write into the Boxes
        // of a destroyed fixture.
        SetMessageHandler(previous);
        MultiTest::TearDown();
    }

    TMessageHandler previous;

    // The wizard's project: its messages go to the message boxes.
    TMultishowProject project{{{}, {}, &MessageBoxHost()}};
    // Texts in the order the boxes appeared, so last() is the newest one.
    QStringList Boxes;
};

TEST_F(MultishowProjectTest, ASlideshowIsAddedOnceWhateverItsLetterCase)
{
    const QString trip = Project("Trip", 1, "Our trip");
    EXPECT_TRUE(project.AddSlideshow(trip, false));
    // The same path in capitals counts as the same slideshow. It is refused with a message, and
    // the list keeps the spelling that was added first.
    EXPECT_FALSE(project.AddSlideshow(trip.toUpper(), false));
    EXPECT_EQ(project.Slideshows, QStringList{trip});
    EXPECT_EQ(Boxes,
              QStringList{"The project could not be added.  It already exists in your slideshow list."});
    EXPECT_EQ(project.GetSlideshow(0).Title, "Our trip");
    // The refusal is about the file's type: the message speaks of an unsupported project type, not
    // of a missing file.
    EXPECT_FALSE(project.AddSlideshow(path("notes.txt"), false));
    EXPECT_TRUE(Boxes.last().contains("not specified a supported project type"));
    // One successful addition marks the project as modified, and the two refusals after it do not
    // undo that.
    EXPECT_TRUE(project.Modified);
}

TEST_F(MultishowProjectTest, TotalsMarkTheDiscFullFrom4484MB)
{
    // The limit itself already counts as full: 4484 is full, 4483 is not.
    EXPECT_TRUE(TMultishowProject::IsDiscFull(4484));
    EXPECT_FALSE(TMultishowProject::IsDiscFull(4483));
    // The last two arguments are the length in seconds and the size in MB. 4000 + 483 gives 4483,
    // one below the full mark, and 60 + 90 gives 150 seconds.
    project.AddSlideshow(Project("A", 1, "A", 60, 4000), false);
    project.AddSlideshow(Project("B", 1, "B", 90, 483), false);
    EXPECT_EQ(project.TotalSizeMB(), 4483);
    EXPECT_EQ(project.TotalSeconds(), 150);
}

// Move Up and Move Down: one slideshow wraps around at the ends; several move as a list box's
// selection does, a block at an end staying while the others close up to it.
TEST_F(MultishowProjectTest, MovingTakesTheSelectedSlideshowsOnePlace)
{
    // Each case starts from ABCD and holds the selected rows, the direction, the expected order
    // and the rows selected afterwards. For {0, 3} up, A is already at the top and stays while D
    // passes C, which gives ABDC with rows 0 and 2 selected. For {0} up, A is alone and wraps to
    // the end, which gives BCDA with row 3 selected.
    const struct
    {
        QList<int> rows;
        bool up;
        QString order;
        QList<int> after;
    } cases[] = {
        {{1}, true, "BACD", {0}},        {{0}, true, "BCDA", {3}},
        {{3}, false, "DABC", {0}},       {{0, 2}, true, "ACBD", {0, 1}},
        {{1, 3}, false, "ACBD", {2, 3}}, {{1, 2}, true, "BCAD", {0, 1}},
        {{0, 1}, true, "ABCD", {0, 1}},  {{2, 3}, false, "ABCD", {2, 3}},
        {{0, 3}, true, "ABDC", {0, 2}},  {{0, 1, 3}, true, "ABDC", {0, 1, 2}},
        {{0, 2}, false, "BADC", {1, 3}},
    };
    QStringList files;
    for (const char *name : {"A", "B", "C", "D"})
        files << Project(name);
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.up ? "up" : "down").arg(c.order).toStdString());
        // A new project for each case, because a move changes the order and the expected results
        // all assume ABCD at the start.
        TMultishowProject moving{{{}, {}, &MessageBoxHost()}};
        moving.Places = places;
        for (const QString &file : files)
            ASSERT_TRUE(moving.AddSlideshow(file, false));
        EXPECT_EQ(moving.MoveSlideshows(c.rows, c.up), c.after);
        // The base names are single letters, so joined in list order they can be compared with the
        // expected string.
        QString order;
        for (const QString &file : moving.Slideshows)
            order += QFileInfo(file).completeBaseName();
        EXPECT_EQ(order.toStdString(), c.order.toStdString());
    }
}

TEST_F(MultishowProjectTest, MovingWrapsASingleSlideshowAndRemovingDeletesItsPreparedVideo)
{
    const QString a = Project("A"), b = Project("B"), c = Project("C");
    for (const QString &file : {a, b, c})
        ASSERT_TRUE(project.AddSlideshow(file, false));
    // A single slideshow at the top goes to the bottom: a, b, c becomes b, c, a, and the returned
    // selection is row 2.
    EXPECT_EQ(project.MoveSlideshows({0}, true), QList<int>{2});
    EXPECT_EQ(project.Slideshows, (QStringList{b, c, a}));
    // Two selected rows move as a block: b and c both pass a, which restores a, b, c. The steps
    // below rely on b being at index 1 again.
    EXPECT_EQ(project.MoveSlideshows({0, 1}, false), (QList<int>{1, 2}));
    EXPECT_EQ(project.Slideshows, (QStringList{a, b, c}));

    // This is a copy, so the video set on it reaches the project only through SetSlideshow below.
    TZvtSlideshow record = project.GetSlideshow(1);
    const QString video = GetDefaultDVDVideoFilename(record, project.Settings.TVFormat(), places);
    // The file has to exist, or its absence after the removal would prove nothing.
    writeAll(video, "mpeg");
    SetDVDVideo(record, project.Settings.TVFormat(), video, 1, "00:00:00.00", places);
    project.SetSlideshow(1, record);
    // Removing takes the slideshow off the list and deletes the video made from it, but leaves the
    // slideshow's own project file on disk.
    project.RemoveSlideshows({1});
    EXPECT_EQ(project.Slideshows, (QStringList{a, c}));
    EXPECT_FALSE(QFileInfo::exists(video));
    EXPECT_TRUE(QFileInfo::exists(b));
}

TEST_F(MultishowProjectTest, TheProjectFileIsNamedAfterTheProjectAndReopensInOrder)
{
    project.Settings.MultishowName = "Trip";
    const QString file = project.MakeZvtFileName(tempDir.path());
    EXPECT_EQ(file, path("Trip.zvt"));
    const QString a = Project("A", 1, "Alps"), b = Project("B", 1, "Beach");
    // Added with b before a, so an order sorted by name on reopening would be noticed.
    project.AddSlideshow(b, false);
    project.AddSlideshow(a, false);
    ASSERT_TRUE(project.SaveZvtFile(file));
    EXPECT_FALSE(project.Modified);
    // Trip.zvt exists now, so the same project name leads to the next free file name.
    EXPECT_EQ(project.MakeZvtFileName(tempDir.path()), path("Trip (2).zvt"));

    // A second, empty project: its order and titles can only come from the saved file.
    TMultishowProject again{{{}, {}, &MessageBoxHost()}};
    again.Places = places;
    ASSERT_TRUE(again.LoadZvtFile(file));
    EXPECT_EQ(again.Slideshows, (QStringList{b, a}));
    EXPECT_EQ(again.GetSlideshow(0).Title, "Beach");
    EXPECT_EQ(again.GetSlideshow(1).Title, "Alps");
    // A failed load returns false and reports through the message box instead of throwing to the
    // caller.
    EXPECT_FALSE(again.LoadZvtFile(path("missing.zvt")));
    EXPECT_TRUE(Boxes.last().startsWith("An error was encountered loading your multiple slideshow project:"));
}

TEST_F(MultishowProjectTest, AMissingMenusFolderIsReportedAndListsNoTemplate)
{
    // The folder is deliberately not created.
    const QString folder = path("nomenus/");
    TAnsweringHost host;
    const TMultishowMenuStyles styles(folder);
    // Without a folder the two built-in styles are still offered, and the problem is reported once
    // through the host.
    EXPECT_EQ(styles.Styles(&host), (QStringList{BrowseForImageStyle, CustomStyle}));
    EXPECT_EQ(host.Texts, QStringList{"Unable to change to the folder, " + folder + "."});
}

TEST_F(MultishowProjectTest, MenuStylesComeFromTheTemplatesAndTheExtraList)
{
    const QString folder = path("menus/");
    QDir().mkpath(folder);
    // Ocean has a page of its own with a limit of 4 slideshows, while Custom.kvg below states no
    // limit.
    writeAll(folder + "Ocean.kvg", "[PageInfo]\r\nMaxSlideshows=4\r\n");
    writeAll(folder + "Custom.kvg", "[PageInfo]\r\n");
    writeAll(folder + "Beach.jpg", "jpg");
    // Beach has a picture but no page, so the list lends it Ocean.kvg. Autumn is known only from
    // this list, with a slideshow count in its name.
    writeAll(folder + "ExtraMenus.kdt", "[Files]\r\nBeach=Ocean.kvg\r\nAutumn (12 Slideshows)=Ocean.kvg\r\n"
                                        "[Alignment]\r\nBeach=2\r\nOcean=0\r\n");
    const TMultishowMenuStyles styles(folder);
    // The named styles come first in alphabetical order and the two built-in ones close the list.
    // Custom.kvg is not offered as a template.
    EXPECT_EQ(styles.Styles(),
              (QStringList{"Autumn (12 Slideshows)", "Beach", "Ocean", BrowseForImageStyle, CustomStyle}));
    EXPECT_EQ(styles.GetMenuKind("Ocean"), TMenuKind::TemplatePage);
    EXPECT_EQ(styles.GetMenuKind("Beach"), TMenuKind::TemplatePicture);
    EXPECT_EQ(styles.GetMenuKind(BrowseForImageStyle), TMenuKind::OwnPicture);
    EXPECT_EQ(styles.GetMenuKind(CustomStyle), TMenuKind::CustomPage);
    // A style with only a picture keeps its own page name; its menu is laid out on the listed page.
    EXPECT_EQ(styles.GetMenuPageFile("Beach", ""), folder + "Beach.kvg");
    EXPECT_EQ(styles.GetMenuTemplateFile("Beach", ""), folder + "Ocean.kvg");
    EXPECT_EQ(styles.GetMenuTemplateFile("Ocean", ""), folder + "Ocean.kvg");
    EXPECT_EQ(TMultishowMenuStyles::GetPreviewFile(styles.GetMenuPageFile("Beach", "")),
              folder + "Beach_Preview.jpg");
    // Its crop is read under its own name.
    EXPECT_EQ(styles.GetAlignment(styles.GetMenuPageFile("Beach", "")), 2);
    // A picture of the user's own is laid out on the Custom.kvg page of the menus folder.
    EXPECT_EQ(styles.GetMenuPageFile(BrowseForImageStyle, ""), folder + "Custom.kvg");
    EXPECT_EQ(styles.GetMenuPageFile(CustomStyle, "/my/menu.kvg"), "/my/menu.kvg");
    // The bracketed count is dropped from the picture's name. No Autumn.jpg was written, so the
    // name is worked out without looking for the file.
    EXPECT_EQ(styles.GetMenuBackgroundSource("Autumn (12 Slideshows)", ""), folder + "Autumn.jpg");
    EXPECT_EQ(styles.GetMenuBackgroundSource(BrowseForImageStyle, "/p/me.jpg"), "/p/me.jpg");
    // The custom style has no separate background, so a picture passed in is ignored.
    EXPECT_EQ(styles.GetMenuBackgroundSource(CustomStyle, "/p/me.jpg"), "");
    EXPECT_EQ(TMultishowMenuStyles::GetMaxSlideshows(folder + "Ocean.kvg"), 4);
    // A page without MaxSlideshows gets the default of 6.
    EXPECT_EQ(TMultishowMenuStyles::GetMaxSlideshows(folder + "Custom.kvg"), 6);
    EXPECT_EQ(TMultishowMenuStyles::GetPreviewFile(folder + "Ocean.kvg"), folder + "Ocean_Preview.jpg");
}

} // namespace
} // namespace vtl::test
