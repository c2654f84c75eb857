/*
 * Tests the caches that remember facts about files, and the store of thumbnail images. The fact
 * caches are asked by file path, and a lookup that finds nothing gives -1 or an empty text.
 * Lengths can also pass through an ini object: saving writes them beside the file's date, and
 * loading accepts them only while that date still matches the file on disk. The process-wide
 * caches are reached through accessor functions and outlive a test, so whoever fills them has to
 * empty them. The thumbnail store has a fixed number of slots and reuses them in the order they
 * were filled.
 */
#include <QDateTime>
#include <QFile>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "model/ProjectCaches.h"
#include "platform/IniFiles.h"
#include "utility/FileRoutine.h"

namespace vtl {
namespace {

// A frame time is found only when position and file both match what was stored. The path
// comparison is case-sensitive, so /A.jpg misses an entry made for /a.jpg.
TEST(FrameStartTimesCache, StartTimeBelongsToFileAtPosition)
{
    TVtlFrameStartTimesCache cache;
    EXPECT_EQ(cache.GetFrameTime(3, QStringLiteral("/a.jpg")), -1);
    cache.SetFrameTime(3, QStringLiteral("/a.jpg"), 12.5);
    EXPECT_DOUBLE_EQ(cache.GetFrameTime(3, QStringLiteral("/a.jpg")), 12.5);
    // Another file now stands at position 3 (also one whose name differs only in case).
    EXPECT_EQ(cache.GetFrameTime(3, QStringLiteral("/b.jpg")), -1);
    EXPECT_EQ(cache.GetFrameTime(3, QStringLiteral("/A.jpg")), -1);
    EXPECT_EQ(cache.GetFrameTime(4, QStringLiteral("/a.jpg")), -1);

    // The slideshow length is found only under the number it was stored with: 10 gives 61.25,
    // while 11 still gives -1.
    EXPECT_EQ(cache.GetSlideshowLength(10), -1);
    cache.SetSlideshowLength(10, 61.25);
    EXPECT_DOUBLE_EQ(cache.GetSlideshowLength(10), 61.25);
    EXPECT_EQ(cache.GetSlideshowLength(11), -1);
    cache.Clear();
    EXPECT_EQ(cache.GetSlideshowLength(10), -1);
}

TEST(MultimediaLengthCache, LengthsAreSinglePrecisionAndRemovable)
{
    TVtlMultimediaLengthCache cache;
    const QString clip = QStringLiteral("/clips/a.mp4");
    EXPECT_EQ(cache.GetVideoLength(clip), -1);
    EXPECT_EQ(cache.GetVideoFrameCount(clip), -1);
    EXPECT_EQ(cache.GetAudioLength(clip), -1);

    // The arguments are frame count, video length and audio length, in that order; the saved text
    // puts the video length first instead.
    cache.SetLengths(clip, 309, 12.34f, 12.5f);
    EXPECT_EQ(cache.GetVideoLength(clip), 12.34f);
    EXPECT_EQ(cache.GetVideoFrameCount(clip), 309);
    EXPECT_EQ(cache.GetAudioLength(clip), 12.5f);
    // Written with the digits that the single-precision value really holds.
    EXPECT_EQ(cache.ReadString(clip, QStringLiteral("VID_LEN")), FloatToStr(static_cast<double>(12.34f)));
    EXPECT_EQ(cache.GetVideoLength(QStringLiteral("/clips/A.mp4")), -1);

    // An empty file name is no key. The call must leave nothing behind that could be read back
    // under it.
    cache.SetVideoLength(QString(), 3);
    EXPECT_FALSE(cache.ReadString(QString(), QStringLiteral("VID_LEN")).size());

    // Removing a file takes all three of its fields. The clip was the only file stored, so the
    // cache then counts as empty.
    cache.Remove(clip);
    EXPECT_EQ(cache.GetVideoLength(clip), -1);
    EXPECT_EQ(cache.GetVideoFrameCount(clip), -1);
    EXPECT_EQ(cache.GetAudioLength(clip), -1);
    EXPECT_FALSE(cache.HasValues());
}

// Gives each test a real file with a known modification date, because saving and loading consult
// the date on disk. The content need not be a video, since the tests supply the lengths
// themselves.
class MultimediaLengthIniTest : public test::TempDirTest
{
protected:
    void SetUp() override
    {
        test::TempDirTest::SetUp();
        clip = path(QStringLiteral("clip.mp4"));
        test::writeAll(clip, "not really a video");
        SetDate(QDateTime(QDate(2020, 5, 1), QTime(10, 0, 0)));
    }
    // The file has to be open for setFileTime to work, and ReadWrite opens it without cutting its
    // content. A failed ASSERT leaves only this helper; the calling test runs on.
    void SetDate(const QDateTime &when)
    {
        QFile f(clip);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    }
    // Saves the clip's lengths as a project does, replaces one of its entries ("_Date" or "_Details")
    // by text, and tells whether a fresh cache takes anything back.
    bool LoadsWith(const QString &entry, const char *text)
    {
        TVtlMultimediaLengthCache cache;
        cache.SetLengths(clip, 250, 10.0f, 10.5f);
        TMemIniFile ini;
        cache.SaveToIni(clip, ini);
        // The entry name is built from the same file key that SaveToIni uses, so this overwrites
        // the saved entry instead of adding another one.
        ini.WriteString(QStringLiteral("Multimedia_Details"), MakeFileCacheKey(clip, 0) + entry,
                        QString::fromLatin1(text));
        // A second cache is needed because the first still holds the lengths; here HasValues can
        // be true only through LoadFromIni.
        TVtlMultimediaLengthCache loaded;
        loaded.LoadFromIni(clip, ini);
        return loaded.HasValues();
    }

    QString clip;
};

TEST_F(MultimediaLengthIniTest, LengthsTravelWithTheProjectWhileTheFileIsUnchanged)
{
    TVtlMultimediaLengthCache cache;
    cache.SetLengths(clip, 250, 10.0f, 10.5f);
    TMemIniFile ini;
    cache.SaveToIni(clip, ini);
    // The details are video length, frame count and audio length joined by "|", so 10.0, 250 and
    // 10.5 become "10|250|10.5".
    const QString key = MakeFileCacheKey(clip, 0);
    EXPECT_EQ(
        ini.ReadString(QStringLiteral("Multimedia_Details"), key + QStringLiteral("_Details"), QString()),
        QStringLiteral("10|250|10.5"));
    // Text that is no date would give the default 0, so a value of at least 1 shows that a
    // readable date was written.
    EXPECT_GE(StrToDateTimeDef(
                  ini.ReadString(QStringLiteral("Multimedia_Details"), key + QStringLiteral("_Date"), {}), 0),
              1);

    TVtlMultimediaLengthCache loaded;
    loaded.LoadFromIni(clip, ini);
    EXPECT_EQ(loaded.GetVideoLength(clip), 10.0f);
    EXPECT_EQ(loaded.GetVideoFrameCount(clip), 250);
    EXPECT_EQ(loaded.GetAudioLength(clip), 10.5f);
}

TEST_F(MultimediaLengthIniTest, StaleLengthIsDroppedWhenTheFileDateChanged)
{
    TVtlMultimediaLengthCache cache;
    cache.SetLengths(clip, 250, 10.0f, 10.5f);
    TMemIniFile ini;
    cache.SaveToIni(clip, ini);

    // The ini object still holds the date of 2020 while the file now carries one of 2021, so
    // loading must refuse the lengths.
    SetDate(QDateTime(QDate(2021, 6, 2), QTime(11, 0, 0)));
    TVtlMultimediaLengthCache loaded;
    loaded.LoadFromIni(clip, ini);
    EXPECT_EQ(loaded.GetVideoLength(clip), -1);
    EXPECT_EQ(loaded.GetAudioLength(clip), -1);

    // A file that is gone has no date either.
    SetDate(QDateTime(QDate(2020, 5, 1), QTime(10, 0, 0)));
    // The saved date was restored just before, so a mismatch of dates cannot be the reason for the
    // refusal; only the missing file can.
    QFile::remove(clip);
    loaded.LoadFromIni(clip, ini);
    EXPECT_EQ(loaded.GetVideoLength(clip), -1);
}

// Older versions wrote the file's date in the short local form of their machine.
TEST_F(MultimediaLengthIniTest, DatesInTheOlderLocalFormsAreRead)
{
    // All three texts mean the fixture's date, 1 May 2020 at 10:00:00. They differ in the order of
    // day and year, in leading zeros and in whether seconds are given.
    for (const char *date : {"01.05.2020 10:00:00", "2020/05/01 10:00:00", "2020/5/1 10:00"})
        EXPECT_TRUE(LoadsWith(QStringLiteral("_Date"), date)) << date;
    // The first text is a well-formed date but two seconds late, which is already too far from the
    // file's date to be accepted.
    for (const char *notADate : {"01.05.2020 10:00:02", "soon", ""})
        EXPECT_FALSE(LoadsWith(QStringLiteral("_Date"), notADate)) << notADate;
}

// Three reasons for saving nothing are tried on one ini object: no audio length, no file to take a
// date from, and lengths removed before saving. A single entry from any of them would create a
// section and fail the last check.
TEST_F(MultimediaLengthIniTest, NothingIsWrittenWithoutAudioLengthOrDate)
{
    TVtlMultimediaLengthCache cache;
    TMemIniFile ini;
    cache.SetVideoLength(clip, 5);
    cache.SaveToIni(clip, ini);
    const QString missing = path(QStringLiteral("missing.mp4"));
    cache.SetLengths(missing, 1, 1, 1);
    cache.SaveToIni(missing, ini);
    cache.SetLengths(clip, 1, 1, 1);
    cache.Remove(clip);
    cache.SaveToIni(clip, ini);
    QStringList sections;
    ini.ReadSections(sections);
    EXPECT_TRUE(sections.isEmpty());
}

TEST_F(MultimediaLengthIniTest, DamagedDetailsStoreNothing)
{
    // The intact text goes first, so that the refusals below can be put down to the damage and not
    // to the way the entry is replaced.
    EXPECT_TRUE(LoadsWith(QStringLiteral("_Details"), "10|250|10.5"));
    // One bad field spoils the whole entry: in "10|x|10.5" both lengths are readable, yet neither
    // is taken. A missing third field and an empty one are refused alike.
    for (const char *damaged : {"abc|250|10.5", "10|x|10.5", "10|250", "10|250|"})
        EXPECT_FALSE(LoadsWith(QStringLiteral("_Details"), damaged)) << damaged;
}

// Each process-wide cache is one store for the whole program: what one part of it stores, another part
// reads later, and the three caches keep their values apart.
TEST(ProcessWideCaches, WhatOnePartStoresAnotherReads)
{
    const QString clip = QStringLiteral("/shared/clip.mp4");
    // Each accessor is called afresh and no reference is kept, so the reads below succeed only if
    // later calls reach the same objects.
    const auto storeFacts = [&] {
        MultimediaLengthCache().SetLengths(clip, 25, 1.0f, 1.5f);
        FileInformationCache().SetCropRatio(clip, QStringLiteral("1.78"));
        FrameStartTimesCache().SetFrameTime(0, clip, 2.5);
    };
    storeFacts();

    TVtlMultimediaLengthCache &lengths = MultimediaLengthCache();
    EXPECT_EQ(lengths.GetVideoFrameCount(clip), 25);
    EXPECT_EQ(lengths.GetAudioLength(clip), 1.5f);
    EXPECT_EQ(FileInformationCache().GetCropRatio(clip), QStringLiteral("1.78"));
    EXPECT_DOUBLE_EQ(FrameStartTimesCache().GetFrameTime(0, clip), 2.5);
    // Separate stores: no cache sees the fields of another.
    EXPECT_EQ(lengths.ReadString(clip, QStringLiteral("CROP_RATIO")), QString());
    EXPECT_EQ(FileInformationCache().ReadString(clip, QStringLiteral("AUD_LEN")), QString());

    // Emptied through one reference, empty for every other.
    lengths.Clear();
    EXPECT_EQ(MultimediaLengthCache().GetAudioLength(clip), -1);
    EXPECT_FALSE(MultimediaLengthCache().HasValues());
    EXPECT_EQ(FileInformationCache().GetCropRatio(clip), QStringLiteral("1.78"));
    // These objects live as long as the process, so the remaining two are emptied to keep this
    // clip out of later tests.
    FileInformationCache().Clear();
    FrameStartTimesCache().Clear();
}

// One colour fills the whole image, so a single pixel is enough to tell which image came back.
QImage Filled(QRgb colour)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

TEST(ImageThumbnailCache, FillsSlotsInTurn)
{
    TVtlImageThumbnailCache cache(8);
    EXPECT_EQ(cache.IndexOf(QStringLiteral("a")), -1);
    // Puts key0 to key7 into slots 0 to 7, which uses up the capacity; the red value equals the
    // slot number.
    for (int i = 0; i < 8; ++i)
        cache.AddBitmap(Filled(qRgb(i, 0, 0)), QStringLiteral("key%1").arg(i));
    cache.AddBitmap(Filled(qRgb(1, 1, 1)), QStringLiteral("key3")); // already cached: no slot used
    EXPECT_EQ(cache.IndexOf(QStringLiteral("key3")), 3);
    // All slots are taken, so the ninth key replaces the oldest one, key0 in slot 0. Had the
    // repeated key3 used up a slot, this key would land in slot 1.
    cache.AddBitmap(Filled(qRgb(9, 9, 9)), QStringLiteral("ninth"));
    EXPECT_EQ(cache.IndexOf(QStringLiteral("ninth")), 0);
    EXPECT_EQ(cache.IndexOf(QStringLiteral("key0")), -1);
    EXPECT_EQ(cache.IndexOf(QStringLiteral("key1")), 1);

    QImage out;
    ASSERT_TRUE(cache.GetBitmap(out, QStringLiteral("key5")));
    EXPECT_EQ(out.pixel(0, 0), qRgb(5, 0, 0));
    EXPECT_FALSE(cache.GetBitmap(out, QStringLiteral("key0")));

    // Clearing also starts the turn over: the next slot would have been 1, but the key added
    // afterwards goes to slot 0.
    cache.Clear();
    EXPECT_EQ(cache.IndexOf(QStringLiteral("key5")), -1);
    cache.AddBitmap(Filled(qRgb(7, 7, 7)), QStringLiteral("again"));
    EXPECT_EQ(cache.IndexOf(QStringLiteral("again")), 0);
}

// Three of the four slots stay free here, and no spelling of "nil" nor the empty text may find one
// of them. Once "nil" is added as a real key, it works like any other.
TEST(ImageThumbnailCache, FreeSlotsAreNoKeys)
{
    TVtlImageThumbnailCache cache(4);
    cache.AddBitmap(Filled(qRgb(1, 2, 3)), QStringLiteral("a"));
    QImage out;
    for (const char *key : {"nil", "NIL", ""})
        EXPECT_FALSE(cache.GetBitmap(out, QString::fromLatin1(key))) << key;
    cache.AddBitmap(Filled(qRgb(4, 5, 6)), QStringLiteral("nil"));
    ASSERT_TRUE(cache.GetBitmap(out, QStringLiteral("nil")));
    EXPECT_EQ(out.pixel(0, 0), qRgb(4, 5, 6));
    // A bitmap that cannot be copied leaves its slot free.
    cache.AddBitmap(QImage(), QStringLiteral("empty"));
    EXPECT_EQ(cache.IndexOf(QStringLiteral("empty")), -1);
}

// With no slots, adding must be harmless and lookups must simply miss.
TEST(ImageThumbnailCache, ZeroCapacityCachesNothing)
{
    TVtlImageThumbnailCache cache(0);
    cache.AddBitmap(Filled(qRgb(1, 2, 3)), QStringLiteral("a"));
    QImage out;
    EXPECT_FALSE(cache.GetBitmap(out, QStringLiteral("a")));
    EXPECT_EQ(cache.IndexOf(QStringLiteral("a")), -1);
}

} // namespace
} // namespace vtl
