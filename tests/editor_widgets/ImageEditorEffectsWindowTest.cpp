// The image editor opened from the main window's "Edit Image": the FFT page of "Adjust Colors..."
// and the soft shadow of "Effects...", through their own controls, with pixel probes of the photo.
#include "MainWindowTestSupport.h"
#include "ModalSupport.h"

#include "dialogs/AdjustColorsDialog.h"
#include "dialogs/EditImageDialog.h"
#include "editor/widgets/MainWindow.h"
#include "model/ProjectTypes.h"
#include "platform/Dialogs.h"
#include "platform/Graphics.h"
#include "utility/ThumbnailLayout.h"
#include "utility/widgets/ColorComboBox.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>

namespace vtl::test {
namespace {

// Top half a one-pixel checkerboard; bottom half grey with vertical stripes eight pixels apart.
QImage CheckerboardOverStripes()
{
    QImage picture(160, 120, QImage::Format_RGB32);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x) {
            const int v = y < 60 ? ((x + y) % 2 != 0 ? 215 : 40)
                                 : static_cast<int>(std::lround(128 + 50 * std::sin(2 * M_PI * x / 8.0)));
            picture.setPixel(x, y, qRgb(v, v, v));
        }
    return picture;
}

// The spread of grey (largest - smallest red) in the rectangle.
int Spread(const QImage &picture, const QRect &rect)
{
    int low = 255, high = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            low = std::min(low, qRed(picture.pixel(x, y)));
            high = std::max(high, qRed(picture.pixel(x, y)));
        }
    return high - low;
}

// Away from the picture's edges and the line between its halves.
const QRect CheckerArea(8, 8, 144, 44);
const QRect StripeArea(12, 72, 136, 36);

void SaveGrab(QWidget &window, const QString &name)
{
    QDir().mkpath(QStringLiteral(VANTELO_GRAB_FOLDER));
    window.grab().save(QStringLiteral(VANTELO_GRAB_FOLDER "/") + name);
}

class ImageEditorEffectsWindowTest : public MainWindowFixture
{
protected:
    void TearDown() override
    {
        window.reset();
        MainWindowFixture::TearDown();
    }

    // The main window on a project of one frame, that picture, on a light blue background.
    void Start(const QImage &picture)
    {
        const QString file = path(QStringLiteral("photo.png"));
        ASSERT_TRUE(picture.save(file));
        window = MainWindowFixture::Start({SaveProject(QStringLiteral("Effects"), {file})});
        ASSERT_EQ(window->Session().GetFrameCount(), 1);
        window->Session().Project().Background.BGColor = QColorToColor(Background);
        TThumbnailItemList &list = window->Session().FrameList();
        list.SetSelected(0, true);
        list.SetItemIndex(0);
        window->Session().State().FCurrentFile = list.Item(0);
    }

    // "Edit Image" on the frame; action runs on the editor once its picture is loaded.
    void EditImage(const std::function<void(TEditImageDialog &)> &action)
    {
        bool ran = false;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *editor = qobject_cast<TEditImageDialog *>(QApplication::activeModalWidget());
            if (!editor || editor->Session().Picture().isNull())
                return;
            poll.stop();
            ran = true;
            const TModalCloser closer(editor);
            action(*editor);
        });
        poll.start();
        auto *edit = Named<QAction>(*window, "actEditImage");
        ASSERT_TRUE(RunUntil([&] { return edit->isEnabled(); }));
        edit->trigger();
        EXPECT_TRUE(ran);
    }

    // Runs change on the colour and effects dialog that command opens, then OK (or Cancel).
    static void Adjust(QAction *command, const std::function<void(TAdjustColorsDialog &)> &change,
                       bool ok = true)
    {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto *dialog = ActiveModal<TAdjustColorsDialog>();
            if (!dialog)
                return;
            ran = true;
            change(*dialog);
            if (ok)
                dialog->accept();
            else
                dialog->reject();
        });
        command->trigger();
        EXPECT_TRUE(ran);
    }

    const QColor Background{200, 225, 250};
    std::unique_ptr<TfrmMain> window;
};

TEST_F(ImageEditorEffectsWindowTest, FFTPageSmoothsRemovesABandAndCancelKeepsThePhoto)
{
    const QImage source = CheckerboardOverStripes();
    Start(source);
    TScopedMessageHandler answers([](const TMessageRequest &) { return mrNo; });
    EditImage([&](TEditImageDialog &editor) {
        const QImage before = editor.Session().Picture();
        ASSERT_GT(Spread(before, CheckerArea), 150);
        ASSERT_GT(Spread(before, StripeArea), 90);

        // A low pass of 4-pixel details: the checkerboard turns an even grey, the stripes stay.
        Adjust(editor.actColors, [](TAdjustColorsDialog &dialog) {
            ASSERT_TRUE(dialog.Pages->isTabVisible(TAdjustColorsDialog::pgFFT)) << "a page of Adjust Colors";
            EXPECT_FALSE(dialog.Pages->isTabVisible(TAdjustColorsDialog::pgSoftShadow));
            dialog.Pages->setCurrentIndex(TAdjustColorsDialog::pgFFT);
            const QImage plain = dialog.PreviewPicture();
            const QImage spectrum = dialog.lblSpectrum->pixmap().toImage();
            EXPECT_FALSE(dialog.spnFFTSmall->isEnabled());
            dialog.cmbFFTFilter->setCurrentIndex(int(TFFTFilterKind::LowPass));
            dialog.spnFFTSmall->setValue(4);
            EXPECT_TRUE(dialog.spnFFTSmall->isEnabled());
            EXPECT_FALSE(dialog.spnFFTLarge->isEnabled());
            EXPECT_NE(dialog.PreviewPicture(), plain) << "the preview follows at once";
            EXPECT_NE(dialog.lblSpectrum->pixmap().toImage(), spectrum) << "the spectrum shows the cut";
            SaveGrab(dialog, QStringLiteral("adjust-colors-fft.png"));
        });
        const QImage smoothed = editor.Session().Picture();
        EXPECT_LT(Spread(smoothed, CheckerArea), 25);
        EXPECT_GT(Spread(smoothed, StripeArea), 80);
        EXPECT_TRUE(editor.Session().Modified());
        editor.actUndo->trigger();
        ASSERT_EQ(editor.Session().Picture(), before);

        // A band stop from 5 to 13 pixels: the stripes go, the checkerboard stays.
        Adjust(editor.actColors, [](TAdjustColorsDialog &dialog) {
            dialog.Pages->setCurrentIndex(TAdjustColorsDialog::pgFFT);
            dialog.cmbFFTFilter->setCurrentIndex(int(TFFTFilterKind::BandStop));
            dialog.spnFFTSmall->setValue(5);
            dialog.spnFFTLarge->setValue(13);
        });
        const QImage unstriped = editor.Session().Picture();
        EXPECT_LT(Spread(unstriped, StripeArea), 10);
        EXPECT_GT(Spread(unstriped, CheckerArea), 150);
        editor.actUndo->trigger();

        // Cancel leaves the photo as it was.
        Adjust(
            editor.actColors,
            [](TAdjustColorsDialog &dialog) {
                dialog.cmbFFTFilter->setCurrentIndex(int(TFFTFilterKind::LowPass));
                dialog.spnFFTSmall->setValue(20);
            },
            false);
        EXPECT_EQ(editor.Session().Picture(), before);
        editor.btnCancel->click();
    });
    EXPECT_EQ(QImage(window->Session().GetFrameFilename(0)).convertToFormat(QImage::Format_RGB32), source)
        << "the photo is untouched";
}

// A crop set in the editor, OK, and the question whether to apply it answered with Escape (No): the
// editor closes and the main window has the keyboard again, at the control that had it.
TEST_F(ImageEditorEffectsWindowTest, EscapeToTheCropQuestionGivesTheKeyboardBackToTheMainWindow)
{
    Start(CheckerboardOverStripes());
    window->activateWindow();
    ASSERT_TRUE(RunUntil([&] { return QApplication::activeWindow() == window.get(); }));
    QWidget *grid = Named<QWidget>(*window, "ThumbGrid");
    grid->setFocus();
    ASSERT_TRUE(RunUntil([&] { return QApplication::focusWidget() == grid; }));
    QStringList asked;
    TScopedMessageHandler answers([&](const TMessageRequest &request) {
        asked << request.Text;
        return mrNo;
    });
    EditImage([](TEditImageDialog &editor) {
        editor.actCrop->trigger();
        editor.SpnCroptop->setValue(10);
        editor.btnok->click();
    });
    EXPECT_EQ(asked, QStringList{QStringLiteral("Do you want to apply the specified crop before closing?")});
    EXPECT_TRUE(RunUntil([&] { return QApplication::activeWindow() == window.get(); }, 5000))
        << "no window has the keyboard";
    EXPECT_EQ(QApplication::focusWidget(), grid);
}

TEST_F(ImageEditorEffectsWindowTest, SoftShadowFallsOnTheSlideshowBackground)
{
    QImage source(160, 120, QImage::Format_RGB32);
    source.fill(qRgb(230, 60, 40));
    Start(source);
    TScopedMessageHandler answers([](const TMessageRequest &) { return mrNo; });
    EditImage([&](TEditImageDialog &editor) {
        const QImage before = editor.Session().Picture();
        // 5 % of the shorter side softens the edge by 6 pixels; 5 % offset moves it 6 right and down.
        Adjust(editor.actEffects, [&](TAdjustColorsDialog &dialog) {
            ASSERT_TRUE(dialog.Pages->isTabVisible(TAdjustColorsDialog::pgSoftShadow));
            EXPECT_FALSE(dialog.Pages->isTabVisible(TAdjustColorsDialog::pgFFT));
            dialog.Pages->setCurrentIndex(TAdjustColorsDialog::pgSoftShadow);
            EXPECT_EQ(ColorToQColor(dialog.cmbShadowBackground->ColorValue()), Background)
                << "starts at the slideshow's background";
            dialog.sldShadowRadius->setValue(5);
            dialog.sldShadowOffset->setValue(5);
            EXPECT_EQ(dialog.PreviewPicture().size(), QSize(360 + 2 * 14 + 14, 270 + 2 * 14 + 14))
                << "the preview grows by its shadow";
            SaveGrab(dialog, QStringLiteral("effects-soft-shadow.png"));
        });
        const QImage shadowed = editor.Session().Picture();
        ASSERT_EQ(shadowed.size(), QSize(160 + 12 + 6, 120 + 12 + 6));
        // The picture at (6, 6); its shadow right and below it; the background in the far corners.
        EXPECT_EQ(shadowed.pixel(6, 6), qRgb(230, 60, 40));
        EXPECT_EQ(shadowed.pixel(165, 125), qRgb(230, 60, 40));
        EXPECT_EQ(QColor(shadowed.pixel(0, 0)), Background);
        const QColor far(shadowed.pixel(shadowed.width() - 1, 0)); // where the shadow's blur ends
        EXPECT_NEAR(far.red(), Background.red(), 3);
        EXPECT_NEAR(far.blue(), Background.blue(), 3);
        const QColor shade(shadowed.pixel(171, 100)); // beside the right edge, in the shadow
        EXPECT_LT(shade.lightness(), QColor(Background).lightness() - 60) << "dark";
        EXPECT_GT(shade.lightness(), 15) << "soft";
        const QColor edge(shadowed.pixel(177, 100)); // fading out
        EXPECT_GT(edge.lightness(), shade.lightness());
        editor.actUndo->trigger();
        EXPECT_EQ(editor.Session().Picture(), before);

        // Cancel leaves the photo as it was.
        Adjust(
            editor.actEffects,
            [](TAdjustColorsDialog &dialog) {
                dialog.Pages->setCurrentIndex(TAdjustColorsDialog::pgSoftShadow);
                dialog.sldShadowRadius->setValue(8);
            },
            false);
        EXPECT_EQ(editor.Session().Picture(), before);
        editor.btnCancel->click();
    });
}

} // namespace
} // namespace vtl::test
