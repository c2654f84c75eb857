#include "platform/Registry.h"

#include "TestSupport.h"
#include "platform/IniFiles.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace vtl;
using vtl::test::readAll;
using vtl::test::writeAll;

namespace {

const QString MainKey = QStringLiteral("SOFTWARE\\Morvik\\DVD Vantelo");

class RegistryTest : public vtl::test::TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        storeFile = path("registry.ini");
        TRegistry::SetStoreFileName(storeFile);
    }
    void TearDown() override { TRegistry::SetStoreFileName(QString()); }

    QString storeFile;
};

// Writes name=1 into the main key from another thread; false when that failed or did not end in time
// (the store is still held).
bool WriteFromAnotherThread(const QString &name)
{
    auto other = std::async(std::launch::async, [name] {
        TRegistry reg;
        if (!reg.OpenKey(MainKey, true))
            return false;
        reg.WriteString(name, "1");
        return true;
    });
    return other.wait_for(std::chrono::seconds(20)) == std::future_status::ready && other.get();
}

} // namespace

TEST(RegistryStore, DefaultFileIsInTheConfigFolder)
{
    TRegistry::SetStoreFileName(QString());
    EXPECT_EQ(TRegistry::StoreFileName(),
              QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                  "/vantelo/registry.ini");
    if (!qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME")) {
        EXPECT_TRUE(TRegistry::StoreFileName().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME") + "/"));
    }
}

TEST_F(RegistryTest, ValuesRoundTripThroughTheFile)
{
    const QString texts[] = {"plain",
                             "",
                             " leading",
                             "trailing ",
                             "\"quoted\"",
                             "\"half",
                             "'single'",
                             "two\r\nlines\n",
                             "back\\slash",
                             "a=b;c[d]",
                             "caf\xC3\xA9 \xE2\x82\xAC",
                             "\\n not a break"};
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(MainKey, true));
        for (int i = 0; i < int(std::size(texts)); ++i)
            reg.WriteString(QStringLiteral("Text%1").arg(i), QString::fromUtf8(texts[i].toUtf8()));
        reg.WriteInteger("Count", -12);
        reg.WriteBool("Flag", true);
        reg.WriteBool("Off", false);
        reg.WriteFloat("Ratio", 1.25);
        reg.WriteDateTime("When", EncodeDateTime(2024, 12, 31, 23, 59, 58, 0));
    }
    // Read by a fresh store from the file itself.
    TRegistry::SetStoreFileName(QString());
    TRegistry::SetStoreFileName(storeFile);
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly("software\\morvik\\dvd vantelo"));
    for (int i = 0; i < int(std::size(texts)); ++i)
        EXPECT_EQ(reg.ReadString(QStringLiteral("text%1").arg(i)), texts[i]) << i;
    EXPECT_EQ(reg.ReadInteger("COUNT"), -12);
    EXPECT_TRUE(reg.ReadBool("Flag"));
    EXPECT_FALSE(reg.ReadBool("Off"));
    EXPECT_DOUBLE_EQ(reg.ReadFloat("Ratio"), 1.25);
    EXPECT_DOUBLE_EQ(reg.ReadDateTime("When"), EncodeDateTime(2024, 12, 31, 23, 59, 58, 0));
    // Every value is readable text in one section per key.
    const QByteArray file = readAll(storeFile);
    EXPECT_TRUE(file.startsWith("[SOFTWARE\\Morvik\\DVD Vantelo]\n"));
    EXPECT_TRUE(file.contains("\nCount=-12\n"));
    EXPECT_TRUE(file.contains("\nFlag=1\n"));
    EXPECT_TRUE(file.contains("\nRatio=1.25\n"));
    EXPECT_TRUE(file.contains("\nText0=plain\n"));
}

TEST_F(RegistryTest, MissingAndBadValues)
{
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(MainKey, true));
    reg.WriteString("Text", "abc");
    reg.WriteString("Comma", "2,5");
    reg.WriteString("Hex", "$10");
    EXPECT_EQ(reg.ReadString("Missing"), "");
    EXPECT_THROW(reg.ReadInteger("Missing"), ERegistryException);
    EXPECT_THROW(reg.ReadBool("Missing"), ERegistryException);
    EXPECT_THROW(reg.ReadFloat("Missing"), ERegistryException);
    EXPECT_THROW(reg.ReadInteger("Text"), ERegistryException);
    EXPECT_THROW(reg.ReadFloat("Text"), ERegistryException);
    EXPECT_THROW(reg.ReadDateTime("Text"), ERegistryException);
    EXPECT_DOUBLE_EQ(reg.ReadFloat("Comma"), 2.5);
    EXPECT_EQ(reg.ReadInteger("Hex"), 16);
    EXPECT_EQ(reg.GetDataType("Text"), TRegDataType::rdString);
    EXPECT_EQ(reg.GetDataType("Missing"), TRegDataType::rdUnknown);
    try {
        reg.ReadInteger("Missing");
    } catch (const ERegistryException &e) {
        EXPECT_EQ(e.Message(), "Failed to get data for 'Missing'");
    }
}

TEST_F(RegistryTest, KeysAndEnumeration)
{
    TRegistry reg;
    EXPECT_FALSE(reg.OpenKey(MainKey, false));
    EXPECT_FALSE(reg.KeyExists(MainKey));
    ASSERT_TRUE(reg.OpenKey("\\" + MainKey + "\\", true));
    EXPECT_EQ(reg.CurrentPath(), MainKey);
    reg.WriteString("A", "1");
    reg.WriteString("b", "2");
    ASSERT_TRUE(reg.CreateKey("Toolbars"));      // relative to the open key
    ASSERT_TRUE(reg.CreateKey("Warning\\Deep")); // the parent exists through its child
    ASSERT_TRUE(reg.OpenKey("Sorting", true));
    EXPECT_EQ(reg.CurrentPath(), MainKey + "\\Sorting");
    reg.WriteString("Order", "name");

    TRegistry other;
    EXPECT_TRUE(other.KeyExists("software\\MORVIK\\dvd vantelo\\warning"));
    EXPECT_TRUE(other.KeyExists("SOFTWARE\\Morvik"));
    EXPECT_FALSE(other.KeyExists("SOFTWARE\\Morvik\\DVD"));
    ASSERT_TRUE(other.OpenKey("software\\morvik\\dvd vantelo", false));
    QStringList names;
    other.GetKeyNames(names);
    EXPECT_EQ(names, QStringList({"Toolbars", "Warning", "Sorting"}));
    other.GetValueNames(names);
    EXPECT_EQ(names, QStringList({"A", "b"}));
    EXPECT_TRUE(other.ValueExists("B"));
    EXPECT_TRUE(other.HasSubKeys());
    other.CloseKey();
    other.GetKeyNames(names);
    EXPECT_EQ(names, QStringList({"SOFTWARE"}));

    ASSERT_TRUE(other.OpenKey(MainKey, false));
    EXPECT_TRUE(other.DeleteValue("a"));
    EXPECT_FALSE(other.DeleteValue("a"));
    EXPECT_FALSE(other.ValueExists("A"));
    EXPECT_TRUE(other.DeleteKey("WARNING")); // with its subkeys
    EXPECT_FALSE(other.KeyExists("Warning\\Deep"));
    EXPECT_FALSE(other.DeleteKey("Warning"));
    other.GetKeyNames(names);
    EXPECT_EQ(names, QStringList({"Toolbars", "Sorting"}));
    EXPECT_TRUE(other.DeleteKey("\\SOFTWARE"));
    EXPECT_FALSE(other.KeyExists("\\" + MainKey));
}

TEST_F(RegistryTest, ReadOnlyAccessAndOtherRoots)
{
    {
        TRegistry writer;
        ASSERT_TRUE(writer.OpenKey(MainKey, true));
        writer.WriteString("Value", "kept");
    }
    TRegistry ro;
    ASSERT_TRUE(ro.OpenKeyReadOnly(MainKey));
    EXPECT_EQ(ro.ReadString("Value"), "kept");
    EXPECT_THROW(ro.WriteString("Value", "changed"), ERegistryException);
    EXPECT_FALSE(ro.DeleteValue("Value"));
    EXPECT_FALSE(ro.OpenKeyReadOnly("Missing"));

    TRegistry readAccess(KEY_READ);
    EXPECT_FALSE(readAccess.OpenKey(MainKey + "\\New", true));
    ASSERT_TRUE(readAccess.OpenKey(MainKey, false));
    EXPECT_THROW(readAccess.WriteString("Value", "changed"), ERegistryException);
    EXPECT_THROW(readAccess.CreateKey("New"), ERegistryException);

    TRegistry noKey;
    EXPECT_THROW(noKey.WriteString("Value", "x"), ERegistryException);
    EXPECT_EQ(noKey.ReadString("Value"), "");

    TRegistry machine;
    machine.SetRootKey(HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(machine.KeyExists(MainKey));
    EXPECT_FALSE(machine.OpenKey(MainKey, true));
    EXPECT_FALSE(machine.OpenKeyReadOnly(MainKey));
    EXPECT_EQ(ro.ReadString("Value"), "kept");
}

TEST_F(RegistryTest, RegIniFileSectionsAreSubkeys)
{
    TRegIniFile ini(MainKey);
    EXPECT_EQ(ini.FileName(), MainKey);
    EXPECT_EQ(ini.ReadString("Toolbars", "Pos", "def"), "def");
    ini.WriteString("Toolbars", "Pos", "10,20");
    ini.WriteInteger("Warning", "Count", 7);
    ini.WriteBool("Warning", "Warning_0_Visible", false);
    ini.WriteString("", "Top", "x");
    EXPECT_EQ(ini.ReadString("toolbars", "POS", "def"), "10,20");
    EXPECT_EQ(ini.ReadInteger("Warning", "Count", 0), 7);
    EXPECT_FALSE(ini.ReadBool("Warning", "Warning_0_Visible", true));
    EXPECT_TRUE(ini.ReadBool("Warning", "Warning_1_Visible", true));
    EXPECT_EQ(ini.ReadInteger("Toolbars", "Pos", -1), -1); // not a number
    EXPECT_EQ(ini.ReadString("", "Top", ""), "x");

    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(MainKey + "\\Toolbars", false));
    EXPECT_EQ(reg.ReadString("Pos"), "10,20");

    QStringList list;
    ini.ReadSections(list);
    EXPECT_EQ(list, QStringList({"Toolbars", "Warning"}));
    ini.ReadSection("Warning", list);
    EXPECT_EQ(list, QStringList({"Count", "Warning_0_Visible"}));
    ini.ReadSectionValues("Warning", list);
    EXPECT_EQ(list, QStringList({"Count=7", "Warning_0_Visible=0"}));
    ini.DeleteKey("Warning", "Count");
    EXPECT_EQ(ini.ReadInteger("Warning", "Count", -1), -1);
    ini.EraseSection("Warning");
    ini.ReadSections(list);
    EXPECT_EQ(list, QStringList({"Toolbars"}));

    // Read-only access on a missing key: defaults, and writes fail.
    TRegIniFile missing(MainKey + "\\Nothing", KEY_READ);
    EXPECT_EQ(missing.ReadString("S", "k", "def"), "def");
    EXPECT_THROW(missing.WriteString("S", "k", "v"), ERegistryException);
    EXPECT_FALSE(reg.KeyExists("\\" + MainKey + "\\Nothing"));
}

TEST_F(RegistryTest, ReadsSeeOtherWriters)
{
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(MainKey, true));
    reg.WriteString("Value", "mine");
    EXPECT_EQ(reg.ReadString("Value"), "mine");
    // Another process rewrites the file.
    TMemIniFile other(storeFile);
    other.WriteString(MainKey, "Value", "theirs");
    other.WriteString(MainKey, "Added", "new");
    other.UpdateFile();
    EXPECT_EQ(reg.ReadString("Value"), "theirs");
    // A write keeps what the other wrote.
    reg.WriteString("Mine", "1");
    EXPECT_EQ(TMemIniFile(storeFile).ReadString(MainKey, "Added", QString()), "new");
}

TEST_F(RegistryTest, FailedWritesRaise)
{
    // The store's folder is a file: nothing can be written there.
    writeAll(path("blocked"), "x");
    TRegistry::SetStoreFileName(path("blocked/registry.ini"));
    TRegistry reg;
    EXPECT_FALSE(reg.OpenKey(MainKey, true));
    EXPECT_THROW(reg.CreateKey(MainKey), ERegistryException);
    EXPECT_FALSE(reg.KeyExists(MainKey));

    // A store that exists but cannot be read is never overwritten.
    QDir().mkpath(path("dir.ini"));
    TRegistry::SetStoreFileName(path("dir.ini"));
    EXPECT_FALSE(reg.OpenKey(MainKey, true));
    EXPECT_TRUE(QFileInfo(path("dir.ini")).isDir());

    // A write that fails after the key was opened.
    TRegistry::SetStoreFileName(storeFile);
    ASSERT_TRUE(reg.OpenKey(MainKey, true));
    reg.WriteString("Value", "old");
    TRegistry::SetStoreFileName(path("blocked/registry.ini"));
    EXPECT_THROW(reg.WriteString("Value", "new"), ERegistryException);
    EXPECT_THROW(reg.WriteInteger("Value", 1), ERegistryException);
    // A batch that cannot take the lock: its writes raise at once.
    {
        TRegistryBatch batch;
        EXPECT_THROW(reg.WriteString("Value", "new"), ERegistryException);
        EXPECT_FALSE(reg.DeleteValue("Value"));
    }
    TRegistry::SetStoreFileName(storeFile);
    EXPECT_EQ(reg.ReadString("Value"), "old");
}

TEST_F(RegistryTest, BatchWritesTheFileOnceAtTheEnd)
{
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(MainKey, true));
        reg.WriteString("Before", "kept");
    }
    const TFileStamp before = TFileStamp::Of(storeFile);
    {
        TRegistryBatch batch;
        EXPECT_TRUE(QFileInfo::exists(storeFile + ".lock")); // held for the whole batch
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(MainKey + "\\New", true));
        for (int n = 0; n < 50; ++n)
            reg.WriteInteger(QStringLiteral("V%1").arg(n), n);
        EXPECT_TRUE(reg.DeleteValue("V0"));
        {
            TRegistryBatch inner; // joins the outer batch
            TRegIniFile ini(MainKey);
            ini.WriteString("Toolbars", "Pos", "1,2");
            inner.Commit();
        }
        // The batch reads its own changes; the file has none of them yet.
        EXPECT_EQ(reg.ReadInteger("V49"), 49);
        EXPECT_FALSE(reg.ValueExists("V0"));
        EXPECT_TRUE(reg.KeyExists("\\" + MainKey + "\\Toolbars"));
        EXPECT_EQ(TFileStamp::Of(storeFile), before);
        EXPECT_FALSE(TMemIniFile(storeFile).SectionExists(MainKey + "\\New"));
        batch.Commit();
        EXPECT_FALSE(QFileInfo::exists(storeFile + ".lock"));
        batch.Commit(); // once only
    }
    TMemIniFile file(storeFile);
    EXPECT_EQ(file.ReadString(MainKey, "Before", ""), "kept");
    EXPECT_EQ(file.ReadString(MainKey + "\\New", "V49", ""), "49");
    EXPECT_EQ(file.ReadString(MainKey + "\\New", "V0", "none"), "none");
    EXPECT_EQ(file.ReadString(MainKey + "\\Toolbars", "Pos", ""), "1,2");
}

TEST_F(RegistryTest, BatchEndedByAnErrorDropsItsChangesAndFreesTheStore)
{
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(MainKey, true));
        reg.WriteString("Value", "old");
    }
    try {
        TRegistryBatch batch;
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(MainKey, true));
        reg.WriteString("Value", "new");
        reg.WriteString("Added", "x");
        throw std::runtime_error("failed half-way");
    } catch (const std::runtime_error &) {
    }
    EXPECT_FALSE(QFileInfo::exists(storeFile + ".lock"));
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(MainKey, false));
    EXPECT_EQ(reg.ReadString("Value"), "old");
    EXPECT_FALSE(reg.ValueExists("Added"));
    // Another thread of the process can write at once.
    EXPECT_TRUE(WriteFromAnotherThread("Thread"));
    EXPECT_EQ(reg.ReadString("Thread"), "1");
}

TEST_F(RegistryTest, FailedBatchWriteRaisesAndFreesTheStore)
{
    TRegistryBatch batch;
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(MainKey, true));
    reg.WriteString("Value", "new");
    // A folder has taken the file's place: the file cannot be written.
    ASSERT_TRUE(QDir().mkpath(storeFile));
    try {
        batch.Commit();
        ADD_FAILURE() << "the commit did not raise";
    } catch (const ERegistryException &e) {
        EXPECT_EQ(e.Message(), "Failed to write the registry file '" + storeFile + "'");
    }
    EXPECT_FALSE(QFileInfo::exists(storeFile + ".lock"));
    ASSERT_TRUE(QDir(storeFile).removeRecursively());
    EXPECT_TRUE(WriteFromAnotherThread("Thread"));
    EXPECT_EQ(reg.ReadString("Value"), ""); // nothing of the batch
    EXPECT_EQ(reg.ReadString("Thread"), "1");
}

TEST_F(RegistryTest, ConcurrentWritersLoseNothing)
{
    // Two writers write value by value, two in batches of five rounds, and so does this process.
    constexpr int Writers = 4;
    constexpr int Count = 20;
    constexpr int BatchSize = 5;
    // Without the private locale folder that locale tests may have set up: the C library leaks
    // (for LeakSanitizer) when a program starts with it.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("LOCPATH");
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int w = 0; w < Writers; ++w) {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList args = {storeFile, QString::number(w), QString::number(Count)};
        if (w >= Writers / 2)
            args << QString::number(BatchSize);
        process->start(VTL_REGISTRY_WRITER, args);
        processes.push_back(std::move(process));
    }
    // This process writes at the same time.
    for (int first = 0; first < Count; first += BatchSize) {
        TRegistryBatch batch;
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("Software\\Test\\Shared", true));
        for (int n = first; n < first + BatchSize; ++n)
            reg.WriteString(QStringLiteral("Main_%1").arg(n), QString::number(n));
        batch.Commit();
    }
    for (auto &process : processes) {
        ASSERT_TRUE(process->waitForFinished(60000));
        EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process->exitCode(), 0);
    }

    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly("Software\\Test\\Shared"));
    QStringList names;
    reg.GetValueNames(names);
    EXPECT_EQ(names.size(), Writers * Count + Count);
    for (int w = 0; w < Writers; ++w)
        for (int n = 0; n < Count; ++n)
            EXPECT_EQ(reg.ReadString(QStringLiteral("W%1_%2").arg(w).arg(n)),
                      QStringLiteral("%1:%2").arg(w).arg(n));
    for (int n = 0; n < Count; ++n)
        EXPECT_EQ(reg.ReadString(QStringLiteral("Main_%1").arg(n)), QString::number(n));
    for (int w = 0; w < Writers; ++w) {
        ASSERT_TRUE(reg.OpenKeyReadOnly(QStringLiteral("\\Software\\Test\\Writer%1").arg(w)));
        for (int n = 0; n < Count; ++n)
            EXPECT_EQ(reg.ReadInteger(QStringLiteral("V%1").arg(n)), n);
    }
    EXPECT_FALSE(QFileInfo::exists(storeFile + ".lock"));
}
