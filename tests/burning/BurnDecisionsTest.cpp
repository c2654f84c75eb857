// The burn's decisions and texts without a drive: whether a disc is erased first, the facts text of
// a drive, and the messages of burns that failed on the medium or on a Video CD.
#include "burning/BurnText.h"
#include "burning/Burner.h"
#include "burning/Devices.h"

#include <gtest/gtest.h>

namespace vtl {
namespace {

// The table fixes the order of the decision: the state of the disc comes first, then whether it
// can be erased, and the user is asked last. A user is never asked about a disc that needs no
// erasing or cannot be erased.
TEST(EraseDecision, BlankDiscsBurnAndDataIsErasedOnlyWhenItCanBeAndTheUserAgrees)
{
    struct TCase
    {
        TDiscStatus Status;
        bool Rewritable;
        // What the user would reply. It is set in the rows without a question too, where both
        // replies must lead to the same outcome.
        bool Answer;
        TEraseOutcome Outcome;
        // Whether the question is put at all; checked apart from the outcome, since a needless
        // question could still end in the right one.
        bool Asked;
    };
    const TCase cases[] = {
        {TDiscStatus::Blank, true, true, TEraseOutcome::BurnAsIs, false},
        {TDiscStatus::Blank, true, false, TEraseOutcome::BurnAsIs, false},
        {TDiscStatus::Blank, false, true, TEraseOutcome::BurnAsIs, false},
        {TDiscStatus::Blank, false, false, TEraseOutcome::BurnAsIs, false},
        {TDiscStatus::Appendable, true, true, TEraseOutcome::EraseFirst, true},
        {TDiscStatus::Appendable, true, false, TEraseOutcome::Declined, true},
        {TDiscStatus::Appendable, false, true, TEraseOutcome::NotErasable, false},
        {TDiscStatus::Appendable, false, false, TEraseOutcome::NotErasable, false},
        {TDiscStatus::Full, true, true, TEraseOutcome::EraseFirst, true},
        {TDiscStatus::Full, true, false, TEraseOutcome::Declined, true},
        {TDiscStatus::Full, false, true, TEraseOutcome::NotErasable, false},
        {TDiscStatus::Full, false, false, TEraseOutcome::NotErasable, false},
        {TDiscStatus::NoDisc, true, true, TEraseOutcome::BurnAsIs, false},
    };
    for (const TCase &c : cases) {
        bool asked = false;
        // The callback stands in for the question box: it notes that it was called and gives the
        // reply of the row.
        const TEraseOutcome outcome = DecideErase(c.Status, c.Rewritable, [&] {
            asked = true;
            return c.Answer;
        });
        EXPECT_EQ(outcome, c.Outcome) << int(c.Status) << " " << c.Rewritable << " " << c.Answer;
        EXPECT_EQ(asked, c.Asked) << int(c.Status) << " " << c.Rewritable << " " << c.Answer;
    }
}

// The drive that the facts test starts from: it writes four kinds of disc and holds a labelled
// DVD+RW with data. Changing a value here changes the expected texts below.
TsbDeviceItem FakeDrive()
{
    TsbDeviceItem drive;
    drive.Address = QStringLiteral("/dev/sr0");
    drive.DriveLetter = QStringLiteral("/dev/sr0");
    drive.Vendor = QStringLiteral("ACME");
    drive.Product = QStringLiteral("DVDRW 8000");
    drive.WriteCDR = drive.WriteCDRW = drive.WriteDVDR = drive.WriteDVDPlusRW = true;
    // The order is TAO, SAO, DAO, Raw DAO, as the expected "Burn modes" lines show.
    drive.WriteModes = {true, true, true, false};
    drive.DiscType = DISC_TYPE_DVDPLUSRW;
    drive.DiscLabel = QStringLiteral("HOLIDAY");
    // 4700 / 1024 = 4.589..., shown as 4.59 GB. The product is 4928307200, too large for a 32-bit
    // int, so the first factor is widened before multiplying.
    drive.DiscSpace.CapacityBytes = std::int64_t(4700) * 1024 * 1024;
    drive.DiscSpace.HasData = true;
    return drive;
}

// The library calls a disc that is written over in place (DVD+RW, DVD-RAM, formatted DVD-RW, BD-RE) blank
// whatever it holds: a file system at its sector 16 is data that a burn would write over, so the burn asks
// first. Discs written once in sessions report their data themselves.
TEST(OverwritableDiscs, AFileSystemOnADiscWrittenOverInPlaceIsData)
{
    // Close numbers can differ in their answer, such as 0x13 and 0x14 or 0x1a and 0x1b, so the
    // profiles must be told apart one by one and not by a range.
    const struct
    {
        int Profile;
        bool Overwritable;
    } profiles[] = {{0x12, true},  {0x13, true},  {0x1a, true},  {0x2a, true},  {0x43, true},
                    {0x09, false}, {0x0a, false}, {0x11, false}, {0x14, false}, {0x1b, false},
                    {0x2b, false}, {0x41, false}, {0x42, false}, {0x00, false}};
    for (const auto &p : profiles)
        EXPECT_EQ(IsOverwritableProfile(p.Profile), p.Overwritable) << std::hex << p.Profile;

    // Builds a sector as a volume descriptor begins: the type in byte 0, the identifier in bytes 1
    // to 5, zeros after it.
    const auto sector = [](char type, const char *identifier) {
        QByteArray block(2048, '\0');
        block[0] = type;
        // The identifiers have five characters, so replacing five bytes keeps the block at 2048.
        block.replace(1, 5, identifier);
        return block;
    };
    // The type byte does not matter, as "CD001" counts with type 1 and type 0. The place does:
    // with "CD001" at byte 0, bytes 1 to 5 hold "D001" and a zero, which is no identifier. An
    // empty block has no bytes to compare and must give false.
    const struct
    {
        const char *Name;
        QByteArray Block;
        bool Data;
    } blocks[] = {
        {"ISO 9660 primary volume descriptor", sector(1, "CD001"), true},
        {"ISO 9660 boot record", sector(0, "CD001"), true},
        {"UDF volume recognition", sector(0, "BEA01"), true},
        {"UDF 1.02 descriptor", sector(0, "NSR02"), true},
        {"UDF 2 descriptor", sector(0, "NSR03"), true},
        {"a blank disc's zeros", QByteArray(2048, '\0'), false},
        {"other data", QByteArray(2048, 'x'), false},
        {"an identifier out of place", QByteArray("CD001").leftJustified(2048, '\0'), false},
        {"a sector that could not be read", QByteArray(), false},
    };
    for (const auto &b : blocks)
        EXPECT_EQ(BeginsFileSystem(b.Block), b.Data) << b.Name;
}

TEST(DriveFacts, TheTextDescribesTheDriveAndItsDisc)
{
    struct TCase
    {
        const char *Name;
        // Turns the fresh drive of FakeDrive into the one the case is about; the first case leaves
        // it as it is.
        std::function<void(TsbDeviceItem &)> Change;
        QString Headline;
        QStringList Details;
    };
    const QString headline = QStringLiteral("Device: /dev/sr0  DVDRW 8000");
    // The lines that the first three cases share. The empty entry becomes a blank line when the
    // list is joined.
    const QStringList common{QStringLiteral("Vendor: ACME"), QString(),
                             QStringLiteral("Supported DVD disks: DVD-R, DVD+RW"),
                             QStringLiteral("Supported CD disks: CD-R, CD-RW")};
    const TCase cases[] = {
        {"a rewritable disc with data", [](TsbDeviceItem &) {}, headline,
         common + QStringList{QStringLiteral("Burn modes: TAO, SAO, DAO"), QString(),
                              QStringLiteral("Media: DVD+RW"), QStringLiteral("Disk size: 4.59 GB"),
                              QStringLiteral("Disk label: HOLIDAY"), QStringLiteral("Needs erasing: Yes")}},
        {"a blank disc without label",
         [](TsbDeviceItem &d) {
             // Missing facts are shown in different ways: no label gives "None", while a capacity
             // of 0 leaves the text after "Disk size: " empty.
             d.DiscType = DISC_TYPE_CDR;
             d.DiscLabel.clear();
             d.DiscSpace.CapacityBytes = 0;
             d.DiscSpace.HasData = false;
         },
         headline,
         common + QStringList{QStringLiteral("Burn modes: TAO, SAO, DAO"), QString(),
                              QStringLiteral("Media: CD-R"), QStringLiteral("Disk size: "),
                              QStringLiteral("Disk label: None"), QStringLiteral("Needs erasing: No")}},
        {"no disc, a Blu-ray writer with every mode",
         [](TsbDeviceItem &d) {
             // The label, size and data flag of FakeDrive stay set, yet the text must stop after
             // the media line: without a disc they are not shown.
             d.DiscType = DISC_TYPE_NO_MEDIA;
             // The Blu-ray line appears only for a drive that writes such discs, whereas the CD
             // and DVD lines of the file drive are there even with nothing to list.
             d.WriteBDR = d.WriteBDRE = true;
             d.WriteModes = {true, true, true, true};
         },
         headline,
         common + QStringList{QStringLiteral("Supported Bluray disks: BD-R, BD-RE"),
                              QStringLiteral("Burn modes: TAO, SAO, DAO, Raw DAO"), QString(),
                              QStringLiteral("Media: No disk")}},
        {"a file drive",
         [](TsbDeviceItem &d) {
             // Starts from a default drive, so nothing of FakeDrive can slip into the text. The
             // vendor stays empty but its line is kept.
             d = TsbDeviceItem();
             d.IsFile = true;
             d.DriveLetter = QStringLiteral("disc.iso");
             d.Product = QStringLiteral("Disc image file");
             d.WriteModes = {true, true, false, false};
             d.DiscType = DISC_TYPE_IMAGE_FILE;
             // 3 << 30 is three times 1024 * 1024 * 1024 bytes, shown as 3.00 GB; it does not fit
             // a 32-bit int either.
             d.DiscSpace.CapacityBytes = std::int64_t(3) << 30;
         },
         QStringLiteral("Device: disc.iso  Disc image file"),
         {QStringLiteral("Vendor: "), QString(), QStringLiteral("Supported DVD disks: Disc image file"),
          QStringLiteral("Supported CD disks: None"), QStringLiteral("Burn modes: TAO, SAO"), QString(),
          QStringLiteral("Media: Disc image file"), QStringLiteral("Disk size: 3.00 GB"),
          QStringLiteral("Disk label: None"), QStringLiteral("Needs erasing: No")}},
        {"a drive that writes nothing",
         [](TsbDeviceItem &d) {
             // With no write flags set the details are empty, even the vendor line. The headline
             // is still filled and the call still returns true.
             d = TsbDeviceItem();
             d.DriveLetter = QStringLiteral("/dev/sr1");
             d.Product = QStringLiteral("CD-ROM");
         },
         QStringLiteral("Device: /dev/sr1  CD-ROM"),
         {}},
    };
    for (const TCase &c : cases) {
        TsbDeviceItem drive = FakeDrive();
        c.Change(drive);
        QString top;
        QString details;
        EXPECT_TRUE(DeviceAndDiskInfoStr(&drive, top, details)) << c.Name;
        EXPECT_EQ(top, c.Headline) << c.Name;
        EXPECT_EQ(details, c.Details.join(QLatin1Char('\n'))) << c.Name << "\n" << details.toStdString();
    }
    QString top;
    // Filled beforehand to show that a null drive clears the details and does not leave the text
    // of the drive shown before.
    QString details = QStringLiteral("old");
    EXPECT_FALSE(DeviceAndDiskInfoStr(nullptr, top, details));
    EXPECT_EQ(top, QStringLiteral("Unknown Device"));
    EXPECT_TRUE(details.isEmpty());
}

TEST(BurnMessages, MediaErrorsAndVideoCDFailuresTellWhatToTry)
{
    // The first and third texts both begin with "SCSI error", so those words do not decide. The
    // first is also recognised without the words "Medium error".
    EXPECT_TRUE(IsMediaErrorReason(QStringLiteral("SCSI error on write(1234,16): [3 0C 00] Write error")));
    EXPECT_TRUE(IsMediaErrorReason(QStringLiteral("Medium error while writing")));
    EXPECT_FALSE(IsMediaErrorReason(QStringLiteral("SCSI error: [5 24 00] Invalid field in command packet")));
    EXPECT_FALSE(IsMediaErrorReason(QString()));
    EXPECT_TRUE(MediaErrorText.contains(QStringLiteral("different brand and/or type of disk")));

    // The reason stands between blank lines with Windows line ends, and the hint about the
    // "Advanced" button follows it.
    const QString svcd = VideoCDWriteErrorText(TVideoCDKind::SuperVideoCD, QStringLiteral("the reason"));
    EXPECT_TRUE(svcd.startsWith(QStringLiteral(
        "An unexpected write error occured while burning your SVCD:\r\n\r\nthe reason\r\n\r\n")))
        << svcd.toStdString();
    EXPECT_TRUE(svcd.contains(QStringLiteral("\"Advanced\" button"))) << svcd.toStdString();
    // The kind selects the name of the disc in the sentence. With no reason given, the opening
    // sentence still ends with its colon.
    EXPECT_TRUE(VideoCDWriteErrorText(TVideoCDKind::VideoCD, QString())
                    .startsWith(QStringLiteral("An unexpected write error occured while burning your VCD:")));
}

} // namespace
} // namespace vtl
