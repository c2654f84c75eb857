// The main window's private messages. Each is a custom QEvent type posted to the session, which
// handles some itself and hands the others to the window. A message keeps its number for good: the
// numbers are the project's own and stay the same in every version.
#pragma once

#include <QEvent>
#include <optional>

namespace vtl {

enum class TMainMessage : int
{
    UpdateDetails = QEvent::User + 1258,
    ShowStartupDialog = QEvent::User + 1259,
    HideAll = QEvent::User + 1260,
    ActivateSlideshow = QEvent::User + 1261,
    RegisterDropTarget = QEvent::User + 1262,
    CameraSource = QEvent::User + 1265,
    Empty = QEvent::User + 1266,
    ShowMissingFiles = QEvent::User + 1268,
    PanZoom = QEvent::User + 1269,
    LoadNextImage = QEvent::User + 1270,
    FrameChanged = QEvent::User + 1274,
    LockedToCenter = QEvent::User + 1275,
    TipOfTheDay = QEvent::User + 1277,
};

// The first and the last number of the block the private messages hold.
inline constexpr TMainMessage FirstMainMessage = TMainMessage::UpdateDetails;
inline constexpr TMainMessage LastMainMessage = TMainMessage::TipOfTheDay;

[[nodiscard]] constexpr QEvent::Type EventTypeOf(TMainMessage message)
{
    return static_cast<QEvent::Type>(message);
}

// The private message an event type stands for: any type inside the block, none outside it.
[[nodiscard]] constexpr std::optional<TMainMessage> MainMessageOf(QEvent::Type type)
{
    const int number = static_cast<int>(type);
    if (number < static_cast<int>(FirstMainMessage) || number > static_cast<int>(LastMainMessage))
        return std::nullopt;
    return static_cast<TMainMessage>(number);
}

// A private message: its number is the event type, the word parameter travels with it.
class TSessionMessage : public QEvent
{
public:
    TSessionMessage(TMainMessage message, int word)
        : QEvent(EventTypeOf(message))
        , Word(word)
    {}
    int Word;
};

} // namespace vtl
