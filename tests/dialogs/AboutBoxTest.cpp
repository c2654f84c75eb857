// The splash and about windows: one splash at a time, its size, the version, the hidden credits.
#include "DialogTestSupport.h"

#include "dialogs/AboutBox.h"
#include "utility/widgets/LinkLabel.h"

#include <QDesktopServices>

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace vtl::test {
namespace {

// Receives what the desktop would have opened.
class AboutUrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> Opened;

public Q_SLOTS:
    void open(const QUrl &url) { Opened += url; }
};

TEST(AboutBox, SplashOnceAndHiddenHarmlessly)
{
    HideSplash();
    EXPECT_EQ(SplashWindow(), nullptr);
    ShowSplash();
    TfrmSplash *first = SplashWindow();
    ASSERT_NE(first, nullptr);
    ShowSplash();
    EXPECT_EQ(SplashWindow(), first);
    EXPECT_EQ(first->size(), QSize(475, 199));
    EXPECT_EQ(first->lblversion->text(), SplashVersionText());
    HideSplash();
    EXPECT_EQ(SplashWindow(), nullptr);
    HideSplash();
    EXPECT_FALSE(SplashWanted({"Vantelo", "/nosplash"}));
    EXPECT_TRUE(SplashWanted({"Vantelo", "show.vtl"}));
    EXPECT_TRUE(SplashWanted({"Vantelo"}));
}

TEST(AboutBox, SizeVersionAndCredits)
{
    TdlgAboutBox about;
    EXPECT_EQ(about.size(), QSize(476, 254));
    EXPECT_FALSE(about.lblversion->text().isEmpty());
    EXPECT_EQ(about.lblNotice->text(), GetMakerNotice());
    about.show();
    const QString folder = qEnvironmentVariable("VTL_GRAB_FOLDER");
    if (!folder.isEmpty()) {
        EXPECT_TRUE(about.grab().save(folder + QStringLiteral("/about.png")));
    }
    // A bevel marks the edge of the borderless white window.
    const QImage shown = about.grab().toImage();
    EXPECT_NE(shown.pixelColor(0, 240), QColor(Qt::white));
    EXPECT_NE(shown.pixelColor(200, shown.height() - 1), QColor(Qt::white));
    QTest::mouseClick(&about, Qt::LeftButton, {}, QPoint(86, 96));
    EXPECT_FALSE(about.lblversion->isVisible());
    EXPECT_TRUE(about.tmrEgg->isActive());
    // The first tick shows the beginning and pauses; then one character every 250 ms.
    EXPECT_EQ(about.tmrEggTimer(), 2500);
    const QString text = TdlgAboutBox::CreditsText();
    EXPECT_EQ(about.lblCredits->text(), text.left(40));
    EXPECT_EQ(about.tmrEggTimer(), 250);
    EXPECT_EQ(about.lblCredits->text(), text.mid(1, 40));
    about.FCreditsPosition = static_cast<int>(text.size()) - 1;
    EXPECT_EQ(about.tmrEggTimer(), 250);
    EXPECT_EQ(about.lblCredits->text(), text.right(1) + QString(39, QLatin1Char(' ')));
    EXPECT_EQ(about.tmrEggTimer(), 2500);
    EXPECT_EQ(about.lblCredits->text(), text.left(40));
}

TEST(AboutBox, EscapeFadesTheWindowOutBeforeItCloses)
{
    TdlgAboutBox about;
    QSignalSpy finished(&about, &QDialog::finished);
    about.show();
    QTest::keyClick(&about, Qt::Key_Escape);
    // Still there and fading; a second close while fading changes nothing.
    EXPECT_TRUE(about.isVisible());
    about.done(QDialog::Accepted);
    QTest::qWait(TdlgAboutBox::FadeOutMilliseconds / 3);
    EXPECT_TRUE(about.isVisible());
    EXPECT_LT(about.windowOpacity(), 1.0);
    ASSERT_TRUE(finished.wait(ConditionWaitMs));
    EXPECT_EQ(finished.size(), 1);
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.windowOpacity(), 1.0);
}

// The web-site and e-mail links open the maker's addresses; after the hidden spot the web-site link
// points at the credits page.
TEST(AboutBox, TheLinksOpenTheMakersAddresses)
{
    AboutUrlCatcher catcher;
    for (const char *scheme : {"https", "mailto"})
        QDesktopServices::setUrlHandler(scheme, &catcher, "open");
    {
        TdlgAboutBox about;
        about.show();
        QTest::mouseClick(about.lblWebSite, Qt::LeftButton);
        QTest::mouseClick(about.lblEmail, Qt::LeftButton);
        EXPECT_EQ(about.lblEmail->toolTip(), "mailto:" + about.lblEmail->text()) << "the address is the hint";
        QTest::mouseClick(&about, Qt::LeftButton, {}, QPoint(86, 96));
        EXPECT_EQ(about.lblWebSite->toolTip(), about.lblWebSite->text() + "/credits");
        QTest::mouseClick(about.lblWebSite, Qt::LeftButton);
    }
    for (const char *scheme : {"https", "mailto"})
        QDesktopServices::unsetUrlHandler(scheme);
    ASSERT_EQ(catcher.Opened.size(), 3);
    EXPECT_EQ(catcher.Opened[0].scheme(), "https");
    EXPECT_EQ(catcher.Opened[1].scheme(), "mailto");
    EXPECT_EQ(catcher.Opened[2].toString(), catcher.Opened[0].toString() + "/credits");
}

} // namespace
} // namespace vtl::test

#include "AboutBoxTest.moc"
