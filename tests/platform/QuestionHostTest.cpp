#include "platform/Dialogs.h"

#include <gtest/gtest.h>

namespace vtl {
namespace {

// The program's message boxes, scripted: each request is recorded and gets the next answer.
class ScriptedBoxes
{
public:
    explicit ScriptedBoxes(int answer, bool check = false)
        : FScope([this, answer, check](const TMessageRequest &request) {
            Requests.push_back(request);
            if (request.CheckBoxState)
                *request.CheckBoxState = check;
            return answer;
        })
    {}
    std::vector<TMessageRequest> Requests;

private:
    TScopedMessageHandler FScope;
};

TEST(QuestionHost, WithoutAWindowNoBoxIsShownAndTheDefaultAnswers)
{
    ScriptedBoxes boxes(mrYes);
    const std::uint64_t before = MessageBoxesShown();
    EXPECT_EQ(NoQuestionHost().Ask("Go on?", TMsgDlgType::mtConfirmation, mbYes | mbNo), mrNone);
    TMessageRequest request;
    request.Text = "Replace?";
    request.Buttons = mbYes | mbNo;
    request.DefaultResult = mrNo;
    EXPECT_EQ(NoQuestionHost().AskUser(request), mrNo);
    EXPECT_TRUE(boxes.Requests.empty());
    // A failure told to the log counts as told, so that one failure is not told twice.
    EXPECT_EQ(MessageBoxesShown(), before + 2);
}

TEST(QuestionHost, TheMessageBoxHostAsksTheBoxWithTheSameRequest)
{
    ScriptedBoxes boxes(mrNo);
    EXPECT_EQ(MessageBoxHost().Ask("Overwrite?", TMsgDlgType::mtConfirmation, mbYes | mbNo, 12), mrNo);
    ASSERT_EQ(boxes.Requests.size(), 1u);
    EXPECT_EQ(boxes.Requests[0].Text, "Overwrite?");
    EXPECT_EQ(boxes.Requests[0].Type, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(boxes.Requests[0].Buttons, mbYes | mbNo);
    EXPECT_EQ(boxes.Requests[0].HelpContext, 12);
}

TEST(QuestionHost, DontShowAgainThroughAHost)
{
    TMessageCheckOptions options;
    options.Text = "Tip";
    options.DefaultResult = mrOk;
    options.Buttons = mbOK | mbCancel;
    for (TQuestionHost *host : {&MessageBoxHost(), &NoQuestionHost()}) {
        ScriptedBoxes boxes(mrCancel, true);
        bool dontShow = false;
        const int first = host->AskDontShowAgain(options, dontShow);
        if (host == &NoQuestionHost()) {
            // Without a window the box keeps its state and the default answers.
            EXPECT_EQ(first, mrOk);
            EXPECT_FALSE(dontShow);
            EXPECT_TRUE(boxes.Requests.empty());
            continue;
        }
        EXPECT_EQ(first, mrCancel);
        EXPECT_TRUE(dontShow);
        ASSERT_EQ(boxes.Requests.size(), 1u);
        EXPECT_EQ(boxes.Requests[0].CheckCaption, "Don't show this message again");
        // Checked: not asked again, the default answers.
        EXPECT_EQ(host->AskDontShowAgain(options, dontShow), mrOk);
        EXPECT_EQ(boxes.Requests.size(), 1u);
    }
}

} // namespace
} // namespace vtl
