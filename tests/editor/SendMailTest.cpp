// Handing a mail to the desktop's mail program: checked arguments, never a shell; an empty address
// opens the composer without a recipient.
#include "TestSupport.h"

#include "editor/MailAndHelp.h"

namespace vtl::test {
namespace {

// Keeps the program and arguments of the latest Run and reports success without starting anything.
class TRecordingLauncher : public TDesktopLauncher
{
public:
    QString Program;
    QStringList Arguments;
    bool Run(const QString &program, const QStringList &arguments, QString &) override
    {
        Program = program;
        Arguments = arguments;
        return true;
    }
};

class SendMailTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The launcher is registered by pointer and belongs to the fixture, so TearDown must
        // unregister it before the fixture is destroyed.
        SetDesktopLauncher(&Launcher);
        MailClientProgram = QStringLiteral("/usr/bin/mail-composer");
    }
    void TearDown() override
    {
        SetDesktopLauncher(nullptr);
        MailClientProgram.clear();
    }
    TRecordingLauncher Launcher;
};

TEST_F(SendMailTest, EmptyAddressOpensTheComposerWithoutRecipient)
{
    QString error;
    // The subject begins with a dash and holds shell characters. It must arrive unchanged as one
    // argument after --subject, and with an empty address no mailto argument follows.
    ASSERT_TRUE(SendMail({QStringLiteral("-x; rm -rf ~"), {}, {}, {}}, error)) << error.toStdString();
    EXPECT_EQ(Launcher.Program, QStringLiteral("/usr/bin/mail-composer"));
    EXPECT_EQ(Launcher.Arguments, (QStringList{"--utf8", "--subject", "-x; rm -rf ~"}));
}

TEST_F(SendMailTest, AddressGoesAsCheckedMailto)
{
    QString error;
    ASSERT_TRUE(SendMail({QStringLiteral("Show"), {}, QStringLiteral("a.b@example.org"), {}}, error));
    EXPECT_EQ(Launcher.Arguments.last(), QStringLiteral("mailto:a.b@example.org"));
    // The question mark would add a mailto header, here a second recipient, so the address is
    // refused with an error text.
    EXPECT_FALSE(SendMail({QStringLiteral("Show"), {}, QStringLiteral("a@b.org?cc=c@d.org"), {}}, error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
} // namespace vtl::test
