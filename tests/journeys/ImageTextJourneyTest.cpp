// Text on a photo from the main window: "Add Text" (Alt+T) on a photo frame opens the page editor
// with its text dialog; the text typed and taken with Enter moves by the arrow keys at once, without a
// click on it, and so does the same text when the editor is opened on the frame again. Judged from
// screen grabs of the editor.
#include "JourneySupport.h"
#include "JourneyWizard.h"

#include <QImage>

namespace vtl::journey {
namespace {

using ImageTextJourney = WizardJourney;

// The page editor's OK button, from its window's bottom right corner.
const QPoint EditorOk(-138, -43);
constexpr int Presses = 30;

// A selected object moved by Presses pixels with the keys leaves a trace of changed pixels at least
// that high between the grabs before and after.
TEST_F(ImageTextJourney, TheTextTheEditorSelectsByItselfMovesByTheArrowKeys)
{
    TJourneyProcess *vantelo = nullptr;
    QString file;
    QString window;
    QImage opened;
    ASSERT_NO_FATAL_FAILURE(StartOnASavedShow(vantelo, file, window, opened));

    // Add Text on the first photo: the editor opens, and its text dialog opens by itself.
    ASSERT_TRUE(Key(QStringLiteral("alt+t"), window));
    const QString editor = WaitForWindow(QStringLiteral("^Add Text to Image$"), ProgramWindowMs, WizardBoxes);
    ASSERT_FALSE(editor.isEmpty()) << "the page editor did not open\n" << ProgramOutputs();
    const QString text = WaitForWindow(QStringLiteral("^Add Text$"), ProgramWindowMs);
    ASSERT_FALSE(text.isEmpty()) << "the text dialog did not open by itself: "
                                 << KeepGrab(GrabScreen(), QStringLiteral("no-text-dialog")).toStdString();
    ASSERT_TRUE(ActivateWindow(text));
    ASSERT_TRUE(Key(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(TypeText(QStringLiteral("Meadow text")));
    ASSERT_TRUE(Key(QStringLiteral("Return")));
    ASSERT_TRUE(WaitUntil([&] { return FindWindows(QStringLiteral("^Add Text$")).isEmpty(); }, 20000))
        << "Enter did not take the text";

    const auto movesByKeys = [&](const QString &editorWindow, const QString &keys, const QString &name) {
        const QRect area = WindowGeometry(editorWindow);
        const QImage before = WaitForStillScreen(area, 1000, 20000);
        ASSERT_FALSE(before.isNull());
        KeepGrab(before, name + QStringLiteral("-before"));
        for (int i = 0; i < Presses; ++i)
            ASSERT_TRUE(Key(keys));
        const QImage after = WaitForGrab(
            [&](const QImage &grab) { return ChangedBounds(before, grab, area).height() >= Presses; }, 20000);
        EXPECT_FALSE(after.isNull())
            << keys.toStdString() << " did not move the selected text: "
            << KeepGrab(GrabScreen(), name + QStringLiteral("-not-moved")).toStdString();
        if (!after.isNull())
            KeepGrab(WaitForStillScreen(area, 1000, 20000), name + QStringLiteral("-after"));
    };
    ASSERT_NO_FATAL_FAILURE(movesByKeys(editor, QStringLiteral("ctrl+Up"), QStringLiteral("added")));

    // OK keeps the page; Add Text again opens the editor on the page with its text selected.
    ASSERT_TRUE(ClickInWindow(editor, EditorOk));
    ASSERT_TRUE(
        WaitUntil([&] { return FindWindows(QStringLiteral("^Add Text to Image$")).isEmpty(); }, 20000))
        << "the page editor stayed open: "
        << KeepGrab(GrabScreen(), QStringLiteral("editor-stayed")).toStdString();
    ASSERT_FALSE(WaitForStillScreen(WindowGeometry(window), 1000, 20000).isNull());
    ASSERT_TRUE(Key(QStringLiteral("alt+t"), window));
    const QString again =
        WaitForWindow(QStringLiteral("^Edit (Image Text|Title Frame)$"), ProgramWindowMs, WizardBoxes);
    ASSERT_FALSE(again.isEmpty()) << "the page editor did not open again: "
                                  << KeepGrab(GrabScreen(), QStringLiteral("not-again")).toStdString();
    ASSERT_NO_FATAL_FAILURE(movesByKeys(again, QStringLiteral("ctrl+Down"), QStringLiteral("reopened")));
    ASSERT_TRUE(ClickInWindow(again, EditorOk));
}

} // namespace
} // namespace vtl::journey
