/*
 * Works out what the player's popup menu and navigation buttons show from the play state and the
 * settings passed in, and keeps no changing state itself. Popup entries carry their command
 * directly, while a button gets its command from NavigationButtonCommand, so both lead to the same
 * set of commands. For its looks, a button goes through NavigationPictureIndex to a number that
 * NavigationButtonPicture draws; the two share one numbering and must be changed together. A
 * separate table tells what use the viewer has for a named action.
 */
#include "viewer/ViewerControls.h"

#include "model/ProjectTypes.h"
#include "viewer/ViewerSettings.h"

#include <QPainter>
#include <QPainterPath>
#include <utility>

namespace vtl {

// Entries that do not apply are still returned, marked as not visible, so the length and order of
// the list stay the same whatever the state.
QVector<TViewerMenuItem> SlideshowPopupItems(const TViewerPlayState &state,
                                             const TVtlViewerSettings &settings)
{
    const bool notFirst = state.CurrentIndex != 0;
    // The index counts from 0: with 5 frames, index 4 is the last, since 4 + 1 equals the count.
    const bool notLast = state.CurrentIndex + 1 != state.FrameCount;
    // Random order hides the chapter steps in slideshow mode only; outside it the setting has no
    // effect here.
    const bool chapters = state.HasChapters && !(state.SlideshowMode && settings.RandomPlayOrder);
    const bool printable = state.CurrentIsImage && settings.AddPrintingButton;
    QVector<TViewerMenuItem> items;
    auto add = [&items](TViewerCommand command, const QString &caption, bool visible, bool enabled = true) {
        items.push_back({.Command = command, .Caption = caption, .Visible = visible, .Enabled = enabled});
    };
    // The switches: always enabled, ticked while on.
    auto addSwitch = [&items](TViewerCommand command, const QString &caption, bool visible, bool on) {
        items.push_back(
            {.Command = command, .Caption = caption, .Visible = visible, .Checkable = true, .Checked = on});
    };
    add(TViewerCommand::PreviousFrame, QStringLiteral("Previous Frame"), true, notFirst);
    add(TViewerCommand::NextFrame, QStringLiteral("Next Frame"), true, notLast);
    add(TViewerCommand::PreviousChapter, QStringLiteral("Previous Chapter"), chapters, notFirst);
    add(TViewerCommand::NextChapter, QStringLiteral("Next Chapter"), chapters, notLast);
    add(TViewerCommand::Restart, QStringLiteral("Restart Slideshow"), true);
    add(TViewerCommand::GotoFrame, QStringLiteral("Go to Frame"), true);
    addSwitch(TViewerCommand::RandomOrder, QStringLiteral("Random Play Order"), state.SlideshowMode,
              settings.RandomPlayOrder);
    // Shown by one flag and ticked by the other: the entry can be ticked only in a state where
    // Playing and Paused are both set.
    addSwitch(TViewerCommand::Pause, QStringLiteral("Pause Slideshow"), state.Playing, state.Paused);
    // The same test as in ToggledLooping, so choosing the ticked entry leads to 0 and the unticked
    // one to 2. A change to one must be made to the other.
    addSwitch(TViewerCommand::Loop, QStringLiteral("Loop Slideshow"), state.SlideshowMode,
              settings.SlideshowLooping == 1 || settings.SlideshowLooping == 2);
    addSwitch(TViewerCommand::Mute, QStringLiteral("Mute Audio"), true, state.Muted);
    add(TViewerCommand::MultishowMenu, QStringLiteral("Slideshow Menu..."), state.HasMenu);
    add(TViewerCommand::Exit, QStringLiteral("Exit Slideshow"), true);
    add(TViewerCommand::Zoom, QStringLiteral("Zoom"), state.CurrentIsImage);
    add(TViewerCommand::Print, QStringLiteral("Print Slideshow..."), printable);
    add(TViewerCommand::SaveImage, QStringLiteral("Save Image..."), printable);
    add(TViewerCommand::WebPage,
        QStringLiteral("Go to %1")
            .arg(RemoveTextIgnoreCase(settings.ButtonWebPageTo, QStringLiteral("http://"))),
        !settings.ButtonWebPageTo.isEmpty());
    add(TViewerCommand::Email, QStringLiteral("Email %1").arg(settings.ButtonSendEmailTo),
        !settings.ButtonSendEmailTo.isEmpty());
    add(TViewerCommand::About, QStringLiteral("About DVD Vantelo..."), true);
    return items;
}

QVector<TNavigationPlacement> ArrangeNavigationButtons(int parentWidth, int buttonSize,
                                                       const TViewerPlayState &state,
                                                       const TVtlViewerSettings &settings)
{
    // The stepping buttons give way while the show plays; mail, web page and print depend on their
    // own settings alone.
    const bool stepping = !state.Playing && settings.SlideshowNavigationToolbar;
    const bool chapters = stepping && settings.AddDVDChapterButtons && state.HasChapters;
    // Listed from the right edge of the parent to the left, which is the order the loop below
    // places them in.
    const struct
    {
        TNavigationButton Button;
        bool Visible;
    } order[] = {
        {TNavigationButton::Close, stepping},
        {TNavigationButton::NextChapter, chapters},
        {TNavigationButton::NextFrame, stepping},
        {TNavigationButton::PreviousFrame, stepping},
        {TNavigationButton::PreviousChapter, chapters},
        {TNavigationButton::Email, !settings.ButtonSendEmailTo.isEmpty()},
        {TNavigationButton::WebPage, !settings.ButtonWebPageTo.isEmpty()},
        {TNavigationButton::Print, settings.AddPrintingButton},
    };
    QVector<TNavigationPlacement> placed;
    // The distance from the right edge to the left side of the next button, without the margin of
    // 5. With a parent 800 wide and buttons of 24, Close lands at 771. Without chapters, NextFrame
    // follows at 747 and PreviousFrame at 723.
    int running = buttonSize;
    for (const auto &entry : order) {
        // The gap sets the last three buttons apart from the stepping ones. It is added even when
        // the mail button is hidden, so the web page and print buttons keep it too: in the example
        // above, mail lands at 684.
        if (entry.Button == TNavigationButton::Email)
            running += 15;
        TNavigationPlacement p{entry.Button, QPoint(parentWidth - running - 5, 5), entry.Visible};
        // A hidden button takes no room: it gets the place that the next button may then use.
        if (entry.Visible)
            running += buttonSize;
        placed.push_back(p);
    }
    return placed;
}

TViewerCommand NavigationButtonCommand(TNavigationButton button)
{
    // There is no default label, so a compiler can warn about a button added without a case. The
    // return after the switch catches values outside the enumeration.
    switch (button) {
    case TNavigationButton::Close:
        return TViewerCommand::Exit;
    case TNavigationButton::NextChapter:
        return TViewerCommand::NextChapter;
    case TNavigationButton::NextFrame:
        return TViewerCommand::NextFrame;
    case TNavigationButton::PreviousFrame:
        return TViewerCommand::PreviousFrame;
    case TNavigationButton::PreviousChapter:
        return TViewerCommand::PreviousChapter;
    case TNavigationButton::Email:
        return TViewerCommand::Email;
    case TNavigationButton::WebPage:
        return TViewerCommand::WebPage;
    case TNavigationButton::Print:
        return TViewerCommand::Print;
    }
    return TViewerCommand::Exit;
}

QString NavigationButtonHint(TNavigationButton button, const TVtlViewerSettings &settings)
{
    switch (button) {
    case TNavigationButton::Close:
        return QStringLiteral("Close this slideshow");
    case TNavigationButton::NextChapter:
        return QStringLiteral("Move to the next DVD chapter");
    case TNavigationButton::NextFrame:
        return QStringLiteral("Display the next image");
    case TNavigationButton::PreviousFrame:
        return QStringLiteral("Display the prior image");
    case TNavigationButton::PreviousChapter:
        return QStringLiteral("Move to the start of this DVD chapter");
    case TNavigationButton::Email:
        // Hints are built from the current settings, so they have to be fetched again when the
        // address changes.
        return QStringLiteral("Send an email to %1").arg(settings.ButtonSendEmailTo);
    case TNavigationButton::WebPage:
        return QStringLiteral("Display the web page, %1").arg(settings.ButtonWebPageTo);
    case TNavigationButton::Print:
        return QStringLiteral("Print the current image or slideshow");
    }
    return {};
}

TNavigationEnabled NavigationButtonsEnabled(const TViewerPlayState &state)
{
    // A count of 0 or more replaces the index test and gives both directions the same answer: 2
    // frames left enables both, 1 left disables both. A negative count means the position in the
    // show decides.
    if (state.RandomFramesLeft >= 0) {
        const bool more = state.RandomFramesLeft > 1;
        return {more, more};
    }
    // A show without frames, with index 0 and count 0, enables neither direction.
    return {state.CurrentIndex >= 1, state.CurrentIndex + 1 < state.FrameCount};
}

int NavigationPictureIndex(TNavigationButton button, bool enabled)
{
    // The first four signs come in pairs, even for enabled and odd for disabled: a disabled
    // PreviousFrame gives 2 + 1 = 3. The signs from 8 on have one picture each, so the flag is
    // ignored for them.
    const int disabled = enabled ? 0 : 1;
    switch (button) {
    case TNavigationButton::PreviousChapter:
        return 0 + disabled;
    case TNavigationButton::PreviousFrame:
        return 2 + disabled;
    case TNavigationButton::NextFrame:
        return 4 + disabled;
    case TNavigationButton::NextChapter:
        return 6 + disabled;
    case TNavigationButton::Close:
        return 8;
    case TNavigationButton::Print:
        return 9;
    case TNavigationButton::Email:
        return 10;
    case TNavigationButton::WebPage:
        return 11;
    }
    return 8;
}

QImage NavigationButtonPicture(int index)
{
    constexpr int size = NavigationPictureSize;
    QImage picture(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so the corners outside the disc would show garbage
    // without this fill.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // A dark disc under a light sign; disabled steps grey.
    const bool disabled = index < 8 && index % 2 == 1;
    p.setPen(QPen(QColor(255, 255, 255, 160), 1));
    p.setBrush(QColor(0, 0, 0, disabled ? 90 : 170));
    // The half-pixel inset keeps the outline, 1 wide, inside the picture. The disc follows the
    // size constant, but the signs below use fixed coordinates around 12 and would not grow with
    // it.
    p.drawEllipse(QRectF(0.5, 0.5, size - 1, size - 1));
    const QColor sign = disabled ? QColor(128, 128, 128) : QColor(255, 255, 255);
    p.setPen(QPen(sign, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(sign);
    // The tip's side sets the direction: a tip left of the base, as in 8 and 15, points back, and
    // one to its right, as in 16 and 9, points forward.
    const auto triangle = [&p](qreal tipX, qreal baseX) {
        QPainterPath path;
        path.moveTo(baseX, 7);
        path.lineTo(tipX, 12);
        path.lineTo(baseX, 17);
        path.closeSubpath();
        p.drawPath(path);
    };
    // Halving brings both pictures of a pair to one case: 2 and 3 give 1. Indexes from 8 on give 4
    // or more and fall through to the single signs.
    switch (index / 2) {
    case 0: // previous chapter: a bar and two triangles
        p.drawLine(QLineF(6, 7, 6, 17));
        triangle(8, 12);
        triangle(13, 17);
        return picture;
    case 1: // previous frame
        triangle(8, 15);
        return picture;
    case 2: // next frame
        triangle(16, 9);
        return picture;
    case 3: // next chapter
        triangle(11, 7);
        triangle(16, 12);
        p.drawLine(QLineF(18, 7, 18, 17));
        return picture;
    default:
        break;
    }
    // The remaining signs are line drawings; with the brush still set, their rectangles and
    // ellipses would be filled solid.
    p.setBrush(Qt::NoBrush);
    switch (index) {
    case 8: // close
        p.drawLine(QLineF(8, 8, 16, 16));
        p.drawLine(QLineF(16, 8, 8, 16));
        break;
    case 9: // print: the paper over the printer
        p.drawRect(QRectF(9, 5, 6, 5));
        p.drawRect(QRectF(6, 10, 12, 6));
        p.drawRect(QRectF(9, 14, 6, 5));
        break;
    case 10: // e-mail: an envelope
        p.drawRect(QRectF(6, 8, 12, 9));
        p.drawPolyline(QPolygonF({QPointF(6, 8), QPointF(12, 13), QPointF(18, 8)}));
        break;
    default: // web page: a globe
        p.drawEllipse(QRectF(6, 6, 12, 12));
        p.drawEllipse(QRectF(9.5, 6, 5, 12));
        p.drawLine(QLineF(6, 12, 18, 12));
        break;
    }
    return picture;
}

TViewerActionUse ViewerActionUse(const QString &actionName)
{
    using U = TViewerActionUse;
    // Built once and searched from the top. Names must match exactly, including case, and one that
    // is not listed gives Nothing. actPromote and actDemote share a use, so a caller needs the
    // name as well to tell them apart.
    static const std::pair<const char *, TViewerActionUse> uses[] = {
        {"actNewProject", U::NewProjectLog},
        {"actOpenProject", U::Player},
        {"actCloseProject", U::CloseProject},
        {"actSaveProject", U::Editor},
        {"actSaveProjectAs", U::Editor},
        {"actClose", U::Player},
        {"actPrint", U::Player},
        {"actTitleFrame", U::Editor},
        {"actBlankFrame", U::Editor},
        {"actEditText", U::Editor},
        {"actPromote", U::StepOrMove},
        {"actDemote", U::StepOrMove},
        {"actRemove", U::Editor},
        {"actRotateLeft", U::Editor},
        {"actRotateRight", U::Editor},
        {"actViewFrame", U::ViewFrame},
        {"actSelectAll", U::Editor},
        {"actGotoFrame", U::Player},
        {"actCloneFrame", U::Editor},
        {"actEditRevealEffect", U::Editor},
        {"actRemoveText", U::Editor},
        {"actUndo", U::Editor},
        {"actCut", U::Editor},
        // The frame's file goes to the clipboard as a file list (the player's key handling).
        {"actCopy", U::Player},
    };
    for (const auto &[name, use] : uses)
        if (actionName == QLatin1String(name))
            return use;
    return U::Nothing;
}

} // namespace vtl
