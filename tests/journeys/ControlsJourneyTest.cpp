// Controls worked through the X server as a user works them: the page editor's style list opened,
// closed and opened again by its drop-down button, and a spin box of Options that takes no Enter.
#include "JourneySupport.h"
#include "JourneyWizard.h"

#include <QFile>
#include <QImage>
#include <QRect>

namespace vtl::journey {
namespace {

class ControlsJourney : public WizardJourney
{
protected:
    void SetUp() override
    {
        WizardJourney::SetUp();
        WriteSetting(QStringLiteral("DisableBurnerSupport"), QStringLiteral("True"));
    }
};

// The page editor's style box's drop-down button, from its window's top right corner.
const QPoint EditorStyleButton(-23, 4);

// The style list's drop-down button clicked three times with the mouse: the list opens, closes and
// opens again, one click each (the click right after the one that closed it is not lost).
TEST_F(ControlsJourney, TheStyleButtonOpensClosesAndOpensTheListClickByClick)
{
    TJourneyProcess *vantelo = nullptr;
    QString file;
    QString window;
    QString page;
    QImage closed;
    ASSERT_NO_FATAL_FAILURE(OpenTitlePageEditor(vantelo, file, window, page, closed));
    KeepGrab(closed, QStringLiteral("list-closed"));

    // The list drops below the style box, over the page's black.
    const QPoint button = WindowPoint(page, EditorStyleButton);
    ASSERT_FALSE(button.isNull());
    const QRect below(button.x() - 120, button.y() + 30, 110, 200);
    const auto isOpen = [&](const QImage &grab) { return ChangedShare(closed, grab, below) > 0.3; };
    const auto isClosed = [&](const QImage &grab) { return ChangedShare(closed, grab, below) < 0.02; };
    const struct
    {
        const char *Name;
        std::function<bool(const QImage &)> Shows;
    } clicks[] = {{"opened", isOpen}, {"closed-again", isClosed}, {"reopened", isOpen}};
    for (const auto &click : clicks) {
        SCOPED_TRACE(click.Name);
        ASSERT_TRUE(Click(button));
        const QImage shown = WaitForGrab(click.Shows, 15000);
        ASSERT_FALSE(shown.isNull())
            << "the list is not " << click.Name << " after the click: "
            << KeepGrab(GrabScreen(), QString::fromLatin1(click.Name) + QStringLiteral("-not")).toStdString();
        // The screen settles before the next click, as it does before a user's.
        const QImage still = WaitForStillScreen(QRect(QPoint(0, 0), ScreenSize), 500, 20000);
        ASSERT_FALSE(still.isNull());
        ASSERT_TRUE(click.Shows(still)) << "the list did not stay " << click.Name;
        KeepGrab(still, QString::fromLatin1(click.Name));
    }
    ASSERT_TRUE(Key(QStringLiteral("Escape")));
}

// Options' "megapixels" box, from the window's top left corner.
const QPoint OptionsMegapixels(339, 163);

// Enter is no key a spin box takes: "30" and Enter typed into Options' "megapixels" leave Options open,
// and Escape then closes it with nothing stored.
TEST_F(ControlsJourney, EnterInASpinBoxLeavesOptionsOpenAndEscapeStoresNothing)
{
    TJourneyProcess *vantelo = nullptr;
    QString file;
    QString window;
    QImage opened;
    ASSERT_NO_FATAL_FAILURE(StartOnASavedShow(vantelo, file, window, opened));
    // File > Options..., the third item from the menu's end.
    ASSERT_TRUE(Key(QStringLiteral("alt+f"), window));
    ASSERT_FALSE(WaitForStillScreen(WindowGeometry(window), 500, 10000).isNull());
    for (const char *key : {"Up", "Up", "Up", "Return"})
        ASSERT_TRUE(Key(QString::fromLatin1(key)));
    const QString options = WaitForWindow(QStringLiteral("^Options$"), 20000);
    ASSERT_FALSE(options.isEmpty()) << "Options did not open: "
                                    << KeepGrab(GrabScreen(), QStringLiteral("no-options")).toStdString();
    ASSERT_FALSE(WaitForStillScreen(WindowGeometry(options), 500, 20000).isNull());

    ASSERT_TRUE(ClickInWindow(options, OptionsMegapixels));
    ASSERT_TRUE(Key(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(TypeText(QStringLiteral("30")));
    ASSERT_TRUE(Key(QStringLiteral("Return")));
    const QImage after = WaitForStillScreen(QRect(QPoint(0, 0), ScreenSize), 1000, 20000);
    ASSERT_FALSE(after.isNull());
    KeepGrab(after, QStringLiteral("after-enter"));
    EXPECT_FALSE(FindWindows(QStringLiteral("^Options$")).isEmpty()) << "Enter closed Options";

    ASSERT_TRUE(Key(QStringLiteral("Escape"), options));
    EXPECT_TRUE(WaitUntil([&] { return FindWindows(QStringLiteral("^Options$")).isEmpty(); }, 20000))
        << "Escape did not close Options";
    QFile registry(RegistryFile());
    const QByteArray stored = registry.open(QIODevice::ReadOnly) ? registry.readAll() : QByteArray();
    EXPECT_FALSE(stored.contains("DownsizeLargePhotos=30")) << stored.toStdString();
}

} // namespace
} // namespace vtl::journey
