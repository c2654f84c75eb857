/*
 * Turns text from a project's ini section and from the registry into typed settings, falling back
 * to a default where the text is missing or not understood. ReadViewerSettings fills the record,
 * from which PlaybackValuesOf derives the playback values. Ini flags and registry Booleans both go
 * through ViewerBoolText, so they accept the same words. Nothing is kept between calls.
 */
#include "viewer/ViewerSettings.h"

#include "platform/IniFiles.h"
#include "platform/Registry.h"
#include "platform/SysUtils.h"

namespace vtl {

TViewerLooping LoopingOf(std::uint8_t value)
{
    // The range is tested before the cast, so a number without an enumerator never becomes one: 4
    // gives NextSlideshow, 5 gives Ask.
    return value <= 4 ? static_cast<TViewerLooping>(value) : TViewerLooping::Ask;
}

bool ViewerBoolText(const QString &text, bool defaultValue)
{
    // The whole trimmed text must match a word: " yes " gives true, while "1" is in neither list
    // and gives the default.
    const QString t = text.trimmed();
    for (const char *yes : {"True", "Yes", "-1"})
        if (t.compare(QLatin1String(yes), Qt::CaseInsensitive) == 0)
            return true;
    for (const char *no : {"False", "No", "0"})
        if (t.compare(QLatin1String(no), Qt::CaseInsensitive) == 0)
            return false;
    return defaultValue;
}

TVtlViewerSettings ReadViewerSettings(const TCustomIniFile &ini)
{
    const QString section = QStringLiteral("Viewer");
    auto text = [&](const char *key) { return ini.ReadString(section, QLatin1String(key), QString()); };
    auto flag = [&](const char *key, bool def) { return ViewerBoolText(text(key), def); };
    TVtlViewerSettings s;
    const int looping = StrToIntDef(text("SlideshowLooping"), 1);
    // The check must come before the narrowing: 256 would wrap to 0, which means Stop. So 300 is
    // stored as 1, while 7 is stored as it is and read as Ask by LoopingOf.
    s.SlideshowLooping = static_cast<std::uint8_t>(looping < 0 || looping > 255 ? 1 : looping);
    s.SlideshowManualAdvanced = flag("SlideshowManualAdvanced", true);
    s.AccurateSlideshowTiming = flag("AccurateSlideshowTiming", true);
    s.SlideshowNavigationToolbar = flag("SlideshowNavigationToolbar", true);
    s.AddPrintingButton = flag("AddPrintingButton", false);
    s.AddDVDChapterButtons = flag("AddDVDChapterButtons", false);
    s.ButtonSendEmailTo = text("ButtonSendEmailTo");
    s.ButtonWebPageTo = text("ButtonWebPageTo");
    s.MotionEffectMaxZoom = StrToIntDef(text("MotionEffectMaxZoom"), 0);
    s.VideoDisplaySize = StrToIntDef(text("VideoDisplaySize"), 0);
    s.HighQualitySlideshow = flag("HighQualitySlideshow", false);
    s.RandomPlayOrder = flag("RandomPlayOrder", false);
    return s;
}

TViewerPlaybackValues PlaybackValuesOf(const TVtlViewerSettings &settings)
{
    TViewerPlaybackValues v;
    v.AccurateTiming = settings.AccurateSlideshowTiming;
    v.MotionEffectMaxZoom = settings.MotionEffectMaxZoom;
    v.VideoDisplaySize = settings.VideoDisplaySize;
    v.PreviewQuality = settings.HighQualitySlideshow ? 2 : 1;
    return v;
}

QString RemoveTextIgnoreCase(const QString &text, const QString &part)
{
    if (part.isEmpty())
        return text;
    QString result = text;
    result.remove(part, Qt::CaseInsensitive);
    return result;
}

namespace {

QString AppKey(const QString &product, const QString &section)
{
    // An empty section addresses the product's own key, with no trailing backslash.
    QString key = QStringLiteral("SOFTWARE\\Morvik\\") + product;
    if (!section.isEmpty())
        key += u'\\' + section;
    return key;
}

} // namespace

bool ReadAppRegBool(const QString &product, const QString &section, const QString &name, bool defaultValue)
{
    try {
        TRegistry reg;
        // A missing key or value gives the default here, and an exception does so below, so
        // callers need no handling of their own.
        if (!reg.OpenKeyReadOnly(AppKey(product, section)) || !reg.ValueExists(name))
            return defaultValue;
        return ViewerBoolText(reg.ReadString(name), defaultValue);
    } catch (const std::exception &) {
        return defaultValue;
    }
}

void WriteAppRegBool(const QString &product, const QString &section, const QString &name, bool value)
{
    TRegistry reg;
    // The key is created when absent. Both words are ones ViewerBoolText reads back.
    if (reg.OpenKey(AppKey(product, section), true))
        reg.WriteString(name, value ? QStringLiteral("True") : QStringLiteral("False"));
}

} // namespace vtl
