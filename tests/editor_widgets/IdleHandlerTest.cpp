// The idle chain of the main window: a tick at once, then one after each round of other events, and
// none while nothing happens.
#include "MainWindowTestSupport.h"

#include "editor/widgets/IdleHandler.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace vtl::test {
namespace {

// Notes the number of ticks so far at each event it receives.
class TTickWitness : public QObject
{
public:
    explicit TTickWitness(const int &ticks)
        : FTicks(ticks)
    {}
    std::vector<int> Seen;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        Seen.push_back(FTicks);
        return true;
    }

private:
    const int &FTicks;
};

TEST(IdleHandlerTest, TicksOnceARoundOfEventsAndRestsWhileNothingHappens)
{
    int ticks = 0;
    TIdleHandler idle([&] { ++ticks; });
    ASSERT_TRUE(RunUntil([&] { return ticks >= 1; }));

    // A loop with nothing to do but one timer: a chain that armed itself would tick thousands of times.
    QEventLoop quiet;
    QTimer::singleShot(300, &quiet, &QEventLoop::quit);
    quiet.exec();
    EXPECT_LE(ticks, 10);

    // Events posted together are one round: no tick runs between them, one follows them.
    TTickWitness witness(ticks);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::postEvent(&witness, new QEvent(QEvent::User));
    const int before = ticks;
    ASSERT_TRUE(RunUntil([&] { return witness.Seen.size() == 5 && ticks > before; }));
    EXPECT_EQ(witness.Seen, std::vector<int>(5, before));
}

} // namespace
} // namespace vtl::test
