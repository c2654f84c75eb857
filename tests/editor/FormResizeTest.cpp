// The main window's resize rule with a scripted window: the preview side's 85 % limit, the bounds
// that come back to a normal window grown to the screen, the chosen zoom and the window state.
#include "SessionTestSupport.h"

#include "editor/FormResize.h"

#include <gtest/gtest.h>

namespace vtl::test {
namespace {

// Runs TMainFormResize against a scripted window whose getters answer from plain fields and whose
// setters record what was asked for. A test sets these fields and the session's state or settings,
// calls FormResize, then reads back the side width, the bounds, the zoom count or the messages
// that reached the view. Messages travel through the session's event queue, so they have to be
// delivered before they are counted.
class ScriptedWindow : public TFormResizeHost
{
public:
    bool ResizeEnabled() override { return Enabled; }
    int WindowWidth() override { return Size.width(); }
    int PreviewSideWidth() override { return Side; }
    void SetPreviewSideWidth(int width) override
    {
        Side = width;
        ++SideChanges;
    }
    bool IsWindowNormal() override { return Normal; }
    QSize WindowSize() override { return Size; }
    QSize ScreenSize() override { return Screen; }
    void SetWindowBounds(const QRect &bounds) override { Bounds = bounds; }
    int WindowState() override { return State; }
    void ApplyZoom() override { ++Zooms; }

    bool Enabled = true;
    QSize Size{1000, 700};
    QSize Screen{1920, 1080};
    int Side = 500;
    int SideChanges = 0;
    bool Normal = true;
    // Stays a null rectangle until SetWindowBounds is called, so an expected {} means that the
    // bounds were not touched.
    QRect Bounds;
    int State = 0;
    int Zooms = 0;
};

class FormResizeTest : public SessionTest
{
protected:
    // A current file is set because the width limit holds only while a frame is shown; the "no
    // frame shown" case empties it again.
    void SetUp() override
    {
        SessionTest::SetUp();
        TMainSessionParts parts;
        parts.View = &View;
        Session = std::make_unique<TMainSession>(parts);
        Session->State().FCurrentFile = QStringLiteral("/shows/a.jpg");
    }
    // Declared before Session, which is given its address: members are destroyed in reverse order,
    // so the view outlives the session.
    RecordingView View;
    std::unique_ptr<TMainSession> Session;
};

TEST_F(FormResizeTest, PreviewSideTakesAtMost85PercentOfTheWindow)
{
    struct Case
    {
        const char *name;
        int windowWidth;
        int side;
        bool fullScreen;
        bool frameShown;
        bool enabled;
        int expected;
    };
    // The limit is whole-number arithmetic: 999 * 85 is 84915, and dividing by 100 cuts it to 849.
    // In full screen, without a frame or while resizing is disabled, the side keeps its width even
    // above the limit.
    const Case cases[] = {
        {"wider than 85 %", 1000, 900, false, true, true, 850},
        {"exactly 85 %", 1000, 850, false, true, true, 850},
        {"narrower", 1000, 400, false, true, true, 400},
        {"85 % of an odd width is cut", 999, 999, false, true, true, 849},
        {"full screen: the side is the window", 1000, 1000, true, true, true, 1000},
        {"no frame shown", 1000, 900, false, false, true, 900},
        {"during a layout switch", 1000, 900, false, true, false, 900},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedWindow window;
        window.Size = QSize(c.windowWidth, 700);
        window.Side = c.side;
        window.Enabled = c.enabled;
        Session->State().FFullScreen = c.fullScreen;
        Session->State().FCurrentFile = c.frameShown ? QStringLiteral("/shows/a.jpg") : QString();
        TMainFormResize resize(*Session, window);
        resize.FormResize();
        EXPECT_EQ(window.Side, c.expected);
        EXPECT_EQ(MaxPreviewSideWidth(c.windowWidth), c.windowWidth * 85 / 100);
    }
}

TEST_F(FormResizeTest, NormalWindowAsLargeAsTheScreenGetsItsBoundsBack)
{
    const QRect stored(40, 30, 900, 600);
    Session->Settings().FWindowBounds = stored;
    struct Case
    {
        const char *name;
        bool normal;
        QSize size;
        QRect expected;
    };
    // The stored bounds come back only when the window is normal and has the size of the screen. A
    // height of 1000 against 1080 is enough to leave it alone, and a maximized window has the full
    // size by right.
    const Case cases[] = {
        {"normal, screen size", true, {1920, 1080}, stored},
        {"maximized", false, {1920, 1080}, {}},
        {"normal, smaller", true, {1920, 1000}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedWindow window;
        window.Normal = c.normal;
        window.Size = c.size;
        // Far below the limit of 1632 for a width of 1920, so the width rule stays out of this
        // test.
        window.Side = 100;
        TMainFormResize resize(*Session, window);
        resize.FormResize();
        EXPECT_EQ(window.Bounds, c.expected);
    }
}

TEST_F(FormResizeTest, ChosenZoomIsAppliedAgainAndAStateChangeRegistersTheDropTarget)
{
    ScriptedWindow window;
    TMainFormResize resize(*Session, window);
    Session->State().FZoom = 0;
    resize.FormResize();
    EXPECT_EQ(window.Zooms, 0) << "a fitted preview keeps what it shows";
    Session->State().FZoom = 150;
    resize.FormResize();
    EXPECT_EQ(window.Zooms, 1);

    // Delivers the events waiting for the session, counts the drop target messages and clears the
    // list, so each call reports only what came since the one before.
    auto dropTargetMessages = [&] {
        QCoreApplication::sendPostedEvents(Session.get());
        const int n = static_cast<int>(View.Messages.count(TMainMessage::RegisterDropTarget));
        View.Messages.clear();
        return n;
    };
    // Throws away what the two resizes above may have posted; the next count then belongs to one
    // resize alone.
    dropTargetMessages();
    resize.FormResize();
    EXPECT_EQ(dropTargetMessages(), 0) << "same state";
    window.State = 2;
    resize.FormResize();
    EXPECT_EQ(dropTargetMessages(), 1);
}

} // namespace
} // namespace vtl::test
