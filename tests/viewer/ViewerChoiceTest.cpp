/*
 * Checks the decisions the viewer takes around a show: which file to play, what follows its end
 * and what the screen saver picks. The choice tests build small folder trees in a temporary folder
 * and compare the path and kind that come back. The looping tests cover both halves of one chain:
 * a finish action becomes a looping number, and EndOfShowAction turns such a number into the next
 * step. The menu test passes one state object through successive calls, which move its selected
 * slideshow in place.
 */
#include "viewer/ViewerChoice.h"

#include "TestSupport.h"
#include "model/Globals.h"
#include "platform/IniFiles.h"
#include "platform/Registry.h"

#include <QDir>
#include <QFile>

namespace vtl {
namespace {

class ViewerChoiceTest : public test::TempDirTest
{
protected:
    // Creates the parent folders first, since writing a file does not make them. The content is a
    // single "x", so the tests that use it can only go by names and places.
    QString touch(const QString &name)
    {
        const QString file = path(name);
        QDir().mkpath(QFileInfo(file).absolutePath());
        test::writeAll(file, "x");
        return file;
    }
};

TEST_F(ViewerChoiceTest, WhatToPlayOverFolderLayouts)
{
    struct TCase
    {
        const char *Name;
        QStringList Files;
        QString Expected; // relative to the folder; "" for nothing
        TPlayKind Kind;
    };
    // The rows fix the order of the search: a menu, then a project in VTL_FILES, then a project in
    // the folder itself, then a video. The extension outranks the name: b.vantelo is taken before
    // a.vtl.
    const TCase cases[] = {
        {"empty folder", {}, "", TPlayKind::Nothing},
        {"project beside", {"show.vtl"}, "show.vtl", TPlayKind::Project},
        {"vantelo before vtl", {"a.vtl", "b.vantelo"}, "b.vantelo", TPlayKind::Project},
        {"menu beats project in VTL_FILES",
         {"VTL_FILES/p.vantelo", "Slideshows.VanteloMenu"},
         "Slideshows.VanteloMenu",
         TPlayKind::Menu},
        {"VTL_FILES before the folder",
         {"VTL_FILES/in.vantelo", "out.vantelo"},
         "VTL_FILES/in.vantelo",
         TPlayKind::Project},
        {"video only", {"clip.mp4"}, "clip.mp4", TPlayKind::Video},
        {"project beats video", {"clip.MPG", "VTL_FILES/s.vtl"}, "VTL_FILES/s.vtl", TPlayKind::Project},
        {"MPEG before MPG", {"b.mpg", "a.mpeg"}, "a.mpeg", TPlayKind::Video},
        {"upper-case extension", {"SHOW.VTL"}, "SHOW.VTL", TPlayKind::Project},
    };
    int n = 0;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // A new folder for each row keeps the files of earlier rows out of the search.
        const QString folder = path(QStringLiteral("case%1").arg(++n));
        QDir().mkpath(folder);
        for (const QString &f : c.Files)
            touch(QStringLiteral("case%1/").arg(n) + f);
        const TPlayChoice beside = ChooseWhatToPlay({}, {}, false, folder);
        EXPECT_EQ(beside.Kind, c.Kind);
        EXPECT_EQ(beside.File, QString(c.Expected).isEmpty() ? QString() : folder + u'/' + c.Expected);
        // A folder named on the command line is searched the same way.
        EXPECT_EQ(ChooseWhatToPlay({folder}, {}, false, path(QStringLiteral("elsewhere"))).File, beside.File);
    }
}

TEST_F(ViewerChoiceTest, NamedFileGoesFirstAndScreenSaverPickNext)
{
    touch(QStringLiteral("menu.VanteloMenu"));
    const QString project = touch(QStringLiteral("other/given.vtl"));
    // The folder passed last holds a menu that a plain search would find, so these two results
    // show the named file beating the pick, and the pick beating the folder.
    EXPECT_EQ(ChooseWhatToPlay({project}, QStringLiteral("/x/pick.vtl"), true, tempDir.path()).File, project);
    EXPECT_EQ(ChooseWhatToPlay({}, QStringLiteral("/x/pick.vtl"), true, tempDir.path()).File,
              QStringLiteral("/x/pick.vtl"));
    // A named file of a foreign type ends the choice as Unknown; the menu in the folder does not
    // take its place.
    const TPlayChoice unknown =
        ChooseWhatToPlay({touch(QStringLiteral("notes.txt"))}, {}, false, tempDir.path());
    EXPECT_EQ(unknown.Kind, TPlayKind::Unknown);
}

TEST(ViewerFinishActionTest, BothLayouts)
{
    struct TCase
    {
        const char *Name;
        QString Section, Key, Value;
        TFinishAction Expected;
    };
    // The two layouts swap section and key: [Slideshow_2] FinishAction=1 and [FinishAction]
    // Slideshow_2=1 mean the same. Slideshow 2 is the one asked for throughout, so an entry for
    // Slideshow_1 counts as missing.
    const TCase cases[] = {
        {"writer's layout next", "Slideshow_2", "FinishAction", "1", TFinishAction::NextSlideshow},
        {"writer's layout own looping", "Slideshow_2", "FinishAction", "2", TFinishAction::OwnLooping},
        {"older layout next", "FinishAction", "Slideshow_2", "1", TFinishAction::NextSlideshow},
        {"older layout own looping", "FinishAction", "Slideshow_2", "2", TFinishAction::OwnLooping},
        {"zero shows the menu", "Slideshow_2", "FinishAction", "0", TFinishAction::ShowMenu},
        {"other value shows the menu", "FinishAction", "Slideshow_2", "7", TFinishAction::ShowMenu},
        {"missing shows the menu", "Other", "X", "1", TFinishAction::ShowMenu},
        {"other slideshow's entry", "Slideshow_1", "FinishAction", "1", TFinishAction::ShowMenu},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TMemIniFile menu;
        menu.WriteString(c.Section, c.Key, c.Value);
        EXPECT_EQ(ReadFinishAction(menu, 2), c.Expected);
    }
}

TEST(ViewerFinishActionTest, LoopingItGives)
{
    // The second argument is the slideshow's own looping. It matters just for OwnLooping, where 0
    // is raised to 2, so that a show that would stop is replayed instead; 4 and 3 lead
    // EndOfShowAction to the next slideshow and to the menu.
    EXPECT_EQ(LoopingAfterFinishAction(TFinishAction::NextSlideshow, 1), 4);
    EXPECT_EQ(LoopingAfterFinishAction(TFinishAction::OwnLooping, 1), 1);
    EXPECT_EQ(LoopingAfterFinishAction(TFinishAction::OwnLooping, 2), 2);
    EXPECT_EQ(LoopingAfterFinishAction(TFinishAction::OwnLooping, 0), 2);
    EXPECT_EQ(LoopingAfterFinishAction(TFinishAction::ShowMenu, 2), 3);
}

TEST(ViewerEndOfShowTest, LoopingTable)
{
    EXPECT_EQ(EndOfShowAction(0), TEndOfShow::Stop);
    EXPECT_EQ(EndOfShowAction(1), TEndOfShow::Ask);
    EXPECT_EQ(EndOfShowAction(2), TEndOfShow::Replay);
    EXPECT_EQ(EndOfShowAction(3), TEndOfShow::ShowMenu);
    EXPECT_EQ(EndOfShowAction(4), TEndOfShow::NextSlideshow);
    // A number outside the table is treated like 1 and asks.
    EXPECT_EQ(EndOfShowAction(9), TEndOfShow::Ask);
    // The first argument is the answer to the question, the second whether there is a menu to go
    // back to.
    EXPECT_EQ(AfterReplayQuestion(true, true), TEndOfShow::Replay);
    EXPECT_EQ(AfterReplayQuestion(false, true), TEndOfShow::ShowMenu);
    EXPECT_EQ(AfterReplayQuestion(false, false), TEndOfShow::Stop);
    // The toggle knows two results, 0 and 2. From 1 it gives 0 and then 2, so toggling twice does
    // not restore the 1.
    EXPECT_EQ(ToggledLooping(1), 0);
    EXPECT_EQ(ToggledLooping(2), 0);
    EXPECT_EQ(ToggledLooping(3), 2);
    EXPECT_EQ(ToggledLooping(0), 2);
}

TEST_F(ViewerChoiceTest, MenuSlideshowsPlayAllAndWrap)
{
    const QString menu = touch(QStringLiteral("disc/VTL_FILES/Slideshows.VanteloMenu"));
    touch(QStringLiteral("disc/VTL_FILES/Slideshow_1/one.vantelo"));
    touch(QStringLiteral("disc/VTL_FILES/Slideshow_2/two.vantelo"));
    // A slideshow folder may hold a video in place of a project.
    const QString video = touch(QStringLiteral("disc/VTL_FILES/Slideshow_3/three.mp4"));
    touch(QStringLiteral("disc/VTL_FILES/music.wav"));
    const QString mp3 = touch(QStringLiteral("disc/VTL_FILES/tune.mp3"));
    TVtlViewerMultishowSettings state;
    state.MenuFile = menu;
    // The type decides, not the name: music.wav would come first by name.
    EXPECT_EQ(MenuMusicFile(state), mp3);
    state.SelectedSlideshow = 3;
    EXPECT_EQ(SlideshowProjectFile(state), video);
    state.SelectedSlideshow = -1;
    EXPECT_TRUE(SlideshowProjectFile(state).isEmpty());

    // Play all: 1, 2, 3, then the menu.
    state.SelectedSlideshow = 1;
    state.PlayAll = true;
    EXPECT_TRUE(AdvanceToNextSlideshow(state));
    EXPECT_EQ(state.SelectedSlideshow, 2);
    EXPECT_TRUE(AdvanceToNextSlideshow(state));
    EXPECT_EQ(state.SelectedSlideshow, 3);
    // The selection is 3, the last folder, so play-all ends here and the caller is told to show
    // the menu.
    EXPECT_FALSE(AdvanceToNextSlideshow(state));
    // Without play-all the last wraps to the first.
    state.PlayAll = false;
    state.SelectedSlideshow = 3;
    EXPECT_TRUE(AdvanceToNextSlideshow(state));
    EXPECT_EQ(state.SelectedSlideshow, 1);
}

TEST_F(ViewerChoiceTest, ScreenSaverListFallsBackToRecentProjectsAndDropsInvalid)
{
    // Set before the first registry access, so that the test works on a store of its own.
    TRegistry::SetStoreFileName(path(QStringLiteral("registry.ini")));
    const QString existing = touch(QStringLiteral("a.vtl"));
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(VtlRegistryKey + QStringLiteral("\\MRUList"), true));
        // Of the three entries just MRU2 may survive: this file does not exist, and MRU3 exists
        // but is no project.
        reg.WriteString(QStringLiteral("MRU1"), path(QStringLiteral("gone.vtl")));
        reg.WriteString(QStringLiteral("MRU2"), existing);
        reg.WriteString(QStringLiteral("MRU3"), touch(QStringLiteral("notes.txt")));
    }
    TScreenSaverSettings loaded = LoadScreenSaverSettings();
    EXPECT_EQ(loaded.Projects, QStringList{existing});
    EXPECT_TRUE(loaded.PlayMusic);

    // Saved twice over with music off, the list file wins over the recent projects.
    const QString second = touch(QStringLiteral("b.vantelo"));
    // The same project twice shows that the saved list keeps duplicates and their count.
    loaded.Projects = {second, second};
    loaded.PlayMusic = false;
    SaveScreenSaverSettings(loaded);
    const TScreenSaverSettings again = LoadScreenSaverSettings();
    EXPECT_EQ(again.Projects, (QStringList{second, second}));
    EXPECT_FALSE(again.PlayMusic);
    // The picker gets the number of projects and returns an index; count - 1 is the highest valid
    // one, here 1.
    EXPECT_EQ(PickRandomScreenSaverProject(again, [](int count) { return count - 1; }), second);
    // With no projects index 0 would already be out of range, so the result has to be empty.
    EXPECT_TRUE(PickRandomScreenSaverProject(TScreenSaverSettings(), [](int) { return 0; }).isEmpty());
    // The store name is static and outlives this test, so it must not go on naming a file in this
    // test's folder.
    TRegistry::SetStoreFileName(QString());
}

} // namespace
} // namespace vtl
