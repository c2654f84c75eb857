#include "TransitionTestPictures.h"
#include "render/TransitionEffects.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace vtl {
namespace {

using test::SeededPicture;
using test::SolidPicture;

// The program-wide look and word of one test, restored afterwards.
struct Look
{
    Look(bool alternative, const QString &word)
    {
        AlternativeTransitions = alternative;
        WordTransitionParams.Word = word;
    }
    ~Look()
    {
        AlternativeTransitions = false;
        WordTransitionParams = TIEWordTransitionParams();
    }
};

class EveryNamedTransition : public testing::TestWithParam<int>
{};

// Every type draws at every progress on frames from one pixel up, in both looks, without a hang, a
// crash or a sanitizer report; progress 0 is the outgoing picture and the end the incoming one (the
// plain fades start or end at the background instead).
TEST_P(EveryNamedTransition, DrawsEveryProgressOnEverySize)
{
    const auto type = TIETransitionType(GetParam());
    ASSERT_TRUE(IsEngineTransition(type) || TransitionRoutine(type) != nullptr) << "no routine for " << type;
    const QRgb bg = qRgb(10, 200, 30);
    struct Case
    {
        QSize size;
        int stride; // steps between frames
    };
    const Case cases[] = {{{1, 1}, 1}, {{2, 3}, 1}, {{17, 9}, 3}, {{320, 240}, 41}, {{1920, 1080}, 512}};
    for (bool alternative : {false, true}) {
        Look look(alternative, alternative ? QStringLiteral("Hi") : QStringLiteral("\"Word\""));
        for (const Case &c : cases) {
            if (c.size.width() > 320 && alternative)
                continue; // full HD in one look only, to keep the test fast under the sanitizers
            const int w = c.size.width(), h = c.size.height();
            SCOPED_TRACE(testing::Message()
                         << "type " << type << " size " << w << "x" << h << " alternative " << alternative);
            const QImage from = SeededPicture(w, h, 1);
            const QImage to = SeededPicture(w, h, 2);
            TIETransitionEffects engine;
            engine.Transition = type;
            engine.BackgroundColor = QColor(bg);
            engine.PrepareBitmaps(from, to);
            QImage frame;
            engine.CreateFrameAtStep(frame, 0);
            EXPECT_EQ(frame, type == iettFadeIn ? SolidPicture(w, h, bg) : from);
            for (int step = 1; step < 1024; step += c.stride) {
                engine.CreateFrameAtStep(frame, step);
                ASSERT_EQ(frame.size(), QSize(w, h));
            }
            engine.CreateFrameAtStep(frame, 1024);
            EXPECT_EQ(frame, type == iettFadeOut ? SolidPicture(w, h, bg) : to);
        }
    }
}

std::vector<int> NamedTypes()
{
    std::vector<int> types;
    for (int type = 1; type <= TransitionTableCount; ++type)
        types.push_back(type);
    return types;
}

INSTANTIATE_TEST_SUITE_P(Types, EveryNamedTransition, testing::ValuesIn(NamedTypes()),
                         [](const testing::TestParamInfo<int> &info) {
                             return "Type" + std::to_string(info.param);
                         });

} // namespace
} // namespace vtl
