// The slideshow properties through the real main window: the transition ticked there is the one the
// preview plays, Cancel after a refused value leaves the project as it was, and the dialog's look.
#include "MainWindowTestSupport.h"

#include "dialogs/ProjectOptionsDialog.h"
#include "editor/MainSession.h"
#include "editor/widgets/MainWindow.h"
#include "platform/Dialogs.h"
#include "platform/ImageIO.h"
#include "render/widgets/ImageView.h"
#include "utility/widgets/BitBtn.h"
#include "utility/widgets/ColorComboBox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <set>

namespace vtl::test {
namespace {

class ProjectOptionsWindowTest : public MainWindowFixture
{
protected:
    // Runs action on the slideshow properties once they are shown.
    static void WhenShown(const std::function<void(TdlgProjectOptions &)> &action)
    {
        auto *timer = new QTimer;
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, [timer, action] {
            auto *dialog = qobject_cast<TdlgProjectOptions *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            timer->stop();
            timer->deleteLater();
            action(*dialog);
        });
        timer->start();
    }

    static void TickOnly(QListWidget &list, const QString &id)
    {
        for (int i = 0; i < list.count(); ++i)
            list.item(i)->setCheckState(list.item(i)->text() == id ? Qt::Checked : Qt::Unchecked);
    }

    // The transition types the preview runs while it plays the project once.
    static std::set<int> PlayedTransitions(TfrmMain &window)
    {
        Named<QAction>(window, "actPreviewSS")->trigger();
        EXPECT_TRUE(RunUntil([&] { return window.Session().State().FPreviewRunning; }, 5000));
        std::set<int> types;
        auto *view = Named<TImageView>(window, "ieImage");
        RunUntil(
            [&] {
                if (view->TransitionRunning())
                    types.insert(view->Engine().Transition);
                return !window.Session().State().FPreviewRunning;
            },
            60000);
        return types;
    }

    static void ShortTimes(TfrmMain &window)
    {
        TVtlProject &p = window.Session().Project();
        p.DefaultDelay = 1;
        p.TransitionDuration = 1;
        p.SlideshowFadeInOut = 0;
        p.LoopSlideshow = false;
    }
};

TEST_F(ProjectOptionsWindowTest, TheTransitionTickedThereIsTheOneThePreviewPlays)
{
    auto window = Start({MakeProject(QStringLiteral("Coast"), 3)});
    ShortTimes(*window);
    QString only(TransitionSelectionLength, u'0');
    only[0] = u'1';
    window->Session().Project().Transitions = only;
    EXPECT_EQ(PlayedTransitions(*window), std::set<int>{1});

    WhenShown([](TdlgProjectOptions &dialog) {
        dialog.pgcProject->setCurrentIndex(poTransitions);
        ASSERT_TRUE(dialog.chkUseTransitions->isChecked());
        TickOnly(*dialog.cbxTransitions, QStringLiteral("5"));
        dialog.btnOK->click();
    });
    Named<QAction>(*window, "actSlideshowProperties")->trigger();
    const QString transitions = window->Session().Project().Transitions;
    ASSERT_EQ(transitions.size(), TransitionSelectionLength);
    EXPECT_EQ(transitions.count(u'1'), 1);
    EXPECT_EQ(transitions.indexOf(u'1'), 5);
    EXPECT_TRUE(window->Session().Files().ProjectChanged());
    EXPECT_EQ(PlayedTransitions(*window), std::set<int>{6});
}

TEST_F(ProjectOptionsWindowTest, CancelAfterARefusedValueLeavesTheProject)
{
    auto window = Start({MakeProject(QStringLiteral("Hills"), 2)});
    const TVtlProject before = window->Session().Project();
    QStringList asked;
    TScopedMessageHandler handler([&](const TMessageRequest &request) {
        asked << request.Text;
        return mrOk;
    });
    int pageAfterOK = -1;
    WhenShown([&pageAfterOK](TdlgProjectOptions &dialog) {
        dialog.edtSlideshowTitle->setText(QStringLiteral("Changed"));
        dialog.pgcProject->setCurrentIndex(poGeneral);
        dialog.chkUseTransitions->setChecked(true);
        for (int i = 0; i < dialog.cbxTransitions->count(); ++i)
            dialog.cbxTransitions->item(i)->setCheckState(Qt::Unchecked);
        dialog.btnOK->click();
        pageAfterOK = dialog.ActivePage();
        dialog.btnCancel->click();
    });
    Named<QAction>(*window, "actSlideshowProperties")->trigger();
    EXPECT_EQ(pageAfterOK, poTransitions);
    EXPECT_EQ(asked, QStringList{QStringLiteral("You have not selected any transition effects.")});
    // The length fields are the details display's, refreshed when the window is idle.
    TVtlProject after = window->Session().Project();
    after.SlideshowLength = before.SlideshowLength;
    after.SlideshowSizeAsDVD = before.SlideshowSizeAsDVD;
    EXPECT_EQ(after, before);
}

TEST_F(ProjectOptionsWindowTest, OKShowsTheFrameOnTheNewBackground)
{
    // An upright picture: the preview shows the background beside it.
    const QString folder = path(QStringLiteral("upright"));
    QDir().mkpath(folder);
    auto window = Start(
        {SaveProject(QStringLiteral("Upright"), {MakeJpeg(folder, 1, QSize(240, 320), QColor(Qt::white))})});
    auto *view = Named<TImageView>(*window, "ieImage");
    const auto leftEdge = [view] {
        const QImage shot = view->grab().toImage();
        return shot.pixelColor(shot.width() / 40, shot.height() / 2);
    };
    ASSERT_TRUE(RunUntil([&] { return !view->IsEmpty(); }, 5000));
    RunUntil([] { return false; }, 300);
    const QColor before = leftEdge();
    ASSERT_NE(before, QColor(Qt::red));

    WhenShown([](TdlgProjectOptions &dialog) {
        dialog.pgcProject->setCurrentIndex(poGeneral);
        dialog.cmbBackground->setCurrentIndex(0);
        dialog.colorBackground->SetColorValue(ColorConst(0x0000FF));
        dialog.btnOK->click();
    });
    Named<QAction>(*window, "actSlideshowProperties")->trigger();
    EXPECT_TRUE(RunUntil([&] { return leftEdge() == QColor(Qt::red); }, 5000))
        << leftEdge().name().toStdString();
}

TEST_F(ProjectOptionsWindowTest, CustomCaptionsOfANewShowStartReadable)
{
    auto window = Start({MakeProject(QStringLiteral("Fresh"), 2)});
    int size = 0;
    TColor colour = 0;
    TColor shadow = 0;
    WhenShown([&](TdlgProjectOptions &dialog) {
        dialog.pgcProject->setCurrentIndex(poFrameCaptions);
        size = dialog.spnCaptionFontSize->value();
        colour = dialog.cmbCaptionFontColor->ColorValue();
        shadow = dialog.cmbCaptionShadowColor->ColorValue();
        dialog.btnCancel->click();
    });
    Named<QAction>(*window, "actSlideshowProperties")->trigger();
    EXPECT_EQ(size, 18);
    EXPECT_EQ(colour, clRed);
    EXPECT_EQ(shadow, clWhite);
}

// The caption sample shows the date of the frame shown, the photo's EXIF date as the preview shows it,
// not today's or the file's.
TEST_F(ProjectOptionsWindowTest, TheCaptionSampleShowsThePhotosDate)
{
    const QString folder = path(QStringLiteral("dated"));
    QDir().mkpath(folder);
    const QString photo = MakeJpeg(folder, 1, QSize(320, 240));
    {
        TImageIO io;
        ASSERT_TRUE(io.LoadFromFile(photo));
        io.Params.EXIF_HasEXIF = true;
        io.Params.EXIF_DateTimeOriginal = QStringLiteral("2010:05:01 14:30:00");
        ASSERT_TRUE(io.SaveToFile(photo));
    }
    auto window = Start({SaveProject(QStringLiteral("Dated"), {photo})});
    ASSERT_TRUE(RunUntil([&] { return !window->Session().State().FCurrentFile.isEmpty(); }, 5000));
    QString sample;
    WhenShown([&](TdlgProjectOptions &dialog) {
        dialog.pgcProject->setCurrentIndex(poFrameCaptions);
        dialog.cmbFrameCaption->setCurrentIndex(2);
        sample = dialog.lblCaptionSample->text();
        dialog.btnCancel->click();
    });
    Named<QAction>(*window, "actSlideshowProperties")->trigger();
    const QString expected = QLocale().toString(QDate(2010, 5, 1), QLocale::ShortFormat);
    EXPECT_TRUE(sample.contains(QStringLiteral("2010")) || sample.contains(QStringLiteral("/10")))
        << sample.toStdString() << " (" << expected.toStdString() << ")";
    EXPECT_FALSE(sample.contains(QString::number(QDate::currentDate().year()))) << sample.toStdString();
}

TEST_F(ProjectOptionsWindowTest, GrabTheDialog)
{
    auto window = Start({MakeProject(QStringLiteral("Lake"), 2)});
    for (const int page : {poGeneral, poTransitions, poMusic}) {
        WhenShown([this, page](TdlgProjectOptions &dialog) {
            dialog.pgcProject->setCurrentIndex(page);
            RunUntil([] { return false; }, 600);
            const QImage shot = dialog.grab().toImage();
            EXPECT_FALSE(shot.isNull());
            shot.save(path(QStringLiteral("SlideshowProperties%1.png").arg(page)));
            if (!qEnvironmentVariableIsEmpty("VTL_GRAB_FOLDER"))
                shot.save(qEnvironmentVariable("VTL_GRAB_FOLDER") +
                          QStringLiteral("/SlideshowProperties%1.png").arg(page));
            dialog.btnCancel->click();
        });
        Named<QAction>(*window, "actSlideshowProperties")->trigger();
    }
}

} // namespace
} // namespace vtl::test
