// The main window's private messages: each keeps its number, and only the block they hold counts as
// one of them.
#include "editor/MainMessage.h"

#include <gtest/gtest.h>

namespace vtl::test {
namespace {

TEST(MainMessageTest, EachMessageKeepsItsNumber)
{
    const std::pair<TMainMessage, int> rows[] = {
        {TMainMessage::UpdateDetails, 2258},
        {TMainMessage::ShowStartupDialog, 2259},
        {TMainMessage::HideAll, 2260},
        {TMainMessage::ActivateSlideshow, 2261},
        {TMainMessage::RegisterDropTarget, 2262},
        {TMainMessage::CameraSource, 2265},
        {TMainMessage::Empty, 2266},
        {TMainMessage::ShowMissingFiles, 2268},
        {TMainMessage::PanZoom, 2269},
        {TMainMessage::LoadNextImage, 2270},
        {TMainMessage::FrameChanged, 2274},
        {TMainMessage::LockedToCenter, 2275},
        {TMainMessage::TipOfTheDay, 2277},
    };
    for (const auto &[message, number] : rows) {
        EXPECT_EQ(static_cast<int>(EventTypeOf(message)), number);
        EXPECT_EQ(MainMessageOf(static_cast<QEvent::Type>(number)), message) << number;
    }
}

TEST(MainMessageTest, OnlyTheBlockOfTheMessagesCountsAsOne)
{
    struct Row
    {
        int Type;
        bool Message;
    };
    const Row rows[] = {{2257, false},
                        {2258, true},
                        {2263, true},
                        {2277, true},
                        {2278, false},
                        {QEvent::User, false},
                        {QEvent::MaxUser, false},
                        {QEvent::Resize, false}};
    for (const Row &row : rows)
        EXPECT_EQ(MainMessageOf(static_cast<QEvent::Type>(row.Type)).has_value(), row.Message) << row.Type;
    // A number inside the block without a name of its own still reaches the window.
    EXPECT_EQ(static_cast<int>(*MainMessageOf(static_cast<QEvent::Type>(2263))), 2263);
}

TEST(MainMessageTest, AMessageEventCarriesItsTypeAndWord)
{
    const TSessionMessage event(TMainMessage::FrameChanged, 7);
    EXPECT_EQ(MainMessageOf(event.type()), TMainMessage::FrameChanged);
    EXPECT_EQ(event.Word, 7);
}

} // namespace
} // namespace vtl::test
