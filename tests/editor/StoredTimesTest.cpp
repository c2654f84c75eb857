// Times stored in files are bounded where they are read: a project, a CSV frame list and a presentation
// that name a display time of more than ten hours or a transition of 68 years give frames that show
// for at most ten hours and transitions of at most five minutes, and a slideshow length that adds up.
#include "SessionTestSupport.h"

#include "editor/MainSession.h"
#include "editor/ProjectFiles.h"
#include "editor/StartTimes.h"
#include "model/StoredTimes.h"

#include <QImage>
#include <cmath>

namespace vtl::test {
namespace {

// Each case writes a small file with extreme times, loads it through the session and checks what
// the frame records and project settings hold afterwards. The fixture's Photo makes real pictures,
// so both listed frames can be loaded, and the second one carries the times under test. The
// slideshow length is then worked out from the loaded values. A second test, which needs no
// session, checks SecondsOfStoredMs, the conversion from milliseconds, with numbers that an int
// cannot hold.
class StoredTimesTest : public OneSessionTest
{
protected:
    QString Photo(const QString &name)
    {
        const QString file = path(name);
        QImage image(16, 12, QImage::Format_RGB32);
        image.fill(Qt::gray);
        EXPECT_TRUE(image.save(file, "JPEG"));
        return file;
    }
};

TEST_F(StoredTimesTest, HostileTimesInFilesAreBoundedWhereTheyAreRead)
{
    const QString a = Photo(QStringLiteral("a.jpg"));
    const QString b = Photo(QStringLiteral("b.jpg"));
    // Shared start of the project rows. Image_2 in the later sections names the second picture of
    // this list.
    const QByteArray images = "[Images]\nCount=2\nImage_1=" + a.toUtf8() + "\nImage_2=" + b.toUtf8() + "\n";
    const struct
    {
        const char *Name;
        const char *File;
        QByteArray Text;
        int DisplayTime; // of the second frame as read
        int TransitionTime;
        int DefaultDelay;
        // Where a row's file names no such setting, the expected 5 and 1 are the project's own
        // defaults. In the same way -1 means that the frame has no time of its own, which is also
        // what a negative stored time becomes.
        int TransitionDuration;
    } cases[] = {
        {"project: a display time over ten hours", "long.vtl",
         images + "[Intervals]\nImage_2=40000\n[Transitions]\nImage_2=1/2147483647/False\n", 36000, 300, 5,
         1},
        {"project: the largest numbers in the settings", "settings.vtl",
         images + "[Settings]\nDefaultDelay=2147483647\nTransitionDuration=2147483647\n"
                  "FadeInOutDuration=2147483647\n",
         -1, -1, 36000, 300},
        {"project: negative times", "negative.vtl",
         images + "[Intervals]\nImage_2=-7\n[Transitions]\nImage_2=1/-2147483648/False\n"
                  "[Settings]\nTransitionDuration=-4\n",
         -1, -1, 5, 1},
        {"project: the older one-line form", "oneline.vtl",
         "[Images]\nCount=2\nImage_1=" + a.toUtf8() + "\nImage_2=" + b.toUtf8() + "|99999999|1|caption\n",
         36000, -1, 5, 1},
        {"CSV list: column 3 and 8", "list.csv",
         "\"" + a.toUtf8() + "\"\r\n\"" + b.toUtf8() +
             "\",\"\",\"40000\",\"\",\"\",\"\",\"1\",\"2147483647\",\"\"\r\n",
         36000, 300, 5, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString file = Touch(QString::fromLatin1(c.File), c.Text);
        // Clears what the row before has loaded, so the values below come from this row's file
        // alone.
        session->Files().ResetFileListsAndCaches(QString());
        if (file.endsWith(QLatin1String(".csv")))
            session->Files().ImportFrameListFromCSV(file, false);
        else
            session->Files().LoadProjectFile(file, false, false);
        // The frame at index 1 is read next, so a file that failed to load has to stop the test
        // here.
        ASSERT_EQ(session->GetFrameCount(), 2);
        const QString key = session->GetFrameKey(1);
        EXPECT_EQ(session->FrameRecords().GetDisplayTime(key), c.DisplayTime);
        EXPECT_EQ(session->FrameRecords().GetTransitionTime(key), c.TransitionTime);
        EXPECT_EQ(session->Project().DefaultDelay, c.DefaultDelay);
        EXPECT_EQ(session->Project().TransitionDuration, c.TransitionDuration);
        // Compared with the bound instead of a column of the table, since just the settings row
        // names a fade duration.
        EXPECT_LE(session->Project().FadeInOutDuration, MaxTransitionSeconds);
        const double length = session->StartTimes().GetSlideshowLength(false);
        EXPECT_TRUE(std::isfinite(length));
        EXPECT_GT(length, 0);
        // The bound allows two frames with a transition each and a fade at both ends: 2 * (36000 +
        // 300) + 2 * 300 = 73200 s.
        EXPECT_LE(length, 2 * (MaxFrameDisplaySeconds + MaxTransitionSeconds) + 2 * MaxTransitionSeconds);
    }
}

// The value has to be bounded while it is still a double, as converting NaN or a number beyond
// int's range is undefined in C++. 40000000 ms are 40000 s and become 36000, infinity becomes the
// bound too, and NaN and negative values become 0.
TEST(StoredTimesBoundsTest, SecondsOfMillisecondsStayWithinTheBound)
{
    const struct
    {
        double Ms;
        int Seconds;
    } cases[] = {
        {7000, 7},      {1499, 1},  {40000000, 36000}, {2147483647000.0, 36000},
        {1e300, 36000}, {-5000, 0}, {NAN, 0},          {INFINITY, 36000},
        {0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Ms);
        EXPECT_EQ(SecondsOfStoredMs(c.Ms, MaxFrameDisplaySeconds), c.Seconds);
    }
}

} // namespace
} // namespace vtl::test
