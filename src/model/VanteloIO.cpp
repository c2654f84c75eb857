/*
 * Turns a project into sections and numbered keys of an INI store and rebuilds it from them. A
 * save writes the frame, music and chapter entries first and then the settings, which also hold
 * the counts; a load first finds which numbered entries lie within those counts, then reads each
 * one and lastly the settings. Writers leave out per-frame values that equal the "not set" value,
 * and the readers' defaults put that value back, so the two sides must change together. Frame
 * overrides live in a separate table whose keys depend on slideshow order, so saving and loading
 * must walk the frames alike. The clock for the date stamps is the one piece of state shared
 * between calls.
 */
#include "model/VanteloIO.h"

#include <QFileInfo>
#include <algorithm>
#include <climits>

#include "model/IniUtils.h"
#include "model/ProjectCaches.h"
#include "model/StoredTimes.h"
#include "platform/Graphics.h"
#include "platform/IniFiles.h"
#include "platform/SysUtils.h"
#include "utility/Routine.h"
#include "utility/StoredCodes.h"
#include "utility/SystemRoutine.h"

namespace vtl {

namespace {

// Shared by [Images], [Music] and [Chapters]. The count must be written along with the entries,
// because ReadEntryIndexes ignores whatever lies beyond it.
const QString KeyCount = QStringLiteral("Count");
const QString ImagePrefix = QStringLiteral("Image_");
const QString MusicPrefix = QStringLiteral("Music_");
const QString ChapterPrefix = QStringLiteral("Chapter_");
const QString KeyCreateDate = QStringLiteral("CreateDate");
const QString KeyEditDate = QStringLiteral("EditDate");

// Returned by reference so that SetProjectClock can replace the function in place. As a local
// static it is built on first use and does not depend on the initialisation order of other
// globals.
TProjectClock &Clock()
{
    static TProjectClock clock;
    return clock;
}

TDateTime CurrentTime()
{
    // An empty clock means the real time, so nothing has to be installed for normal use.
    return Clock() ? Clock()() : Now();
}

// ---- text values, through the line-break codec

void WriteText(TCustomIniFile &ini, const QString &section, const QString &key, const QString &value,
               const QString &alsoEscape = QString())
{
    // alsoEscape names further characters to encode besides line breaks; WriteImageEntry uses it
    // for the "|" that has a meaning of its own in image lines.
    ini.WriteString(section, key, EncodeIniLineBreaks(value, alsoEscape));
}

// The default passes through the decoder as well, so a default other than the empty text would
// have to be given in encoded form.
QString ReadText(TCustomIniFile &ini, const QString &section, const QString &key,
                 const QString &defaultValue = {})
{
    return DecodeIniLineBreaks(ini.ReadString(section, key, defaultValue));
}

// A path as stored on Windows uses "\\"; on Linux it is an ordinary character of a name. A name that
// exists as written is kept, so "a\\b.jpg" saved here reads back as itself.
QString PathFromFile(const QString &path)
{
    // The test for a backslash comes first, so a path without one costs no disk access. A relative
    // path is checked against the current directory of the process.
    if (!path.contains(u'\\') || QFileInfo::exists(path))
        return path;
    QString result = path;
    // "C:\pics\a.jpg" becomes "C:/pics/a.jpg": the separators change but the drive letter stays,
    // so such a path may still name no file here.
    result.replace(u'\\', u'/');
    return result;
}

QString ReadPath(TCustomIniFile &ini, const QString &section, const QString &key)
{
    // Decoding has to come first: the existence check in PathFromFile needs the real name, not its
    // stored form.
    return PathFromFile(ReadText(ini, section, key));
}

void WriteBool(TCustomIniFile &ini, const QString &section, const QString &key, bool value)
{
    WriteIniBool(ini, section, key, value);
}

void WriteInt(TCustomIniFile &ini, const QString &section, const QString &key, int value)
{
    WriteIniInteger(ini, section, key, value);
}

int ReadInt(TCustomIniFile &ini, const QString &section, const QString &key, int defaultValue)
{
    return ReadIniInteger(ini, section, key, defaultValue);
}

void WriteColor(TCustomIniFile &ini, const QString &section, const QString &key, TColor value)
{
    ini.WriteString(section, key, ColorToString(value));
}

TColor ReadColor(TCustomIniFile &ini, const QString &section, const QString &key, TColor defaultValue)
{
    return StrToColorDef(ini.ReadString(section, key, QString()), defaultValue);
}

// Indexes count from 0 in the code and from 1 in the file: index 0 with "Image_" gives "Image_1".
// ReadEntryIndexes returns at most INT_MAX - 1, so the addition cannot overflow for its results.
QString ItemKey(const QString &prefix, int index)
{
    return prefix + IntToStr(index + 1);
}

// The 0-based indexes of the entries prefix + n that a section really holds with n from 1 to its
// "Count" (and at most limit), in ascending order. Readers visit these and nothing else, so a damaged
// or hostile count cannot make them walk over entries that are not there.
QList<int> ReadEntryIndexes(TCustomIniFile &ini, const QString &section, const QString &prefix, int limit)
{
    QList<int> indexes;
    // A missing count reads as 0 and yields no entries. With Count=3 and the keys Image_1, Image_3
    // and Image_7 the result is 0 and 2: the gap is skipped and 7 lies beyond the count.
    const int count = qMin(ReadInt(ini, section, KeyCount, 0), limit);
    if (count <= 0)
        return indexes;
    QStringList keys;
    // The work below grows with the keys really present, not with the count, so Count=2000000000
    // over three entries still means three steps.
    ini.ReadSection(section, keys);
    // as_const keeps the loop from detaching, and so copying, the shared Qt list.
    for (const QString &key : std::as_const(keys)) {
        // The length check guarantees at least one character after the prefix, which
        // digits.front() below relies on. Case is ignored, so "image_2" is accepted too, although
        // readers then ask for it as "Image_2".
        if (key.size() <= prefix.size() || !key.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        // Plain decimal without leading zeros: the only spelling a reader looks up.
        const QStringView digits = QStringView(key).sliced(prefix.size());
        // Turns away "Image_0", "Image_01", "Image_-1" and "Image_1x". ItemKey would never build
        // these spellings, so a reader could not find their values again.
        if (digits.front() == u'0' ||
            !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            continue;
        // A run of digits too long for an int, such as 99999999999, passes the test above but
        // fails here and is dropped.
        bool ok = false;
        const int n = digits.toInt(&ok);
        // No lower bound is needed: without a leading zero n is at least 1, so the stored index is
        // never negative.
        if (ok && n <= count)
            indexes.append(n - 1);
    }
    // The keys come in the order of the section, which need not be numeric. Sorting the numbers
    // puts Image_2 before Image_10, which sorting the key texts would not, and this order becomes
    // the slideshow order.
    std::sort(indexes.begin(), indexes.end());
    return indexes;
}

// The text before and after the first separator; without one, the whole text and nothing.
void SplitAt(QStringView text, QChar separator, QString &first, QString &second)
{
    // Only the first separator counts: "5/a/b" gives "5" and "a/b". The outputs must not be the
    // string that text views, because first is assigned before second is cut from text.
    const qsizetype at = text.indexOf(separator);
    first = (at < 0 ? text : text.first(at)).toString();
    second = at < 0 ? QString() : text.sliced(at + 1).toString();
}

// Fills a list of effect flags with "1" up to the given length, so 240 characters with length 249
// gain nine. An empty text stays empty and a longer one is not cut.
QString PadEffects(const QString &text, int length)
{
    if (text.isEmpty() || text.size() >= length)
        return text;
    return text + QString(length - text.size(), u'1');
}

} // namespace

TProjectClock SetProjectClock(TProjectClock clock)
{
    // The old clock is copied out before it is overwritten, so a caller can put it back
    // afterwards. Passing an empty function returns to the real time.
    TProjectClock previous = Clock();
    Clock() = std::move(clock);
    return previous;
}

// ---- motion effect and transition texts

QString MotionEffectToText(const TFrameMotionEffect &effect)
{
    // The form is id, then for a custom effect "/start/end", then "|percent" when above 0. Effect
    // 7 with 25 percent gives "7|25"; the same percentage without an effect gives "-1|25".
    QString text = IntToStr(effect.EffectID);
    // The rectangles are stored for the custom effect alone; for another id they are not written
    // and read back as empty rectangles.
    if (effect.EffectID == MotionEffectIdCode(TMotionEffectId::Custom))
        text += u'/' + RectToText(effect.StartRect) + u'/' + RectToText(effect.EndRect);
    if (effect.PercentStationary > 0)
        text += u'|' + FloatToStr(static_cast<double>(effect.PercentStationary));
    return text;
}

// Undoes MotionEffectToText by cutting at "|" before "/", the reverse of how the text was put
// together. Missing parts take defaults, so the empty text of a frame without an entry gives
// effect -1, 0 percent and empty rectangles.
TFrameMotionEffect TextToMotionEffect(const QString &text)
{
    TFrameMotionEffect effect;
    QString main, stationary, id, rects, startRect, endRect;
    SplitAt(text, u'|', main, stationary);
    effect.PercentStationary = static_cast<float>(StrToFloatDef(stationary, 0));
    SplitAt(main, u'/', id, rects);
    effect.EffectID = StrToIntDef(id, -1);
    SplitAt(rects, u'/', startRect, endRect);
    effect.StartRect = TextToRect(startRect, TRect());
    effect.EndRect = TextToRect(endRect, TRect());
    return effect;
}

// The three parts are always written, even when one is -1, because TextToTransition tells them
// apart by position: effect 12 with time 3 starts "12/3/" and ends with the flag.
QString TransitionToText(const TFrameTransition &transition)
{
    return IntToStr(transition.Effect) + u'/' + IntToStr(transition.Time) + u'/' +
           BoolToTrueFalse(transition.ShowAlternative);
}

// Parts may be missing from the end: "12" gives effect 12, time -1 and no alternative, and an
// empty text gives -1 for both numbers, which WriteImageEntry treats as no override.
TFrameTransition TextToTransition(const QString &text)
{
    TFrameTransition transition;
    QString effect, rest, time, flag;
    SplitAt(text, u'/', effect, rest);
    transition.Effect = StrToIntDef(effect, -1);
    SplitAt(rest, u'/', time, flag);
    transition.Time = StrToIntDef(time, -1);
    transition.ShowAlternative = TextToBoolDef(flag, false);
    return transition;
}

// ---- writers

void WriteImageEntry(TCustomIniFile &ini, int index, const TVtlFileRecord &record, const QString &lengthText)
{
    const QString key = ItemKey(ImagePrefix, index);
    // A "|" would make the line read as the older one-line form.
    WriteText(ini, SectionImages, key, record.FileName, QStringLiteral("|"));
    // Captions are encoded twice, first by EncodeIniText and then by the line-break codec in
    // WriteText. ReadImageEntry undoes the two in the opposite order.
    if (!record.Caption.isEmpty())
        WriteText(ini, SectionCaptions, key, EncodeIniText(record.Caption));
    // -1 means that the frame has no time of its own. Leaving the key out is enough, since
    // ReadImageEntry uses -1 as its default.
    if (record.DisplayTime != -1)
        WriteInt(ini, SectionIntervals, key, record.DisplayTime);
    // A percentage alone also needs the line, although no effect is chosen; it is then stored with
    // id -1.
    if (record.MotionEffect.EffectID != -1 || record.MotionEffect.PercentStationary > 0)
        ini.WriteString(SectionMotionEffects, key, MotionEffectToText(record.MotionEffect));
    if (record.Transition.Effect != -1 || record.Transition.Time != -1)
        ini.WriteString(SectionTransitions, key, TransitionToText(record.Transition));
    if (!(record.DisplayRect == TRect()))
        ini.WriteString(SectionDisplayRects, key, RectToText(record.DisplayRect));
    if (!record.WordTransitionText.isEmpty())
        WriteText(ini, SectionWordTransitionText, key, EncodeIniText(record.WordTransitionText));
    // The key is the bare file name without its folder, encoded for use as a key.
    // ReadMultimediaLength builds it the same way, and the two must stay in step.
    if (!lengthText.isEmpty())
        ini.WriteString(SectionMultimediaLength, EncodeIniKey(QFileInfo(record.FileName).fileName()),
                        lengthText);
}

void WriteMusicEntry(TCustomIniFile &ini, int index, const QString &file, const QString &lengthText)
{
    // No "|" needs escaping here, unlike in image lines, because ReadMusicEntry takes the whole
    // value as one entry.
    WriteText(ini, SectionMusic, ItemKey(MusicPrefix, index), file);
    if (!lengthText.isEmpty())
        ini.WriteString(SectionMultimediaLength, EncodeIniKey(QFileInfo(file).fileName()), lengthText);
}

// Writes the entries without their count. WriteProjectSettings adds that, and until it has,
// ReadChapters finds no chapters.
void WriteChapters(TCustomIniFile &ini, const QStringList &chapters)
{
    for (int i = 0; i < chapters.size(); ++i)
        WriteText(ini, SectionChapters, ItemKey(ChapterPrefix, i), chapters.at(i));
}

// WriteVtlProject does not call this and empties the store before writing, so a [Viewer] section
// has to be added after it.
void WriteViewerSettings(TCustomIniFile &ini, const TVtlViewerSettings &viewerSettings)
{
    const QString &section = SectionViewer;
    const TVtlViewerSettings &v = viewerSettings;
    WriteInt(ini, section, QStringLiteral("SlideshowLooping"), v.SlideshowLooping);
    WriteBool(ini, section, QStringLiteral("SlideshowManualAdvanced"), v.SlideshowManualAdvanced);
    WriteBool(ini, section, QStringLiteral("SlideshowNavigationToolbar"), v.SlideshowNavigationToolbar);
    WriteBool(ini, section, QStringLiteral("AccurateSlideshowTiming"), v.AccurateSlideshowTiming);
    WriteBool(ini, section, QStringLiteral("AddPrintingButton"), v.AddPrintingButton);
    WriteBool(ini, section, QStringLiteral("AddDVDChapterButtons"), v.AddDVDChapterButtons);
    WriteInt(ini, section, QStringLiteral("MotionEffectMaxZoom"), v.MotionEffectMaxZoom);
    WriteText(ini, section, QStringLiteral("ButtonSendEmailTo"), v.ButtonSendEmailTo);
    WriteText(ini, section, QStringLiteral("ButtonWebPageTo"), v.ButtonWebPageTo);
    WriteInt(ini, section, QStringLiteral("VideoDisplaySize"), v.VideoDisplaySize);
    WriteBool(ini, section, QStringLiteral("HighQualitySlideshow"), v.HighQualitySlideshow);
    WriteBool(ini, section, QStringLiteral("RandomPlayOrder"), v.RandomPlayOrder);
}

void WriteProjectSettings(TCustomIniFile &ini, const QString &projectFile, const TVtlProject &project,
                          int chapterCount, int musicCount, int frameCount)
{
    // Read once, so that on a first save the creation and edit dates are exactly equal.
    const TDateTime now = CurrentTime();
    ini.WriteString(SectionMeta, QStringLiteral("Version"), GetAppFileVersion());
    // A date already in the store is kept. WriteVtlProject uses this when it puts the old date at
    // the head of the file before coming here.
    if (!ini.ValueExists(SectionMeta, KeyCreateDate))
        WriteIniDateTime(ini, SectionMeta, KeyCreateDate, now);
    WriteIniDateTime(ini, SectionMeta, KeyEditDate, now);
    WriteInt(ini, SectionMeta, QStringLiteral("SlideshowLength"), project.SlideshowLength);
    WriteInt(ini, SectionMeta, QStringLiteral("SlideshowSizeAsDVD"), project.SlideshowSizeAsDVD);
    WriteInt(ini, SectionMeta, QStringLiteral("BackgroundMusicLength"), project.BackgroundMusicLength);

    const QString &s = SectionSettings;
    WriteText(ini, s, QStringLiteral("Title"), project.Title);
    WriteText(ini, s, QStringLiteral("WorkFolder"), GetStoredWorkFolder(project, projectFile));
    WriteColor(ini, s, QStringLiteral("BGColor"), project.Background.BGColor);
    WriteColor(ini, s, QStringLiteral("BGColor2"), project.Background.BGColor2);
    WriteText(ini, s, QStringLiteral("BGTextureFile"), project.Background.BGTextureFile);
    WriteText(ini, s, QStringLiteral("Transitions"), project.Transitions);
    WriteText(ini, s, QStringLiteral("MotionEffects"), project.MotionEffects);
    WriteInt(ini, s, QStringLiteral("DefaultDelay"), project.DefaultDelay);
    WriteInt(ini, s, QStringLiteral("AutoCropPercent"), project.AutoCropPercent);
    WriteInt(ini, s, QStringLiteral("TransitionDuration"), project.TransitionDuration);
    // Stored as a number code. The presence of this key also tells ReadProjectSettings not to look
    // at the older "LoopBGMusic" switch.
    WriteInt(ini, s, QStringLiteral("MusicPlayback"), MusicPlaybackCode(project.MusicPlayback));
    WriteBool(ini, s, QStringLiteral("UseVideoSoundTrack"), project.UseVideoSoundTrack);
    WriteInt(ini, s, QStringLiteral("SlideshowFadeInOut"), project.SlideshowFadeInOut);
    WriteInt(ini, s, QStringLiteral("FadeInOutDuration"), project.FadeInOutDuration);
    WriteBool(ini, s, QStringLiteral("LoopSlideshow"), project.LoopSlideshow);
    WriteText(ini, s, QStringLiteral("LogoFilename"), project.Logo.LogoFilename);
    WriteInt(ini, s, QStringLiteral("LogoPosition"), project.Logo.LogoPosition);
    WriteInt(ini, s, QStringLiteral("LogoSize"), project.Logo.LogoSize);
    WriteBool(ini, s, QStringLiteral("LogoEnabled"), project.Logo.IsLogoEnabled());
    WriteBool(ini, s, QStringLiteral("AllowAlternativeTransitions"), project.AllowAlternativeTransitions);
    WriteText(ini, s, QStringLiteral("WordTransitionText"), project.WordTransitionText);
    WriteText(ini, s, QStringLiteral("WordTransitionFont"), project.WordTransitionFont);
    ini.WriteString(s, QStringLiteral("WordTransitionStyle"), FontStyleToText(project.WordTransitionStyle));

    // These counts must match the entries written under the same sections: too low and the last
    // entries are not read back. They are written even when 0.
    WriteInt(ini, SectionImages, KeyCount, frameCount);
    WriteInt(ini, SectionMusic, KeyCount, musicCount);
    // An empty chapter list leaves no [Chapters] section; a reader takes the absent count as 0.
    if (chapterCount > 0)
        WriteInt(ini, SectionChapters, KeyCount, chapterCount);

    const TFrameCaptions &c = project.FrameCaptions;
    const QString &f = SectionFrameCaptions;
    WriteInt(ini, f, QStringLiteral("CaptionType"), c.CaptionType);
    WriteText(ini, f, QStringLiteral("CaptionCustomText"), c.CaptionCustomText);
    WriteInt(ini, f, QStringLiteral("CaptionPosition"), c.CaptionPosition);
    WriteBool(ini, f, QStringLiteral("CaptionHideExt"), c.CaptionHideExt);
    ini.WriteString(f, QStringLiteral("CaptionFontStyle"), FontStyleToText(c.CaptionFontStyle));
    WriteText(ini, f, QStringLiteral("CaptionFontName"), c.CaptionFontName);
    WriteInt(ini, f, QStringLiteral("CaptionFontSize"), c.CaptionFontSize);
    WriteColor(ini, f, QStringLiteral("CaptionFontColor"), c.CaptionFontColor);
    WriteColor(ini, f, QStringLiteral("CaptionShadowColor"), c.CaptionShadowColor);
    WriteInt(ini, f, QStringLiteral("CaptionShadowStyle"), c.CaptionShadowStyle);
    WriteBool(ini, f, QStringLiteral("CaptionDateLong"), c.CaptionDateLong);
    WriteColor(ini, f, QStringLiteral("CaptionBackgroundColor"), c.CaptionBackgroundColor);
    WriteInt(ini, f, QStringLiteral("CaptionMargin"), c.CaptionMargin);
}

// ---- readers

void ReadEntryCounts(TCustomIniFile &ini, int &imageCount, int &musicCount)
{
    // Uses the same filter as a full load but does not look at the values. An entry with an empty
    // file name is counted here, while ReadVtlProject skips it.
    imageCount = static_cast<int>(ReadEntryIndexes(ini, SectionImages, ImagePrefix, INT_MAX).size());
    musicCount = static_cast<int>(ReadEntryIndexes(ini, SectionMusic, MusicPrefix, INT_MAX).size());
}

// An index without an entry is no error: it gives a record with an empty file name, which
// ReadVtlProject takes as a sign to skip it.
TVtlFileRecord ReadImageEntry(TCustomIniFile &ini, int index)
{
    const QString key = ItemKey(ImagePrefix, index);
    TVtlFileRecord record;
    const QString value = ini.ReadString(SectionImages, key, QString());
    // The raw value has to be tested, before decoding. WriteImageEntry encodes a "|" that belongs
    // to a name, so a bare one can only be a separator of the older form.
    if (value.contains(u'|')) {
        // The older one-line form: file|display time|transition effect|caption (the rest of the line).
        const QStringList parts = DecodeIniLineBreaks(value).split(u'|');
        // split returns at least one part, so at(0) is valid, and value() gives an empty text for
        // a missing part. "a.jpg|5|12|Sea|side" yields a.jpg, time 5, effect 12 and the caption
        // "Sea|side".
        record.FileName = PathFromFile(parts.at(0));
        record.DisplayTime = StrToIntDef(parts.value(1), -1);
        record.Transition.Effect = StrToIntDef(parts.value(2), -1);
        record.Caption = parts.mid(3).join(u'|');
        // The older form carries everything on its line, so the per-frame sections are not
        // consulted and the remaining fields keep the defaults of a new record.
        return record;
    }
    record.FileName = PathFromFile(DecodeIniLineBreaks(value));
    // The line-break codec is undone first, inside ReadText, and EncodeIniText's layer second.
    // Swapping them would decode the layers in the wrong order.
    record.Caption = DecodeIniText(ReadText(ini, SectionCaptions, key));
    record.DisplayTime = ReadInt(ini, SectionIntervals, key, -1);
    record.MotionEffect = TextToMotionEffect(ini.ReadString(SectionMotionEffects, key, QString()));
    record.Transition = TextToTransition(ini.ReadString(SectionTransitions, key, QString()));
    record.DisplayRect = TextToRect(ini.ReadString(SectionDisplayRects, key, QString()), TRect());
    record.WordTransitionText = DecodeIniText(ReadText(ini, SectionWordTransitionText, key));
    return record;
}

QString ReadMusicEntry(TCustomIniFile &ini, int index)
{
    const QString file = ReadText(ini, SectionMusic, ItemKey(MusicPrefix, index));
    // A silence entry is a marker and not a path, so its text must not have backslashes turned
    // round.
    return IsSilenceEntry(file) ? file : PathFromFile(file);
}

QStringList ReadChapters(TCustomIniFile &ini)
{
    QStringList chapters;
    // The limit caps the count, not the number of results: an entry numbered above MaxChapterCount
    // is ignored even if the section holds few others.
    for (const int i : ReadEntryIndexes(ini, SectionChapters, ChapterPrefix, MaxChapterCount))
        chapters << ReadPath(ini, SectionChapters, ItemKey(ChapterPrefix, i));
    return chapters;
}

void ReadProjectSettings(TCustomIniFile &ini, const QString &projectFile, TVtlProject &project)
{
    Q_UNUSED(projectFile);
    const QString &s = SectionSettings;
    project.Title = ReadText(ini, s, QStringLiteral("Title"));
    SetProjectWorkFolder(project, ReadPath(ini, s, QStringLiteral("WorkFolder")));
    project.Background.BGColor = ReadColor(ini, s, QStringLiteral("BGColor"), 0);
    project.Background.BGColor2 = ReadColor(ini, s, QStringLiteral("BGColor2"), 0);
    const QString texture = ReadText(ini, s, QStringLiteral("BGTextureFile"));
    // The field can hold a marker for the blurred image instead of a file. It is compared first so
    // that the marker never goes through path conversion.
    project.Background.BGTextureFile = texture == BlurredImageBackground ? texture : PathFromFile(texture);
    // A project stored with fewer flags than the current number of effects gets "1" for the ones
    // it does not mention.
    project.Transitions = PadEffects(ReadText(ini, s, QStringLiteral("Transitions")), TransitionCount);
    project.MotionEffects = PadEffects(ReadText(ini, s, QStringLiteral("MotionEffects")), MotionEffectCount);

    // Values below 1 go back to the default of 5 rather than up to 1, so 0 and -3 both give 5. The
    // upper limit is then applied as a plain cap.
    project.DefaultDelay = ReadInt(ini, s, QStringLiteral("DefaultDelay"), 5);
    if (project.DefaultDelay < 1)
        project.DefaultDelay = 5;
    project.DefaultDelay = qMin(project.DefaultDelay, MaxFrameDisplaySeconds);
    project.AutoCropPercent = ReadInt(ini, s, QStringLiteral("AutoCropPercent"), 0);
    // Kept in a local because the bounded value is also the default for FadeInOutDuration below: a
    // file with a transition of 3 and no fade duration gets a fade of 3, limits permitting.
    const int transitionDuration =
        qBound(1, ReadInt(ini, s, QStringLiteral("TransitionDuration"), 1), MaxTransitionSeconds);
    project.TransitionDuration = transitionDuration;
    // Files without this key are read through the older yes/no switch "LoopBGMusic". When both are
    // missing the music loops.
    if (ini.ValueExists(s, QStringLiteral("MusicPlayback")))
        project.MusicPlayback = MusicPlaybackFromCode(
            ReadInt(ini, s, QStringLiteral("MusicPlayback"), MusicPlaybackCode(TMusicPlaybackMode::Loop)),
            TMusicPlaybackMode::Loop);
    else
        project.MusicPlayback = ReadIniBool(ini, s, QStringLiteral("LoopBGMusic"), true)
                                    ? TMusicPlaybackMode::Loop
                                    : TMusicPlaybackMode::PlayOnce;
    project.UseVideoSoundTrack = ReadIniBool(ini, s, QStringLiteral("UseVideoSoundTrack"), true);
    project.SlideshowFadeInOut =
        static_cast<std::uint8_t>(ReadInt(ini, s, QStringLiteral("SlideshowFadeInOut"), 2));
    project.FadeInOutDuration = qBound(
        1, ReadInt(ini, s, QStringLiteral("FadeInOutDuration"), transitionDuration), MaxTransitionSeconds);
    project.LoopSlideshow = ReadIniBool(ini, s, QStringLiteral("LoopSlideshow"), false);
    project.Logo.LogoFilename = ReadPath(ini, s, QStringLiteral("LogoFilename"));
    project.Logo.LogoPosition = ReadInt(ini, s, QStringLiteral("LogoPosition"), 2);
    project.Logo.LogoSize = ReadInt(ini, s, QStringLiteral("LogoSize"), 100);
    project.Logo.LogoEnabled = ReadIniBool(ini, s, QStringLiteral("LogoEnabled"), true);
    project.AllowAlternativeTransitions =
        ReadIniBool(ini, s, QStringLiteral("AllowAlternativeTransitions"), false);
    // ReadText returns an empty text for a missing key, so a text saved empty cannot be told from
    // one never saved, and both are handled alike here.
    project.WordTransitionText =
        StrOrDefault(ReadText(ini, s, QStringLiteral("WordTransitionText")), DefaultWordTransitionText);
    project.WordTransitionFont =
        StrOrDefault(ReadText(ini, s, QStringLiteral("WordTransitionFont")), DefaultWordTransitionFont);
    project.WordTransitionStyle =
        TextToFontStyle(ini.ReadString(s, QStringLiteral("WordTransitionStyle"), QString()), true);

    project.SlideshowLength = ReadInt(ini, SectionMeta, QStringLiteral("SlideshowLength"), 0);
    project.SlideshowSizeAsDVD = ReadInt(ini, SectionMeta, QStringLiteral("SlideshowSizeAsDVD"), 0);
    project.BackgroundMusicLength = ReadInt(ini, SectionMeta, QStringLiteral("BackgroundMusicLength"), 0);

    TFrameCaptions &c = project.FrameCaptions;
    // Defaults come from a fresh set and not from the project passed in, so missing caption keys
    // do not let values of an earlier project show through.
    const TFrameCaptions d = DefaultFrameCaptions();
    const QString &f = SectionFrameCaptions;
    c.CaptionType = ReadInt(ini, f, QStringLiteral("CaptionType"), d.CaptionType);
    c.CaptionCustomText =
        StrOrDefault(ReadText(ini, f, QStringLiteral("CaptionCustomText")), d.CaptionCustomText);
    c.CaptionPosition = ReadInt(ini, f, QStringLiteral("CaptionPosition"), d.CaptionPosition);
    c.CaptionHideExt = ReadIniBool(ini, f, QStringLiteral("CaptionHideExt"), d.CaptionHideExt);
    c.CaptionFontStyle =
        TextToFontStyle(ini.ReadString(f, QStringLiteral("CaptionFontStyle"), QString()), false);
    c.CaptionFontName = StrOrDefault(ReadText(ini, f, QStringLiteral("CaptionFontName")), d.CaptionFontName);
    c.CaptionFontSize = ReadInt(ini, f, QStringLiteral("CaptionFontSize"), d.CaptionFontSize);
    c.CaptionFontColor = ReadColor(ini, f, QStringLiteral("CaptionFontColor"), d.CaptionFontColor);
    c.CaptionShadowColor = ReadColor(ini, f, QStringLiteral("CaptionShadowColor"), d.CaptionShadowColor);
    c.CaptionShadowStyle = static_cast<std::uint8_t>(
        ReadInt(ini, f, QStringLiteral("CaptionShadowStyle"), d.CaptionShadowStyle));
    c.CaptionDateLong = ReadIniBool(ini, f, QStringLiteral("CaptionDateLong"), d.CaptionDateLong);
    c.CaptionBackgroundColor =
        ReadColor(ini, f, QStringLiteral("CaptionBackgroundColor"), d.CaptionBackgroundColor);
    c.CaptionMargin = ReadInt(ini, f, QStringLiteral("CaptionMargin"), d.CaptionMargin);
}

double ReadMultimediaLength(TCustomIniFile &ini, const QString &file)
{
    return StrToFloatDef(
        ini.ReadString(SectionMultimediaLength, EncodeIniKey(QFileInfo(file).fileName()), QString()), -1);
}

bool ReadProjectSummary(const QString &file, TVtlProjectSummary &summary)
{
    try {
        summary = TVtlProjectSummary();
        // Defaults go in before reading, so fields that ReadProjectSettings does not assign still
        // hold defined values.
        SetDefaultProjectSettings(summary.Project);
        TMemIniFile ini(file);
        ReadProjectSettings(ini, file, summary.Project);
        ReadEntryCounts(ini, summary.ImageCount, summary.MusicCount);
        // Older versions wrote the date in the short local form of their machine.
        summary.EditDate = ReadIniDateTime(ini, SectionMeta, KeyEditDate, 0);
        return true;
    } catch (const std::exception &) {
        // The summary may be partly filled at this point, so callers must not use it when the
        // result is false.
        return false;
    }
}

// ---- whole projects

void WriteVtlProject(TMemIniFile &ini, const QString &projectFile, const TVtlProjectContents &contents,
                     TVtlFrameRecords &frames, TVtlMultimediaLengthCache *lengths)
{
    // Rewritten as a whole; a project keeps the date of its first save. Saving again changes no line but
    // the edit date: the date stays where the file had it, in the dates written with the settings, or
    // at the head of the file, where files saved again by earlier versions carry it.
    const QString createDate = ini.ReadString(SectionMeta, KeyCreateDate, QString());
    // The section order must be taken before Clear() wipes it, since it decides where the creation
    // date is put back.
    QStringList sections;
    ini.ReadSections(sections);
    const bool createDateFirst =
        !createDate.isEmpty() && !sections.isEmpty() && SameText(sections.first(), SectionMeta);
    ini.Clear();
    // Writing the date into the empty store makes [Meta] its first section again, which keeps the
    // layout of such a file unchanged.
    if (createDateFirst)
        ini.WriteString(SectionMeta, KeyCreateDate, createDate);

    // Next is called once per frame in slideshow order, just as in ReadVtlProject. An extra or
    // skipped call on one side would pair frames with the wrong records.
    TFrameKeyCounter keys;
    for (int i = 0; i < contents.Frames.size(); ++i) {
        const QString &file = contents.Frames.at(i);
        TVtlFileRecord record = frames.GetFileRecord(keys.Next(file));
        // The frame list decides the file name, whatever the record from the table holds.
        record.FileName = file;
        // No length text is passed, because lengths are stored through the cache below and not
        // through the entry writers' own section.
        WriteImageEntry(ini, i, record, QString());
        if (lengths && IsSupportedVideoFile(file))
            lengths->SaveToIni(file, ini);
    }
    for (int i = 0; i < contents.Music.size(); ++i) {
        const QString &file = contents.Music.at(i);
        WriteMusicEntry(ini, i, file, QString());
        if (lengths && !IsSilenceEntry(file))
            lengths->SaveToIni(file, ini);
    }
    if (!contents.Chapters.isEmpty())
        WriteChapters(ini, contents.Chapters);
    // Comes after the entries so that [Images] and [Music] start with them and the counts follow.
    // It also stamps a creation date if the store has none yet.
    WriteProjectSettings(ini, projectFile, contents.Project, contents.Chapters.size(), contents.Music.size(),
                         contents.Frames.size());
    // WriteProjectSettings found no creation date and stamped the current time. This replaces that
    // value in place, so the old date returns while the key keeps its position among the settings.
    if (!createDate.isEmpty() && !createDateFirst)
        ini.WriteString(SectionMeta, KeyCreateDate, createDate);
}

void ReadVtlProject(TCustomIniFile &ini, const QString &projectFile, TVtlProjectContents &contents,
                    TVtlFrameRecords &frames, TVtlMultimediaLengthCache *lengths)
{
    // The lists are replaced, but no call here empties the frame table: records are added to what
    // the caller passes in.
    contents.Frames.clear();
    contents.Music.clear();
    contents.Chapters.clear();
    const QList<int> images = ReadEntryIndexes(ini, SectionImages, ImagePrefix, INT_MAX);
    contents.Frames.reserve(images.size());
    frames.ReserveItems(static_cast<int>(images.size()));

    // Sorting is off while records are added in bulk. It must be switched on again on both ways
    // out, hence the catch that enables it and rethrows.
    frames.DisableSorting();
    TFrameKeyCounter keys;
    try {
        for (const int i : images) {
            TVtlFileRecord record = ReadImageEntry(ini, i);
            // Skipped before keys.Next, so the key counter sees exactly the frames that end up in
            // contents.Frames, which is the list a later save walks.
            if (record.FileName.isEmpty())
                continue;
            // Runs before the record is stored, so the table receives the bounded times. The text
            // names the place, such as "trip.vtl, Image_3"; giving both arguments in one call
            // keeps a "%2" in the file name from being replaced.
            BoundFrameTimes(record, QStringLiteral("%1, %2").arg(projectFile, ItemKey(ImagePrefix, i)));
            contents.Frames << record.FileName;
            if (lengths && IsSupportedVideoFile(record.FileName))
                lengths->LoadFromIni(record.FileName, ini);
            frames.AddFileRecord(keys.Next(record.FileName), record);
        }
    } catch (...) {
        frames.EnableSorting();
        throw;
    }
    frames.EnableSorting();

    for (const int i : ReadEntryIndexes(ini, SectionMusic, MusicPrefix, INT_MAX)) {
        const QString file = ReadMusicEntry(ini, i);
        if (file.isEmpty())
            continue;
        if (lengths && !IsSilenceEntry(file))
            lengths->LoadFromIni(file, ini);
        contents.Music << file;
    }
    contents.Chapters = ReadChapters(ini);
    // The project is not reset first, so fields that ReadProjectSettings leaves alone keep what
    // the caller had in them.
    ReadProjectSettings(ini, projectFile, contents.Project);
}

void SaveVtlProjectFile(const QString &file, const TVtlProjectContents &contents, TVtlFrameRecords &frames,
                        TVtlMultimediaLengthCache *lengths)
{
    // Opening the existing file loads its old content, from which WriteVtlProject takes the
    // creation date and its position. The file itself changes only at UpdateFile.
    TMemIniFile ini(file);
    WriteVtlProject(ini, file, contents, frames, lengths);
    ini.UpdateFile();
}

TResult<TVtlProjectContents> LoadVtlProjectFile(const QString &file, TVtlFrameRecords &frames,
                                                TVtlMultimediaLengthCache *lengths)
{
    try {
        TMemIniFile ini(file);
        // Filled locally and returned only on success, so a failed load hands out no half-read
        // contents. The frame table and length cache belong to the caller and may already have
        // received entries by then.
        TVtlProjectContents contents;
        ReadVtlProject(ini, file, contents, frames, lengths);
        return contents;
    } catch (const Exception &e) {
        // Only Exception becomes a failure result; an exception of an unrelated type passes on to
        // the caller.
        return TFailure{QString::fromUtf8(e.what())};
    }
}

} // namespace vtl
