/*
 * Tests the two INI classes against real files and mostly compares whole files byte by byte, since
 * keeping the user's layout is part of the contract. TMemIniFile works as a buffer: its
 * constructor loads the file, writes change only memory, and UpdateFile puts them on disk.
 * TIniFile saves on each write and sees what others have put in the file since. A typical test
 * puts bytes in a temporary directory, opens an object on that path, edits, and reads the bytes
 * back. Tests of parsing, order and conversion use a nameless TMemIniFile and need no file.
 */
#include "platform/IniFiles.h"

#include "LocaleSupport.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <unistd.h>

using namespace vtl;
using vtl::test::readAll;
using vtl::test::writeAll;

namespace {

class IniFilesTest : public vtl::test::TempDirTest
{
protected:
    // Returns the path so that the caller can open what was just written. Repeated calls with the
    // default name use the same path, as the round trip loop does for each of its cases.
    QString file(const QByteArray &contents, const QString &name = QStringLiteral("test.ini"))
    {
        const QString p = path(name);
        writeAll(p, contents);
        return p;
    }
};

// The spaces in "Count = 12 " and the comment inside [Colors] are there on purpose:
// ChangesKeepTheRestOfTheFile spells out what becomes of them, so an edit here has to be repeated
// in its expected bytes.
const QByteArray Sample = "; settings\n"
                          "[Main]\n"
                          "Title=My show\n"
                          "Count = 12 \n"
                          "\n"
                          "[Colors]\n"
                          "; background\n"
                          "BG=$00FF00\n";

} // namespace

TEST_F(IniFilesTest, RoundTripKeepsBytes)
{
    // Each entry holds something a parser could easily normalise away: a byte order mark, text
    // before the first section, indentation, doubled blank lines, a line without an equals sign,
    // or a lone carriage return inside a line.
    const QByteArray cases[] = {
        Sample,
        QByteArray(Sample).replace("\n", "\r\n"),
        "\xEF\xBB\xBF[S]\r\nName=caf\xC3\xA9\r\n",
        "preamble line\n\n[S]\nk=v\n\n\n[T]\n  indented = spaced value  \nno key line\n;c=1\n",
        "[S]\nk=v",                 // no line break at the end
        "[S]\r\nk=v\nj=w\rl=x\r\n", // mixed line breaks
        "[S]\n[S]\nk=v\n",          // repeated section
        "",
    };
    for (const QByteArray &contents : cases) {
        const QString p = file(contents);
        {
            TMemIniFile ini(p);
            ini.UpdateFile();
        }
        EXPECT_EQ(readAll(p), contents);
        {
            // Writing a value that is already there changes nothing either.
            TIniFile ini(p);
            // TIniFile supplies only the names here. Values are read and written back through
            // TMemIniFile, because TIniFile drops enclosing quotes on reading and would not hand
            // back the stored text.
            QStringList sections;
            ini.ReadSections(sections);
            for (const QString &section : std::as_const(sections)) {
                QStringList keys;
                ini.ReadSection(section, keys);
                TMemIniFile mem(p);
                for (const QString &key : std::as_const(keys))
                    mem.WriteString(section, key, mem.ReadString(section, key, QString()));
                mem.UpdateFile();
            }
        }
        // For "[S]\nk=v" this also means that an equal write must not add the missing final line
        // break, although adding a key does.
        EXPECT_EQ(readAll(p), contents);
    }
}

TEST_F(IniFilesTest, ChangesKeepTheRestOfTheFile)
{
    const QByteArray crlf = QByteArray(Sample).replace("\n", "\r\n");
    const QString p = file("\xEF\xBB\xBF" + crlf);
    TMemIniFile ini(p);
    ini.WriteString("main", "count", "13");  // existing key, other case: changed in place
    ini.WriteString("Main", "Added", "yes"); // new key: after the last key, before the blank line
    ini.WriteString("Colors", "FG", "$0000FF");
    ini.WriteString("New", "Key", "v"); // new section: at the end after a blank line
    ini.UpdateFile();
    // The changed line keeps the file's spelling of the key, not the caller's "count", but is
    // rebuilt without the old spacing: "Count = 12 " becomes "Count=13". Added lines take the
    // file's CRLF, and the byte order mark stays.
    EXPECT_EQ(readAll(p), QByteArray("\xEF\xBB\xBF"
                                     "; settings\r\n"
                                     "[Main]\r\n"
                                     "Title=My show\r\n"
                                     "Count=13\r\n"
                                     "Added=yes\r\n"
                                     "\r\n"
                                     "[Colors]\r\n"
                                     "; background\r\n"
                                     "BG=$00FF00\r\n"
                                     "FG=$0000FF\r\n"
                                     "\r\n"
                                     "[New]\r\n"
                                     "Key=v\r\n"));
}

TEST_F(IniFilesTest, NewFileAndUnterminatedLastLine)
{
    // A missing file is no error for the constructor; it starts empty. Compare
    // UnreadableFileIsNotTakenForEmpty, where the path exists but cannot be read.
    TMemIniFile fresh(path("new.ini"));
    fresh.WriteString("A", "k", "1");
    fresh.WriteString("B", "k", "2");
    fresh.WriteString("A", "j", "3");
    fresh.UpdateFile();
    // Key j joins its section A although B was written in between. The blank line goes only
    // between sections, not before the first, and a new file gets plain LF breaks.
    EXPECT_EQ(readAll(path("new.ini")), QByteArray("[A]\nk=1\nj=3\n\n[B]\nk=2\n"));

    // The last line has no break, so appending must first end "k=v" with the file's own CRLF;
    // otherwise the result would be "k=vj=w".
    const QString p = file("[S]\r\nk=v");
    TMemIniFile ini(p);
    ini.WriteString("S", "j", "w");
    ini.UpdateFile();
    EXPECT_EQ(readAll(p), QByteArray("[S]\r\nk=v\r\nj=w\r\n"));
}

TEST_F(IniFilesTest, ReadsWindows1252AndWritesUtf8)
{
    // These bytes are not valid UTF-8 (0xE9 is followed by a space), so the text has to be read as
    // Windows-1252, where 0x80 is the euro sign and 0x93 and 0x94 are curly quotes.
    const QString p = file("[S]\r\nName=Caf\xE9 \x80 \x93quoted\x94\r\n");
    TMemIniFile ini(p);
    EXPECT_EQ(ini.ReadString("S", "Name", QString()),
              QString::fromUtf8("Caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9Cquoted\xE2\x80\x9D"));
    // Nothing was written, yet the update still converts the file to UTF-8, without adding a byte
    // order mark. Only the encoding changes; the CRLF breaks stay.
    ini.UpdateFile();
    EXPECT_EQ(readAll(p),
              QByteArray("[S]\r\nName=Caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9Cquoted\xE2\x80\x9D\r\n"));
}

TEST_F(IniFilesTest, LookupsIgnoreAsciiCaseAndFirstOccurrenceWins)
{
    const QString p = file("[Section]\nKey=first\nKEY=second\n"
                           "[SECTION]\nOther=hidden\n"
                           "[\xC3\x84rger]\n\xC3\x84=upper\n");
    TMemIniFile ini(p);
    EXPECT_EQ(ini.ReadString("sEcTiOn", "kEy", "def"), "first");
    // [SECTION] counts as a repeat of [Section], and its keys are hidden, not merged into the
    // first one.
    EXPECT_EQ(ini.ReadString("section", "Other", "def"), "def");
    EXPECT_EQ(ini.ReadString(QString::fromUtf8("\xC3\x84rger"), QString::fromUtf8("\xC3\x84"), "def"),
              "upper");
    // Only ASCII letters fold.
    EXPECT_EQ(ini.ReadString(QString::fromUtf8("\xC3\xA4rger"), QString::fromUtf8("\xC3\x84"), "def"), "def");

    QStringList list;
    ini.ReadSections(list);
    EXPECT_EQ(list, QStringList({"Section", QString::fromUtf8("\xC3\x84rger")}));
    ini.ReadSection("SECTION", list);
    EXPECT_EQ(list, QStringList({"Key"}));
    ini.ReadSectionValues("section", list);
    EXPECT_EQ(list, QStringList({"Key=first"}));

    // Deleting removes the repeats too, so nothing older shows through.
    ini.DeleteKey("section", "key");
    EXPECT_FALSE(ini.ValueExists("Section", "Key"));
    ini.EraseSection("section");
    ini.ReadSections(list);
    EXPECT_EQ(list, QStringList({QString::fromUtf8("\xC3\x84rger")}));
}

TEST_F(IniFilesTest, OrderKept)
{
    TMemIniFile ini;
    const QStringList sections = {"Zeta", "alpha", "Mid"};
    // The order defeats both usual sorts: a plain one would move "B" before "a", and a numeric one
    // would put Image_2 before Image_10.
    const QStringList keys = {"z", "B", "a", "Image_10", "Image_2"};
    for (const QString &s : sections)
        for (const QString &k : keys)
            ini.WriteString(s, k, s + k);
    QStringList list;
    ini.ReadSections(list);
    EXPECT_EQ(list, sections);
    ini.ReadSection("alpha", list);
    EXPECT_EQ(list, keys);
    ini.ReadSectionValues("mid", list);
    EXPECT_EQ(list.first(), "z=Midz");
    EXPECT_EQ(list.last(), "Image_2=MidImage_2");
}

TEST_F(IniFilesTest, TypedReadsAndDefaults)
{
    TMemIniFile ini;
    struct IntCase
    {
        const char *text;
        int expected;
    };
    // Hexadecimal is accepted with either prefix: $1F is 1 * 16 + 15 = 31. Text that is not a
    // number as a whole gives the default, so "12abc" is -1 and not 12, and so does 99999999999,
    // which does not fit in an int.
    const IntCase ints[] = {{"12", 12},  {"-5", -5}, {"$1F", 31},   {"0x1f", 31}, {" 7", 7},
                            {"abc", -1}, {"", -1},   {"12abc", -1}, {"1.5", -1},  {"99999999999", -1}};
    for (const IntCase &c : ints) {
        ini.WriteString("S", "I", c.text);
        EXPECT_EQ(ini.ReadInteger("S", "I", -1), c.expected) << c.text;
    }
    EXPECT_EQ(ini.ReadInteger("S", "Missing", 42), 42);

    struct BoolCase
    {
        const char *text;
        bool defaultValue;
        bool expected;
    };
    // Only numbers count, and any of the nonzero ones here is true. The word "True" is not
    // understood, which is why it appears with both defaults: the result follows the default each
    // time.
    const BoolCase bools[] = {{"1", false, true},      {"0", true, false},     {"-1", false, true},
                              {"2", false, true},      {"True", false, false}, {"True", true, true},
                              {"garbage", true, true}, {"", false, false}};
    for (const BoolCase &c : bools) {
        ini.WriteString("S", "B", c.text);
        EXPECT_EQ(ini.ReadBool("S", "B", c.defaultValue), c.expected) << c.text;
    }
    ini.WriteBool("S", "B", true);
    EXPECT_EQ(ini.ReadString("S", "B", QString()), "1");
    ini.WriteBool("S", "B", false);
    EXPECT_EQ(ini.ReadString("S", "B", QString()), "0");

    // A comma is accepted as the decimal sign on reading, whatever the locale.
    ini.WriteString("S", "F", "1,5");
    EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "F", 0), 1.5);
    ini.WriteString("S", "F", "x1.5");
    EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "F", 9.25), 9.25);
    ini.WriteString("S", "F", "");
    EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "F", 9.25), 9.25);
    // An empty value is a value: the default is only for a missing key.
    EXPECT_EQ(ini.ReadString("S", "F", "def"), "");
}

TEST_F(IniFilesTest, FloatsIgnoreTheLocale)
{
    // Stays in force to the end of the test, so both the writing and the reading run under a
    // locale with a decimal comma. The stored text must still have a point and no digit grouping.
    vtl::test::LocaleScope comma(vtl::test::TestLocale::CommaDecimal);
    TMemIniFile ini;
    ini.WriteFloat("S", "F", 1234.5);
    ini.WriteFloat("S", "G", 0.1);
    EXPECT_EQ(ini.ReadString("S", "F", QString()), "1234.5");
    EXPECT_EQ(ini.ReadString("S", "G", QString()), "0.1");
    EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "G", 0), 0.1);
    ini.WriteString("S", "H", "2,25");
    EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "H", 0), 2.25);
}

TEST_F(IniFilesTest, DateTimes)
{
    TMemIniFile ini;
    const TDateTime when = EncodeDateTime(2024, 2, 29, 13, 45, 10, 0);
    ini.WriteDateTime("S", "When", when);
    EXPECT_EQ(ini.ReadString("S", "When", QString()), DateTimeToStr(when));
    EXPECT_DOUBLE_EQ(ini.ReadDateTime("S", "When", 0), when);
    ini.WriteDate("S", "Day", when);
    // WriteDate drops the time of day, so the value read back is the bare day and not `when`.
    EXPECT_DOUBLE_EQ(ini.ReadDate("S", "Day", 0), EncodeDate(2024, 2, 29));
    ini.WriteTime("S", "At", when);
    // The unit is a day, so 1e-9 allows for about 0.09 milliseconds of rounding.
    EXPECT_NEAR(ini.ReadTime("S", "At", 0), EncodeTime(13, 45, 10, 0), 1e-9);
    ini.WriteString("S", "Bad", "not a date");
    EXPECT_DOUBLE_EQ(ini.ReadDateTime("S", "Bad", 7.5), 7.5);
    EXPECT_DOUBLE_EQ(ini.ReadDate("S", "Missing", 7.5), 7.5);
}

TEST_F(IniFilesTest, SectionAndValueExistence)
{
    const QString p = file("[Empty]\n; only a comment\n[Full]\nk=\n");
    TMemIniFile ini(p);
    EXPECT_FALSE(ini.SectionExists("Empty")); // no keys
    EXPECT_TRUE(ini.SectionExists("FULL"));
    EXPECT_TRUE(ini.ValueExists("full", "K"));
    EXPECT_FALSE(ini.ValueExists("Full", "j"));
    EXPECT_FALSE(ini.SectionExists("Missing"));
}

TEST_F(IniFilesTest, StringsClearAndRename)
{
    TMemIniFile ini;
    ini.SetStrings({"[A]", "k=1", "", "; note", "[B]", "j=2"});
    EXPECT_EQ(ini.ReadString("b", "J", QString()), "2");
    QStringList lines;
    ini.GetStrings(lines);
    EXPECT_EQ(lines, QStringList({"[A]", "k=1", "", "; note", "[B]", "j=2"}));

    // With false only the name changes and the lines in memory stay, so the following UpdateFile
    // saves them under the new name.
    ini.Rename(path("one.ini"), false);
    EXPECT_EQ(ini.FileName(), path("one.ini"));
    ini.UpdateFile();
    EXPECT_EQ(readAll(path("one.ini")), QByteArray("[A]\nk=1\n\n; note\n[B]\nj=2\n"));

    ini.Clear();
    ini.GetStrings(lines);
    EXPECT_TRUE(lines.isEmpty());
    // With true the contents are loaded from the named file. Clear emptied only memory and was
    // never followed by UpdateFile, so k=1 is still on disk.
    ini.Rename(path("one.ini"), true);
    EXPECT_EQ(ini.ReadString("A", "k", QString()), "1");
}

TEST_F(IniFilesTest, LineBreaksInWrittenTextCannotAddLines)
{
    TMemIniFile ini(path("x.ini"));
    ini.WriteString("S", "K", "a\r\n[Evil]\nx=1");
    ini.WriteString("S\n[T]", "J\nk", "v");
    ini.UpdateFile();
    // Read back through a second object, because the first could still hold the text as it was
    // passed in.
    TMemIniFile back(path("x.ini"));
    QStringList list;
    back.ReadSections(list);
    // Each break character becomes one space, so "\r\n" in the value below leaves two. The header
    // is stored as "[S [T]]", and its name runs to the last bracket.
    EXPECT_EQ(list, QStringList({"S", "S [T]"}));
    EXPECT_EQ(back.ReadString("S", "K", QString()), "a  [Evil] x=1");
}

TEST_F(IniFilesTest, FailedUpdateRaisesAndKeepsTheOldFile)
{
    // A name so long that the temporary file beside it cannot be created.
    const QString longName = QString(250, u'n');
    // The name itself still fits the usual limit of 255 bytes, so this file can be created; a
    // longer one beside it cannot.
    const QString p = file("[S]\nk=old\n", longName);
    TMemIniFile ini(p);
    ini.WriteString("S", "k", "new");
    EXPECT_THROW(ini.UpdateFile(), EIniFileException);
    EXPECT_EQ(readAll(p), QByteArray("[S]\nk=old\n"));

    TIniFile direct(p);
    // TIniFile saves inside WriteString, so the error comes from the write itself, and the next
    // read must not show the value that failed to reach the disk.
    EXPECT_THROW(direct.WriteString("S", "k", "new"), EIniFileException);
    EXPECT_EQ(direct.ReadString("S", "k", QString()), "old");
    EXPECT_EQ(readAll(p), QByteArray("[S]\nk=old\n"));

    // Neither a missing folder nor a missing name stops construction; the error comes only when
    // there is something to save to.
    TMemIniFile noFolder(path("missing/x.ini"));
    EXPECT_THROW(noFolder.UpdateFile(), EIniFileException);
    TMemIniFile noName;
    EXPECT_THROW(noName.UpdateFile(), EIniFileException);

    if (geteuid() != 0) { // permissions do not bind root
        QDir().mkpath(path("ro"));
        const QString q = file("[S]\nk=old\n", "ro/x.ini");
        // The folder loses its write permission, not the file, so what fails is creating the
        // temporary file in it.
        QFile::setPermissions(path("ro"), QFile::ReadOwner | QFile::ExeOwner);
        TMemIniFile ro(q);
        ro.WriteString("S", "k", "new");
        EXPECT_THROW(ro.UpdateFile(), EIniFileException);
        // Write permission has to come back, or the temporary directory could not be removed
        // afterwards.
        QFile::setPermissions(path("ro"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_EQ(readAll(q), QByteArray("[S]\nk=old\n"));
    }
}

TEST_F(IniFilesTest, UnreadableFileIsNotTakenForEmpty)
{
    QDir().mkpath(path("dir.ini"));
    EXPECT_THROW(TMemIniFile ini(path("dir.ini")), EIniFileException);
    // Unlike TMemIniFile, this constructor does not raise. Reads fall back to the default, and the
    // write raises instead of starting from an empty file.
    TIniFile direct(path("dir.ini"));
    EXPECT_EQ(direct.ReadString("S", "k", "def"), "def");
    EXPECT_THROW(direct.WriteString("S", "k", "v"), EIniFileException);
}

TEST_F(IniFilesTest, IniFileWritesThroughAndSeesOtherWriters)
{
    const QString p = path("live.ini");
    // This one object stays open through the whole test while others change the file, so its reads
    // show whether it caches.
    TIniFile ini(p);
    EXPECT_EQ(ini.ReadString("S", "k", "none"), "none");
    ini.WriteString("S", "k", "1");
    EXPECT_EQ(readAll(p), QByteArray("[S]\nk=1\n")); // no UpdateFile needed

    // Another writer replaces the file; the next read sees it.
    TMemIniFile other(p);
    other.WriteString("S", "k", "2");
    other.WriteString("S", "Quoted", "\"a b\"");
    other.WriteString("S", "Single", "'c'");
    other.UpdateFile();
    EXPECT_EQ(ini.ReadString("S", "k", QString()), "2");
    // This reader drops one pair of enclosing quotes; the in-memory class does not.
    EXPECT_EQ(ini.ReadString("S", "Quoted", QString()), "a b");
    EXPECT_EQ(ini.ReadString("S", "Single", QString()), "c");
    EXPECT_EQ(other.ReadString("S", "Quoted", QString()), "\"a b\"");
    QStringList values;
    ini.ReadSectionValues("S", values);
    EXPECT_EQ(values, QStringList({"k=2", "Quoted=a b", "Single=c"}));

    // A write after the other writer keeps the other writer's values.
    ini.WriteString("S", "j", "3");
    TMemIniFile check(p);
    // The quotes are dropped only in what TIniFile returns; its own write of j leaves them in the
    // file.
    EXPECT_EQ(check.ReadString("S", "Single", QString()), "'c'");
    EXPECT_EQ(check.ReadString("S", "j", QString()), "3");

    ini.DeleteKey("S", "k");
    // Erasing a section that does not exist is accepted without an error.
    ini.EraseSection("Missing");
    EXPECT_FALSE(TMemIniFile(p).ValueExists("S", "k"));
    ini.EraseSection("s");
    // S was the only section, so no header or blank line may remain.
    EXPECT_EQ(readAll(p), QByteArray());
}
