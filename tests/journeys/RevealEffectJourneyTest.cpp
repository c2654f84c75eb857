// The reveal effect of a title frame as a user sets it: "Use Reveal Effect" and "Settings..." in the page
// editor, a transition chosen by keys in the reveal dialog's list, OK; the saved show holds that
// transition, and the dialog opened again on the frame offers it as chosen.
#include "JourneySupport.h"
#include "JourneyWizard.h"

#include "model/Globals.h"
#include "output/OutputFormats.h"
#include "platform/IniFiles.h"
#include "render/MotionEffectGlobals.h"

#include <QFile>
#include <QImage>

#include <algorithm>
#include <iterator>

namespace vtl::journey {
namespace {

class RevealEffectJourney : public WizardJourney
{
protected:
    void SetUp() override
    {
        WizardJourney::SetUp();
        WriteSetting(QStringLiteral("DisableBurnerSupport"), QStringLiteral("True"));
        WriteUsageTipsOff();
    }

    // The reveal motion effects (9000 and above) the saved show holds for its frames.
    QList<int> StoredReveals(const QString &project)
    {
        QList<int> reveals;
        TMemIniFile ini(project);
        QStringList keys;
        ini.ReadSection(QStringLiteral("MotionEffects"), keys);
        for (const QString &key : keys) {
            const int id = ini.ReadString(QStringLiteral("MotionEffects"), key, QString())
                               .section(QLatin1Char('|'), 0, 0)
                               .toInt();
            if (id >= 9000)
                reveals << id;
        }
        return reveals;
    }

    // In the page editor: "Settings..." clicked, after "Use Reveal Effect" when it is off (a new title
    // frame may start with the reveal on or off); the reveal dialog's id.
    QString OpenRevealSettings(const QString &page)
    {
        EXPECT_TRUE(ClickInWindow(page, EditorRevealSettings));
        QString reveal = WaitForWindow(QStringLiteral("^Reveal Effect$"), 3000);
        if (reveal.isEmpty()) {
            EXPECT_TRUE(ClickInWindow(page, EditorUseReveal));
            (void)WaitForStillScreen(WindowGeometry(page), 300, 10000);
            EXPECT_TRUE(ClickInWindow(page, EditorRevealSettings));
            reveal = WaitForWindow(QStringLiteral("^Reveal Effect$"), 20000);
        }
        return reveal;
    }

    // The closed transition box of the reveal dialog on the screen, its arrow left out.
    QRect BoxArea(const QString &reveal)
    {
        const QPoint at = WindowPoint(reveal, RevealTransitionBox);
        return {at.x() - 100, at.y() - 8, 180, 16};
    }

    // OK in the reveal dialog, answering the question about nothing to reveal with Yes; whether the
    // dialog closed.
    bool AcceptReveal(const QString &reveal)
    {
        EXPECT_TRUE(ClickInWindow(reveal, RevealOk));
        return WaitUntil(
            [&] {
                for (const QString &box : FindWindows(QStringLiteral("^DVD Vantelo$")))
                    (void)Key(QStringLiteral("y"), box);
                return FindWindows(QStringLiteral("^Reveal Effect$")).isEmpty();
            },
            20000, 300);
    }

    // The page editor's "Use Reveal Effect" and "Settings...", from its window's bottom left corner; OK
    // from its bottom right.
    static constexpr QPoint EditorUseReveal{24, -43};
    static constexpr QPoint EditorRevealSettings{180, -43};
    static constexpr QPoint EditorOk{-138, -43};
    // The reveal dialog's transition box, from its window's bottom left corner, and its OK from the
    // bottom right.
    static constexpr QPoint RevealTransitionBox{242, -76};
    static constexpr QPoint RevealOk{-217, -46};
    // Its "Preview" label, from the bottom left corner.
    static constexpr QPoint RevealPreviewLabel{317, -129};
};

// Typing "0" (Cross Fade's item) in the list changes nothing: Cross Fade is not offered, as a reveal
// cannot keep it. Two steps down from the default transition are stored with the saved show, and the
// dialog opened again on the frame keeps them through OK.
TEST_F(RevealEffectJourney, AChosenRevealTransitionIsKeptAsShown)
{
    std::vector<int> offered;
    for (const TEffectListItem &item : TransitionListItems(QString(), true, true))
        if (!item.Header)
            offered.push_back(item.Text.toInt());
    ASSERT_EQ(std::count(offered.begin(), offered.end(), 0), 0) << "Cross Fade is offered";
    const auto from = std::find(offered.begin(), offered.end(), DefaultRevealTransition);
    ASSERT_LT(std::distance(offered.begin(), from) + 2, std::distance(offered.begin(), offered.end()));
    const int chosen = *(from + 2);

    TJourneyProcess *vantelo = nullptr;
    QString file;
    QString window;
    QString page;
    QImage editor;
    ASSERT_NO_FATAL_FAILURE(OpenTitlePageEditor(vantelo, file, window, page, editor));
    KeepGrab(editor, QStringLiteral("page-editor"));
    QString reveal = OpenRevealSettings(page);
    ASSERT_FALSE(reveal.isEmpty()) << "no reveal dialog: "
                                   << KeepGrab(GrabScreen(), QStringLiteral("no-reveal")).toStdString();
    const QImage opened = WaitForStillScreen(WindowGeometry(reveal), 300, 20000);
    KeepGrab(opened, QStringLiteral("reveal-opened"));
    // The list opened: Cross Fade's number finds no item; two steps down from the default, Return.
    ASSERT_TRUE(ClickInWindow(reveal, RevealTransitionBox));
    const QImage list = WaitForGrab(
        [&](const QImage &grab) { return ChangedShare(opened, grab, WindowGeometry(reveal)) > 0.05; }, 20000);
    ASSERT_FALSE(list.isNull()) << "the transition list did not open: "
                                << KeepGrab(GrabScreen(), QStringLiteral("no-list")).toStdString();
    KeepGrab(list, QStringLiteral("list-open"));
    ASSERT_TRUE(Key(QStringLiteral("0")));
    ASSERT_TRUE(Key(QStringLiteral("Down")));
    ASSERT_TRUE(Key(QStringLiteral("Down")));
    KeepGrab(GrabScreen(), QStringLiteral("list-moved"));
    ASSERT_TRUE(Key(QStringLiteral("Return")));
    const QImage chosenShown = WaitForStillScreen(WindowGeometry(reveal), 300, 20000);
    KeepGrab(chosenShown, QStringLiteral("reveal-chosen"));
    // The closed box: its picture and name.
    const QRect chosenBox = BoxArea(reveal);
    ASSERT_TRUE(AcceptReveal(reveal))
        << KeepGrab(GrabScreen(), QStringLiteral("reveal-stayed")).toStdString();
    ASSERT_TRUE(ClickInWindow(page, EditorOk));
    ASSERT_TRUE(
        WaitUntil([&] { return FindWindows(QStringLiteral("^Create Title Frame$")).isEmpty(); }, 20000))
        << KeepGrab(GrabScreen(), QStringLiteral("editor-stayed")).toStdString();
    ASSERT_TRUE(Key(QStringLiteral("ctrl+s"), window));
    ASSERT_TRUE(WaitUntil([&] { return StoredReveals(file) == QList<int>{9000 + chosen}; }, 20000))
        << "stored "
        << QStringList([&] {
               QStringList t;
               for (const int id : StoredReveals(file))
                   t << QString::number(id);
               return t;
           }())
               .join(',')
               .toStdString()
        << ", chosen " << chosen << "\n"
        <<
        [&] {
            QFile saved(file);
            return saved.open(QIODevice::ReadOnly) ? saved.readAll().toStdString() : std::string("(unread)");
        }();

    // The frame's text again (Alt+T): the reveal is on; its dialog opens on the transition kept, and OK
    // keeps it.
    ASSERT_TRUE(Key(QStringLiteral("alt+t"), window));
    page = WaitForWindow(QStringLiteral("Title Frame"), ProgramWindowMs);
    ASSERT_FALSE(page.isEmpty()) << "the page editor did not open again\n" << ProgramOutputs();
    (void)WaitForStillScreen(WindowGeometry(page), 1000, 20000);
    reveal = OpenRevealSettings(page);
    ASSERT_FALSE(reveal.isEmpty()) << KeepGrab(GrabScreen(), QStringLiteral("no-reveal-again")).toStdString();
    const QImage reopened = WaitForStillScreen(WindowGeometry(reveal), 300, 20000);
    KeepGrab(reopened, QStringLiteral("reveal-reopened"));
    const QImage before = chosenShown.copy(chosenBox);
    EXPECT_LT(ChangedShare(before, reopened.copy(BoxArea(reveal)), before.rect()), 0.01)
        << "the box shows another transition than the one chosen";
    ASSERT_TRUE(AcceptReveal(reveal));
    ASSERT_TRUE(ClickInWindow(page, EditorOk));
    ASSERT_TRUE(WaitUntil([&] { return FindWindows(QStringLiteral("Title Frame")).isEmpty(); }, 20000));
    ASSERT_TRUE(Key(QStringLiteral("ctrl+s"), window));
    ASSERT_TRUE(WaitUntil(
        [&] {
            return QFile(file).exists() && StoredReveals(file) == QList<int>{9000 + chosen} &&
                   FindWindows(QStringLiteral("^DVD Vantelo - Trip\\*")).isEmpty();
        },
        20000));
}

// The format menu of "Preview" (a right click): Widescreen DVD makes the three pictures lower, and the
// dialog loses just that height and stands centred on the screen; DVD again gives back its first height.
TEST_F(RevealEffectJourney, TheRevealDialogFitsItsPicturesAfterAFormatChange)
{
    TJourneyProcess *vantelo = nullptr;
    QString file;
    QString window;
    QString page;
    QImage editor;
    ASSERT_NO_FATAL_FAILURE(OpenTitlePageEditor(vantelo, file, window, page, editor));
    const QString reveal = OpenRevealSettings(page);
    ASSERT_FALSE(reveal.isEmpty()) << KeepGrab(GrabScreen(), QStringLiteral("no-reveal")).toStdString();
    const QImage first = WaitForStillScreen(WindowGeometry(reveal), 300, 20000);
    KeepGrab(first, QStringLiteral("reveal-dvd"));
    const QRect dvd = WindowGeometry(reveal);
    const auto choose = [&](TOutputFormat format, const QString &name) {
        const QRect before = WindowGeometry(reveal);
        ASSERT_TRUE(ClickInWindow(reveal, RevealPreviewLabel, 3));
        ASSERT_TRUE(WaitForStillScreen(QRect(QPoint(0, 0), ScreenSize), 300, 20000).width() > 0);
        // "None", then the formats in their order.
        const int steps = 2 + int(std::find(std::begin(OutputFormats), std::end(OutputFormats), format) -
                                  std::begin(OutputFormats));
        for (int i = 0; i < steps; ++i)
            ASSERT_TRUE(Key(QStringLiteral("Down")));
        ASSERT_TRUE(Key(QStringLiteral("Return")));
        ASSERT_TRUE(WaitUntil([&] { return WindowGeometry(reveal) != before; }, 20000))
            << "the dialog kept its place and size: "
            << KeepGrab(GrabScreen(), QStringLiteral("unchanged-") + name).toStdString();
        KeepGrab(WaitForStillScreen(WindowGeometry(reveal), 300, 20000), QStringLiteral("reveal-") + name);
    };
    // About centred on the screen: the geometry xdotool gives leaves the title bar out and reaches some
    // pixels below the frame, so only near the middle; the exact rule is the kept middle below.
    const auto centred = [&] {
        const QRect shown = WindowGeometry(reveal);
        return std::abs(shown.center().y() - ScreenSize.height() / 2) <= 40;
    };
    ASSERT_NO_FATAL_FAILURE(choose(TOutputFormat::WidescreenDVD, QStringLiteral("wide")));
    const QRect wide = WindowGeometry(reveal);
    // Two rows of pictures of 192 pixels' width, each from 4:3 to 16:9.
    EXPECT_EQ(dvd.height() - wide.height(), 2 * (144 - 108)) << dvd.height() << " to " << wide.height();
    EXPECT_EQ(wide.width(), dvd.width());
    EXPECT_TRUE(centred()) << wide.top() << ".." << wide.bottom();
    ASSERT_NO_FATAL_FAILURE(choose(TOutputFormat::DVD, QStringLiteral("dvd-again")));
    const QRect again = WindowGeometry(reveal);
    EXPECT_EQ(again.height(), dvd.height());
    EXPECT_TRUE(centred()) << again.top() << ".." << again.bottom();
    // Grown by the same both ways: its middle stayed where it was.
    EXPECT_NEAR(again.top(), wide.top() - (again.height() - wide.height()) / 2, 1)
        << wide.top() << " to " << again.top();
}

} // namespace
} // namespace vtl::journey
