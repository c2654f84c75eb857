/*
 * Checks the project model: default settings, stored number codes, work folder paths, file kinds,
 * TV formats and the motion effect record. The fixture creates a temporary base folder and
 * installs fake services for it, which the model functions consult for the base folder, the
 * transitions, the image extensions and the source picture of a page. A guard holds the services
 * that were installed before and restores them after each test, so the tests do not affect one
 * another. Many tests are tables, where one row gives an input and the results expected from
 * several functions.
 */
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "model/ProjectTypes.h"

namespace vtl {
namespace {

// It lives for the whole run, so the DefaultTransitions lambda can return it without capturing
// anything.
const QString FakeTransitions = QString(249, u'1');

// Installs fake answers of the layers above the model for one test.
class ModelServicesGuard
{
public:
    // SetModelServices returns the services it replaces, and the guard keeps them for its
    // destructor. Nested guards therefore have to end in reverse order, or an older set would be
    // put back over a newer one.
    explicit ModelServicesGuard(const TVtlModelServices &services)
        : FPrevious(SetModelServices(services))
    {}
    ~ModelServicesGuard() { SetModelServices(FPrevious); }

private:
    TVtlModelServices FPrevious;
};

class ProjectTypesTest : public test::TempDirTest
{
protected:
    void SetUp() override
    {
        // The base class is set up first because path() is used just below.
        test::TempDirTest::SetUp();
        TVtlModelServices services;
        const QString base = path(QStringLiteral("Projects"));
        QDir().mkpath(base);
        // The folder is returned with a trailing slash, while Base() has none. The paths expected
        // below contain a single slash at the join, so the model has to cope with the slash
        // already being there.
        services.DefaultSlideshowFolder = [base] { return base + u'/'; };
        services.DefaultTransitions = [] { return FakeTransitions; };
        // The patterns are in upper case and the list ends with a semicolon. Files such as
        // "IMG.jpg" must still match, and the empty last part must not make "noext" an image.
        services.ImageFileExtensions = [] { return QStringLiteral("*.JPG;*.JPEG;*.PNG;*.TIF;"); };
        // Only a page with "photo" in its name has a source picture here, which is what separates
        // a photo page from a title page in the file kind test.
        services.GetPageSourceFile = [](const QString &page, bool) {
            return page.contains(QStringLiteral("photo")) ? QStringLiteral("/pics/source.jpg") : QString();
        };
        guard = std::make_unique<ModelServicesGuard>(services);
    }
    // Destroying the guard puts the previous services back.
    void TearDown() override { guard.reset(); }

    QString Base() const { return path(QStringLiteral("Projects")); }

    std::unique_ptr<ModelServicesGuard> guard;
};

TEST_F(ProjectTypesTest, NewProjectDefaults)
{
    TVtlProject project;
    // Values are set beforehand so that the checks show them being overwritten, not merely a fresh
    // project having the right contents.
    project.Title = QStringLiteral("old");
    project.WorkFolder = QStringLiteral("/old");
    project.FrameCaptions.CaptionFontSize = 44; // no default: left as it was
    project.Logo.LogoEnabled = true;
    SetDefaultProjectSettings(project);

    // An empty folder means that the project has none of its own, and GetProjectWorkFolder then
    // derives one from the project file or the title.
    EXPECT_EQ(project.WorkFolder, QString());
    EXPECT_EQ(project.Title, QStringLiteral("My Slideshow"));
    EXPECT_EQ(project.DefaultDelay, 5);
    EXPECT_EQ(project.MotionEffects, QString());
    // This default comes from the installed service and is not a constant of the model.
    EXPECT_EQ(project.Transitions, FakeTransitions);
    EXPECT_EQ(project.TransitionDuration, 1);
    EXPECT_EQ(project.Background, TVtlBackground());
    EXPECT_EQ(project.MusicPlayback, TMusicPlaybackMode::Loop);
    EXPECT_FALSE(project.LoopSlideshow);
    EXPECT_TRUE(project.UseVideoSoundTrack);
    EXPECT_EQ(project.AutoCropPercent, 0);
    EXPECT_EQ(project.SlideshowFadeInOut, 3);
    EXPECT_EQ(project.FadeInOutDuration, 1);
    EXPECT_EQ(project.FrameCaptions.CaptionType, 0);
    EXPECT_EQ(project.FrameCaptions.CaptionMargin, 3);
    EXPECT_EQ(project.FrameCaptions.CaptionFontSize, 18);
    EXPECT_FALSE(project.Logo.IsLogoEnabled());
    EXPECT_EQ(project.BackgroundMusicLength, 0);
    EXPECT_TRUE(project.AllowAlternativeTransitions);
    // The quotation marks belong to the value, so the text is four characters long.
    EXPECT_EQ(project.WordTransitionText, QStringLiteral("\":)\""));
    EXPECT_EQ(project.WordTransitionFont, QStringLiteral("Tahoma"));
    EXPECT_EQ(project.WordTransitionStyle, TFontStyles(fsBold));
    EXPECT_EQ(project.SlideshowLength, 0);
    EXPECT_EQ(project.SlideshowSizeAsDVD, 0);
}

TEST_F(ProjectTypesTest, CaptionAndLogoHelpers)
{
    TFrameCaptions captions;
    captions.CaptionMargin = 3;
    captions.CaptionFontStyle = fsItalic | fsUnderline;
    // A margin of 3 gives an offset of 5, so the offset must not be taken for the margin itself.
    EXPECT_EQ(captions.GetCaptionOffset(), 5);
    EXPECT_FALSE(captions.CaptionIsBold());
    EXPECT_TRUE(captions.CaptionIsItalic());
    EXPECT_TRUE(captions.CaptionIsUnderline());

    TLogoDisplay logo;
    logo.LogoEnabled = true;
    // The flag alone is not enough: a logo counts as enabled only once it has a file name too.
    EXPECT_FALSE(logo.IsLogoEnabled());
    logo.LogoFilename = QStringLiteral("/logo.png");
    EXPECT_TRUE(logo.IsLogoEnabled());
}

// The stored numbers of the caption type, the show fade and a frame's motion effect read as what
// they name; a number that names nothing reads as the default, and the field keeps it, so that the
// file is written back as it came.
TEST_F(ProjectTypesTest, StoredCodesReadAsTheirNamesAndUnknownOnesAsTheDefault)
{
    // One code is put through three readers with different ranges. Captions know 1 to 4 and fades
    // 1 to 3. For effects, -2 is none, 0 to 45 are named and 46 is custom, while 47 and 8999 name
    // nothing and fall back to the project default. From 9000 on, the code is the reveal base plus
    // a transition, so 9258 means transition 258.
    const struct
    {
        int Code;
        TCaptionType Caption;
        TShowFade Fade;
        TMotionEffectId Effect;
    } cases[] = {
        {-3, TCaptionType::None, TShowFade::None, TMotionEffectId::ProjectDefault},
        {-2, TCaptionType::None, TShowFade::None, TMotionEffectId::None},
        {-1, TCaptionType::None, TShowFade::None, TMotionEffectId::ProjectDefault},
        {0, TCaptionType::None, TShowFade::None, NamedMotionEffect(0)},
        {1, TCaptionType::FileName, TShowFade::In, NamedMotionEffect(1)},
        {2, TCaptionType::FileDate, TShowFade::Out, NamedMotionEffect(2)},
        {3, TCaptionType::Template, TShowFade::Both, NamedMotionEffect(3)},
        {4, TCaptionType::Own, TShowFade::None, NamedMotionEffect(4)},
        {5, TCaptionType::None, TShowFade::None, NamedMotionEffect(5)},
        {45, TCaptionType::None, TShowFade::None, NamedMotionEffect(45)},
        {46, TCaptionType::None, TShowFade::None, TMotionEffectId::Custom},
        {47, TCaptionType::None, TShowFade::None, TMotionEffectId::ProjectDefault},
        {8999, TCaptionType::None, TShowFade::None, TMotionEffectId::ProjectDefault},
        {9000, TCaptionType::None, TShowFade::None, TMotionEffectId::RevealBase},
        {9258, TCaptionType::None, TShowFade::None, RevealMotionEffect(258)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Code);
        TFrameCaptions captions;
        captions.CaptionType = c.Code;
        EXPECT_EQ(captions.GetCaptionType(), c.Caption);
        EXPECT_EQ(captions.CaptionType, c.Code);

        TVtlProject project;
        // The cast keeps only the low eight bits, so 9000 becomes 40 and 9258 becomes 42, and
        // neither is a fade. A new row whose low byte is 1 to 3, such as 9217, would have to
        // expect that fade.
        project.SlideshowFadeInOut = static_cast<std::uint8_t>(c.Code); // -3 to -1 as 253 to 255
        EXPECT_EQ(project.GetSlideshowFade(), c.Fade);

        TFrameMotionEffect effect;
        effect.EffectID = c.Code;
        EXPECT_EQ(effect.GetEffectID(), c.Effect);
        EXPECT_EQ(effect.EffectID, c.Code);

        // The frame table reads its stored number the same way.
        TVtlFrameRecords records;
        // A new record table is made for each row, so no number is carried over from the row
        // before.
        records.SetMotionEffectID(QStringLiteral("/a.jpg"), c.Code);
        EXPECT_EQ(records.GetEffectID(QStringLiteral("/a.jpg")), c.Effect);
        EXPECT_EQ(records.GetMotionEffectID(QStringLiteral("/a.jpg")), c.Code);
    }
    // A fade beyond the four reads as none.
    TVtlProject project;
    project.SlideshowFadeInOut = 7;
    EXPECT_EQ(project.GetSlideshowFade(), TShowFade::None);

    // Setting a name stores its number.
    TFrameCaptions captions;
    captions.SetCaptionType(TCaptionType::Template);
    EXPECT_EQ(captions.CaptionType, 3);
    project.SetSlideshowFade(TShowFade::Out);
    EXPECT_EQ(project.SlideshowFadeInOut, 2);
    TFrameMotionEffect effect;
    effect.SetEffectID(RevealMotionEffect(12));
    // The reveal base of 9000 plus transition 12 is stored as 9012, and RevealEffectTransition
    // takes the base off again.
    EXPECT_EQ(effect.EffectID, 9012);
    EXPECT_EQ(RevealEffectTransition(effect.GetEffectID()), 12);
}

TEST_F(ProjectTypesTest, SetProjectWorkFolderReplacesBaseAndDropsMissingFolders)
{
    // Only "Trip" is created, so "Nowhere" below stands for a folder that is missing on disk.
    QDir().mkpath(Base() + QStringLiteral("/Trip"));
    TVtlProject project;
    // The placeholder is replaced by the folder from the service. That folder ends with a slash
    // and the rest begins with one, yet the result holds just one.
    SetProjectWorkFolder(project, QStringLiteral("%base%/Trip"));
    EXPECT_EQ(project.WorkFolder, Base() + QStringLiteral("/Trip"));
    // The project still holds "Trip" at this point, so the empty result shows that a missing
    // folder clears the field and does not leave the old value in place.
    SetProjectWorkFolder(project, QStringLiteral("%BASE%/Nowhere"));
    EXPECT_EQ(project.WorkFolder, QString());
    SetProjectWorkFolder(project, QString());
    EXPECT_EQ(project.WorkFolder, QString());
}

TEST_F(ProjectTypesTest, WorkFolderDerivation)
{
    struct Case
    {
        QString projectFile;
        QString title;
        QString expected;
    };
    // The project file decides when there is one, and the title is used only without it. Only the
    // last extension is removed, so "Trip.2024.vtl" gives "Trip.2024". With neither file nor title
    // the default title names the folder.
    const Case cases[] = {
        {QStringLiteral("/shows/Trip.vtl"), QStringLiteral("ignored"), QStringLiteral("/shows/Trip/")},
        {QStringLiteral("/shows/Trip.2024.vtl"), QString(), QStringLiteral("/shows/Trip.2024/")},
        {QString(), QStringLiteral("Summer"), Base() + QStringLiteral("/Summer/")},
        {QString(), QString(), Base() + QStringLiteral("/My Slideshow/")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GetDefaultWorkFolder(c.projectFile, false, c.title), c.expected)
            << c.projectFile.toStdString();

    // With create the folder is made; a folder that cannot be made gives an empty result.
    const QString project = path(QStringLiteral("Shows/Walk.vtl"));
    // "Shows" does not exist yet either, so creating the folder includes its missing parent.
    EXPECT_EQ(GetDefaultWorkFolder(project, true, QString()), path(QStringLiteral("Shows/Walk/")));
    EXPECT_TRUE(QDir(path(QStringLiteral("Shows/Walk"))).exists());
    // A plain file stands where the parent folder would have to be, so the folder cannot be
    // created and the caller is told by an empty path.
    test::writeAll(path(QStringLiteral("blocker")), "x");
    EXPECT_EQ(GetDefaultWorkFolder(path(QStringLiteral("blocker/Trip.vtl")), true, QString()), QString());
}

// The title names a folder inside the base folder, whatever it holds.
TEST_F(ProjectTypesTest, TitleBecomesOneFolderInsideTheBase)
{
    struct Case
    {
        QString title;
        QString folder;
    };
    // Slashes are removed without a replacement, so "a/b" becomes "ab", while a line break inside
    // the title becomes a space. Dots and blanks at both ends go as well, which leaves "etc" of
    // "../../etc". When nothing remains, as for ".." or a lone control character, the default
    // title is used.
    const Case cases[] = {
        {QStringLiteral("../../etc"), QStringLiteral("etc")},
        {QStringLiteral(".."), QStringLiteral("My Slideshow")},
        {QStringLiteral("."), QStringLiteral("My Slideshow")},
        {QStringLiteral("a/b"), QStringLiteral("ab")},
        {QStringLiteral("/abs/path"), QStringLiteral("abspath")},
        {QStringLiteral("Trip\n2024\t"), QStringLiteral("Trip 2024")},
        {QStringLiteral(" .hidden. "), QStringLiteral("hidden")},
        {QStringLiteral("Summer: \"best\" <days>?"), QStringLiteral("Summer best days")},
        {QStringLiteral("Été à Zürich"), QStringLiteral("Été à Zürich")},
        {QString(QChar(7)), QStringLiteral("My Slideshow")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TitleToFolderName(c.title), c.folder) << c.title.toStdString();
        const QString folder = GetDefaultWorkFolder(QString(), false, c.title);
        EXPECT_EQ(folder, Base() + u'/' + c.folder + u'/') << c.title.toStdString();
        // Being inside the base is checked separately from the exact name, since this is the rule
        // that has to hold whatever the title contains.
        EXPECT_TRUE(IsInWorkFolder(folder, Base())) << c.title.toStdString();
    }
    // A long title is cut to what a folder name can hold.
    const QString longName = TitleToFolderName(QString(300, QChar(0x00E9)));
    EXPECT_LE(longName.toUtf8().size(), 255);
    // The limit counts UTF-8 bytes and not characters. This letter takes two bytes, so 127 of them
    // make 254, and one more would make 256 and pass 255. The cut must also fall between letters,
    // never within one.
    EXPECT_EQ(longName, QString(127, QChar(0x00E9)));
    // Creating the folder of a hostile title makes nothing outside the base.
    EXPECT_EQ(GetDefaultWorkFolder(QString(), true, QStringLiteral("../Escaped")),
              Base() + QStringLiteral("/Escaped/"));
    // Had the ".." been followed, the folder would have appeared here, next to "Projects".
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("Escaped"))));
}

TEST_F(ProjectTypesTest, ProjectAndStoredWorkFolder)
{
    TVtlProject project;
    project.Title = QStringLiteral("Hike");
    // The project file takes precedence over the title "Hike", which is used only in the next
    // check, where no file is given.
    EXPECT_EQ(GetProjectWorkFolder(project, QStringLiteral("/shows/Trip.vtl"), false),
              QStringLiteral("/shows/Trip/"));
    EXPECT_EQ(GetProjectWorkFolder(project, QString(), false), Base() + QStringLiteral("/Hike/"));
    EXPECT_EQ(GetStoredWorkFolder(project, QStringLiteral("/shows/Trip.vtl")),
              QStringLiteral("/shows/Trip/"));
    // Unlike GetProjectWorkFolder, this does not fall back to the title: with no folder of its own
    // and no project file the result is empty.
    EXPECT_EQ(GetStoredWorkFolder(project, QString()), QString());

    project.WorkFolder = path(QStringLiteral("Own"));
    // The project's own folder wins over the one derived from the file. It is created on request
    // and returned with a trailing slash.
    EXPECT_EQ(GetProjectWorkFolder(project, QStringLiteral("/shows/Trip.vtl"), true),
              path(QStringLiteral("Own/")));
    EXPECT_TRUE(QDir(path(QStringLiteral("Own"))).exists());
    // The own folder comes back here just as it is kept in the project, without the slash that
    // GetProjectWorkFolder adds.
    EXPECT_EQ(GetStoredWorkFolder(project, QStringLiteral("/shows/Trip.vtl")), path(QStringLiteral("Own")));
    EXPECT_EQ(GetProjectOutputFormat(project), TOutputFormat::Screen);
}

TEST_F(ProjectTypesTest, IsInWorkFolderComparesWholeFolderNames)
{
    struct Case
    {
        const char *file;
        const char *folder;
        bool inside;
    };
    // Both paths are brought to a plain form before they are compared, so
    // "/shows/Trip/../Other/a.jpg" counts as "/shows/Other/a.jpg" and lies outside. The root
    // already ends in a slash and must not get a second one. An empty file or folder is never a
    // match.
    const Case cases[] = {
        {"/shows/Trip/a.jpg", "/shows/Trip", true},
        {"/shows/Trip/a.jpg", "/shows/Trip/", true},
        {"/shows/Trip/sub/a.jpg", "/shows/Trip/", true},
        {"/shows/Trip2/a.jpg", "/shows/Trip", false}, // a bare text prefix is not a folder
        {"/shows/Trip.jpg", "/shows/Trip", false},
        {"/shows/trip/a.jpg", "/shows/Trip", false}, // names compare exactly
        {"/shows/Trip/../Other/a.jpg", "/shows/Trip", false},
        {"/shows/./Trip//a.jpg", "/shows/Trip", true},
        {"/shows/Trip", "/shows/Trip", false}, // the folder itself is not inside
        {"/a.jpg", "/", true},
        {"", "/shows/Trip", false},
        {"/shows/Trip/a.jpg", "", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsInWorkFolder(QString::fromUtf8(c.file), QString::fromUtf8(c.folder)), c.inside)
            << c.file << " in " << c.folder;
}

TEST_F(ProjectTypesTest, FileKindsByExtension)
{
    struct Case
    {
        const char *file;
        bool project, titlePage, video, image, audio;
        TFrameKind frameType;
    };
    using enum TFrameKind;
    // Extensions match in either case. Image is also the frame type for whatever is neither a page
    // nor a video, so sounds, project files and unknown names get it too, although IsImageFile
    // refuses them. "Silence~" in any case counts as audio only with a positive number after it: 5
    // and 12 pass, while 0, "x" and nothing do not.
    const Case cases[] = {
        {"show.vtl", true, false, false, false, false, Image},
        {"show.VANTELO", true, false, false, false, false, Image},
        {"x.KVG", false, true, false, false, false, TitlePage},
        {"photo page.kvg", false, true, false, false, false, TitlePage}, // checkSource off
        {"clip.MP4", false, false, true, false, false, Video},
        {"clip.3gp", false, false, true, false, false, Video},
        {"clip.m2ts", false, false, true, false, false, Video},
        {"IMG.jpg", false, false, false, true, false, Image},
        {"scan.Tif", false, false, false, true, false, Image},
        {"song.wma", false, false, false, false, true, Image},
        {"song.AIFC", false, false, false, false, true, Image},
        {"Silence~5", false, false, false, false, true, Image},
        {"Silence~x", false, false, false, false, false, Image},
        {"silence~5", false, false, false, false, true, Image},
        {"SILENCE~12", false, false, false, false, true, Image},
        {"Silence~0", false, false, false, false, false, Image},
        {"Silence~", false, false, false, false, false, Image},
        {"notes.txt", false, false, false, false, false, Image},
        {"noext", false, false, false, false, false, Image},
    };
    for (const Case &c : cases) {
        const QString file = QString::fromUtf8(c.file);
        EXPECT_EQ(IsVtlProjectFile(file), c.project) << c.file;
        EXPECT_EQ(IsTitlePageFile(file), c.titlePage) << c.file;
        EXPECT_EQ(HasTitlePageExt(file), c.titlePage) << c.file;
        EXPECT_EQ(IsSupportedVideoFile(file), c.video) << c.file;
        EXPECT_EQ(IsImageFile(file), c.image) << c.file;
        EXPECT_EQ(IsAudioFile(file), c.audio) << c.file;
        // With false the page's source is not looked up, so "photo page.kvg" is still a title page
        // here.
        EXPECT_EQ(GetFrameFileType(file, false), c.frameType) << c.file;
    }
    // With true the fake service is asked: it finds a picture for this name and makes it a photo
    // page, while "title.kvg" gets an empty answer and stays a title page.
    EXPECT_EQ(GetFrameFileType(QStringLiteral("photo page.kvg"), true), PhotoPage);
    EXPECT_EQ(GetFrameFileType(QStringLiteral("title.kvg"), true), TitlePage);
}

TEST_F(ProjectTypesTest, TVFormats)
{
    // The suffix begins with a space, so it can be appended directly to a name.
    EXPECT_EQ(GetTVFormatSuffix(TTVFormat::NTSC), QStringLiteral(" NTSC"));
    EXPECT_EQ(GetTVFormatSuffix(TTVFormat::PALWide), QStringLiteral(" PAL Wide"));
    EXPECT_EQ(GetTVFormatName(TTVFormat::PAL), QStringLiteral("Standard (PAL)"));
    EXPECT_EQ(GetTVFormatName(TTVFormat::NTSCWide), QStringLiteral("Widescreen (NTSC)"));
    EXPECT_EQ(GetTVStandardName(0), QStringLiteral("NTSC"));
    EXPECT_EQ(GetTVStandardName(2), QString());
    // The codes 0 to 3 equal one for PAL plus two for widescreen, so 3 is PAL widescreen. 4 and -1
    // lie outside that range and take the fallback.
    const struct
    {
        int code;
        TTVFormat format;
        bool pal, wide;
    } cases[] = {
        {0, TTVFormat::NTSC, false, false},    {1, TTVFormat::PAL, true, false},
        {2, TTVFormat::NTSCWide, false, true}, {3, TTVFormat::PALWide, true, true},
        {4, TTVFormat::PAL, true, false},      {-1, TTVFormat::PAL, true, false},
    };
    for (const auto &c : cases) {
        // The fallback is PAL and not NTSC, so an unknown code cannot be mistaken for one that was
        // read as 0.
        const TTVFormat format = TVFormatFromCode(c.code, TTVFormat::PAL);
        EXPECT_EQ(format, c.format) << c.code;
        EXPECT_EQ(IsPALFormat(format), c.pal) << c.code;
        EXPECT_EQ(IsWidescreenFormat(format), c.wide) << c.code;
        // Building the format again from its two properties must give the same value, which ties
        // the three functions together.
        EXPECT_EQ(TVFormatOf(c.pal, c.wide), format) << c.code;
    }
    // Zero is shown as less than one megabyte and not as "0".
    EXPECT_EQ(MegabytesToText(0), QStringLiteral("<1"));
}

TEST_F(ProjectTypesTest, CurrentMotionEffectClearKeepsRevealParts)
{
    TCurrentMotionEffectRecord effect;
    effect.Kind = 48;
    effect.StartRect = Rect(1, 2, 3, 4);
    effect.CustomEndRect = Rect(1, 2, 3, 4);
    effect.PercentStationary = 0.5f;
    effect.RevealTransition = 7;
    effect.RevealImageFile = QStringLiteral("/a_Initial.jpg");
    effect.RectsGiven = true;
    ClearCurrentMotionEffect(effect);
    // The expected record starts from default values and gets back only the two reveal fields.
    // Comparing whole records therefore checks the cleared fields and the kept ones at once.
    TCurrentMotionEffectRecord expected;
    expected.RevealTransition = 7;
    expected.RevealImageFile = QStringLiteral("/a_Initial.jpg");
    EXPECT_EQ(effect, expected);
}

} // namespace
} // namespace vtl
