// The logo dialog: its preview shows the logo where the chosen position puts it and as large as the
// chosen size makes it, and a logo never set up starts at its own size.
#include "dialogs/LogoDialog.h"
#include "DialogTestSupport.h"
#include "render/widgets/ImageView.h"

#include <QComboBox>
#include <QImage>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vtl::test {
namespace {

// The share of the preview's red pixels that lie in the given quarter (0 top left ... 3 bottom right).
double RedShareIn(const QImage &frame, int quarter)
{
    int inside = 0;
    int all = 0;
    for (int y = 0; y < frame.height(); y += 2)
        for (int x = 0; x < frame.width(); x += 2) {
            const QColor c = frame.pixelColor(x, y);
            if (c.red() < 200 || c.green() > 60 || c.blue() > 60)
                continue;
            ++all;
            const int q = (x >= frame.width() / 2 ? 1 : 0) + (y >= frame.height() / 2 ? 2 : 0);
            inside += q == quarter ? 1 : 0;
        }
    return all == 0 ? 0 : double(inside) / all;
}

int RedCount(const QImage &frame)
{
    int all = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const QColor c = frame.pixelColor(x, y);
            all += c.red() > 200 && c.green() < 60 && c.blue() < 60 ? 1 : 0;
        }
    return all;
}

TEST(LogoDialogTest, ThePreviewFollowsPositionAndSize)
{
    QTemporaryDir dir;
    QImage red(120, 60, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString file = dir.filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(red.save(file));

    TdlgLogo dialog(nullptr);
    TLogoDisplay logo;
    logo.LogoFilename = file;
    logo.LogoPosition = 0;
    logo.LogoSize = 100;
    dialog.SetLogoDisplay(logo);
    dialog.show();
    const QImage topLeft = dialog.iePreview->Image();
    ASSERT_FALSE(topLeft.isNull());
    EXPECT_GT(RedShareIn(topLeft, 0), 0.99);

    dialog.cmbLogoPosition->setCurrentIndex(5);
    EXPECT_GT(RedShareIn(dialog.iePreview->Image(), 3), 0.99);

    const int full = RedCount(dialog.iePreview->Image());
    dialog.spnLogoSize->setValue(50);
    const int half = RedCount(dialog.iePreview->Image());
    EXPECT_NEAR(double(half) / full, 0.25, 0.05);
}

TEST(LogoDialogTest, ALogoNeverSetUpStartsAtItsOwnSize)
{
    TdlgLogo dialog(nullptr);
    dialog.SetLogoDisplay(TLogoDisplay());
    EXPECT_EQ(dialog.spnLogoSize->value(), 100);
}

} // namespace
} // namespace vtl::test
