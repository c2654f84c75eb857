// The worked-out parts of a multi-slideshow disc: the post commands of its titles, the menu's TV
// format, the fitted menu background with its reuse and deletion rules, and the PC menu file's finish
// actions in both layouts.
#include "MultiFixtures.h"

#include "multi/MultishowDiscLayout.h"
#include "multi/MultishowMenuFile.h"
#include "output/OutputFormats.h"
#include "utility/Routine.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace vtl::test {
namespace {

using MultishowDiscLayoutTest = MultiTest;

// Three titles, one for each finish action, go through CreateMultishowTitles with and without Play
// All. Register g4 holds 1 while Play All runs, so a post command tests g4 first and falls through
// to the title's own finish action otherwise.
TEST_F(MultishowDiscLayoutTest, FinishActionsAndPlayAllBecomeThePostCommandsOfTheTitles)
{
    std::vector<TMultishowTitle> titles;
    const TZvtFinishAction actions[] = {TZvtFinishAction::zfaNextSlideshow, TZvtFinishAction::zfaReplay,
                                        TZvtFinishAction::zfaReturnToMenu};
    for (int i = 0; i < 3; ++i) {
        const QString video = path(QStringLiteral("videos/v%1.mpeg").arg(i));
        // The videos need only exist, not be playable: CreateMultishowTitles raises an error for a
        // missing one, as the end of this test shows.
        writeAll(video, "mpeg");
        titles.push_back({video, "00:00:00.00", actions[i]});
    }
    const QString withPlayAll = CreateMultishowTitles(titles, true);
    QStringList posts;
    // The dot does not match a line break, so the greedy group stays within one line and each
    // title's post block gives its own match. The blank before the closing tag is left out of the
    // capture.
    const QRegularExpression post(QStringLiteral("<post>(.*) </post>"));
    for (auto it = post.globalMatch(withPlayAll); it.hasNext();)
        posts << it.next().captured(1);
    // The second title shows the two paths apart: it replays itself when chosen alone, but moves
    // to title 3 under Play All. The third has no title after it and returns to the menu either
    // way.
    EXPECT_EQ(posts,
              (QStringList{"if (g4==1) jump title 2; jump title 2;",
                           "if (g4==1) jump title 3; jump chapter 1;", "if (g4==1) call menu; call menu;"}));

    posts.clear();
    for (auto it = post.globalMatch(CreateMultishowTitles(titles, false)); it.hasNext();)
        posts << it.next().captured(1);
    EXPECT_EQ(posts, (QStringList{"jump title 2;", "jump chapter 1;", "call menu;"}));

    // The last slideshow moving on starts the disc again, also under Play All.
    const TMultishowPostActions last = GetMultishowPostActions(2, 3, TZvtFinishAction::zfaNextSlideshow);
    // The index passed in counts from 0 and PlayTitle from 1: index 2 of 3 is the last title, so
    // the next one wraps round to title 1.
    EXPECT_EQ(last.Normal, TDVDTitleEnd::PlayTitle(1));
    EXPECT_EQ(last.PlayAll, TDVDTitleEnd::PlayTitle(1));

    QFile::remove(titles[1].Video);
    try {
        (void)CreateMultishowTitles(titles, true);
        FAIL() << "no error";
    } catch (const EError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Cannot find ") + titles[1].Video);
    }
}

// Play All counts as an entry beside the slideshows: 11 with it make 12 and stay wide, 12 with it
// make 13 and turn 4:3. The TV standard is kept, and a menu that is 4:3 already never changes.
TEST_F(MultishowDiscLayoutTest, AWideMenuTurnsFourByThreeAboveTwelveEntries)
{
    const struct
    {
        TTVFormat tvFormat;
        int slideshows;
        bool playAll;
        TTVFormat menu;
    } cases[] = {
        {TTVFormat::PALWide, 12, false, TTVFormat::PALWide},
        {TTVFormat::PALWide, 11, true, TTVFormat::PALWide},
        {TTVFormat::PALWide, 12, true, TTVFormat::PAL},
        {TTVFormat::PALWide, 13, false, TTVFormat::PAL},
        {TTVFormat::NTSCWide, 13, false, TTVFormat::NTSC},
        {TTVFormat::PAL, 30, true, TTVFormat::PAL},
        {TTVFormat::NTSC, 13, true, TTVFormat::NTSC},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << TVFormatCode(c.tvFormat) << " " << c.slideshows << " " << c.playAll);
        EXPECT_EQ(GetMenuTVFormat(c.tvFormat, c.slideshows, c.playAll), c.menu);
    }
    EXPECT_EQ(GetTVFormatFrameSize(TTVFormat::PAL), QSize(720, 576));
    EXPECT_EQ(GetTVFormatFrameSize(TTVFormat::NTSC), QSize(720, 480));
}

TEST_F(MultishowDiscLayoutTest, TheFittedBackgroundIsReusedAndOnlyTheProgramsOwnIsDeleted)
{
    // At twice as wide as high, the picture would be 1152 wide when scaled to a height of 576.
    // That leaves 432 columns to cut, so the crop position matters.
    const QString source = MakeJpeg(tempDir.path(), 1, {1000, 500}, QColor(200, 40, 40));
    const QString out = places.OutputFolder;
    QString last;
    // The last argument goes both ways: it brings in the previous texture's path, empty here, and
    // takes back the new one. Crop 1 puts the C in the file name.
    const QString centred = MakeMenuTexture(out, source, {720, 576}, 1, true, last);
    EXPECT_EQ(QFileInfo(centred).fileName(), QFileInfo(source).completeBaseName() + "_720_576_C_Texture.jpg");
    EXPECT_EQ(last, centred);
    QImage picture(centred);
    EXPECT_EQ(picture.size(), QSize(720, 576));
    const QDateTime made = QFileInfo(centred).lastModified();

    // Unchanged: the same file, not made again.
    EXPECT_EQ(MakeMenuTexture(out, source, {720, 576}, 1, true, last), centred);
    // Here the previous texture and the wanted one are the same file, so this also shows that the
    // call does not delete what it returns.
    EXPECT_EQ(QFileInfo(centred).lastModified(), made);

    // Another crop: a new file, and the previous one goes.
    const QString left = MakeMenuTexture(out, source, {720, 576}, 0, true, last);
    EXPECT_TRUE(QFileInfo::exists(left));
    EXPECT_FALSE(QFileInfo::exists(centred));

    // The page editor's own ("_Custom") is never the last one and stays.
    QString keep = last;
    // With false the call leaves the passed path alone, so it still names the left crop, and the
    // file name gets "_Custom".
    const QString custom = MakeMenuTexture(out, source, {720, 576}, 2, false, keep);
    EXPECT_TRUE(custom.endsWith("_Custom_720_576_R_Texture.jpg"));
    EXPECT_EQ(keep, left);

    // A last texture named by the settings is outside input: only ours inside the output folder goes.
    const QString user = path("user_720_576_C_Texture.jpg");
    writeAll(user, "user");
    const QString notTexture = path("out/photo.jpg");
    writeAll(notTexture, "photo");
    // Each file breaks one condition: the first has a texture's name but lies outside the output
    // folder, the second lies inside under another name. The new size and the differing crops give
    // each round a texture not made before.
    for (const QString &foreign : {user, notTexture}) {
        last = foreign;
        (void)MakeMenuTexture(out, source, {720, 480}, foreign == user ? 1 : 0, true, last);
        EXPECT_TRUE(QFileInfo::exists(foreign)) << foreign.toStdString();
    }
    // The path starts with the output folder's text but leads out of it, so comparing prefixes
    // alone would wrongly allow the deletion.
    EXPECT_FALSE(MayDeleteMenuTexture(path("out/../user_720_576_C_Texture.jpg"), out));
    EXPECT_TRUE(MayDeleteMenuTexture(left, out));
}

TEST_F(MultishowDiscLayoutTest, TheMenuFileKeepsEachSlideshowsFinishActionInEitherLayout)
{
    const QString menu = path(MultishowMenuFileName);
    writeAll(menu, "[PageInfo]\r\nTitle=Holidays\r\n");
    WriteMenuFinishAction(menu, 1, TZvtFinishAction::zfaNextSlideshow);
    WriteMenuFinishAction(menu, 2, TZvtFinishAction::zfaReplay);
    // The written layout has a section per slideshow, numbered from 1, with the action as a
    // number: replay is 2.
    EXPECT_TRUE(readAll(menu).contains("[Slideshow_2]\r\nFinishAction=2"));
    EXPECT_EQ(ReadMenuFinishAction(menu, 1), TZvtFinishAction::zfaNextSlideshow);
    EXPECT_EQ(ReadMenuFinishAction(menu, 2), TZvtFinishAction::zfaReplay);
    // Slideshow 3 was never written, and a missing entry reads as a return to the menu.
    EXPECT_EQ(ReadMenuFinishAction(menu, 3), TZvtFinishAction::zfaReturnToMenu);

    const QString older = path("older.VanteloMenu");
    // The other layout keeps all actions in one section with a key per slideshow, and reading
    // falls back to it when the slideshow has no section of its own.
    writeAll(older, "[FinishAction]\r\nSlideshow_1=2\r\n");
    EXPECT_EQ(ReadMenuFinishAction(older, 1), TZvtFinishAction::zfaReplay);
}

} // namespace
} // namespace vtl::test
