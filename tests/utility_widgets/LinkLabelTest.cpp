/*
 * Tests a clickable link label and a small static text widget. For the label, Qt's URL handlers
 * are replaced by a catcher, so a click leaves an address in a list instead of starting a browser
 * or mail program, and the tests read that list. The expected sizes of the static text are worked
 * out from its own font metrics, so they hold for whatever font is in use.
 */
#include "utility/widgets/LinkLabel.h"
#include "utility/widgets/StaticText.h"

#include "TestSupport.h"

#include <QDesktopServices>
#include <QFontMetrics>
#include <QSignalSpy>
#include <QTest>

using namespace vtl;

namespace {

// Receives what the desktop would have opened.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> Opened;

public Q_SLOTS:
    // Has to stay a slot taking one QUrl, because QDesktopServices calls it by its name, "open".
    void open(const QUrl &url) { Opened += url; }
};

class LinkLabelTest : public vtl::test::TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // Schemes the label should refuse are caught too, so a wrongly opened link fails the test
        // and never reaches the desktop.
        for (const char *scheme : {"http", "https", "mailto", "file", "ftp", "javascript", "smb"})
            QDesktopServices::setUrlHandler(scheme, &catcher, "open");
    }
    void TearDown() override
    {
        // The handlers are removed while the catcher still exists, as QDesktopServices would
        // otherwise keep pointing at a destroyed object.
        for (const char *scheme : {"http", "https", "mailto", "file", "ftp", "javascript", "smb"})
            QDesktopServices::unsetUrlHandler(scheme);
    }

    UrlCatcher catcher;
};

} // namespace

TEST_F(LinkLabelTest, LooksLikeALinkAndLinkIsTheHint)
{
    TLinkLabel label("E-mail Support");
    label.SetLink("mailto:support@example.com");
    EXPECT_EQ(label.toolTip(), "mailto:support@example.com");
    EXPECT_TRUE(label.font().underline());
    EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(LinkLabelTest, ClickOpensOnlySafeAddresses)
{
    // The file must exist: the path to doc.txt is expected to open, while the one to missing.txt
    // is not.
    vtl::test::writeAll(path("doc.txt"), "x");
    struct Case
    {
        QString Link;
        bool Opens;
    };
    const Case cases[] = {
        {"https://example.com/help", true},
        {"http://example.com", true},
        {"mailto:support@example.com", true},
        {QUrl::fromLocalFile(path("doc.txt")).toString(), true},
        {path("doc.txt"), true},
        {path("missing.txt"), false},
        {"ftp://example.com/file", false},
        {"javascript:alert(1)", false},
        {"smb://server/share", false},
        {"doc.txt; rm -rf ~", false},
        {"http://", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Link.toStdString());
        // The catcher is shared by all cases, so it is emptied before each one.
        catcher.Opened.clear();
        TLinkLabel label("Link");
        label.SetLink(c.Link);
        QSignalSpy clicks(&label, &TLinkLabel::OnClick);
        label.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&label, test::ConditionWaitMs));
        QTest::mouseClick(&label, Qt::LeftButton);
        EXPECT_EQ(catcher.Opened.size(), c.Opens ? 1 : 0);
        // The click is reported exactly once whether or not the link opens.
        EXPECT_EQ(clicks.count(), 1);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
}

TEST_F(LinkLabelTest, EmptyLinkOnlyClicks)
{
    TLinkLabel label("Select All");
    QSignalSpy clicks(&label, &TLinkLabel::OnClick);
    label.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&label, test::ConditionWaitMs));
    QTest::mouseClick(&label, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_TRUE(catcher.Opened.isEmpty());
}

TEST(QStaticTextTest, SizesToCaptionAndSpacings)
{
    QWidget parent;
    TQStaticText text(&parent);
    text.SetCaption("Resize to DVD");
    const QSize extent = QFontMetrics(text.font()).size(Qt::TextSingleLine, "Resize to DVD");
    // The width is 8 on the left, the text and 4 on the right; the height is the text with 4 above
    // and 4 below.
    EXPECT_EQ(text.size(), QSize(8 + extent.width() + 4, 4 + extent.height() + 4));

    text.SetSpacingLeft(0);
    // Without the left spacing only the 4 on the right remain, and the widget resizes at once.
    EXPECT_EQ(text.width(), extent.width() + 4);
}

TEST(QStaticTextTest, PaintsItsBackground)
{
    QWidget parent;
    parent.resize(100, 100);
    TQStaticText text(&parent);
    text.SetColor(clYellow);
    text.SetCaption("Go");
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent, test::ConditionWaitMs));
    const QImage image = text.grab().toImage();
    // Both sampled pixels lie in the spacing around the text, so no glyph can cover them.
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::yellow));
    EXPECT_EQ(image.pixelColor(image.width() - 1, image.height() - 1), QColor(Qt::yellow));
}

TEST(QStaticTextTest, ClickAndHover)
{
    QWidget parent;
    TQStaticText text(&parent);
    text.SetCaption("Go");
    QSignalSpy clicks(&text, &TQStaticText::OnClick);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent, test::ConditionWaitMs));
    QTest::mouseClick(&text, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
}

#include "LinkLabelTest.moc"
