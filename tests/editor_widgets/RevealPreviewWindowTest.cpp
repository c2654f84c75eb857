// A title page revealed with a transparent transition, previewed in Frame Properties opened from the
// main window offscreen: in its motion preview the page's first picture stays in place and only the
// page's objects move in.
#include "MainWindowTestSupport.h"
#include "ModalSupport.h"

#include "dialogs/FramePropertiesDialog.h"
#include "editor/MainSession.h"
#include "editor/widgets/MainWindow.h"
#include "model/Globals.h"
#include "output/PCSlideshowOutput.h"
#include "pages/PageFile.h"
#include "pages/PageRenderHost.h"
#include "pages/PageSurface.h"
#include "render/TransitionEffects.h"
#include "render/widgets/ImageView.h"
#include "utility/StoredCodes.h"
#include "utility/ThumbnailLayout.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

namespace vtl::test {
namespace {

const QSize PageSize(720, 576);
const QRect ObjectRect(400, 200, 120, 100);

bool IsRed(QRgb p)
{
    return qRed(p) > 180 && qGreen(p) < 90 && qBlue(p) < 90;
}

// The page's background runs from blue on the left to green on the right.
bool IsPage(QRgb p)
{
    return qRed(p) < 90 && qGreen(p) + qBlue(p) > 180;
}

void SaveShot(const QImage &shot, const QString &name)
{
    if (!qEnvironmentVariableIsEmpty("VTL_TEST_SHOTS"))
        shot.save(qEnvironmentVariable("VTL_TEST_SHOTS") + u'/' + name);
}

// Pictures of a view taken while a reveal runs: where the page lies, where its object is, and the page's
// colours above and below the object's path.
class TRevealWatch
{
public:
    // False while the view shows no page yet.
    bool Take(const QImage &picture)
    {
        const QImage shot = picture.convertToFormat(QImage::Format_RGB32);
        const QRect page = PixelBounds(shot, IsPage);
        if (page.width() < 100)
            return false;
        TStep step;
        step.Page = page;
        step.Red = PixelBounds(shot, IsRed);
        for (int i = 1; i < 10; ++i)
            for (const double y : {0.08, 0.92})
                step.Samples << shot.pixel(page.left() + page.width() * i / 10,
                                           page.top() + int(page.height() * y));
        if (Moving.isNull() && step.Red.isValid() && step.Red.right() < page.left() + page.width() / 3)
            Moving = shot;
        Steps << step;
        return true;
    }
    // The object is at rest where the page has it.
    bool Ended() const
    {
        if (Steps.isEmpty() || !Steps.last().Red.isValid())
            return false;
        const TStep &s = Steps.last();
        return std::abs(s.Red.left() -
                        (s.Page.left() + ObjectRect.left() * s.Page.width() / PageSize.width())) <= 4;
    }
    void Check() const
    {
        ASSERT_FALSE(Moving.isNull()) << "the object was never seen on its way in";
        ASSERT_TRUE(Ended()) << "the reveal never ended";
        const TStep &end = Steps.last();
        int moved = 0;
        // The dialog may show the page's saved preview picture before the reveal starts; the reveal runs
        // from the first picture whose object is away from where it ends.
        bool revealing = false;
        for (const TStep &s : Steps) {
            if (!s.Red.isValid())
                continue;
            revealing = revealing || std::abs(s.Red.left() - end.Red.left()) > 4;
            if (!revealing)
                continue;
            // The page itself never moves: it lies where it ends, with the colours it ends with.
            moved += s.Page != end.Page;
            for (qsizetype i = 0; i < s.Samples.size(); ++i) {
                const QRgb a = s.Samples.at(i), b = end.Samples.at(i);
                moved += std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 40;
            }
        }
        EXPECT_EQ(moved, 0) << "the page moved with its objects";
        // The object comes in at its own height.
        const QRect red = PixelBounds(Moving, IsRed);
        EXPECT_NEAR(red.top(), end.Red.top(), 3);
        EXPECT_NEAR(red.height(), end.Red.height(), 3);
    }

    QImage Moving;

private:
    struct TStep
    {
        QRect Page;
        QRect Red;
        QList<QRgb> Samples;
    };
    QList<TStep> Steps;
};

class RevealPreviewWindowTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        FPreviousHost = &PCSlideshowHost();
        SetPCSlideshowHost(&FPages);
    }
    void TearDown() override
    {
        window.reset();
        SetPCSlideshowHost(FPreviousHost);
        WorkBitmap() = QImage(1, 1, QImage::Format_RGB32);
        MainWindowFixture::TearDown();
    }

    // A page with a red block that comes with a reveal sliding in from the left (the first of the
    // transparent transitions), in a project of its own.
    void OpenRevealPage()
    {
        TPageSurface page(PageSize.width(), PageSize.height());
        page.Style.BackgroundColor1 = 0xFF0000; // blue
        page.Style.BackgroundColor2 = 0x00FF00; // green
        page.Style.GradientDirection = 1;
        TQShape shape;
        shape.SetShape(jstRectangle);
        shape.SetPen(TQShapePen{0x0000FF, 1, Qt::SolidLine});
        shape.SetBrush(TQShapeBrush{0x0000FF, Qt::SolidPattern});
        shape.SetBounds(ObjectRect);
        page.Add(std::move(shape)).SetRevealEffectMode(TRevealMode::EndOnly);
        const QString file = path("title.kvg");
        SavePageFile(page, file);
        window = std::make_unique<TfrmMain>(TMainWindowOptions{{SaveProject("Show", {file})}});
        window->show();
        ASSERT_TRUE(SettleStart(*window));
        ASSERT_EQ(window->Session().GetFrameCount(), 1);
        TMainSession &session = window->Session();
        session.FrameRecords().SetEffectID(session.GetFrameKey(0), RevealMotionEffect(249));
        session.FrameRecords().SetEffectPercentStationary(session.GetFrameKey(0), 0);
        session.Project().DefaultDelay = 4;
    }

    std::unique_ptr<TfrmMain> window;

private:
    TPagePCSlideshowHost FPages;
    TPCSlideshowHost *FPreviousHost = nullptr;
};

TEST_F(RevealPreviewWindowTest, FramePropertiesPreviewMovesOnlyThePagesObjects)
{
    ASSERT_NO_FATAL_FAILURE(OpenRevealPage());
    TThumbnailItemList &list = window->Session().FrameList();
    list.SetSelected(-1, false);
    list.SetSelected(0, true);
    list.SetItemIndex(0);
    window->Session().State().FCurrentFile = window->Session().GetFrameFilename(0);
    QAction *action = Named<QAction>(*window, "actFrameProperties");
    ASSERT_TRUE(RunUntil([&] { return action->isEnabled(); }));
    TRevealWatch watch;
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = ActiveModal<TdlgFrameProperties>();
        if (!dialog)
            return;
        seen = true;
        dialog->pgcFrameProps->setCurrentIndex(FramePropsMotionPage);
        EXPECT_TRUE(RunUntil([&] {
            (void)watch.Take(dialog->MotionPage().ieMotionPreview->grab().toImage());
            return !watch.Moving.isNull() && watch.Ended();
        })) << "the motion preview does not run to its end";
        SaveShot(dialog->grab().toImage(), QStringLiteral("frame-properties-reveal.png"));
        dialog->btnCancel->click();
    });
    action->trigger();
    EXPECT_TRUE(seen);
    SaveShot(watch.Moving, QStringLiteral("frame-properties-reveal-moving.png"));
    watch.Check();
}

} // namespace
} // namespace vtl::test
