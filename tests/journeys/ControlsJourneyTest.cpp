// Controls worked through the X server as a user works them: the page editor's style list opened,
// closed and opened again by its drop-down button, and a spin box of Options that takes no Enter.
#include "JourneySupport.h"
#include "JourneyWizard.h"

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

} // namespace
} // namespace vtl::journey
