/*
 * Checks the text form of page objects in both directions. ReadDesignedObjects parses text into a
 * tree of TDesignedObject, from which separate readers fill labels, images, shapes and the page
 * settings; the Write functions go the other way. Failures come in two kinds. Text that cannot be
 * parsed, or that exceeds TStreamLimits, throws EFormDesigner. A property that parses but does not
 * suit its object goes to the caller's handler, which returns true to read on or false to have the
 * reader throw.
 */
#include "pages/DesignedObjectStream.h"
#include "pages/FormDesignerError.h"
#include "pages/PageObjectStreaming.h"
#include "render/Shape.h"
#include "render/VtlLabel.h"
#include "utility/VtlImage.h"

#include <gtest/gtest.h>
#include <limits>
#include <optional>

using namespace vtl;

namespace {

// One sample for most value forms: doubled quotes, character codes, a string continued with +, a
// set, a hex number, binary data and a mixed list. It is a raw literal, so the backslashes in the
// path are single ones.
const char *const LegacyPage = R"(object frmEdit: TfrmTitlePageEditor_EditFrame
  Left = 0
  Top = 0
  Caption = 'C:\Textures\Paper.jpg'
  Color = clNavy
  Tag = 1
  Hint = ''
  Font.Style = [fsBold, fsItalic]
  object VtlLabel1: TVtlLabel
    Left = 10
    Top = 20
    Width = 200
    Height = 40
    Caption = 'It''s a '#13#10 +
      'title'
    Font.Height = -27
    Font.Name = 'Arial'
    Font.Color = clWhite
    Alignment = taCenter
    Tag = 727272
  end
  object QShape1: TQShape
    Left = 5
    Top = 6
    Width = 50
    Height = 60
    Shape = 1
    Brush.Color = $0000FF00
    Brush.Style = bsClear
  end
  object VtlImage1: TVtlImage
    Left = 100
    Top = 100
    Width = 64
    Height = 48
    Filename = 'clip.png'
    Rotation = 90
    Picture.Data = {0A0B}
    Items = (1 2 'x')
  end
end
)";

TEST(DesignedObjectStreamTest, ReadsObjectsPropertiesAndChildren)
{
    const auto objects = ReadDesignedObjects(LegacyPage);
    ASSERT_EQ(objects.size(), 1u);
    const TDesignedObject &root = objects[0];
    EXPECT_EQ(root.ClassName, QStringLiteral("TfrmTitlePageEditor_EditFrame"));
    ASSERT_EQ(root.Children.size(), 3u);
    // The doubled quote becomes one quote, #13#10 becomes CR LF, and the + joins the part on the
    // next line, all into one string.
    EXPECT_EQ(root.Children[0].Find(QStringLiteral("Caption"))->Text, QStringLiteral("It's a \r\ntitle"));
    // Names are found without regard to case, and a dotted name is one flat key, not a nested
    // object.
    EXPECT_EQ(root.Children[0].Find(QStringLiteral("font.height"))->Int, -27);
    EXPECT_EQ(root.Children[1].Find(QStringLiteral("Brush.Color"))->Int, 0xFF00);
    EXPECT_EQ(root.Children[2].Find(QStringLiteral("Picture.Data"))->Data, QByteArray("\x0A\x0B"));
    EXPECT_EQ(root.Children[2].Find(QStringLiteral("Items"))->Values.size(), 3);
    EXPECT_EQ(root.Find(QStringLiteral("Font.Style"))->Items, (QStringList{"fsBold", "fsItalic"}));

    // The root's own properties describe the page: its Caption, for example, is the path of the
    // background picture.
    const TLegacyPageSettings settings = ReadLegacyPageSettings(root);
    EXPECT_EQ(settings.BackgroundFile, QStringLiteral("C:\\Textures\\Paper.jpg"));
    EXPECT_TRUE(settings.Tiled);
    EXPECT_FALSE(settings.HasSourcePhoto);
    EXPECT_EQ(settings.Color, clNavy);
}

TEST(DesignedObjectStreamTest, WrittenObjectsReadBackTheSame)
{
    TVtlLabel label;
    // Quotes, a line break and a letter outside ASCII are the characters that a plain quoted
    // string could lose on the way out and back.
    label.Caption = QStringLiteral("Line 'one'\r\nLine two ü");
    label.Alignment = taRightJustify;
    label.SetLabelType(pltDVDButton);
    label.DVDButtonLinkIndex = -1;
    label.RevealEffectMode = TRevealMode::EndOnly;
    label.Font.setPixelSize(31);
    label.Font.setBold(true);
    TDesignedObject object;
    object.ClassName = PageObjectClassName(TPageObjectKind::Label);
    WritePageObjectCommon(
        object,
        TPageObjectCommon{QStringLiteral("VtlLabel3"), {5, 6, 105, 56}, 989898, QStringLiteral("h"), true});
    WriteLabelProperties(object, label);
    // Two copies are joined and the second is read below, which shows that a written object ends
    // cleanly enough for another to follow it.
    const QByteArray text = WriteDesignedObject(object) + WriteDesignedObject(object);

    const auto back = ReadDesignedObjects(text);
    ASSERT_EQ(back.size(), 2u);
    TVtlLabel read;
    ReadLabelProperties(back[1], read, {});
    TPageObjectCommon common;
    ReadPageObjectCommon(back[1], common);
    EXPECT_EQ(common.Name, QStringLiteral("VtlLabel3"));
    EXPECT_EQ(common.Bounds, (TRect{5, 6, 105, 56}));
    EXPECT_EQ(common.Tag, 989898);
    EXPECT_EQ(read.Caption, label.Caption);
    EXPECT_EQ(read.Alignment, taRightJustify);
    EXPECT_EQ(read.LabelType(), pltDVDButton);
    EXPECT_EQ(read.DVDButtonLinkIndex, -1);
    EXPECT_EQ(read.RevealEffectMode, TRevealMode::EndOnly);
    EXPECT_EQ(read.Font.pixelSize(), 31);
    EXPECT_TRUE(read.Font.bold());

    TQShape shape;
    shape.SetShapeIndex(3);
    // The colour has to survive although a brush without a style paints nothing with it.
    shape.SetBrush(TQShapeBrush{0x123456, Qt::NoBrush});
    TDesignedObject shapeObject;
    shapeObject.ClassName = QStringLiteral("TQShape");
    WriteShapeProperties(shapeObject, shape);
    TQShape shapeBack;
    ReadShapeProperties(ReadDesignedObjects(WriteDesignedObject(shapeObject))[0], shapeBack, {});
    EXPECT_EQ(shapeBack.GetShapeIndex(), 3);
    EXPECT_EQ(shapeBack.Brush(), shape.Brush());
}

TEST(DesignedObjectStreamTest, UnknownPropertiesGoToTheErrorHandler)
{
    const auto objects = ReadDesignedObjects(
        "object A: TVtlImage\n  Filename = 'x.png'\n  Bogus = 5\n  Rotation = 'text'\nend\n");
    TVtlImage image;
    QStringList messages;
    // Returning true lets reading go on, so both faults are collected: Bogus is an unknown name,
    // and Rotation is a string where a number belongs. Filename is still taken.
    ReadImageProperties(objects[0], image, [&](const QString &m) {
        messages << m;
        return true;
    });
    EXPECT_EQ(image.Filename, QStringLiteral("x.png"));
    EXPECT_EQ(messages.size(), 2);
    // Returning false makes the reader throw instead of skipping the property.
    EXPECT_THROW(ReadImageProperties(objects[0], image, [](const QString &) { return false; }),
                 EFormDesigner);
}

// A reveal mode in the text form is read only as the number of a mode: any other value goes to the
// error handler and leaves the object's mode as it was.
TEST(DesignedObjectStreamTest, RevealModesAreReadOnlyAsTheNumbersOfModes)
{
    struct Case
    {
        const char *Value;
        std::optional<TRevealMode> Mode; // none: refused
    };
    // 4294967298 is 2^32 + 2, so narrowing it to 32 bits before the range check would wrongly give
    // EndOnly. A quoted 2 and True are refused by their type, not by their value.
    const Case cases[] = {{"0", TRevealMode::Both},    {"1", TRevealMode::StartOnly},
                          {"2", TRevealMode::EndOnly}, {"3", std::nullopt},
                          {"-1", std::nullopt},        {"4294967298", std::nullopt}, // 2 in its low 32 bits
                          {"'2'", std::nullopt},       {"True", std::nullopt}};
    for (const Case &c : cases) {
        const QString value = QString::fromLatin1(c.Value);
        // The lambda returns by value, so the object is copied out of the temporary list before
        // that list is destroyed.
        const auto object = [&](const char *className) {
            return ReadDesignedObjects(QStringLiteral("object A: %1\n  RevealEffectMode = %2\nend\n")
                                           .arg(QString::fromLatin1(className), value)
                                           .toUtf8())[0];
        };
        QStringList messages;
        const TStreamReadError collect = [&messages](const QString &m) {
            messages << m;
            return true;
        };
        TVtlLabel label;
        // Starting from StartOnly makes a refused value visible: for 3 the mode must still be
        // StartOnly afterwards.
        label.RevealEffectMode = TRevealMode::StartOnly;
        ReadLabelProperties(object("TVtlLabel"), label, collect);
        TVtlImage image;
        image.RevealEffectMode = TRevealMode::StartOnly;
        ReadImageProperties(object("TVtlImage"), image, collect);
        TQShape shape;
        ReadShapeProperties(object("TQShape"), shape, collect);

        const TRevealMode kept = c.Mode.value_or(TRevealMode::StartOnly);
        EXPECT_EQ(label.RevealEffectMode, kept) << c.Value;
        EXPECT_EQ(image.RevealEffectMode, kept) << c.Value;
        // A shape's mode is asked for through StreamedRevealMode, which gives no value where the
        // label and image readers keep the old one.
        EXPECT_EQ(StreamedRevealMode(object("TQShape")), c.Mode) << c.Value;
        // A refused value is reported once each by the label, image and shape readers, which makes
        // three. StreamedRevealMode takes no handler and adds nothing.
        EXPECT_EQ(messages.size(), c.Mode ? 0 : 3) << c.Value;
        for (const QString &m : messages)
            EXPECT_EQ(m, QStringLiteral("Invalid property value of A.RevealEffectMode"));
    }
    // A missing property gives the same empty answer as a refused one.
    EXPECT_EQ(StreamedRevealMode(ReadDesignedObjects("object A: TQShape\nend\n")[0]), std::nullopt);
}

TEST(DesignedObjectStreamTest, HugeGeometryIsClamped)
{
    // The left edge does not fit in 32 bits, so it must be clamped before it is narrowed. The
    // width does fit, but is above the largest object size. Both end exactly at their limits.
    const auto objects =
        ReadDesignedObjects("object A: TQShape\n  Left = -9999999999\n  Width = 2000000000\nend\n");
    TPageObjectCommon common;
    ReadPageObjectCommon(objects[0], common);
    EXPECT_EQ(common.Bounds.Left, -MaxPageCoordinate);
    EXPECT_EQ(common.Bounds.Width(), MaxPageObjectSize);
    EXPECT_FALSE(PageObjectKindOfClass(QStringLiteral("TButton")).has_value());
    EXPECT_EQ(PageObjectKindOfClass(QStringLiteral("TVtlLabel")), TPageObjectKind::Label);
}

// Holds no state; it only sets the parameter type, one malformed text for each test.
class MalformedStreamTest : public testing::TestWithParam<const char *>
{};

TEST_P(MalformedStreamTest, RefusedWithAMessageNamingTheLine)
{
    try {
        (void)ReadDesignedObjects(GetParam());
        // Reached only when the text was accepted. An exception of another type is not caught here
        // and fails the test as well.
        FAIL() << "accepted: " << GetParam();
    } catch (const EFormDesigner &e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Invalid designed objects")))
            << e.Message().toStdString();
    }
}

// In order: no text, blanks only, a missing end, a missing equals sign, an unclosed string, a
// wrong keyword, a stray sign, an odd number of hex digits, a character code beyond Unicode, an
// unclosed set and a list nested four deep. Empty text is therefore an error, not an empty result.
INSTANTIATE_TEST_SUITE_P(Cases, MalformedStreamTest,
                         testing::Values("", "   ", "object A: TQShape\n", "object A: TQShape\n  Left 5\nend",
                                         "object A: TQShape\n  Caption = 'open\nend", "thing A: T\nend",
                                         "object A: TQShape\n  Left = %\nend",
                                         "object A: TQShape\n  D = {ABC}\nend",
                                         "object A: TQShape\n  C = #99999999\nend",
                                         "object A: T\n  S = [a, \nend",
                                         "object A: T\n  L = ((((1))))\nend"));

TEST(DesignedObjectStreamTest, LimitsBoundNestingCountsAndSizes)
{
    // With no end between them, the twenty objects open inside one another, and twenty ends then
    // close them. The text is well formed, so only its depth can be refused.
    QByteArray deep;
    for (int i = 0; i < 20; ++i)
        deep += "object A: T\n";
    for (int i = 0; i < 20; ++i)
        deep += "end\n";
    EXPECT_THROW((void)ReadDesignedObjects(deep), EFormDesigner);

    // These objects are siblings, so their count is tested apart from depth: 50 exceed a limit of
    // 10 but pass the default.
    QByteArray many;
    for (int i = 0; i < 50; ++i)
        many += "object A: T\nend\n";
    TStreamLimits limits;
    limits.MaxObjects = 10;
    EXPECT_THROW((void)ReadDesignedObjects(many, limits), EFormDesigner);
    EXPECT_EQ(ReadDesignedObjects(many).size(), 50u);

    // Resetting the limits lifts the cap of 10 objects, so the 200 characters against 100 are the
    // only cause left.
    limits = {};
    limits.MaxStringLength = 100;
    EXPECT_THROW(
        (void)ReadDesignedObjects("object A: T\n  C = '" + QByteArray(200, 'x') + "'\nend\n", limits),
        EFormDesigner);
    // The text has 50 times 16 bytes, 800 in all, and no strings, so the byte limit is what
    // refuses it.
    limits.MaxTextBytes = 10;
    EXPECT_THROW((void)ReadDesignedObjects(many, limits), EFormDesigner);
}

// Text within the byte cap that would expand into hundreds of megabytes of values is refused.
TEST(DesignedObjectStreamTest, ValuesWithinTheByteCapAreBounded)
{
    const TStreamLimits limits;
    QByteArray nested = "object A: T\n";
    // Each property is a list of 400 empty lists, about 810 bytes for some 400 values. The margin
    // of 40000 keeps the last one added from passing the cap, and a new object after 390
    // properties bounds how many one object holds.
    for (int p = 0; nested.size() < limits.MaxTextBytes - 40000; ++p) {
        nested += "  P" + QByteArray::number(p) + " = (";
        for (int i = 0; i < 400; ++i)
            nested += "()";
        nested += ")\n";
        if ((p + 1) % 390 == 0)
            nested += "end\nobject A: T\n";
    }
    nested += "end\n";
    // Proves that the refusal below is not due to the byte cap; the same goes for the wide text.
    ASSERT_LE(nested.size(), limits.MaxTextBytes);
    EXPECT_THROW((void)ReadDesignedObjects(nested), EFormDesigner);

    QByteArray wide;
    // The opposite shape: no nesting, but 1543 objects of 400 tiny properties, 617200 in all. Each
    // object takes 2706 bytes, about 4.2 million together.
    for (int o = 0; o < 1543; ++o) {
        wide += "object A: T\n";
        for (int p = 0; p < 400; ++p)
            wide += "P" + QByteArray::number(p) + "=1\n";
        wide += "end\n";
    }
    ASSERT_LE(wide.size(), limits.MaxTextBytes);
    EXPECT_THROW((void)ReadDesignedObjects(wide), EFormDesigner);

    // A page of ordinary size still reads.
    QByteArray page;
    for (int o = 0; o < 200; ++o)
        page += "object A: T\n  Left = 1\n  Caption = 'x'\n  Font.Style = [fsBold]\n  L = (1 2 3)\nend\n";
    EXPECT_EQ(ReadDesignedObjects(page).size(), 200u);
}

TEST(DesignedObjectStreamTest, HexNumbersReadAtTheirLimits)
{
    const auto number = [](const char *text) {
        // The list stays in a local because Find points into it; the number is copied out before
        // the list goes away.
        const auto objects = ReadDesignedObjects(QByteArray("object A: T\n  N = ") + text + "\nend\n");
        return objects.at(0).Find(QStringLiteral("N"))->Int;
    };
    // The magnitude 2^63 is one more than the largest qint64, so the sign has to count in the
    // range check; parsing the digits as a signed number first would refuse this value.
    EXPECT_EQ(number("-$8000000000000000"), std::numeric_limits<qint64>::min());
    EXPECT_EQ(number("$7FFFFFFFFFFFFFFF"), std::numeric_limits<qint64>::max());
    EXPECT_EQ(number("-$10"), -16);
}

} // namespace
