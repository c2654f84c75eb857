// Frame captions built from the caption settings, the macros they hold and the caption choices.
#include "SessionTestSupport.h"

#include "editor/FrameCaptions.h"

#include <QImage>
#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

namespace vtl::test {
namespace {

// Builds captions at three levels: from facts handed in as plain data, from real JPEG files tagged
// with Exiv2, and from a session with frames and their own captions. The rules for caption types
// and macros are checked on the plain facts, which need no file; the file tests then show that the
// date and the IPTC fields are really read. Expected dates go through UserFormatSettings, since
// their look depends on the user's formats.
QString ShortDate(TDateTime d)
{
    const TFormatSettings fs = UserFormatSettings();
    return FormatDateTime(fs.ShortDateFormat, d, fs);
}
QString LongDate(TDateTime d)
{
    const TFormatSettings fs = UserFormatSettings();
    return FormatDateTime(fs.LongDateFormat, d, fs);
}
QString ShortTime(TDateTime d)
{
    const TFormatSettings fs = UserFormatSettings();
    return FormatDateTime(fs.ShortTimeFormat, d, fs);
}

TEST(BuildFrameCaptionTest, CaptionTypesAndMacros)
{
    TCaptionFileFacts facts;
    // The IPTC fields are keyed by record and dataset number: 2:120 answers %IPTC-Description% and
    // 2:90 answers %IPTC-City%. EXIF values are keyed by the Exiv2 tag name.
    facts.Date = EncodeDateTime(2010, 5, 1, 14, 30, 0, 0);
    facts.IPTCFields = {{"2:120", "Harbour"}, {"2:90", "Oslo"}};
    facts.EXIFTags = {{"Exif.Image.Model", "Model 7"}};
    // Has no date and no fields: a normal request gets an empty text from it, a sample request
    // gets the sample texts.
    TCaptionFileFacts none;

    struct Case
    {
        const char *name;
        TCaptionRequest request;
        const TCaptionFileFacts *facts;
        QString expected;
    };
    // The type as a stored code: an unknown code reads as no caption.
    const auto req = [](int type, bool sample, bool dateLong, bool hideExt, QString frame, QString custom) {
        TCaptionRequest r;
        r.CaptionType = CaptionTypeFromCode(type);
        r.SampleMode = sample;
        r.DateLong = dateLong;
        r.HideExt = hideExt;
        r.FrameCaption = std::move(frame);
        r.CustomTemplate = std::move(custom);
        return r;
    };
    // Type 1 is the file name, 2 the date, 3 the custom template and 4 the frame's own caption.
    // %Description% stands for that caption and is replaced once: "A %Description%" becomes "A "
    // plus "A %Description%", and the inserted text is not expanded again, which would never end.
    // A field without a value leaves nothing, so "[%IPTC-Keywords%]" gives "[]", while a lone
    // percent sign as in "50% off" stays.
    const Case cases[] = {
        {"none", req(0, false, false, false, "x", "y"), &facts, ""},
        {"unknown type", req(5, false, false, false, "x", "y"), &facts, ""},
        {"file name", req(1, false, false, false, "", ""), &facts, "Trip.JPG"},
        {"file name without extension", req(1, false, false, true, "", ""), &facts, "Trip"},
        {"short date", req(2, false, false, false, "", ""), &facts, ShortDate(facts.Date)},
        {"long date", req(2, false, true, false, "", ""), &facts, LongDate(facts.Date)},
        {"no date", req(2, false, false, false, "", ""), &none, ""},
        {"date and time template", req(3, false, false, false, "", "%FileDate% %FileTime%"), &facts,
         ShortDate(facts.Date) + " " + ShortTime(facts.Date)},
        {"macros in any case", req(3, false, false, true, "", "%filename% in %IPTC-city%"), &facts,
         "Trip in Oslo"},
        {"custom text without macros", req(3, false, false, false, "", "50% off"), &facts, "50% off"},
        {"plain text", req(3, false, false, false, "", "Hello"), &facts, "Hello"},
        {"own caption", req(4, false, false, false, "At the sea", ""), &facts, "At the sea"},
        {"own caption with description", req(4, false, false, false, "A %Description%", ""), &facts,
         "A A %Description%"},
        {"IPTC description", req(4, false, false, false, "%IPTC-Description%", ""), &facts, "Harbour"},
        {"missing IPTC field", req(3, false, false, false, "", "[%IPTC-Keywords%]"), &facts, "[]"},
        {"sample IPTC field", req(3, true, false, false, "", "%IPTC-Keywords%"), &none,
         "Sample Keyword 1, Sample Keyword 2"},
        {"EXIF field", req(3, false, false, false, "", "%EXIF-Camera-Model%"), &facts, "Model 7"},
        {"sample EXIF field", req(3, true, false, false, "", "%exif-camera-model%"), &none,
         "Sample Camera Model"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BuildFrameCaptionFromFacts("/shows/Trip.JPG", c.request, *c.facts), c.expected);
    }
}

TEST(BuildFrameCaptionTest, SampleTextsForEveryIPTCMacro)
{
    const QString all = "%IPTC-Description%|%IPTC-Keywords%|%IPTC-Category%|%IPTC-City%|%IPTC-State%|"
                        "%IPTC-Country%|%IPTC-Title%";
    EXPECT_EQ(ExpandIPTCMacros(all, {}, true),
              "Sample Description|Sample Keyword 1, Sample Keyword 2|Sample Category|Sample City|Sample "
              "State|Sample Country|Sample Title");
    EXPECT_EQ(ExpandIPTCMacros("%IPTC-City%, %IPTC-Country%", {}, true), "Sample City, Sample Country");
    // A real value wins over the sample one even in sample mode: 2:101 gives Norway, and only the
    // missing city is filled with its sample.
    EXPECT_EQ(ExpandIPTCMacros("%IPTC-City%, %IPTC-Country%", {{"2:101", "Norway"}}, true),
              "Sample City, Norway");
    // Outside sample mode a missing field gives an empty text; the macro's name must not show up
    // in a caption.
    EXPECT_EQ(ExpandIPTCMacros("%IPTC-City%", {}, false), "");
    EXPECT_TRUE(ContainsIPTCMacro("x %iptc-title%"));
    EXPECT_FALSE(ContainsIPTCMacro("%Filename%"));
}

TEST(BuildFrameCaptionTest, TemplateListsHoldTheMacrosInOrder)
{
    QStringList list{"old"};
    // The first call drops "old" and leaves the description alone; the second adds to what is
    // there, so mid(1) skips the entry left by the first.
    AddIPTCCaptionMacros(list, true, true);
    EXPECT_EQ(list, QStringList({"%IPTC-Description%"}));
    AddIPTCCaptionMacros(list, false, false);
    EXPECT_EQ(list.mid(1), QStringList({"%IPTC-Description%", "%IPTC-Title%", "%IPTC-Keywords%",
                                        "%IPTC-Category%", "%IPTC-City%", "%IPTC-State%", "%IPTC-Country%"}));
    // Takes the frame's index, counted from 0, and shows its number counted from 1: 4 becomes
    // "Frame 5".
    FillCaptionTemplates(list, 4);
    // Six general entries and seven IPTC macros make 13, so a longer list has room for the EXIF
    // macros behind them. The assertion also guards the access to entry 6 below.
    ASSERT_GT(list.size(), 13);
    EXPECT_EQ(list.mid(0, 6), QStringList({"Frame 5", "%Filename%", "%FileDate%", "%FileTime%",
                                           "%Filename%, %FileDate%", "%FileDate% %FileTime%"}));
    EXPECT_EQ(list.at(6), "%IPTC-Description%");
    EXPECT_TRUE(list.contains("%EXIF-Camera-Model%"));
}

class CaptionFileTest : public SessionTest
{
protected:
    // A JPEG with the given IPTC caption and city (none when empty) and an EXIF date.
    QString Photo(const QString &name, const QString &caption, const QString &city)
    {
        const QString file = path(name);
        EXPECT_TRUE(Picture(64, 48).save(file, "JPEG"));
        auto image = Exiv2::ImageFactory::open(file.toStdString());
        image->readMetadata();
        Exiv2::ExifData exif;
        exif["Exif.Photo.DateTimeOriginal"] = "2010:05:01 14:30:00";
        image->setExifData(exif);
        Exiv2::IptcData iptc;
        if (!caption.isEmpty())
            iptc["Iptc.Application2.Caption"] = caption.toStdString();
        if (!city.isEmpty())
            iptc["Iptc.Application2.City"] = city.toStdString();
        image->setIptcData(iptc);
        image->writeMetadata();
        // Information read before the tags were written may be cached; without this the date and
        // the IPTC fields could be missing from later answers.
        FileInformationCache().Remove(file);
        return file;
    }
};

TEST_F(CaptionFileTest, CaptionsReadTheFilesDateAndIPTC)
{
    const QString file = Photo("harbour.jpg", "Harbour at dawn", "Bergen");
    const TDateTime date = EncodeDateTime(2010, 5, 1, 14, 30, 0, 0);
    // The file itself was written just now, so this date can only come from the EXIF tag.
    EXPECT_DOUBLE_EQ(GetFrameFileDate(file), date);
    TCaptionRequest r;
    r.CaptionType = TCaptionType::Template;
    r.CustomTemplate = "%IPTC-Description% (%IPTC-City%), %FileDate%";
    EXPECT_EQ(BuildFrameCaption(file, r), "Harbour at dawn (Bergen), " + ShortDate(date));

    auto session = MakeSession();
    session->Files().AppendFrame(file);
    // Type 4 uses the frame's own caption, and macros in it are expanded as in a template, so
    // "%IPTC-City%" reads "Bergen".
    session->Project().FrameCaptions.CaptionType = 4;
    session->FrameRecords().SetCaption(file, "%IPTC-City%");
    EXPECT_EQ(GetFrameCaption(*session, session->IndexOfFrame(file), file), "Bergen");
    // The project's setting reaches %Filename% inside a template too, which drops ".jpg" here.
    session->Project().FrameCaptions.CaptionHideExt = true;
    EXPECT_EQ(GetFrameCaptionFromTemplate(*session, file, "%Filename%"), "harbour");
}

TEST_F(CaptionFileTest, ImageDateTextWithAndWithoutTheTime)
{
    const QString file = Photo("dated.jpg", QString(), QString());
    const TDateTime date = EncodeDateTime(2010, 5, 1, 14, 30, 0, 0);
    EXPECT_EQ(GetImageDateText(file, true), DateTimeToStr(date));
    EXPECT_EQ(GetImageDateText(file, false), DateToStr(EncodeDateTime(2010, 5, 1, 0, 0, 0, 0)));
    // The hour is 14, and the digits do not occur in 1 May 2010, so finding them would mean that
    // the time slipped into the text.
    EXPECT_FALSE(GetImageDateText(file, false).contains(QStringLiteral("14")));
    // A file without any date has no text.
    EXPECT_EQ(GetImageDateText(path("missing.jpg"), true), QString());
}

TEST_F(CaptionFileTest, SampleModeOnAMissingFileUsesNow)
{
    TCaptionRequest r;
    r.CaptionType = TCaptionType::FileDate;
    // A missing file has no date of its own; only sample mode puts the current one in its place,
    // otherwise the caption stays empty.
    r.SampleMode = true;
    EXPECT_EQ(BuildFrameCaption(path("missing.jpg"), r), ShortDate(Now()));
    r.SampleMode = false;
    EXPECT_EQ(BuildFrameCaption(path("missing.jpg"), r), "");
}

TEST_F(CaptionFileTest, CaptionChoicesHoldEachTextOnceAndNoEmptyMacros)
{
    const QString plain = Photo("plain.jpg", "", "");
    const QString tagged = Photo("tagged.jpg", "tagged", "Bergen");
    auto session = MakeSession();
    session->Files().AppendFrame(plain);
    session->Files().AppendFrame(tagged);
    session->SelectFrame(0);
    session->FrameRecords().SetCaption(plain, "None");
    const TDateTime date = EncodeDateTime(2010, 5, 1, 14, 30, 0, 0);

    QStringList choices;
    FillCaptionChoices(*session, plain, choices);
    // Its own caption "None" and every empty IPTC field are left out; the EXIF date is offered.
    EXPECT_EQ(choices, QStringList({"plain", ShortDate(date), LongDate(date), ShortTime(date),
                                    "2010:05:01 14:30:00"}));

    session->SelectFrame(1);
    FillCaptionChoices(*session, tagged, choices);
    // The IPTC caption equals the file name: one entry.
    EXPECT_EQ(choices.count("tagged"), 1);
    // The city is offered as its value, which shows that the IPTC macros are expanded before they
    // enter the list.
    EXPECT_TRUE(choices.contains("Bergen"));
    // Neither photo has a percent sign in its texts, so one found here would be a macro left
    // unexpanded.
    for (const QString &c : choices)
        EXPECT_FALSE(c.contains("%")) << c.toStdString();
}

} // namespace
} // namespace vtl::test
