#include "viewer/ViewerControls.h"

#include "model/ProjectTypes.h"
#include "viewer/ViewerSettings.h"

namespace vtl {

QVector<TViewerMenuItem> SlideshowPopupItems(const TViewerPlayState &state,
                                             const TVtlViewerSettings &settings)
{
    const bool notFirst = state.CurrentIndex != 0;
    const bool notLast = state.CurrentIndex + 1 != state.FrameCount;
    const bool chapters = state.HasChapters && !(state.SlideshowMode && settings.RandomPlayOrder);
    const bool printable = state.CurrentIsImage && settings.AddPrintingButton;
    QVector<TViewerMenuItem> items;
    auto add = [&items](TViewerCommand command, const QString &caption, bool visible, bool enabled = true,
                        bool checkable = false, bool checked = false) {
        items.push_back({command, caption, visible, enabled, checkable, checked});
    };
    add(TViewerCommand::PreviousFrame, QStringLiteral("Previous Frame"), true, notFirst);
    add(TViewerCommand::NextFrame, QStringLiteral("Next Frame"), true, notLast);
    add(TViewerCommand::PreviousChapter, QStringLiteral("Previous Chapter"), chapters, notFirst);
    add(TViewerCommand::NextChapter, QStringLiteral("Next Chapter"), chapters, notLast);
    add(TViewerCommand::Restart, QStringLiteral("Restart Slideshow"), true);
    add(TViewerCommand::GotoFrame, QStringLiteral("Go to Frame"), true);
    add(TViewerCommand::RandomOrder, QStringLiteral("Random Play Order"), state.SlideshowMode, true, true,
        settings.RandomPlayOrder);
    add(TViewerCommand::Pause, QStringLiteral("Pause Slideshow"), state.Playing, true, true, state.Paused);
    add(TViewerCommand::Loop, QStringLiteral("Loop Slideshow"), state.SlideshowMode, true, true,
        settings.SlideshowLooping == 1 || settings.SlideshowLooping == 2);
    add(TViewerCommand::Mute, QStringLiteral("Mute Audio"), true, true, true, state.Muted);
    add(TViewerCommand::MultishowMenu, QStringLiteral("Slideshow Menu..."), state.HasMenu);
    add(TViewerCommand::Exit, QStringLiteral("Exit Slideshow"), true);
    add(TViewerCommand::Zoom, QStringLiteral("Zoom"), state.CurrentIsImage);
    add(TViewerCommand::Print, QStringLiteral("Print Slideshow..."), printable);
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
    const bool stepping = !state.Playing && settings.SlideshowNavigationToolbar;
    const bool chapters = stepping && settings.AddDVDChapterButtons && state.HasChapters;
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
    int running = buttonSize;
    for (const auto &entry : order) {
        if (entry.Button == TNavigationButton::Email)
            running += 15;
        TNavigationPlacement p{entry.Button, QPoint(parentWidth - running - 5, 5), entry.Visible};
        if (entry.Visible)
            running += buttonSize;
        placed.push_back(p);
    }
    return placed;
}

} // namespace vtl
