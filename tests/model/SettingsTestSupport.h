// Shared by the settings tests: the stored values with the texts of their first-start defaults,
// other valid texts, nonsense texts, and a fixture with a registry store of its own.
#pragma once

#include "TestSupport.h"

#include "model/Globals.h"
#include "platform/IniFiles.h"
#include "platform/Registry.h"

#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

namespace vtl::test {

// Tells how the stored text of a value is formed. OtherText and GarbageTexts both switch on it, so
// a new kind needs a case in each of them; without one they fall through to an empty result.
enum class Kind
{
    Bool,
    Int,
    String,
    Color,
    Float,
    Point,
    Style
};

// One row of a table of stored values. Name and Text are plain pointers that own nothing, so they
// must point at text that lives as long as the row, as the string literals of GlobalDefaultTexts
// do.
struct ValueDefault
{
    const char *Name;
    Kind ValueKind;
    const char *Text; // the stored text of the first-start default
};

// Every stored value of the program-wide globals whose first-start default does not depend on the
// machine, with its value name and the text of its default.
inline const std::vector<ValueDefault> &GlobalDefaultTexts()
{
    using enum Kind;
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and later calls cost nothing. A row whose text differs from the real default makes a
    // test that compares the two fail, so table and defaults have to change together.
    static const std::vector<ValueDefault> table = {
        // Single globals.
        {"ExtView", String, ""},
        {"XMLEncoding", String, ""},
        {"DefaultZvtSlideshowFinishAction", Int, "0"},
        {"DisplayStartUpDialog", Bool, "True"},
        {"AccuratePreviewTiming", Bool, "False"},
        {"ShowTipOfTheDay", Bool, "True"},
        {"AlwaysAlignAllFramesToMusic", Bool, "False"},
        {"AutoSaveProjects", Bool, "True"},
        {"AddPlayAllToMultishow", Bool, "False"},
        {"AddExitToMultishow", Bool, "True"},
        {"DefaultMapCountry", String, "Mexico"},
        {"WordTransitionQuality", Int, "200"},
        {"ActiveMultishowProject", String, ""},
        {"VideoFilesFolder", String, ""},
        {"Launch16bitNames", Bool, "False"},
        {"ShowEstimatedVCDSize", Bool, "True"},
        {"MotionEffectZoomInLevel", Int, "20"},
        {"AutoRotateCameraImages", Bool, "True"},
        {"SetStyleForAllDVDButtons", Bool, "False"},
        {"ShowPreview", Bool, "True"},
        {"AddImagesThumbMode", Int, "2"},
        {"AddImagesFileDisplay", Int, "3"},
        {"OptimizeOutputForFormat", Int, "2"},
        {"ConfirmDragDrop", Bool, "False"},
        {"MinimumDiskSpaceWarning", Int, "200"},
        {"DownsizeLargePhotos", Int, "20"},
        {"JPEGSaveQuality", Int, "95"},
        {"ConfirmFrameRemoval", Int, "0"},
        {"DisableAllButtonGlyphs", Bool, "True"},
        {"ShowFilenamesInGrid", Bool, "False"},
        {"DisableBurnerSupport", Bool, "False"},
        {"SkipNewProjectWizard", Bool, "False"},
        {"HideEffectsNotUsedInProject", Bool, "True"},
        {"AlwaysShowMissingFilesDlg", Bool, "True"},
        {"DefaultTitleBackground", String, "#FFFFFF"},
        {"DefaultTemplate", String, "Plain (Black)"},
        {"DefaultTextAlignment", Int, "2"},
        {"DefaultTextBackgroundColor", Color, "clNone"},
        {"DefaultDVDButtonAlignment", Int, "2"},
        {"DefaultDVDButtonColor", Color, "clNone"},
        {"CurrentMotionEffectsSelection", String, ""},
        {"CurrentTransitionSelection", String, ""},
        {"SnapDesignerToGrid", Int, "0"},
        {"DoNotSetRatioFlag", Bool, "False"},
        {"CurrentSortMethod", Int, "1"},
        {"CurrentSortReverse", Bool, "False"},
        {"VideoDisplaySize", Int, "200"},
        {"FlashDebugging", Int, "0"},
        {"AlwaysShowFrameCaptionsBox", Bool, "False"},
        {"ConvertWAVtoMP3", Bool, "False"},
        // BurnDefaults (the TV format follows the locale).
        {"VCDFormat", Int, "4"},
        {"VideoFileFormat", Int, "0"},
        {"SlideshowOutputQuality", Int, "1"},
        {"HorzMargin", Int, "0"},
        {"VertMargin", Int, "0"},
        {"MPEGCustomDimensions", Point, "0,0"},
        {"MPEGAddAutoRun", Bool, "True"},
        {"DefaultOutputToFile", Bool, "False"},
        {"DefaultOutputFolder", String, ""},
        {"ShowConversionPreview", Bool, "False"},
        {"PreviewConversiondlgPosX", Int, "150"},
        {"PreviewConversiondlgPosY", Int, "100"},
        {"DisplayExtraBurnDetails", Bool, "False"},
        {"YouTubeSize", Int, "3"},
        // StarBurnSettings.
        {"DiskBurnSelectedDevice", Int, "-1"},
        {"DiskBurnMode", Int, "-1"},
        {"DiskBurnBurnTransport", Int, "0"},
        {"DiskBurnPerformOPC", Bool, "True"},
        {"DiskBurnMultiSession", Bool, "False"},
        {"DiskBurnSpeed", String, ""},
        {"DiskBurnQuickErase", Bool, "True"},
        {"BurnDiskEjectAfter", Bool, "True"},
        {"LastBurnGaveTAOError", Bool, "False"},
        // LoggingSettings.
        {"SBExtraLogging", Bool, "False"},
        {"LogCreation", Bool, "True"},
        {"MCLDebugLogging", Bool, "False"},
        {"AdvancedDebugLogging", Bool, "False"},
        // AdvancedOptions.
        {"SlideshowPreviewQuality", Int, "1"},
        {"VideoConversionFormat", String, ""},
        {"AudioConversionFormat_IsMP3", Bool, "True"},
        {"ConfirmPCSlideshowLooping", Bool, "False"},
        {"PowerPointFrameCreateAsEMF", Bool, "False"},
        {"DeleteMultishowVideosWhenChangingProject", Bool, "True"},
        {"DeleteRemovedProjectFiles", Bool, "False"},
        {"ShowFrameTimingAndSelectionRects", Bool, "False"},
        {"PreviewSlideshowAtOutputRatio", Bool, "False"},
        {"BitmapMemoryHandling", Int, "1"},
        {"AdjustDVDResolutionForTVPixels", Bool, "True"},
        {"FixInvalidWindowHandleError", Bool, "False"},
        {"SlippyMapProvider", Int, "0"},
        // ViewerDefaults.
        {"ViewerSlideshowLoopingMode", Int, "1"},
        {"ViewerSlideshowManualAdvance", Bool, "False"},
        {"ViewerSlideshowAccurateTiming", Bool, "False"},
        {"ViewerAddNavigationToolbar", Bool, "True"},
        {"ViewerAddPrintingButton", Bool, "False"},
        {"ViewerAddDVDChapterButtons", Bool, "False"},
        {"ViewerButtonSendEmailTo", String, ""},
        {"ViewerButtonWebPageTo", String, ""},
        {"ViewerMotionEffectMaxZoom", Int, "20"},
        {"ViewerVideoDisplaySize", Int, "200"},
        {"ViewerRandomPlayOrder", Bool, "False"},
        // CameraDialogSettings and InsertClipArtDialogSettings.
        {"CameraSource", String, ""},
        {"LastCustomCameraFolder", String, ""},
        {"AcquireVideoFiles", Bool, "False"},
        {"AddAcquiredImagesToProject", Bool, "True"},
        {"ScannerDevice", String, ""},
        {"ScannerMode", String, ""},
        {"ScannerResolution", Int, "0"},
        {"InsertClipArtWindowSize", Point, "0,0"},
        {"DefaultClipArtFilename", String, ""},
        {"InsertClipArtDialogShowAll", Bool, "True"},
        // DefaultShapeStyle.
        {"DefaultShapeType", Int, "0"},
        {"DefaultShapeFramed", Bool, "True"},
        {"DefaultShapeFrameColor", Color, "clBlack"},
        {"DefaultShapeFrameWidth", Int, "1"},
        {"DefaultShapeFilled", Bool, "True"},
        {"DefaultShapeGradient", Int, "0"},
        {"DefaultShapeFillColor1", Color, "clYellow"},
        {"DefaultShapeFillColor2", Color, "clRed"},
        // Further records.
        {"AddImagesWindowSize", Point, "0,0"},
        {"AddImagesFolderWidth", Int, "0"},
        {"AddImagesAtCurrentPosition", Bool, "True"},
        {"DrawTVSafeAreasEnabled", Bool, "False"},
        {"DrawTVSafeAreasHorzSafeArea", Float, "3.5"},
        {"DrawTVSafeAreasVertSafeArea", Float, "3.5"},
        {"DefaultRevealEffectTransition", Int, "5"},
        {"DefaultTitlePageRevealEffectEnabled", Bool, "True"},
        {"DefaultRevealEffectPercentStationery", Float, "0.5"},
        {"DefaultPhotoWithTextRevealEffectEnabled", Bool, "False"},
        {"PCSlideshowTitlePageSize", Point, "1600,1200"},
        {"PCSlideshowAutoRun", Bool, "True"},
        {"PCSlideshowShrinkLargeImages", Bool, "False"},
        {"TestVideoTruncatePreview", Bool, "True"},
        {"TestVideoPreviewLength", Int, "180"},
        {"TestVideoDisplayMethod", Int, "0"},
        {"UseAC3ForDVDMPEGAudio", Bool, "False"},
        {"OverrideAspectRatio", Int, "-1"},
        {"UseJPEGFormatTempImages", Bool, "True"},
        {"ContinueVideoUntilAudioStops", Bool, "False"},
        {"TruncateMusicListWhenStretching", Bool, "True"},
    };
    return table;
}

// A valid stored text other than the default, for every value of the table.
inline QString OtherText(const ValueDefault &value)
{
    // Taken as a QString once, because the Bool, Int and Style cases derive their answer from the
    // default; the other kinds use a text that no default in GlobalDefaultTexts has.
    const QString text = QString::fromUtf8(value.Text);
    switch (value.ValueKind) {
    case Kind::Bool:
        // Flips the default: "True" gives "False", and whatever else is stored gives "True".
        return text == QLatin1String("True") ? QStringLiteral("False") : QStringLiteral("True");
    case Kind::Int:
        // One more than the default, so "95" becomes "96" and "-1" becomes "0". The result differs
        // from the default for each Int row of the table.
        return QString::number(text.toInt() + 1);
    case Kind::String:
        // Carries the name of the value, so two String values never share a text and a reader that
        // mixes up their keys is noticed.
        return QStringLiteral("Text of ") + QString::fromUtf8(value.Name);
    case Kind::Color:
        // A number in hexadecimal form, while the Color defaults of the table are names such as
        // "clNone" and "clRed".
        return QStringLiteral("$00123456");
    case Kind::Float:
        // 1.25 is exact in binary floating point, so a test may compare it after a round trip
        // without a tolerance.
        return QStringLiteral("1.25");
    case Kind::Point:
        // The negative second number also checks that a sign after the comma is read.
        return QStringLiteral("31,-7");
    case Kind::Style:
        // Three places, with "-" for a style that is off. "-I-" serves unless it is the default
        // itself; then "B-U" is the other text.
        return text == QLatin1String("-I-") ? QStringLiteral("B-U") : QStringLiteral("-I-");
    }
    // Reached only if ValueKind holds a number that is no enumerator.
    return {};
}

// Stored texts that no reader may take for a value of the kind.
inline QStringList GarbageTexts(Kind kind)
{
    // There is deliberately no default label among the cases, so a compiler that checks switches
    // over enums can point out a kind that was forgotten here.
    switch (kind) {
    case Kind::Bool:
        // "1" catches a reader that takes numbers for truth values, and "TrueFalse" one that
        // compares just the beginning of the text.
        return {QStringLiteral("maybe"), QStringLiteral("1"), QStringLiteral("TrueFalse")};
    case Kind::Int:
        // "99999999999" is above 2147483647, the largest 32-bit int. "1.5" and "7x" begin with a
        // digit, so they catch a reader that stops at the first character it cannot use.
        return {QStringLiteral("many"), QStringLiteral("99999999999"), QStringLiteral("1.5"),
                QStringLiteral("7x")};
    case Kind::Color:
        // An unknown name with the right prefix, a "$" without hexadecimal digits, and a colour
        // word without the "cl" prefix.
        return {QStringLiteral("clBogus"), QStringLiteral("$XYZ"), QStringLiteral("red")};
    case Kind::Float:
        // "1e999" is beyond the range of a double, whose largest value is about 1.8e308. Common
        // number parsers accept "nan" and "inf", so a reader has to refuse values that are not
        // finite by itself.
        return {QStringLiteral("nan"), QStringLiteral("1e999"), QStringLiteral("abc"), QStringLiteral("inf")};
    case Kind::Point:
        // Three parts, two parts that are no numbers, a single part, and two empty parts.
        return {QStringLiteral("1,2,3"), QStringLiteral("x,y"), QStringLiteral("5"), QStringLiteral(",")};
    case Kind::Style:
        // Two, four and no places, where a style text has three.
        return {QStringLiteral("BI"), QStringLiteral("BIUS"), QStringLiteral("")};
    case Kind::String:
        // A string has no syntax to break, so this text instead holds control characters and the
        // characters that INI files use for their own structure.
        return {QStringLiteral("\x01\x02 garbage =;[]")};
    }
    return {};
}

// The scratch registry store of a test, in its scratch folder.
class SettingsTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        // The base has to come first, because the path of the store is formed with path() of the
        // base fixture.
        TempDirTest::SetUp();
        UseStore(QStringLiteral("config"));
        // The globals belong to the whole program, so values that an earlier test left behind
        // would otherwise show up in this one.
        SetDefaultGlobalSettings();
    }
    void TearDown() override
    {
        // The store name is set through a static function and outlives the fixture. Left as it is,
        // it would keep pointing later tests at the scratch folder of this one.
        TRegistry::SetStoreFileName(QString());
        SetDefaultGlobalSettings();
    }

    // Turns a bare name into a full path, so "config" becomes "config.ini" in the scratch folder.
    QString StoreFile(const QString &name) const { return path(name + QStringLiteral(".ini")); }
    // Points the registry at a store of its own in the scratch folder.
    void UseStore(const QString &name) { TRegistry::SetStoreFileName(StoreFile(name)); }

    // Writes many values into the store file at once (each write through the registry rewrites the
    // whole file).
    void WriteStore(const std::vector<std::pair<QString, QString>> &values,
                    const QString &key = VtlRegistryKey)
    {
        // Opened on the file as it stands, so values stored earlier under other names or keys stay
        // beside the new ones. The registry key serves as the INI section.
        TMemIniFile store(TRegistry::StoreFileName());
        for (const auto &[name, text] : values)
            store.WriteString(key, name, text);
        // The writes above change the copy in memory; this is the step that brings them to the
        // file.
        store.UpdateFile();
    }
    // Every value of a table with a text made from it.
    void WriteStore(const std::vector<ValueDefault> &table,
                    const std::function<QString(const ValueDefault &)> &text)
    {
        // The function picks the text for a row: OtherText can be passed as it is, and a lambda
        // can pick one of the GarbageTexts of the row's kind.
        std::vector<std::pair<QString, QString>> values;
        for (const ValueDefault &value : table)
            values.emplace_back(QString::fromUtf8(value.Name), text(value));
        // Goes to the other overload without a key, so the values land under VtlRegistryKey.
        WriteStore(values);
    }

    void Write(const QString &name, const QString &text, const QString &key = VtlRegistryKey)
    {
        // Writes through the registry class itself and creates the key when it is absent. A
        // failing ASSERT_TRUE leaves this helper, not the test that called it, so the test body
        // runs on.
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(key, true));
        reg.WriteString(name, text);
    }
    QString Read(const QString &name, const QString &key = VtlRegistryKey)
    {
        // Opens without creating, so looking does not change the store. A missing key gives an
        // empty text, which a test cannot tell from a stored empty one.
        TRegistry reg;
        if (!reg.OpenKey(key, false))
            return {};
        return reg.ReadString(name);
    }

    // Reads the globals from the store, as the reader does.
    void ReadGlobals(const QLocale &locale = QLocale::system())
    {
        // The key must be open before the reader gets the registry object. Passing a locale lets a
        // test pin down the defaults that depend on it, such as the TV format.
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(VtlRegistryKey, true));
        ReadGlobalSettings(reg, locale);
    }
    void WriteGlobals()
    {
        // The counterpart of ReadGlobals. For a round trip, change the globals, call this, call
        // SetDefaultGlobalSettings so that the old values are gone from memory, and then read.
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(VtlRegistryKey, true));
        WriteGlobalSettings(reg);
    }
};

} // namespace vtl::test
