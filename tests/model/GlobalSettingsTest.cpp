// The program-wide globals in the registry: first-start defaults with their names and text forms,
// a write and a read in a fresh process, nonsense in the store, and the values with rules of their own.
#include "SettingsTestSupport.h"

#include "utility/FileRoutine.h"

#include <QProcess>
#include <QStorageInfo>

namespace vtl::test {
namespace {

TEST_F(SettingsTest, GlobalsStartWithEveryDefault)
{
    ReadGlobals(); // an empty store
    WriteGlobals();
    for (const ValueDefault &value : GlobalDefaultTexts())
        EXPECT_EQ(Read(QString::fromUtf8(value.Name)).toStdString(), value.Text) << value.Name;

    // The values that depend on the machine or are not stored.
    EXPECT_EQ(AppSettings().BurnDefaults.TVFormat, IsPALLocale() ? 1 : 0);
    EXPECT_EQ(Read(QStringLiteral("TVFormat")), IsPALLocale() ? QStringLiteral("1") : QStringLiteral("0"));
    EXPECT_EQ(AppSettings().TemporaryFolder, GetTempFolder());
    EXPECT_EQ(Read(QStringLiteral("TemporaryFolder")), QString()); // this run's folder is never stored
    EXPECT_TRUE(AppSettings().ViewerDefaults.PlayMusic);
    EXPECT_FALSE(AppSettings().ViewerDefaults.HighQualitySlideshow);
    EXPECT_EQ(AppSettings().DefaultPhotoWithTextRevealEffect, (TRevealSettings{5, false, 0.5f}));
    EXPECT_EQ(AppSettings().DefaultRevealEffect, (TRevealSettings{5, true, 0.5f}));
    EXPECT_EQ(AppSettings().DefaultShapeStyle, (TShapeStyle{0, true, clBlack, 1, true, 0, clYellow, clRed}));
    EXPECT_EQ(AppSettings().LoggingSettings.LogFileName, QString());
}

TEST_F(SettingsTest, GlobalsSurviveAWriteAndAReadInAFreshProcess)
{
    WriteStore(GlobalDefaultTexts(), OtherText);
    WriteStore({{QStringLiteral("TVFormat"), QStringLiteral("3")},
                {QStringLiteral("TemporaryFolder"), path(QStringLiteral("tmp"))}});

    // With fresh objects in this process: the whole settings record, every record and single value,
    // keeps its values through a write and a read.
    ReadGlobals();
    const TAppSettings read = AppSettings();
    EXPECT_EQ(read.BurnDefaults.TVFormat, 3);
    EXPECT_EQ(read.AdvancedOptions.LimitInMemoryBitmapSize, 2);
    EXPECT_EQ(read.TVSafeAreaSettings.HorzSafeArea, 1.25f);
    EXPECT_EQ(read.DefaultShapeStyle.FillColor1, 0x123456);
    EXPECT_EQ(read.CameraDialogSettings.CameraSource, QStringLiteral("Text of CameraSource"));
    UseStore(QStringLiteral("written"));
    WriteGlobals();
    SetDefaultGlobalSettings();
    ReadGlobals();
    EXPECT_TRUE(AppSettings() == read);
    EXPECT_EQ(AppSettings().TemporaryFolder, path(QStringLiteral("tmp")) + QLatin1Char('/'));

    // A fresh process reads the store and writes what it read into a second store: every single
    // global and record value comes out as it went in.
    QProcess child;
    child.start(QStringLiteral(VTL_SETTINGS_ROUND_TRIP),
                {QStringLiteral("globals"), StoreFile(QStringLiteral("config")),
                 StoreFile(QStringLiteral("second"))});
    ASSERT_TRUE(child.waitForFinished(ConditionWaitMs));
    ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
    UseStore(QStringLiteral("second"));
    for (const ValueDefault &value : GlobalDefaultTexts())
        EXPECT_EQ(Read(QString::fromUtf8(value.Name)), OtherText(value)) << value.Name;
    EXPECT_EQ(Read(QStringLiteral("TVFormat")), QStringLiteral("3"));
    EXPECT_EQ(Read(QStringLiteral("TemporaryFolder")), path(QStringLiteral("tmp")) + QLatin1Char('/'));
}

TEST_F(SettingsTest, GlobalsReadNonsenseAsTheDefaults)
{
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        UseStore(QStringLiteral("garbage%1").arg(round));
        int index = round;
        WriteStore(GlobalDefaultTexts(), [&](const ValueDefault &value) {
            const QStringList garbage = GarbageTexts(value.ValueKind);
            return garbage[index++ % garbage.size()];
        });
        WriteStore({{QStringLiteral("TVFormat"), QStringLiteral("%garbage,1,2,3")},
                    {QStringLiteral("LimitInMemoryBitmapSize"), QStringLiteral("two")},
                    {QStringLiteral("DiskBurnUseSpti"), QStringLiteral("+")}});

        SetDefaultGlobalSettings();
        ReadGlobals();
        UseStore(QStringLiteral("written%1").arg(round));
        WriteGlobals();
        for (const ValueDefault &value : GlobalDefaultTexts()) {
            if (value.ValueKind == Kind::String)
                continue; // any text is a valid string
            EXPECT_EQ(Read(QString::fromUtf8(value.Name)).toStdString(), value.Text) << value.Name;
        }
        EXPECT_EQ(AppSettings().BurnDefaults.TVFormat, IsPALLocale() ? 1 : 0);
    }
}

TEST_F(SettingsTest, TVFormatFallsBackToTheLocale)
{
    struct Case
    {
        const char *Locale;
        int Id;
        bool Pal;
    };
    for (const Case &c :
         {Case{"en_GB", 2057, true}, Case{"en_US", 1033, false}, Case{"de_AT", 3079, true},
          Case{"pt_PT", 2070, true}, Case{"pt_BR", 0, false}, Case{"ja_JP", 0, false}, Case{"C", 0, false}}) {
        const QLocale locale{QString::fromUtf8(c.Locale)};
        EXPECT_EQ(LocaleIdentifier(locale), c.Id) << c.Locale;
        EXPECT_EQ(IsPALLocale(locale), c.Pal) << c.Locale;
    }

    Write(QStringLiteral("TVFormat"), QStringLiteral("PAL"));
    Write(QStringLiteral("VCDFormat"), QStringLiteral("DVD"));
    ReadGlobals(QLocale(QStringLiteral("en_GB")));
    EXPECT_EQ(AppSettings().BurnDefaults.TVFormat, 1);
    EXPECT_EQ(AppSettings().BurnDefaults.VCDFormat, 4);
    ReadGlobals(QLocale(QStringLiteral("en_US")));
    EXPECT_EQ(AppSettings().BurnDefaults.TVFormat, 0);
    Write(QStringLiteral("TVFormat"), QStringLiteral("2"));
    ReadGlobals(QLocale(QStringLiteral("en_GB")));
    EXPECT_EQ(AppSettings().BurnDefaults.TVFormat, 2);
    // A number that is none of the four formats follows the locale too.
    for (const char *text : {"7", "4", "-1", "255", "256"}) {
        Write(QStringLiteral("TVFormat"), QString::fromUtf8(text));
        ReadGlobals(QLocale(QStringLiteral("en_GB")));
        EXPECT_EQ(AppSettings().BurnDefaults.TVFormat, 1) << text;
        ReadGlobals(QLocale(QStringLiteral("en_US")));
        EXPECT_EQ(AppSettings().BurnDefaults.TVFormat, 0) << text;
    }

    SetDefaultGlobalSettings(QLocale(QStringLiteral("en_GB")));
    EXPECT_EQ(AppSettings().BurnDefaults.TVFormat, 1);
    SetDefaultGlobalSettings(QLocale(QStringLiteral("en_US")));
    EXPECT_EQ(AppSettings().BurnDefaults.TVFormat, 0);
}

// The design format: -1 (none) to 4 read as their formats and are written back as the same numbers;
// any other number, or no number, is the DVD.
TEST_F(SettingsTest, DesignFormatReadsOnlyTheFormatsNumbers)
{
    const struct
    {
        const char *Text;
        TOutputFormat Format;
    } cases[] = {
        {"-1", TOutputFormat::None},         {"0", TOutputFormat::VCD},     {"1", TOutputFormat::SVCD},
        {"3", TOutputFormat::WidescreenDVD}, {"4", TOutputFormat::Screen},  {"5", TOutputFormat::DVD},
        {"-2", TOutputFormat::DVD},          {"65535", TOutputFormat::DVD}, {"Screen", TOutputFormat::DVD},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Text);
        Write(QStringLiteral("OptimizeOutputForFormat"), QString::fromUtf8(c.Text));
        ReadGlobals();
        EXPECT_EQ(AppSettings().OptimizeOutputForFormat, c.Format);
        WriteGlobals();
        EXPECT_EQ(Read(QStringLiteral("OptimizeOutputForFormat")),
                  QString::number(OutputFormatCode(c.Format)));
    }
}

// A value and the older value read in its place: the texts stored under both and the result.
struct FallbackCase
{
    const char *Value;
    const char *Older;
    int Expected;
};

class FallbackTest : public SettingsTest
{
protected:
    void Check(const char *name, const char *older, std::initializer_list<FallbackCase> cases,
               const std::function<int()> &result)
    {
        for (const FallbackCase &c : cases) {
            Write(QString::fromUtf8(name), QString::fromUtf8(c.Value));
            Write(QString::fromUtf8(older), QString::fromUtf8(c.Older));
            ReadGlobals();
            EXPECT_EQ(result(), c.Expected) << name << "=" << c.Value << ", " << older << "=" << c.Older;
        }
    }
};

TEST_F(FallbackTest, BurnerTransportFallsBackToTheOlderSwitch)
{
    Check("DiskBurnBurnTransport", "DiskBurnUseSpti",
          {{"", "", 0},
           {"", "False", 1},
           {"", "True", 0},
           {"", "nonsense", 0},
           {"2", "False", 2},
           {"none", "False", 0},
           {"200", "False", 0},
           {"3", "True", 0},
           {"-1", "False", 0}},
          [] { return AppSettings().StarBurnSettings.Transport; });
}

// The memory handling is written and read under one name; a value stored under the name older
// versions read is still taken when that is all there is.
TEST_F(FallbackTest, MemoryHandlingSurvivesARestart)
{
    Check("BitmapMemoryHandling", "LimitInMemoryBitmapSize",
          {{"", "", 1},
           {"2", "", 2},
           {"", "0", 0},
           {"2", "0", 2},
           {"lots", "0", 0},
           {"300", "", 1},
           // Numbers that are none of the three choices count as missing.
           {"9", "", 1},
           {"9", "0", 0},
           {"-1", "", 1},
           {"3", "2", 2},
           {"", "7", 1},
           {"9", "9", 1}},
          [] { return AppSettings().AdvancedOptions.LimitInMemoryBitmapSize; });

    // The user's choice, written by the writer, is what the next start reads.
    UseStore(QStringLiteral("choice"));
    WriteStore({{QStringLiteral("LimitInMemoryBitmapSize"), QStringLiteral("1")}});
    AppSettings().AdvancedOptions.LimitInMemoryBitmapSize = 0;
    WriteGlobals();
    SetDefaultGlobalSettings();
    ReadGlobals();
    EXPECT_EQ(AppSettings().AdvancedOptions.LimitInMemoryBitmapSize, 0);
    EXPECT_EQ(Read(QStringLiteral("BitmapMemoryHandling")), QStringLiteral("0"));
}

TEST_F(SettingsTest, SourceCopyingFallsBackTogetherOnFreeSpace)
{
    EXPECT_EQ(SourceFileCopyingForFreeSpace(10240), (TSourceFileCopying{false, false, false, true}));
    EXPECT_EQ(SourceFileCopyingForFreeSpace(10241), (TSourceFileCopying{true, false, false, true}));
    EXPECT_EQ(SourceFileCopyingForFreeSpace(30721), (TSourceFileCopying{true, false, true, true}));
    EXPECT_EQ(SourceFileCopyingForFreeSpace(204801), (TSourceFileCopying{true, true, true, true}));

    const QString folder = tempDir.path();
    const TSourceFileCopying byFreeSpace =
        SourceFileCopyingForFreeSpace(QStorageInfo(folder).bytesAvailable() / (1024 * 1024));

    Write(QStringLiteral("SourceFileCopyingImages"), QStringLiteral("False"));
    Write(QStringLiteral("SourceFileCopyingVideos"), QStringLiteral("True"));
    Write(QStringLiteral("SourceFileCopyingRemovable"), QStringLiteral("False"));
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(VtlRegistryKey, true));
    EXPECT_FALSE(ReadSourceFileCopying(reg, folder)); // "SourceFileCopyingMusic" missing
    EXPECT_EQ(AppSettings().SourceFileCopying, byFreeSpace);
    // A folder that does not exist yet counts on the drive that would hold it.
    EXPECT_FALSE(ReadSourceFileCopying(reg, folder + QStringLiteral("/not/yet")));
    EXPECT_EQ(AppSettings().SourceFileCopying, byFreeSpace);

    reg.WriteString(QStringLiteral("SourceFileCopyingMusic"), QStringLiteral("yes"));
    EXPECT_TRUE(ReadSourceFileCopying(reg, folder));
    EXPECT_EQ(AppSettings().SourceFileCopying, (TSourceFileCopying{false, true, true, false}));

    reg.WriteString(QStringLiteral("SourceFileCopyingMusic"), QStringLiteral("perhaps"));
    EXPECT_FALSE(ReadSourceFileCopying(reg, folder));
    EXPECT_EQ(AppSettings().SourceFileCopying, byFreeSpace);
}

} // namespace
} // namespace vtl::test
