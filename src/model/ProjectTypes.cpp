/*
 * Keeps a project's per-frame settings in a table of texts keyed by frame, and works out the
 * defaults, folders, file kinds and log paths that surround it. Readers and dialogs exchange whole
 * frame records with the table, whose typed getters and setters turn each field into one named
 * entry. Keys come from counting how often a file has appeared in the frame list, so a change of
 * that list can change keys, and RekeyFrames then moves the values. Answers that depend on higher
 * layers come through one shared set of callbacks, which must be installed before defaults or
 * folders are asked for; until then those answers are empty.
 */
#include "model/ProjectTypes.h"

#include <QDir>
#include <QFileInfo>
#include <iterator>

#include "platform/Contract.h"
#include "platform/Dialogs.h"
#include "platform/Mcl.h"
#include "platform/SysUtils.h"
#include "utility/FileRoutine.h"
#include "utility/Routine.h"
#include "utility/StoredCodes.h"

namespace vtl {

namespace {

// Names of the table's entries. The getter and the setter of a value must use the same one, or
// what is written is not found again.
const QString FieldCaption = QStringLiteral("CAPTION");
const QString FieldDisplayTime = QStringLiteral("DISPLAY_TIME");
const QString FieldEffect = QStringLiteral("EFFECT");
const QString FieldEffectStartRect = QStringLiteral("EFFECT_START_RECT");
const QString FieldEffectEndRect = QStringLiteral("EFFECT_END_RECT");
const QString FieldEffectPercentStationary = QStringLiteral("EFFECT_PERCENT_STATIONARY");
const QString FieldTransitionEffect = QStringLiteral("TRANSITION_EFFECT");
const QString FieldTransitionTime = QStringLiteral("TRANSITION_TIME");
const QString FieldTransitionShowAlt = QStringLiteral("TRANSITION_SHOW_ALT");
const QString FieldWordTransitionText = QStringLiteral("WORD_TRANSITION_TEXT");
const QString FieldDisplayRect = QStringLiteral("DISPLAY_RECT");

// The complete list of fields for copying, moving and clearing a frame. A field missing here would
// be left behind by CopyFrameValues and RekeyFrames. GetFrameValues and SetFrameValues match
// values to fields by this order alone. The array copies the constants above when the program
// starts, so it has to stay below them.
const QString FrameFields[] = {FieldCaption,
                               FieldDisplayTime,
                               FieldEffect,
                               FieldEffectStartRect,
                               FieldEffectEndRect,
                               FieldEffectPercentStationary,
                               FieldTransitionEffect,
                               FieldTransitionTime,
                               FieldTransitionShowAlt,
                               FieldWordTransitionText,
                               FieldDisplayRect};

// The one shared instance, built at the first call, so that it exists even when another file's
// start-up code asks for it. The reference is writable; SetModelServices assigns through it.
TVtlModelServices &Services()
{
    static TVtlModelServices services;
    return services;
}

// An empty folder stays empty: adding a slash would turn "no folder" into the root "/".
QString WithTrailingSlash(const QString &folder)
{
    if (folder.isEmpty() || folder.endsWith(u'/'))
        return folder;
    return folder + u'/';
}

// Stops at one character so that the root "/" survives; "/shows//" becomes "/shows".
QString WithoutTrailingSlash(const QString &folder)
{
    QString result = folder;
    while (result.size() > 1 && result.endsWith(u'/'))
        result.chop(1);
    return result;
}

// An empty name counts as a failure, so callers can pass on a folder that could not be worked out.
bool MakeFolder(const QString &folder)
{
    return !folder.isEmpty() && EnsureFolderExists(folder);
}

// Relative paths are taken from the current folder, and "." and ".." are resolved in the text
// only: "/shows/a/../b" becomes "/shows/b". Symbolic links are not followed.
QString CleanAbsolutePath(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

// ---- Frame records

void ClearFrameMotionEffect(TFrameMotionEffect &effect)
{
    effect = TFrameMotionEffect();
}

void ClearFrameTransition(TFrameTransition &transition)
{
    transition = TFrameTransition();
}

void ClearFileRecord(TVtlFileRecord &record)
{
    record = TVtlFileRecord();
}

TFrameMotionEffect MakeFrameMotionEffect(int effectID, const TRect &startRect, const TRect &endRect,
                                         float percentStationary)
{
    return TFrameMotionEffect{effectID, startRect, endRect, percentStationary};
}

TFrameTransition MakeFrameTransition(int effect, int time, bool showAlternative)
{
    return TFrameTransition{effect, time, showAlternative};
}

TVtlFileRecord MakeFileRecord(const QString &fileName, const QString &caption, int displayTime,
                              const TFrameMotionEffect &motionEffect, const TFrameTransition &transition,
                              const TRect &displayRect, const QString &wordTransitionText)
{
    // The values are matched to the members by position, so a new or moved member of
    // TVtlFileRecord must be followed here.
    return TVtlFileRecord{fileName,   caption,     displayTime,       motionEffect,
                          transition, displayRect, wordTransitionText};
}

// ---- TVtlFrameRecords

TVtlFrameRecords::TVtlFrameRecords(QObject *owner)
    : TQCustomMemoryData(owner, TMemoryDataKeys::ExactKeys)
{}

QString TVtlFrameRecords::GetCaption(const QString &item)
{
    return ReadString(item, FieldCaption);
}

void TVtlFrameRecords::SetCaption(const QString &item, const QString &value)
{
    WriteString(item, FieldCaption, value);
}

// Gives -1 for a frame without an entry, the same number that a stored -1 gives; both mean the
// project's setting.
int TVtlFrameRecords::GetDisplayTime(const QString &item)
{
    return ReadInteger(item, FieldDisplayTime, -1);
}

void TVtlFrameRecords::SetDisplayTime(const QString &item, int value)
{
    WriteInteger(item, FieldDisplayTime, value);
}

int TVtlFrameRecords::GetMotionEffectID(const QString &item)
{
    return ReadInteger(item, FieldEffect, -1);
}

void TVtlFrameRecords::SetMotionEffectID(const QString &item, int value)
{
    WriteInteger(item, FieldEffect, value);
}

// Works on the same entry as GetMotionEffectID, translated by MotionEffectIdFromCode. Code that
// must hand the stored number on unchanged uses the numeric pair instead.
TMotionEffectId TVtlFrameRecords::GetEffectID(const QString &item)
{
    return MotionEffectIdFromCode(GetMotionEffectID(item));
}

void TVtlFrameRecords::SetEffectID(const QString &item, TMotionEffectId value)
{
    SetMotionEffectID(item, MotionEffectIdCode(value));
}

TRect TVtlFrameRecords::GetEffectStartRect(const QString &item)
{
    return ReadRect(item, FieldEffectStartRect);
}

void TVtlFrameRecords::SetEffectStartRect(const QString &item, const TRect &value)
{
    WriteRect(item, FieldEffectStartRect, value);
}

TRect TVtlFrameRecords::GetEffectEndRect(const QString &item)
{
    return ReadRect(item, FieldEffectEndRect);
}

void TVtlFrameRecords::SetEffectEndRect(const QString &item, const TRect &value)
{
    WriteRect(item, FieldEffectEndRect, value);
}

float TVtlFrameRecords::GetEffectPercentStationary(const QString &item)
{
    // The table works in double precision and the record in single, so the value is narrowed here.
    // An absent entry reads as 0.
    return static_cast<float>(ReadFloat(item, FieldEffectPercentStationary, 0));
}

void TVtlFrameRecords::SetEffectPercentStationary(const QString &item, float value)
{
    WriteFloat(item, FieldEffectPercentStationary, static_cast<double>(value));
}

int TVtlFrameRecords::GetTransitionEffect(const QString &item)
{
    return ReadInteger(item, FieldTransitionEffect, -1);
}

void TVtlFrameRecords::SetTransitionEffect(const QString &item, int value)
{
    WriteInteger(item, FieldTransitionEffect, value);
}

int TVtlFrameRecords::GetTransitionTime(const QString &item)
{
    return ReadInteger(item, FieldTransitionTime, -1);
}

void TVtlFrameRecords::SetTransitionTime(const QString &item, int value)
{
    WriteInteger(item, FieldTransitionTime, value);
}

bool TVtlFrameRecords::GetTransitionShowAlt(const QString &item)
{
    return ReadBool(item, FieldTransitionShowAlt, false);
}

void TVtlFrameRecords::SetTransitionShowAlt(const QString &item, bool value)
{
    WriteBool(item, FieldTransitionShowAlt, value);
}

QString TVtlFrameRecords::GetWordTransitionText(const QString &item)
{
    return ReadString(item, FieldWordTransitionText);
}

void TVtlFrameRecords::SetWordTransitionText(const QString &item, const QString &value)
{
    WriteString(item, FieldWordTransitionText, value);
}

TRect TVtlFrameRecords::GetDisplayRect(const QString &item)
{
    return ReadRect(item, FieldDisplayRect);
}

void TVtlFrameRecords::SetDisplayRect(const QString &item, const TRect &value)
{
    WriteRect(item, FieldDisplayRect, value);
}

TFrameMotionEffect TVtlFrameRecords::GetMotionEffect(const QString &item)
{
    return MakeFrameMotionEffect(GetMotionEffectID(item), GetEffectStartRect(item), GetEffectEndRect(item),
                                 GetEffectPercentStationary(item));
}

// When the effect is not the custom one, rectangles already stored for the key are left as they
// are, so GetMotionEffect can return them together with another effect's id.
void TVtlFrameRecords::SetMotionEffect(const QString &item, const TFrameMotionEffect &effect)
{
    SetMotionEffectID(item, effect.EffectID);
    if (effect.GetEffectID() == TMotionEffectId::Custom) {
        SetEffectStartRect(item, effect.StartRect);
        SetEffectEndRect(item, effect.EndRect);
    }
    SetEffectPercentStationary(item, effect.PercentStationary);
}

TFrameTransition TVtlFrameRecords::GetTransition(const QString &item)
{
    return MakeFrameTransition(GetTransitionEffect(item), GetTransitionTime(item),
                               GetTransitionShowAlt(item));
}

// FileName receives the key as given. For a repeated frame that includes the mark and the number,
// and FrameKeyFile gives the plain file.
TVtlFileRecord TVtlFrameRecords::GetFileRecord(const QString &item)
{
    return MakeFileRecord(item, GetCaption(item), GetDisplayTime(item), GetMotionEffect(item),
                          GetTransition(item), GetDisplayRect(item), GetWordTransitionText(item));
}

// The record's FileName is not used; item alone decides which frame is written. The motion effect
// goes through the single setters and not SetMotionEffect, because that one would skip the
// rectangles of effects other than the custom one.
void TVtlFrameRecords::PutFileRecord(const QString &item, const TVtlFileRecord &record)
{
    SetCaption(item, record.Caption);
    SetDisplayTime(item, record.DisplayTime);
    SetMotionEffectID(item, record.MotionEffect.EffectID);
    SetEffectStartRect(item, record.MotionEffect.StartRect);
    SetEffectEndRect(item, record.MotionEffect.EndRect);
    SetEffectPercentStationary(item, record.MotionEffect.PercentStationary);
    SetTransitionEffect(item, record.Transition.Effect);
    SetTransitionTime(item, record.Transition.Time);
    SetTransitionShowAlt(item, record.Transition.ShowAlternative);
    SetWordTransitionText(item, record.WordTransitionText);
    SetDisplayRect(item, record.DisplayRect);
}

// A value in its cleared form leaves an entry already in the table alone, so this adds to a frame
// where PutFileRecord replaces it.
void TVtlFrameRecords::AddFileRecord(const QString &item, const TVtlFileRecord &record)
{
    if (!record.Caption.isEmpty())
        SetCaption(item, record.Caption);
    if (record.DisplayTime != -1)
        SetDisplayTime(item, record.DisplayTime);
    // Only -1 counts as not given here. An effect of -2, which means none, is written, because it
    // overrides the project's effect.
    if (record.MotionEffect.EffectID != -1)
        SetMotionEffect(item, record.MotionEffect);
    else if (record.MotionEffect.PercentStationary > 0)
        SetEffectPercentStationary(item, record.MotionEffect.PercentStationary); // with the project's effect
    if (record.Transition.Effect != -1)
        SetTransitionEffect(item, record.Transition.Effect);
    if (record.Transition.Time != -1)
        SetTransitionTime(item, record.Transition.Time);
    if (!record.WordTransitionText.isEmpty())
        SetWordTransitionText(item, record.WordTransitionText);
    SetTransitionShowAlt(item, record.Transition.ShowAlternative);
    SetDisplayRect(item, record.DisplayRect);
}

void TVtlFrameRecords::CopyFrameValues(const QString &oldItem, const QString &newItem)
{
    // A frame copied onto itself needs no work, and an empty key names no frame to copy from.
    if (oldItem.isEmpty() || oldItem == newItem)
        return;
    for (const QString &field : FrameFields)
        CopyValue(oldItem, newItem, field, false);
}

// Works in three passes: read all, clear all, write all. With the moves A to B and B to A, both
// sets of values are read first, both keys are cleared, then B gets A's old values and A gets B's.
// Moving one at a time would overwrite B before it was read.
void TVtlFrameRecords::RekeyFrames(const QList<TKeyMove> &moves, const QStringList &dropped)
{
    if (moves.isEmpty() && dropped.isEmpty())
        return;
    // Entry m belongs to moves.at(m); the last loop relies on this pairing.
    QList<QStringList> values;
    values.reserve(moves.size());
    for (const TKeyMove &move : moves)
        values << GetFrameValues(move.From);
    auto clear = [this](const QString &key) {
        for (const QString &field : FrameFields)
            DeleteValue(key, field);
    };
    // Clearing has to be finished before the first write, since the old key of one move may be the
    // new key of another and its fresh values would be deleted.
    for (const TKeyMove &move : moves)
        clear(move.From);
    // Dropped keys are also cleared before the writes, so a key that is both dropped and the
    // target of a move ends up with the moved values.
    for (const QString &key : dropped)
        clear(key);
    for (int m = 0; m < moves.size(); ++m)
        SetFrameValues(moves.at(m).To, values.at(m));
}

// Reads every field as its stored text, numbers and rectangles too, so that a move does not pass
// the values through a conversion and back.
QStringList TVtlFrameRecords::GetFrameValues(const QString &item) const
{
    QStringList values;
    for (const QString &field : FrameFields)
        values << ReadString(item, field);
    return values;
}

void TVtlFrameRecords::SetFrameValues(const QString &item, const QStringList &values)
{
    // Values as GetFrameValues gives them, one a field, for a frame's key.
    VTL_CHECK(!item.isEmpty() && values.size() == qsizetype(std::size(FrameFields)), return);
    // Walks along values in step with FrameFields. Every field is written, so what the key held
    // before is replaced as a whole.
    qsizetype f = 0;
    for (const QString &field : FrameFields)
        WriteString(item, field, values.value(f++));
}

namespace {
// Cannot be part of a file name, so a repeated frame's key never names a file.
constexpr QChar RepeatedFrameMark = QChar(0);
} // namespace

// Occurrence 1, and anything below it, gives the file itself. Occurrence 2 of "/p/a.jpg" gives
// "/p/a.jpg", the mark and then "2".
QString FrameRecordKey(const QString &file, int occurrence)
{
    return occurrence <= 1 ? file : file + RepeatedFrameMark + QString::number(occurrence);
}

bool IsRepeatedFrameKey(const QString &key)
{
    return key.contains(RepeatedFrameMark);
}

// Cuts at the first mark, which is the only one because a file name cannot contain it. A key
// without a mark comes back unchanged, so this can be called on any key.
QString FrameKeyFile(const QString &key)
{
    const qsizetype mark = key.indexOf(RepeatedFrameMark);
    return mark < 0 ? key : key.left(mark);
}

// A file not seen before is entered with the count 0 and raised to 1, so its first key is the
// plain file. One counter must serve the whole walk, since a new one starts again at 1.
QString TFrameKeyCounter::Next(const QString &file)
{
    return FrameRecordKey(file, ++FSeen[file]);
}

// For a.jpg, b.jpg, a.jpg the keys are a.jpg, b.jpg and a.jpg with occurrence 2. If the first
// frame is then removed, the last one becomes occurrence 1 and its key changes to plain a.jpg,
// which is the kind of change RekeyFrames carries into the table.
QStringList FrameRecordKeys(const QStringList &frames)
{
    TFrameKeyCounter counter;
    QStringList keys;
    keys.reserve(frames.size());
    for (const QString &frame : frames)
        keys << counter.Next(frame);
    return keys;
}

// ---- Project record

void ClearBackground(TVtlBackground &background)
{
    background = TVtlBackground();
}

TVtlBackground MakeBackground(TColor color, TColor color2, const QString &textureFile)
{
    // The record begins with the texture file while the parameters begin with the colours, so the
    // order differs on purpose.
    return TVtlBackground{textureFile, color, color2};
}

bool TFrameCaptions::CaptionIsBold() const
{
    return CaptionFontStyle.testFlag(fsBold);
}

bool TFrameCaptions::CaptionIsItalic() const
{
    return CaptionFontStyle.testFlag(fsItalic);
}

bool TFrameCaptions::CaptionIsUnderline() const
{
    return CaptionFontStyle.testFlag(fsUnderline);
}

void ClearCurrentMotionEffect(TCurrentMotionEffectRecord &effect)
{
    // The fields are reset one by one because assigning a default-made record would also wipe the
    // reveal transition and its image file, which have to survive.
    effect.Kind = 0;
    effect.StartRect = TRect();
    effect.CustomStartRect = TRect();
    effect.EndRect = TRect();
    effect.CustomEndRect = TRect();
    effect.PercentStationary = 0;
    effect.RectsGiven = false;
}

// Fields not set here keep their zero values: the extension is shown, the date is short, the font
// style is plain and the shadow style is code 0. The texts and colours have no visible result
// until a caption type other than None is chosen.
TFrameCaptions DefaultFrameCaptions()
{
    TFrameCaptions c;
    c.SetCaptionType(TCaptionType::None);
    c.CaptionCustomText = DefaultCaptionCustomText;
    c.CaptionPosition = 1;
    c.CaptionFontName = DefaultWordTransitionFont;
    c.CaptionFontSize = 18;
    c.CaptionFontColor = clRed;
    c.CaptionShadowColor = clWhite;
    c.CaptionBackgroundColor = clNone;
    // GetCaptionOffset adds 2 to this, so the default offset is 5.
    c.CaptionMargin = 3;
    return c;
}

// Gives a value to every member of TVtlProject, so nothing of a project loaded earlier carries
// over. A member added to the record needs its line here as well.
void SetDefaultProjectSettings(TVtlProject &project)
{
    project.WorkFolder.clear();
    project.Title = DefaultProjectTitle;
    project.DefaultDelay = 5;
    project.MotionEffects.clear();
    // Without an installed service the selection is empty, which means transitions are off, so the
    // services must be set before the first new project is made.
    project.Transitions = Services().DefaultTransitions ? Services().DefaultTransitions() : QString();
    project.TransitionDuration = 1;
    ClearBackground(project.Background);
    project.MusicPlayback = TMusicPlaybackMode::Loop;
    project.LoopSlideshow = false;
    project.UseVideoSoundTrack = true;
    project.AutoCropPercent = 0;
    project.SetSlideshowFade(TShowFade::Both);
    project.FadeInOutDuration = 1;
    // The captions a project file without them reads as: a new project's captions can be seen.
    project.FrameCaptions = DefaultFrameCaptions();
    // Resets the whole logo first, which switches it off and removes its file; the two assignments
    // that follow would be lost if they came earlier.
    project.Logo = TLogoDisplay();
    // As a project file without logo settings reads: top right, at the picture's own size.
    project.Logo.LogoPosition = 2;
    project.Logo.LogoSize = 100;
    project.BackgroundMusicLength = 0;
    project.AllowAlternativeTransitions = true;
    project.WordTransitionText = DefaultWordTransitionText;
    project.WordTransitionFont = DefaultWordTransitionFont;
    project.WordTransitionStyle = TFontStyles(fsBold);
    project.SlideshowLength = 0;
    project.SlideshowSizeAsDVD = 0;
}

// ---- Services of the layers above

TVtlModelServices SetModelServices(const TVtlModelServices &services)
{
    // A real copy, taken before the assignment, since Services() returns a reference to the object
    // being replaced. A caller can pass the copy back later to restore the earlier services.
    TVtlModelServices previous = Services();
    Services() = services;
    return previous;
}

// The reference stays valid, but what it shows changes with the next SetModelServices.
const TVtlModelServices &ModelServices()
{
    return Services();
}

// ---- Work folder

QString GetDefaultSlideshowFolder()
{
    return WithoutTrailingSlash(Services().DefaultSlideshowFolder ? Services().DefaultSlideshowFolder()
                                                                  : QString());
}

void SetProjectWorkFolder(TVtlProject &project, const QString &text)
{
    QString folder = text;
    // The folder put in has no trailing slash, so the text brings its own: with the default folder
    // "/shows", "%BASE%/Trip" becomes "/shows/Trip".
    folder.replace(QStringLiteral("%BASE%"), GetDefaultSlideshowFolder(), Qt::CaseInsensitive);
    // The folder must already exist and is not made here. Clearing it lets GetProjectWorkFolder
    // fall back to the default folder.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder.clear();
    project.WorkFolder = folder;
}

QString GetDefaultWorkFolder(const QString &projectFile, bool create, const QString &title)
{
    QString folder;
    if (!projectFile.isEmpty()) {
        const QFileInfo info(projectFile);
        // Only the last extension is removed, so "/shows/Trip.2.vtl" gives "/shows/Trip.2/". A
        // bare "Trip.vtl" gives "./Trip/", relative to the current folder.
        folder = WithTrailingSlash(info.path()) + info.completeBaseName() + u'/';
    } else {
        const QString base = GetDefaultSlideshowFolder();
        // Without this, the title alone would make a folder relative to wherever the program was
        // started.
        if (base.isEmpty())
            return QString();
        folder = WithTrailingSlash(base) + TitleToFolderName(title) + u'/';
        // Whatever the title, the folder lies inside the base folder.
        if (!IsInWorkFolder(folder, base))
            folder = WithTrailingSlash(base) + DefaultProjectTitle + u'/';
    }
    // Without create the path is returned whether or not the folder exists.
    if (create && !MakeFolder(folder))
        return QString();
    return folder;
}

// Replaces or strips what a folder name cannot hold, then shortens it from the end. The limit is
// counted in UTF-8 bytes, not characters: 200 letters "é" take 400 bytes and are cut to 127
// letters, 254 bytes. A surrogate pair is removed as a whole, since half of one is not a valid
// character.
QString TitleToFolderName(const QString &title)
{
    // No separators, no characters Windows refuses (the folder may travel onto a disc), no controls.
    QString name = MakeValidFileName(title);
    // Controls become blanks rather than vanish, so words parted by a tab or line break stay
    // apart, and those at the ends go with the trimming below.
    for (QChar &c : name)
        if (c.unicode() < 32 || c.unicode() == 127)
            c = u' ';
    // Dots and blanks at the ends: "..", a hidden folder, or a name Windows cannot keep.
    qsizetype first = 0;
    qsizetype last = name.size();
    while (first < last && (name.at(first) == u'.' || name.at(first).isSpace()))
        ++first;
    // The lower bound is where the first loop stopped. For "..." that loop has already reached the
    // end, so the name comes out empty and the default title is used.
    while (last > first && (name.at(last - 1) == u'.' || name.at(last - 1).isSpace()))
        --last;
    name = name.mid(first, last - first);
    // A folder name holds at most 255 bytes.
    while (name.toUtf8().size() > 255)
        name.chop(name.size() > 1 && name.back().isLowSurrogate() ? 2 : 1);
    // The cut to 255 bytes can fall just behind a blank, which would then end the name.
    name = name.trimmed();
    return name.isEmpty() ? DefaultProjectTitle : name;
}

// Tries the project's own folder, then the default one, then the default slideshow folder itself.
// With create, a folder that cannot be made passes the choice on to the next. The result ends in a
// slash, or is empty when no default slideshow folder is known either.
QString GetProjectWorkFolder(const TVtlProject &project, const QString &projectFile, bool create)
{
    if (!project.WorkFolder.isEmpty()) {
        const QString folder = WithTrailingSlash(project.WorkFolder);
        if (!create || MakeFolder(folder))
            return folder;
    }
    const QString folder = GetDefaultWorkFolder(projectFile, create, project.Title);
    if (!folder.isEmpty())
        return folder;
    // Makes a difference only with create, when the default folder could not be made. This base
    // folder is returned without being created.
    return WithTrailingSlash(GetDefaultSlideshowFolder());
}

// Makes no folder. A project that has neither a folder of its own nor a file yet gives an empty
// text rather than a folder named after its title.
QString GetStoredWorkFolder(const TVtlProject &project, const QString &projectFile)
{
    if (!project.WorkFolder.isEmpty())
        return project.WorkFolder;
    if (!projectFile.isEmpty())
        return GetProjectWorkFolder(project, projectFile, false);
    return QString();
}

bool IsInWorkFolder(const QString &file, const QString &workFolder)
{
    if (file.isEmpty() || workFolder.isEmpty())
        return false;
    // The slash at the end is what makes the comparison go by whole names; without it
    // "/shows/Trip2" would begin with "/shows/Trip".
    const QString folder = WithTrailingSlash(CleanAbsolutePath(workFolder));
    const QString path = CleanAbsolutePath(file);
    // The path must be longer than the folder, so the folder is not inside itself, not even the
    // root "/".
    return path.size() > folder.size() && path.startsWith(folder);
}

TOutputFormat GetProjectOutputFormat(const TVtlProject &)
{
    return TOutputFormat::Screen;
}

// ---- File kinds

bool IsVtlProjectFile(const QString &file)
{
    return FileHasExt(file, QStringLiteral(".vtl")) || FileHasExt(file, QStringLiteral(".vantelo"));
}

bool HasTitlePageExt(const QString &file)
{
    return FileHasExt(file, QStringLiteral(".kvg"));
}

bool IsTitlePageFile(const QString &file)
{
    return FileMatchesExtList(file, TitlePageExtList);
}

bool IsSupportedVideoFile(const QString &file)
{
    return FileMatchesExtList(file, SupportedVideoExtList);
}

bool IsImageFile(const QString &file)
{
    const QString list = Services().ImageFileExtensions ? Services().ImageFileExtensions() : QString();
    // Without an installed extension list no file counts as an image. GetFrameFileType does not
    // ask here and still calls such a file an image.
    return !list.isEmpty() && FileMatchesExtList(file, list);
}

bool IsSilenceEntry(const QString &file)
{
    // The one rule of the media conversion library, which plays these names.
    return MclSilenceSeconds(file) > 0;
}

bool IsAudioFile(const QString &file)
{
    // A silence entry stands in the music list like an audio file, though no file on disk belongs
    // to it, so true does not mean that the file can be opened.
    return IsSilenceEntry(file) || FileMatchesExtList(file, AudioExtList);
}

TFrameKind GetFrameFileType(const QString &file, bool checkSource)
{
    if (IsTitlePageFile(file)) {
        // The fallback is turned off so that an empty answer means the page names no photo. With
        // it on, the page file itself would come back and every title page would pass for a photo
        // page.
        if (checkSource && Services().GetPageSourceFile &&
            !Services().GetPageSourceFile(file, false).isEmpty())
            return TFrameKind::PhotoPage;
        return TFrameKind::TitlePage;
    }
    if (IsSupportedVideoFile(file))
        return TFrameKind::Video;
    // Also the answer for unknown extensions and for an empty name; the extension is not checked
    // against the image list.
    return TFrameKind::Image;
}

QString MegabytesToText(int megabytes)
{
    if (megabytes == 0)
        return QStringLiteral("<1");
    return IntToStrThousands(megabytes);
}

// ---- TV formats

namespace {

// The text of a number from a small table; empty outside it.
template <std::size_t N> QString TableText(const char *const (&table)[N], int index)
{
    // The size comes from the table itself, so a longer table needs no other change. Negative
    // numbers are refused before the array is touched.
    return index >= 0 && index < static_cast<int>(N) ? QString::fromLatin1(table[index]) : QString();
}

} // namespace

QString GetTVFormatSuffix(TTVFormat format)
{
    // In the order of the format codes: 0 NTSC, 1 PAL, 2 NTSC wide, 3 PAL wide. Each text begins
    // with a blank so that it can be put straight behind a name.
    static const char *const suffixes[] = {" NTSC", " PAL", " NTSC Wide", " PAL Wide"};
    return TableText(suffixes, TVFormatCode(format));
}

QString GetTVFormatName(TTVFormat format)
{
    static const char *const names[] = {"Standard (NTSC)", "Standard (PAL)", "Widescreen (NTSC)",
                                        "Widescreen (PAL)"};
    return TableText(names, TVFormatCode(format));
}

QString GetTVStandardName(int standard)
{
    static const char *const names[] = {"NTSC", "PAL"};
    return TableText(names, standard);
}

// ---- Log files

QString GetLogFileName(TLoggingSettings &settings, int kind)
{
    // This runs only while no path is set, so the first call changes settings whichever kind is
    // asked for. Later calls keep the stored path and do not make its folder again.
    if (settings.LogFileName.isEmpty()) {
        const QString folder = GetLogsFolder();
        EnsureFolderExists(folder);
        settings.LogFileName = IncludeTrailingSlash(folder) + QStringLiteral("VanteloLog.txt");
    }
    const QString &main = settings.LogFileName;
    const QFileInfo info(main);
    const QString folder = IncludeTrailingSlash(info.path());
    // Used for the logs named after the main one: "VanteloLog.txt" leads to "VanteloLog_Old.txt"
    // and "VanteloLog_Burn.txt". The other kinds have fixed names and need only the folder.
    const QString withoutExt = folder + info.completeBaseName();
    switch (kind) {
    case 0:
        return main;
    case 1:
        return withoutExt + QStringLiteral("_Old.txt");
    case 2:
        return withoutExt + QStringLiteral("_Burn.txt");
    case 3:
        return folder + QStringLiteral("SBDebugLog.txt");
    case 4:
        return folder + QStringLiteral("MissingFiles.txt");
    case 5:
        return folder + QStringLiteral("SlideshowLog.txt");
    case 6:
        return folder + QStringLiteral("MclLog.txt");
    case 7:
        return folder + QStringLiteral("VideoConvert.txt");
    default:
        return QString();
    }
}

bool IsDebugLoggingOn(const TLoggingSettings &settings)
{
    // LogCreation is left out here and in DisableDebugLogging, so ordinary logging neither counts
    // as debug logging nor is switched off with it.
    return settings.SBExtraLogging || settings.MCLDebugLogging || settings.AdvancedDebugLogging;
}

void DisableDebugLogging(TLoggingSettings &settings)
{
    settings.SBExtraLogging = false;
    settings.MCLDebugLogging = false;
    settings.AdvancedDebugLogging = false;
}

// Switching off only clears the flag and leaves the log file in place.
QString SetBurnerSdkLogging(TLoggingSettings &settings, bool on)
{
    if (!on) {
        settings.SBExtraLogging = false;
        return QString();
    }
    // Kind 3 is the burner's own log. Asking for its path also fills in LogFileName when that is
    // still empty.
    const QString old = GetLogFileName(settings, 3);
    if (!DeleteFileIfExists(old))
        return QStringLiteral("An error was encountered enabling logging:") + QStringLiteral("\r\n\r\n") +
               QStringLiteral("Cannot delete the file, %1.").arg(old);
    // Set only after the old log is gone, so an early return with an error text leaves the switch
    // unchanged.
    settings.SBExtraLogging = true;
    return QString();
}

} // namespace vtl
