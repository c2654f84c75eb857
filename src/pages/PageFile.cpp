/*
 * Reads page files into a TPageSurface and writes them back. A page is an ini text with sections
 * for page facts, style and default font, and one numbered section per object; ReadPage takes the
 * style first and then passes the items one by one to TPageReader, because buttons copy the page's
 * button style. Files without the ini marks go to ReadLegacyPage as form streams. WritePage is the
 * counterpart of the ini reader, so key names, scales and offsets must be changed on both sides
 * together. LoadPageFile and SavePageFile wrap the two with file checks and error texts.
 */
#include "pages/PageFile.h"

#include "model/IniUtils.h"
#include "model/ProgramRole.h"
#include "pages/DesignedObjectStream.h"
#include "pages/PageImageLoading.h"
#include "pages/PageObjectRules.h"
#include "pages/PageObjectStreaming.h"
#include "pages/PageServices.h"
#include "platform/Dialogs.h"
#include "platform/IniFiles.h"
#include "platform/OutsideFile.h"
#include "utility/FileRoutine.h"
#include "utility/Rounding.h"
#include "utility/Routine.h"
#include "utility/SystemRoutine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QTransform>

#include <algorithm>
#include <optional>

namespace vtl {

namespace {

const QString PageInfo = QStringLiteral("PageInfo");
const QString PageStyle = QStringLiteral("Page_Style");
const QString DefaultFontSection = QStringLiteral("Default_Font");
const QString LegacyError = QStringLiteral("Unable to load legacy file");

int Clamp(int64_t value, int lo, int hi)
{
    return static_cast<int>(std::clamp<int64_t>(value, lo, hi));
}

// Trailing slashes are cut so that the rest of a path behind this folder begins with its slash,
// which gives the "%/" form ExpandProgramPath looks for. A lone "/" is kept.
QString ProgramFolder()
{
    QString folder = GetAppFolder();
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

QString ReadText(const TCustomIniFile &ini, const QString &section, const QString &key,
                 const QString &defaultValue = QString())
{
    return ini.ReadString(section, key, defaultValue);
}

bool ReadBool(const TCustomIniFile &ini, const QString &section, const QString &key, bool defaultValue)
{
    return TextToBoolDef(ini.ReadString(section, key, QString()), defaultValue);
}

// Values out of range are moved to the nearest bound rather than replaced by the default. Callers
// rely on this when they cast the result to an enumeration.
int ReadInt(const TCustomIniFile &ini, const QString &section, const QString &key, int defaultValue, int lo,
            int hi)
{
    return std::clamp(ini.ReadInteger(section, key, defaultValue), lo, hi);
}

// An item's reveal mode; a number that names no mode reads as the item's default, which the page
// then writes back.
TRevealMode ReadRevealMode(const TCustomIniFile &ini, const QString &section, TRevealMode defaultMode)
{
    return RevealModeFromCode(
        ini.ReadInteger(section, QStringLiteral("RevealEffectMode"), RevealModeCode(defaultMode)),
        defaultMode);
}

TColor ReadColor(const TCustomIniFile &ini, const QString &section, const QString &key, TColor defaultValue)
{
    TColor color = defaultValue;
    const QString text = ini.ReadString(section, key, QString());
    // The default is returned by name here, so it does not matter what a failed conversion has
    // left in color.
    if (text.isEmpty() || !TryStringToColor(text, color))
        return defaultValue;
    return color;
}

// An integer key that is present and readable.
std::optional<int> ReadOptionalInt(const TCustomIniFile &ini, const QString &section, const QString &key)
{
    const QString text = ini.ReadString(section, key, QString()).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // The smallest int serves as the default that marks an unreadable number, so a stored value
    // equal to it counts as missing too.
    constexpr int missing = std::numeric_limits<int>::min();
    const int value = ini.ReadInteger(section, key, missing);
    if (value == missing)
        return std::nullopt;
    return value;
}

void WriteBoolText(TCustomIniFile &ini, const QString &section, const QString &key, bool value)
{
    ini.WriteString(section, key, BoolToString(value));
}

void WriteColor(TCustomIniFile &ini, const QString &section, const QString &key, TColor value)
{
    ini.WriteString(section, key, ColorToString(value));
}

// Looks for a file of the same name in the folders, in order.
QString FindInFolders(const QString &file, const QStringList &folders)
{
    // The folder part of the file is dropped: "/old/place/rose.png" is looked for as "rose.png" in
    // each folder, and the first hit wins.
    const QString name = QFileInfo(file).fileName();
    if (name.isEmpty())
        return {};
    for (const QString &folder : folders) {
        // QDir takes an empty path as the working folder, which is not meant to be searched.
        if (folder.isEmpty())
            continue;
        const QString candidate = QDir(folder).filePath(name);
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return {};
}

// Where a clip-art picture is looked for by its name: the subfolders of each clip-art folder (the
// categories, in the order they are listed), then the folder itself.
QStringList ClipArtSearchFolders(const QStringList &clipArtFolders)
{
    QStringList folders;
    for (const QString &folder : clipArtFolders) {
        if (folder.isEmpty())
            continue;
        QStringList subfolders;
        if (ListSubFolders(subfolders, folder))
            folders << subfolders;
        folders << folder;
    }
    return folders;
}

// A clip-art name that is relative is looked up inside the clip-art folders only (never climbing out of
// one, never against the working folder), then by its file name there.
QString FindRelativeClipArt(const QString &name, const QStringList &folders)
{
    for (const QString &folder : folders) {
        if (folder.isEmpty())
            continue;
        // Both paths are cleaned before they are compared, so ".." is resolved first. With the
        // base "/art/clips", the name "../x.png" becomes "/art/x.png" and is refused. The slash
        // added to the base keeps a neighbour such as "/art/clips2" from matching.
        const QString base = QDir::cleanPath(QDir(folder).absolutePath());
        const QString candidate = QDir::cleanPath(base + QLatin1Char('/') + name);
        if (candidate.startsWith(base + QLatin1Char('/')) && QFileInfo(candidate).isFile())
            return candidate;
    }
    return FindInFolders(name, ClipArtSearchFolders(folders));
}

// An item's rectangle in surface pixels. The zero sizes are placeholders: Geometry sets a default
// size before it reads the stored one.
struct TItemGeometry
{
    int Left = 10;
    int Top = 10;
    int Width = 0;
    int Height = 0;
};

// Turns one item section at a time into an object on the surface. It keeps references to the
// surface, ini, options and question host, so these must outlive it, and the surface's style must
// be filled in before the first item is read.
class TPageReader
{
public:
    TPageReader(TPageSurface &surface, const TCustomIniFile &ini, const TPageReadOptions &options,
                TQuestionHost &questions)
        : S(surface)
        , Ini(ini)
        , O(options)
        , Questions(questions)
    {}

    void ReadItem(const QString &section, bool rescale);
    // The page size that the plain Left, Top, Width and Height keys refer to. Geometry divides by
    // both, so they must not be 0; ReadPage reads them with a lower bound of 1.
    int DesignWidth = 480;
    int DesignHeight = 360;

private:
    TItemGeometry Geometry(const QString &section) const;
    void ReadLabel(const QString &section, const QString &type, QString caption, const TItemGeometry &g,
                   bool isTemplate, bool isDefault, bool rescale);
    void ReadPicture(const QString &section, const TItemGeometry &g, bool isTemplate);
    void ReadShape(const QString &section, const TItemGeometry &g, bool isTemplate);

    TPageSurface &S;
    const TCustomIniFile &Ini;
    const TPageReadOptions &O;
    TQuestionHost &Questions;
};

// Finds an item's rectangle from one of three sets of keys: the alternate per-mille values if they
// are wanted and present, else the scaled per-mille values, else the plain pixel values. A key
// missing from the chosen set gets its default and is not looked up in another set.
TItemGeometry TPageReader::Geometry(const QString &section) const
{
    TItemGeometry g;
    const int w = S.Width;
    const int h = S.Height;
    // The default for width and height alike is nine tenths of the page width: 648 on a page 720
    // wide.
    const int defaultSize = static_cast<int>(Trunc(0.9 * w));
    g.Width = defaultSize;
    g.Height = defaultSize;
    const bool alternateMode = S.AlternateLayoutMode;
    const bool hasAlternate = !ReadText(Ini, section, QStringLiteral("AlternateLeft")).isEmpty();
    // ReadPage catches this error for the single item and asks whether to go on with the rest of
    // the page.
    if (alternateMode && O.UseAlternateGeometry && !hasAlternate)
        throw EError(QStringLiteral("Alternate Values do not exist!"));
    const bool hasScaled = !ReadText(Ini, section, QStringLiteral("ScaledWidth")).isEmpty() &&
                           !ReadText(Ini, section, QStringLiteral("ScaledHeight")).isEmpty();
    // Reads the four keys with the given prefix as thousandths of the page: a left of 250 on a
    // width of 640 gives 160. The offset is added to a stored left only, not to the default of 10.
    auto perMille = [&](const QString &prefix, int wide, int offset) {
        auto value = [&](const QString &key, int defaultValue, int scale, int add) {
            const std::optional<int> v = ReadOptionalInt(Ini, section, prefix + key);
            if (!v)
                return defaultValue;
            // The bound keeps the product within int after rounding, whatever number the file
            // holds.
            const int64_t bounded = std::clamp<int64_t>(*v, -100000, 100000);
            return add + static_cast<int>(Round(double(bounded) * scale / 1000.0));
        };
        g.Left = value(QStringLiteral("Left"), 10, wide, offset);
        g.Width = value(QStringLiteral("Width"), defaultSize, wide, 0);
        g.Top = value(QStringLiteral("Top"), 10, h, 0);
        g.Height = value(QStringLiteral("Height"), defaultSize, h, 0);
    };
    // On a surface outside the alternate mode the same values are spread over the full width with
    // no offset. In that mode they refer to an area 304 pixels narrower than the page: with a
    // width of 640 and the layout Right, a left of 500 gives 304 + 168 = 472.
    if (O.UseAlternateGeometry && hasAlternate) {
        int wide = w;
        int offset = 0;
        if (alternateMode && S.Style.AlternateLayout != TAlternateLayout::None) {
            wide = w - 304;
            offset = S.Style.AlternateLayout == TAlternateLayout::Right    ? 304
                     : S.Style.AlternateLayout == TAlternateLayout::Middle ? 152
                                                                           : 0;
        }
        perMille(QStringLiteral("Alternate"), wide, offset);
    } else if (hasScaled && h >= 150) {
        perMille(QStringLiteral("Scaled"), w, 0);
    } else {
        // This branch is reached with scaled keys present only when the surface is lower than 150
        // pixels. The plain values are then used as they stand; otherwise they are converted from
        // the design size, so a left of 48 at design width 480 becomes 72 on a width of 720.
        const bool unscaled = hasScaled; // a surface under 150 pixels high
        auto value = [&](const QString &key, int defaultValue, int size, int design) {
            const std::optional<int> v = ReadOptionalInt(Ini, section, key);
            if (!v)
                return defaultValue;
            const int64_t bounded = std::clamp<int64_t>(*v, -1000000, 1000000);
            if (unscaled)
                return static_cast<int>(bounded);
            return static_cast<int>(Round(double(bounded) * size / design));
        };
        g.Left = value(QStringLiteral("Left"), 10, w, DesignWidth);
        g.Width = value(QStringLiteral("Width"), defaultSize, w, DesignWidth);
        g.Top = value(QStringLiteral("Top"), 10, h, DesignHeight);
        g.Height = value(QStringLiteral("Height"), defaultSize, h, DesignHeight);
    }
    // Positions may be negative, since an object can begin outside the page, but sizes start at 0.
    g.Left = Clamp(g.Left, -MaxPageExtent, MaxPageExtent);
    g.Top = Clamp(g.Top, -MaxPageExtent, MaxPageExtent);
    g.Width = Clamp(g.Width, 0, MaxPageExtent);
    g.Height = Clamp(g.Height, 0, MaxPageExtent);
    return g;
}

// Reads the type and flags, works out the rectangle and passes the section to the reader for its
// kind. A section with an unknown or missing type is left without a message, so a count larger
// than the number of sections does no harm. The rectangle comes before the object is built, so an
// error in it adds nothing to the surface.
void TPageReader::ReadItem(const QString &section, bool rescale)
{
    const QString type = ReadText(Ini, section, QStringLiteral("ItemType")).trimmed();
    const QString caption = DecodeIniText(ReadText(Ini, section, QStringLiteral("Caption")));
    // While a template is applied, its items are marked as template objects whatever their own
    // flag says; ReadPage finds them by that mark when the next template replaces them.
    const bool isTemplate = O.ReadMode == TPageReadMode::ApplyTemplate ||
                            ReadBool(Ini, section, QStringLiteral("IsTemplateObject"), false);
    const bool isDefault = ReadBool(Ini, section, QStringLiteral("IsDefaultObject"), false);
    const bool label = type.compare(QStringLiteral("Label"), Qt::CaseInsensitive) == 0;
    const bool button = type.compare(QStringLiteral("Button"), Qt::CaseInsensitive) == 0;
    const bool picture = type.compare(QStringLiteral("Clip Art"), Qt::CaseInsensitive) == 0;
    const bool shape = type.compare(QStringLiteral("Shape"), Qt::CaseInsensitive) == 0;
    if (!label && !button && !picture && !shape)
        return;
    const TItemGeometry g = Geometry(section);
    if (label || button)
        ReadLabel(section, type, caption, g, isTemplate, isDefault, rescale);
    else if (picture)
        ReadPicture(section, g, isTemplate);
    else
        ReadShape(section, g, isTemplate);
}

// Builds a text or a button in the order font, link, placeholder, object. The early returns for a
// removed button or a placeholder with nothing to show come before the object is added, so they
// leave no trace on the surface.
void TPageReader::ReadLabel(const QString &section, const QString &type, QString caption,
                            const TItemGeometry &g, bool isTemplate, bool isDefault, bool rescale)
{
    const bool button = type.compare(QStringLiteral("Button"), Qt::CaseInsensitive) == 0;
    // Font.
    const QString fontName = ReadText(Ini, section, QStringLiteral("FontName"), QStringLiteral("Arial"));
    int fontSize = 18;
    const QString scaledFont = ReadText(Ini, section, QStringLiteral("ScaledFontSize"));
    // The scaled size is in thousandths of the page width: 25 on a width of 720 gives 18 points.
    // When menu entries are being filled in, the plain size is used instead and halved on a
    // half-size surface.
    if (!scaledFont.isEmpty() && !O.Entries) {
        const int perMille =
            std::clamp(Ini.ReadInteger(section, QStringLiteral("ScaledFontSize"), 18), 0, 100000);
        fontSize = static_cast<int>(Round(double(perMille) * S.Width / 1000.0));
    } else {
        fontSize = std::clamp(Ini.ReadInteger(section, QStringLiteral("FontSize"), 18), -100000, 100000);
        if (O.Entries && S.HalfSize)
            fontSize = static_cast<int>(Round(fontSize / 2.0));
    }
    // Qt refuses point sizes of 0 or less, so a result rounded down to 0 is raised to 1.
    fontSize = std::clamp(fontSize, 1, MaxPageFontSize);
    const TFontStyles style =
        TextToItemFontStyle(ReadText(Ini, section, QStringLiteral("FontStyle"), QStringLiteral("---")));
    const TColor fontColor = ReadColor(Ini, section, QStringLiteral("FontColor"), clBlack);

    // Link.
    int link = 0;
    bool linkFound = false;
    const QString linkFile = ReadText(Ini, section, QStringLiteral("LinkFilename"));
    // The stored file name takes precedence over the stored number, so a button still finds its
    // slideshow after the list has been reordered. Links count from 1: the file at index 0 gives
    // link 1.
    if (button && !linkFile.isEmpty() && !S.SlideshowFiles.isEmpty()) {
        for (int i = 0; i < S.SlideshowFiles.size(); ++i)
            if (S.SlideshowFiles.at(i).compare(linkFile, Qt::CaseInsensitive) == 0) {
                link = i + 1;
                linkFound = true;
                break;
            }
        // The question is put only in an interactive load with the designer active. In other loads
        // a button whose slideshow is gone falls through to its stored LinkIndex.
        if (!linkFound && O.LoadKind == TPageLoadKind::Interactive && O.DesignerActive) {
            // Without a window to ask in, the button stays with its stored link.
            TMessageRequest question;
            question.Text = QStringLiteral("A DVD menu button, \"") + caption +
                            QStringLiteral("\", is linked to a slideshow that has been removed from your "
                                           "project.  Do you want to remove the button?");
            question.Type = TMsgDlgType::mtConfirmation;
            question.Buttons = mbYes | mbNo;
            question.DefaultResult = mrNo;
            if (Questions.AskUser(question) == mrYes)
                return;
        }
    }
    if (!linkFound)
        link = ReadInt(Ini, section, QStringLiteral("LinkIndex"), 0, -1000000, 1000000);

    // Placeholders; the player, which builds no menus, shows such texts as they stand.
    bool wrapOn = false;
    // The two placeholders are matched against the whole caption; a caption that merely contains
    // one is kept as it is. One with nothing to put in its place drops the item.
    const bool placeholders = !IsPlayerRole();
    if (placeholders && caption.compare(QStringLiteral("%Heading%"), Qt::CaseInsensitive) == 0) {
        if (O.Heading.isEmpty())
            return;
        caption = O.Heading;
        wrapOn = true;
        rescale = true;
    } else if (placeholders && caption.compare(QStringLiteral("%Slideshow%"), Qt::CaseInsensitive) == 0) {
        if (!O.Entries || O.Entries->isEmpty())
            return;
        // The entry is taken out of the caller's list, so successive placeholders get successive
        // entries, and those left over once the list is empty are dropped.
        const QString entry = O.Entries->takeFirst();
        // Only the first ": " splits an entry: "3: Summer: beach" gives link 3 and the caption
        // "Summer: beach". An entry without one is used as both caption and number, so "Intro"
        // gets link 0.
        const qsizetype colon = entry.indexOf(QStringLiteral(": "));
        const QString number = colon < 0 ? entry : entry.left(colon);
        caption = colon < 0 ? entry : entry.mid(colon + 2);
        bool ok = false;
        link = number.trimmed().toInt(&ok);
        if (!ok)
            link = 0;
    }

    TVtlLabel object;
    object.ParentWidth = S.Width;
    object.SetCaptionRaw(caption);
    object.Font = QFont(fontName);
    object.Font.setPointSize(fontSize);
    object.Font.setBold(style.testFlag(fsBold));
    object.Font.setItalic(style.testFlag(fsItalic));
    object.Font.setUnderline(style.testFlag(fsUnderline));
    object.FontColor = fontColor;
    // A plain text gets link 0 even if its section holds a LinkIndex.
    object.DVDButtonLinkIndex = button ? link : 0;
    object.SetTextShadowColor(ReadColor(Ini, section, QStringLiteral("TextShadowColor"), clGray));
    object.SetTextShadowStyle(
        static_cast<TShadowStyle>(ReadInt(Ini, section, QStringLiteral("TextShadowStyle"), 0, 0, 2)));
    // The remainder keeps its sign: 450 becomes 90 and -450 becomes -90.
    object.SetTextAngle(ReadInt(Ini, section, QStringLiteral("TextAngle"), 0, -100000, 100000) % 360);
    object.Alignment = static_cast<TAlignment>(ReadInt(Ini, section, QStringLiteral("Alignment"), 2, 0, 2));
    object.RevealEffectMode = ReadRevealMode(Ini, section, button ? TRevealMode::Both : TRevealMode::EndOnly);
    object.SetBackgroundColor(ReadColor(Ini, section, QStringLiteral("ShapeFillColor1"), clNone));
    const bool wrapped = ReadBool(Ini, section, QStringLiteral("Wrapped"), true);
    // In an interactive load the stored Wrapped flag is ignored: texts wrap and buttons do not. A
    // filled-in heading wraps in either case.
    if (O.LoadKind == TPageLoadKind::Interactive)
        object.WordWrap = !button;
    else
        object.WordWrap = wrapped;
    if (wrapOn)
        object.WordWrap = true;
    if (button) {
        object.SetLabelType(pltDVDButton);
        // The button shape and colours are copied from the page style, so ReadPage has to read
        // that style before its items.
        object.SetDVDButtonStyle(S.Style.ButtonStyle);
        object.SetDVDButtonEnabled(true);
    }
    object.Bounds = QRect(g.Left, g.Top, g.Width, g.Height);
    // The order matters from here on: the box is fitted to the text, then limited, and centred
    // last, because centring needs the final width. A box 200 wide on a page of 720 gets left 260.
    if (rescale)
        object.AdjustBoundsToText(true);
    object.Bounds.setWidth(std::min(object.Bounds.width(), MaxPageExtent));
    object.Bounds.setHeight(std::min(object.Bounds.height(), MaxPageExtent));
    const bool centerLocked = ReadBool(Ini, section, QStringLiteral("CenterLocked"), true);
    if (centerLocked)
        object.Bounds.moveLeft((S.Width - object.Bounds.width()) / 2);
    TPageObject &added = S.Add(std::move(object));
    added.CenterLocked = centerLocked;
    // The template mark wins if both flags are set, so such a text is not treated as the page's
    // main text.
    added.Tag = isTemplate ? TemplateObjectTag : isDefault ? MainTextLabelTag : 0;
}

void TPageReader::ReadPicture(const QString &section, const TItemGeometry &g, bool isTemplate)
{
    // A missing key reads as "ERR", which then goes through the search like a file name and
    // normally ends in the error below. An empty path skips the item without a message.
    const QString file =
        ExpandProgramPath(ReadText(Ini, section, QStringLiteral("Filename"), QStringLiteral("ERR")));
    if (file.isEmpty())
        return;
    QString found = file;
    // Three cases: a relative name is looked up within the clip-art folders, an absolute path that
    // exists is used as it is, and one that does not is looked for by file name in the clip-art
    // folders and then in the work folder.
    if (QDir::isRelativePath(file)) {
        found = FindRelativeClipArt(file, S.ClipArtFolders);
    } else if (!QFileInfo(file).isFile()) {
        QStringList folders = ClipArtSearchFolders(S.ClipArtFolders);
        folders << S.WorkFolder;
        found = FindInFolders(file, folders);
    }
    // A picture that is not found raises an error, so the user is asked about it. One that is
    // found but cannot be loaded is just logged and left out.
    if (found.isEmpty())
        throw EError(
            QStringLiteral("The clip art object, %1, could not be found").arg(QFileInfo(file).fileName()));
    TVtlImage image;
    image.RevealEffectMode = ReadRevealMode(Ini, section, TRevealMode::Both);
    image.BorderColor = ReadColor(Ini, section, QStringLiteral("ImageBorderColor"), clGray);
    image.BorderWidth = ReadInt(Ini, section, QStringLiteral("ImageBorderWidth"), 0, 0, 1000);
    image.Rotation = ReadInt(Ini, section, QStringLiteral("ImageRotation"), 0, -100000, 100000) % 360;
    image.SetMaintainAspectRatio(ReadBool(Ini, section, QStringLiteral("MaintainAspectRatio"), false));
    QString error;
    if (!LoadPageImage(image, found, &error)) {
        S.AddToLog(QStringLiteral("ReadPageItem"), error);
        return;
    }
    // The path where the picture was found is kept, so saving the page writes that path and not
    // the outdated one.
    image.Filename = found;
    TPageObject &added = S.Add(std::move(image));
    added.SetBounds(QRect(g.Left, g.Top, g.Width, g.Height));
    added.Tag = isTemplate ? TemplateObjectTag : 0;
    // Objects are held from back to front and Add puts the new one last. The rotation moves it to
    // the start, behind the page's own objects: adding A gives [A, page], adding B then gives [B,
    // A, page].
    if (O.ReadMode == TPageReadMode::ApplyTemplate)
        std::rotate(S.Objects.begin(), S.Objects.end() - 1, S.Objects.end());
}

void TPageReader::ReadShape(const QString &section, const TItemGeometry &g, bool isTemplate)
{
    TQShape shape;
    shape.SetShape(static_cast<TQShapeType>(ReadInt(Ini, section, QStringLiteral("ShapeType"), 0, 0, 74)));
    TQShapePen pen;
    pen.Color = ReadColor(Ini, section, QStringLiteral("ShapeFrameColor"), clBlack);
    pen.Width = ReadInt(Ini, section, QStringLiteral("ShapeFrameWidth"), 1, 0, 1000);
    pen.Style = ReadBool(Ini, section, QStringLiteral("ShapeFramed"), true) ? Qt::SolidLine : Qt::NoPen;
    shape.SetPen(pen);
    TQShapeBrush brush;
    brush.Color = ReadColor(Ini, section, QStringLiteral("ShapeFillColor1"), clNone);
    // The colour clNone means no filling even when the filled flag is set; WriteItem stores that
    // colour for a shape without a brush.
    brush.Style = ReadBool(Ini, section, QStringLiteral("ShapeFilled"), true) && brush.Color != clNone
                      ? Qt::SolidPattern
                      : Qt::NoBrush;
    shape.SetBrush(brush);
    shape.SetGradientStyle(
        static_cast<TQShapeGradientStyle>(ReadInt(Ini, section, QStringLiteral("ShapeGradient"), 0, 0, 15)));
    shape.SetGradientColor(ReadColor(Ini, section, QStringLiteral("ShapeFillColor2"), 0x0000FF));
    shape.SetBounds(QRect(g.Left, g.Top, g.Width, g.Height));
    TPageObject &added = S.Add(std::move(shape));
    added.SetRevealEffectMode(ReadRevealMode(Ini, section, TRevealMode::Both));
    added.Tag = isTemplate ? TemplateObjectTag : 0;
    // As with pictures, a template's shape goes behind the objects already on the page; its texts
    // stay in front.
    if (O.ReadMode == TPageReadMode::ApplyTemplate)
        std::rotate(S.Objects.begin(), S.Objects.end() - 1, S.Objects.end());
}

} // namespace

// Shortens a path inside the program folder so that a page still finds its files when the program
// lies elsewhere. With the folder "/opt/app", "/opt/app/art/x.png" becomes "%/art/x.png". A path
// outside is returned unchanged.
QString MakeProgramRelativePath(const QString &path)
{
    const QString folder = ProgramFolder();
    if (folder.isEmpty() || path.size() <= folder.size() || !path.startsWith(folder, Qt::CaseInsensitive))
        return path;
    return QLatin1Char('%') + path.mid(folder.size());
}

// Reverses MakeProgramRelativePath. Backslashes are turned first, so "%\art\x.png" is recognised
// as well, and only a leading "%/" is expanded.
QString ExpandProgramPath(const QString &value)
{
    QString path = value;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.size() >= 2 && path.at(0) == QLatin1Char('%') && path.at(1) == QLatin1Char('/'))
        return ProgramFolder() + path.mid(1);
    return path;
}

// Three fixed places, one for each style: bold with underline gives "B-U".
QString ItemFontStyleToText(TFontStyles style)
{
    QString text;
    text += style.testFlag(fsBold) ? QLatin1Char('B') : QLatin1Char('-');
    text += style.testFlag(fsItalic) ? QLatin1Char('I') : QLatin1Char('-');
    text += style.testFlag(fsUnderline) ? QLatin1Char('U') : QLatin1Char('-');
    return text;
}

TFontStyles TextToItemFontStyle(const QString &text)
{
    TFontStyles style;
    // A text too short for the three places counts as no style. The letters are compared exactly,
    // so "b--" is not bold.
    if (text.size() < 3)
        return style;
    if (text.at(0) == QLatin1Char('B'))
        style |= fsBold;
    if (text.at(1) == QLatin1Char('I'))
        style |= fsItalic;
    if (text.at(2) == QLatin1Char('U'))
        style |= fsUnderline;
    return style;
}

// The numbers start at 1. WritePage cuts the five characters of the prefix off again to find
// leftover sections.
QString ItemSectionName(int n)
{
    return QStringLiteral("Item_") + QString::number(n);
}

namespace {

// A template laid onto a page restyles the page's main text (the frontmost): the default text font of
// the template, one line per line of its text up to the page width, centred horizontally, and
// vertically centred or at the template's top in percent of the page height.
void FitMainTextToTemplate(TPageSurface &surface)
{
    TVtlLabel *label = nullptr;
    // Searching from the end finds the frontmost one, since the list runs from back to front.
    for (auto it = surface.Objects.rbegin(); it != surface.Objects.rend() && !label; ++it)
        if (IsMainTextLabel(**it))
            label = (*it)->Label();
    if (!label)
        return;
    const TPageDefaultFont &font = surface.DefaultFont;
    label->Font = QFont(font.Name.isEmpty() ? QStringLiteral("Arial") : font.Name);
    label->Font.setPointSize(std::clamp(font.Size, 1, MaxPageFontSize));
    label->Font.setBold(font.Style.testFlag(fsBold));
    label->Font.setItalic(font.Style.testFlag(fsItalic));
    label->Font.setUnderline(font.Style.testFlag(fsUnderline));
    label->FontColor = font.Color;
    label->ParentWidth = surface.Width;
    // Wrapping is off for the measurement, so the width tells whether the longest line fits the
    // page. It is turned on again once the box is known.
    label->WordWrap = false;
    label->Bounds = QRect(0, label->Top(), surface.Width, label->Height());
    label->AdjustBoundsToText(false);
    QRect r = label->Bounds;
    if (r.width() > surface.Width) {
        // Too long for one line: wrapped at the page width.
        const QFontMetrics metrics(label->Font);
        const QRect wrapped =
            metrics.boundingRect(QRect(0, 0, surface.Width, MaxPageExtent), Qt::TextWordWrap, label->Caption);
        r.setWidth(surface.Width);
        // The measured height is kept as the lower limit, so wrapping can make the box taller but
        // not lower.
        r.setHeight(std::max(r.height(), wrapped.height()));
    }
    label->WordWrap = true;
    r.moveLeft((surface.Width - r.width()) / 2);
    const int top = surface.Style.DefaultTextTop;
    // 50 stands for centring the box itself, while another value places its top edge: on a page
    // 480 high, 25 puts the top at 120, but 50 puts a box 100 high at 190. ReadPage uses 50 when
    // the page names no value.
    r.moveTop(top == 50 ? (surface.Height - r.height()) / 2
                        : static_cast<int>(PercentOf(surface.Height, top)));
    label->Bounds = r;
}

// Scales a legacy object's bounds from the design size of its form to the surface.
QRect ScaledLegacyBounds(const TRect &bounds, double fx, double fy)
{
    return QRect(static_cast<int>(Round(bounds.Left * fx)), static_cast<int>(Round(bounds.Top * fy)),
                 static_cast<int>(Round((bounds.Right - bounds.Left) * fx)),
                 static_cast<int>(Round((bounds.Bottom - bounds.Top) * fy)));
}

// A missing property, one of another kind and a negative number come back as 0, which
// ReadLegacyPage takes as no design size and does not scale by.
int StreamInt(const TDesignedObject &object, const QString &property)
{
    const TStreamValue *v = object.Find(property);
    return v && v->Kind == TStreamValue::Integer
               ? static_cast<int>(std::clamp<qint64>(v->Int, 0, MaxPageExtent))
               : 0;
}

} // namespace

// Fills the surface from a designer's form stream: the first object is the form, its children are
// the page's objects and its own properties give the background. Children of unknown classes and
// pictures that cannot be loaded are logged and skipped; only a file that cannot be opened or
// holds no object raises an error.
void ReadLegacyPage(TPageSurface &surface, const QString &fileName, bool &hasSourcePhoto)
{
    hasSourcePhoto = false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EError(LegacyError);
    // Read one byte beyond the limit, so that a longer file is refused rather than cut.
    const std::vector<TDesignedObject> objects =
        ReadDesignedObjects(file.read(TStreamLimits{}.MaxTextBytes + 1));
    if (objects.empty())
        throw EError(LegacyError);
    const TDesignedObject &root = objects.front();
    // The surface is cleared after the stream has been read, so a file that fails before this
    // point does not empty it here.
    surface.Clear();
    // A form carries its own client size; its objects are laid out again on the surface.
    const int designWidth = StreamInt(root, QStringLiteral("ClientWidth"));
    const int designHeight = StreamInt(root, QStringLiteral("ClientHeight"));
    // A form 480 wide on a surface of 720 gives the factor 1.5. Width and height have separate
    // factors, so proportions can change.
    const double fx = designWidth > 0 ? double(surface.Width) / designWidth : 1.0;
    const double fy = designHeight > 0 ? double(surface.Height) / designHeight : 1.0;
    const TStreamReadError skip = [&surface](const QString &message) {
        surface.AddToLog(QStringLiteral("ReadLegacyPage"), message);
        return true;
    };
    for (const TDesignedObject &child : root.Children) {
        const auto kind = PageObjectKindOfClass(child.ClassName);
        if (!kind) {
            surface.AddToLog(QStringLiteral("ReadLegacyPage"),
                             QStringLiteral("Class %1 not found").arg(child.ClassName));
            continue;
        }
        TPageObjectCommon common;
        ReadPageObjectCommon(child, common);
        const QRect bounds = ScaledLegacyBounds(common.Bounds, fx, fy);
        // Each case that reaches its break has set this pointer; a picture that fails leaves
        // through continue, so the lines after the switch do not meet a null.
        TPageObject *added = nullptr;
        switch (*kind) {
        case TPageObjectKind::Label: {
            TVtlLabel label;
            ReadLabelProperties(child, label, skip);
            // Qt returns -1 as the point size of a font set in pixels, so such a font is left
            // alone. The horizontal factor alone scales the text.
            if (fx != 1.0 && label.Font.pointSize() > 0)
                label.Font.setPointSize(
                    std::clamp(static_cast<int>(Round(label.Font.pointSize() * fx)), 1, MaxPageFontSize));
            label.ParentWidth = surface.Width;
            label.Bounds = bounds;
            added = &surface.Add(std::move(label));
            break;
        }
        case TPageObjectKind::Image: {
            TVtlImage image;
            ReadImageProperties(child, image, skip);
            const QString picture = image.Filename;
            QString error;
            if (picture.isEmpty() || !LoadPageImage(image, picture, &error)) {
                surface.AddToLog(QStringLiteral("ReadLegacyPage"),
                                 error.isEmpty() ? QStringLiteral("A picture without a file") : error);
                continue;
            }
            added = &surface.Add(std::move(image));
            break;
        }
        case TPageObjectKind::Shape: {
            TQShape shape;
            ReadShapeProperties(child, shape, skip);
            added = &surface.Add(std::move(shape));
            added->SetRevealEffectMode(StreamedRevealMode(child).value_or(TRevealMode::Both));
            break;
        }
        }
        added->SetBounds(bounds);
        // Other tag values of the form have no meaning for a page and are reset to 0.
        added->Tag = common.Tag == TemplateObjectTag || common.Tag == MainTextLabelTag ? common.Tag : 0;
        // The stream marks a centred object through its hint text, not through a property of its
        // own.
        added->CenterLocked = common.Hint == QStringView(CentreLockHint);
    }
    const TLegacyPageSettings settings = ReadLegacyPageSettings(root);
    hasSourcePhoto = settings.HasSourcePhoto;
    TPageStyle &style = surface.Style;
    style.DrawMethod = settings.Tiled ? TTextureDrawMethod::Tile : TTextureDrawMethod::Centre;
    style.BackgroundFile = settings.BackgroundFile;
    style.ShowTexture = !settings.BackgroundFile.isEmpty();
    // With both colours equal, the background is one plain colour.
    style.BackgroundColor1 = style.BackgroundColor2 = settings.Color;
    style.GradientDirection = 0;
    if (hasSourcePhoto)
        style.SourceFile = settings.BackgroundFile;
}

THourglassQuestions::THourglassQuestions(TQuestionHost &Inner)
    : FInner(Inner)
    , FHourglass(CreateHourglass())
{}

// The wait cursor is taken away while the question is open and set again for the rest of the
// reading. The old object has to be released before the inner host is called.
int THourglassQuestions::AskUser(const TMessageRequest &request)
{
    FHourglass.reset();
    const int answer = FInner.AskUser(request);
    FHourglass = CreateHourglass();
    return answer;
}

// Reads a whole page: old objects go, the format is recognised, then come default font, style and
// items. Template mode removes just the earlier template objects and keeps the user's own, and
// ends by refitting the main text. The returned facts tell whether the page has a source photo and
// whether the user stopped the reading; in that case the objects read so far stay.
TPageFileFacts ReadPage(TPageSurface &surface, const TCustomIniFile &ini, const QString &fileName,
                        const TPageReadOptions &options, TQuestionHost &userQuestions)
{
    THourglassQuestions questions(userQuestions);
    TPageFileFacts facts;
    bool &hasSourcePhoto = facts.HasSourcePhoto;
    if (options.ReadMode == TPageReadMode::ApplyTemplate)
        std::erase_if(surface.Objects, [](const auto &o) { return IsTemplateObject(*o); });
    else
        surface.Clear();

    // 200 doubles as the sign that the key is missing. The check below also looks at the version,
    // so a page that really has 200 items is not taken for an old one: WritePage stores -302
    // there.
    const int items = ini.ReadInteger(PageInfo, QStringLiteral("Items"), 200);
    const QString albumVersion =
        ini.ReadString(PageInfo, QStringLiteral("AlbumVersion"), QString()).trimmed();
    TPageStyle &style = surface.Style;
    // Outside the alternate mode the layout is None whatever the file says.
    style.AlternateLayout = surface.AlternateLayoutMode
                                ? static_cast<TAlternateLayout>(
                                      ReadInt(ini, PageStyle, QStringLiteral("AlternateLayout"), 3, 0, 3))
                                : TAlternateLayout::None;
    style.DefaultTextTop = ReadInt(ini, PageStyle, QStringLiteral("DefaultTextTop"), 50, -1000, 1000);
    if (items == 200 && (albumVersion.isEmpty() || albumVersion == QStringLiteral("-1"))) {
        // Older pages are form streams of the designer; only a file can hold one.
        if (fileName.isEmpty())
            throw EError(LegacyError);
        ReadLegacyPage(surface, fileName, hasSourcePhoto);
        return facts;
    }

    TPageDefaultFont &font = surface.DefaultFont;
    font.Name = ReadText(ini, DefaultFontSection, QStringLiteral("DefaultFontName"));
    if (font.Name.isEmpty())
        font.Name = QStringLiteral("Arial");
    font.Size = ReadInt(ini, DefaultFontSection, QStringLiteral("DefaultFontSize"), 32, 1, MaxPageFontSize);
    font.Color = ReadColor(ini, DefaultFontSection, QStringLiteral("DefaultFontColor"), 0x0000FF);
    font.Style = TextToFontStyle(ReadText(ini, DefaultFontSection, QStringLiteral("DefaultFontStyle")), true);

    TPageReader reader(surface, ini, options, questions);
    reader.DesignWidth = ReadInt(ini, PageInfo, QStringLiteral("PageDesignWidth"), 480, 1, MaxPageExtent);
    reader.DesignHeight = ReadInt(ini, PageInfo, QStringLiteral("PageDesignHeight"), 360, 1, MaxPageExtent);
    // Tells ReadLabel to fit the text boxes anew. In Page mode it is set when the design size
    // differs from the surface; the default of 0 makes a page without a stored size count as
    // different, although the reader itself assumes 480 x 360. For a template it stays false.
    bool rescale = false;
    if (options.ReadMode == TPageReadMode::DesignSize)
        rescale = surface.HalfSize;
    else if (options.ReadMode == TPageReadMode::Page)
        rescale = ini.ReadInteger(PageInfo, QStringLiteral("PageDesignWidth"), 0) != surface.Width ||
                  ini.ReadInteger(PageInfo, QStringLiteral("PageDesignHeight"), 0) != surface.Height;

    style.GradientDirection = ReadInt(ini, PageStyle, QStringLiteral("GradientDirection"), 0, 0, 9);
    style.BackgroundColor1 = ReadColor(ini, PageStyle, QStringLiteral("BackgroundColor1"), clWhite);
    style.BackgroundColor2 = ReadColor(ini, PageStyle, QStringLiteral("BackgroundColor2"), clWhite);
    QString background =
        ExpandProgramPath(ReadText(ini, PageStyle, QStringLiteral("BackgroundFile"), style.BackgroundFile));
    // A background that is not at its stored place is looked for by name in the textures folder,
    // the work folder and the page's own folder, in this order. If none has it, the stored path is
    // kept, so saving the page does not lose it.
    if (!background.isEmpty() && !QFileInfo(background).isFile()) {
        QStringList folders{surface.TexturesFolder, surface.WorkFolder};
        if (!fileName.isEmpty())
            folders << QFileInfo(fileName).absolutePath();
        const QString found = FindInFolders(background, folders);
        if (!found.isEmpty())
            background = found;
    }
    style.BackgroundFile = background;
    style.ShowTexture = ReadBool(ini, PageStyle, QStringLiteral("ShowTexture"), style.ShowTexture);
    // TextureDrawMethod decides when it is present. Otherwise the yes/no key CanTile chooses
    // between tiling and centring, with the present method as its default.
    if (!ReadText(ini, PageStyle, QStringLiteral("TextureDrawMethod")).trimmed().isEmpty())
        style.DrawMethod = TextureDrawMethodFromCode(
            ReadInt(ini, PageStyle, QStringLiteral("TextureDrawMethod"),
                    TextureDrawMethodCode(style.DrawMethod), TextureDrawMethodCode(TTextureDrawMethod::Tile),
                    TextureDrawMethodCode(TTextureDrawMethod::Centre)),
            style.DrawMethod);
    else
        style.DrawMethod =
            ReadBool(ini, PageStyle, QStringLiteral("CanTile"), style.DrawMethod == TTextureDrawMethod::Tile)
                ? TTextureDrawMethod::Tile
                : TTextureDrawMethod::Centre;
    style.SourceFile = ExpandProgramPath(ReadText(ini, PageStyle, QStringLiteral("SourceFile")));
    hasSourcePhoto = !style.SourceFile.isEmpty();
    style.Template = ReadText(ini, PageStyle, QStringLiteral("Template"));
    style.ButtonStyle.Shape = static_cast<uint8_t>(
        ReadInt(ini, PageStyle, QStringLiteral("DVDMenuButtonStyleShape"), 2, 0, DVDButtonStyleCount - 1));
    style.ButtonStyle.HighlightColor =
        ReadColor(ini, PageStyle, QStringLiteral("DVDMenuButtonStyleHighlightColor"), 0xDD);
    style.ButtonStyle.SelectColor =
        ReadColor(ini, PageStyle, QStringLiteral("DVDMenuButtonStyleSelectColor"), 0x9F);

    // A negative count reads no items, and one that is too large is cut, so a damaged number
    // cannot keep the loop running for long.
    const int count = std::clamp(items, 0, MaxPageItems);
    if (items > MaxPageItems)
        surface.AddToLog(QStringLiteral("ReadPage"),
                         QStringLiteral("Items %1: only the first %2 are read").arg(items).arg(MaxPageItems));
    for (int n = 1; n <= count; ++n) {
        try {
            reader.ReadItem(ItemSectionName(n), rescale);
        } catch (const std::exception &e) {
            // The user decides whether the page goes on without the object; without a window to ask
            // in it does, and the log tells what was left out.
            const QString error = QString::fromUtf8(e.what());
            surface.AddToLog(QStringLiteral("ReadPage"), ItemSectionName(n) + QStringLiteral(": ") + error);
            TMessageRequest question;
            question.Text =
                QStringLiteral("An error was encoutered while trying to open an item on this page: ") +
                error + QStringLiteral("\r\n\r\nDo you want to continue loading this page?");
            question.Type = TMsgDlgType::mtConfirmation;
            question.Buttons = mbOK | mbCancel;
            question.DefaultResult = mrOk;
            // Cancel ends the loop but not the routine: in template mode the main text is still
            // fitted to what has been read.
            if (questions.AskUser(question) == mrCancel) {
                facts.Stopped = true;
                break;
            }
        }
    }
    if (options.ReadMode == TPageReadMode::ApplyTemplate)
        FitMainTextToTemplate(surface);
    return facts;
}

// Opens and reads in two stages, each with its own message, and turns exceptions into a failure
// result. If the first stage fails, the surface has gained nothing but a log line. After a failure
// in the second it may be partly filled, so the caller should not go on using its content.
TResult<TPageFileFacts> LoadPageFile(TPageSurface &surface, const QString &fileName,
                                     const TPageReadOptions &options, TQuestionHost &questions)
{
    std::unique_ptr<TMemIniFile> ini;
    try {
        if (!QFileInfo::exists(fileName))
            throw EError(QStringLiteral("File not found: ") + fileName);
        // Only a regular file of page size: a page of a thousand items is about a megabyte.
        QString error;
        if (!CheckOutsideFile(fileName, MaxPageFileBytes, error))
            throw EError(error);
        ini = std::make_unique<TMemIniFile>(fileName);
    } catch (const std::exception &e) {
        surface.AddToLog(QStringLiteral("LoadPageFile"), QString::fromUtf8(e.what()));
        return TFailure{
            QStringLiteral("An error was encoutered while loading this page.  It may be damaged!")};
    }
    TPageFileFacts facts;
    try {
        facts = ReadPage(surface, *ini, fileName, options, questions);
    } catch (const std::exception &e) {
        surface.AddToLog(QStringLiteral("LoadPageFile"), QString::fromUtf8(e.what()));
        return TFailure{QStringLiteral("An error was encoutered while reading this page: ") +
                        QString::fromUtf8(e.what())};
    }
    return facts;
}

namespace {

// Writes one object in the form ReadItem expects: its rectangle in thousandths and in pixels, its
// marks, then the keys of its kind. The per-mille keys carry the prefix of the layout being saved,
// while the pixel keys are overwritten in both.
void WriteItem(const TPageSurface &surface, const TPageObject &object, TCustomIniFile &ini,
               const QString &section, bool alternate)
{
    const QRect r = object.Bounds();
    const double w = surface.Width;
    const double h = surface.Height;
    double wide = w;
    int offset = 0;
    if (alternate) {
        // The same area and offset as in Geometry, applied the other way round: the offset is
        // taken off before the division, where reading adds it after the multiplication.
        wide = w - 304;
        offset = surface.Style.AlternateLayout == TAlternateLayout::Right    ? 304
                 : surface.Style.AlternateLayout == TAlternateLayout::Middle ? 152
                                                                             : 0;
    }
    const QString prefix = alternate ? QStringLiteral("Alternate") : QStringLiteral("Scaled");
    auto perMille = [](double value, double size) {
        // A size of 0 gives 0 instead of a division by zero. Whole thousandths are coarser than
        // pixels on a large page: a left of 101 on a width of 1920 is stored as 53 and read back
        // as 102.
        return size > 0 ? static_cast<int>(Round(value / size * 1000.0)) : 0;
    };
    ini.WriteInteger(section, prefix + QStringLiteral("Left"), perMille(r.left() - offset, wide));
    ini.WriteInteger(section, prefix + QStringLiteral("Top"), perMille(r.top(), h));
    ini.WriteInteger(section, prefix + QStringLiteral("Width"), perMille(r.width(), wide));
    ini.WriteInteger(section, prefix + QStringLiteral("Height"), perMille(r.height(), h));
    ini.WriteInteger(section, QStringLiteral("Left"), r.left());
    ini.WriteInteger(section, QStringLiteral("Top"), r.top());
    ini.WriteInteger(section, QStringLiteral("Width"), r.width());
    ini.WriteInteger(section, QStringLiteral("Height"), r.height());
    WriteBoolText(ini, section, QStringLiteral("IsTemplateObject"), IsTemplateObject(object));
    WriteBoolText(ini, section, QStringLiteral("IsDefaultObject"), IsMainTextLabel(object));
    if (const TVtlImage *image = object.Image()) {
        ini.WriteString(section, QStringLiteral("ItemType"), QStringLiteral("Clip Art"));
        ini.WriteInteger(section, QStringLiteral("RevealEffectMode"),
                         RevealModeCode(image->RevealEffectMode));
        WriteColor(ini, section, QStringLiteral("ImageBorderColor"), image->BorderColor);
        ini.WriteInteger(section, QStringLiteral("ImageBorderWidth"), image->BorderWidth);
        ini.WriteInteger(section, QStringLiteral("ImageRotation"), image->Rotation);
        WriteBoolText(ini, section, QStringLiteral("MaintainAspectRatio"), image->MaintainAspectRatio());
        // Pictures in the program folder are stored with the "%" form that ReadPicture expands
        // again.
        ini.WriteString(section, QStringLiteral("Filename"), MakeProgramRelativePath(image->Filename));
    } else if (const TVtlLabel *label = object.Label()) {
        const bool button = label->LabelType() == pltDVDButton;
        ini.WriteString(section, QStringLiteral("ItemType"),
                        button ? QStringLiteral("Button") : QStringLiteral("Label"));
        ini.WriteInteger(section, QStringLiteral("RevealEffectMode"),
                         RevealModeCode(label->RevealEffectMode));
        ini.WriteString(section, QStringLiteral("Caption"), EncodeIniText(label->CaptionRaw()));
        // The flag is taken from whether the label is multi-line, not from WordWrap, which an
        // interactive load sets by the kind of object.
        WriteBoolText(ini, section, QStringLiteral("Wrapped"), label->IsMultiLine());
        WriteBoolText(ini, section, QStringLiteral("CenterLocked"), object.CenterLocked);
        ini.WriteInteger(section, QStringLiteral("Alignment"), label->Alignment);
        WriteColor(ini, section, QStringLiteral("ShapeFillColor1"), label->BackgroundColor());
        WriteColor(ini, section, QStringLiteral("TextShadowColor"), label->TextShadowColor());
        ini.WriteInteger(section, QStringLiteral("TextShadowStyle"), label->TextShadowStyle());
        ini.WriteInteger(section, QStringLiteral("TextAngle"), label->TextAngle());
        ini.WriteString(section, QStringLiteral("FontName"), label->Font.family());
        ini.WriteInteger(section, QStringLiteral("FontSize"), label->Font.pointSize());
        // In thousandths of the full page width, also for the alternate layout: 18 points on a
        // width of 720 give 25.
        ini.WriteInteger(section, QStringLiteral("ScaledFontSize"), perMille(label->Font.pointSize(), w));
        TFontStyles style;
        if (label->Font.bold())
            style |= fsBold;
        if (label->Font.italic())
            style |= fsItalic;
        if (label->Font.underline())
            style |= fsUnderline;
        ini.WriteString(section, QStringLiteral("FontStyle"), ItemFontStyleToText(style));
        WriteColor(ini, section, QStringLiteral("FontColor"), label->FontColor);
        if (button) {
            // The number and, where the link names a slideshow, its file are both stored, because
            // ReadLabel tries the file first. Link 1 stands for index 0; links outside the list,
            // such as play-all, get an empty file name.
            const int link = label->DVDButtonLinkIndex;
            ini.WriteInteger(section, QStringLiteral("LinkIndex"), link);
            // The player knows no slideshow files of a menu: it keeps the links by number only.
            if (!IsPlayerRole())
                ini.WriteString(section, QStringLiteral("LinkFilename"),
                                link >= 1 && link <= surface.SlideshowFiles.size()
                                    ? surface.SlideshowFiles.at(link - 1)
                                    : QString());
        }
    } else if (const TQShape *shape = object.Shape()) {
        ini.WriteString(section, QStringLiteral("ItemType"), QStringLiteral("Shape"));
        ini.WriteInteger(section, QStringLiteral("RevealEffectMode"),
                         RevealModeCode(object.RevealEffectMode()));
        ini.WriteInteger(section, QStringLiteral("ShapeType"), shape->Shape());
        WriteBoolText(ini, section, QStringLiteral("ShapeFramed"), shape->Pen().Style != Qt::NoPen);
        WriteColor(ini, section, QStringLiteral("ShapeFrameColor"), shape->Pen().Color);
        ini.WriteInteger(section, QStringLiteral("ShapeFrameWidth"), shape->Pen().Width);
        WriteBoolText(ini, section, QStringLiteral("ShapeFilled"), shape->Brush().Style != Qt::NoBrush);
        ini.WriteInteger(section, QStringLiteral("ShapeGradient"), shape->GradientStyle());
        // A shape without filling is stored as clNone, which ReadShape turns back into no brush.
        WriteColor(ini, section, QStringLiteral("ShapeFillColor1"),
                   shape->Brush().Style == Qt::NoBrush ? clNone : shape->Brush().Color);
        WriteColor(ini, section, QStringLiteral("ShapeFillColor2"), shape->GradientColor());
    }
}

} // namespace

// Writes the objects, numbered from 1 in list order, which keeps their order from back to front,
// then removes leftover sections and writes style, default font and page facts. The ini must
// already hold the file's former content, because values of the other layout are carried over from
// it.
void WritePage(const TPageSurface &surface, TCustomIniFile &ini, bool writeAlternateGeometry)
{
    int count = 0;
    bool delayed = false;
    for (const auto &object : surface.Objects) {
        ++count;
        const QString section = ItemSectionName(count);
        // The other layout's geometry of a template stays, so that one file holds both.
        const QString other = writeAlternateGeometry ? QStringLiteral("Scaled") : QStringLiteral("Alternate");
        // These values have to be read before the section is erased. Erasing is needed because the
        // number may have belonged to another kind of object, whose keys would otherwise remain.
        QList<QPair<QString, QString>> kept;
        for (const char *edge : {"Left", "Top", "Width", "Height"}) {
            const QString key = other + QLatin1String(edge);
            const QString value = ini.ReadString(section, key, QString());
            if (!value.isEmpty())
                kept.append({key, value});
        }
        ini.EraseSection(section);
        for (const auto &[key, value] : kept)
            ini.WriteString(section, key, value);
        if (object->RevealEffectMode() != TRevealMode::Both)
            delayed = true;
        try {
            WriteItem(surface, *object, ini, section, writeAlternateGeometry);
        } catch (const std::exception &e) {
            // An object that cannot be written is logged and the rest of the page is still saved;
            // its number stays counted.
            surface.AddToLog(QStringLiteral("WritePageItem"), QString::fromUtf8(e.what()));
        }
    }
    // Item sections above the new count belong to objects that are gone.
    QStringList sections;
    ini.ReadSections(sections);
    for (const QString &section : sections) {
        if (!section.startsWith(QStringLiteral("Item_"), Qt::CaseInsensitive))
            continue;
        bool ok = false;
        const int n = section.mid(5).toInt(&ok);
        // With three objects, "Item_4" is erased. A section whose ending is not a number is left
        // alone.
        if (ok && n > count)
            ini.EraseSection(section);
    }

    const TPageStyle &style = surface.Style;
    WriteBoolText(ini, PageStyle, QStringLiteral("ShowTexture"), style.ShowTexture);
    ini.WriteInteger(PageStyle, QStringLiteral("TextureDrawMethod"), TextureDrawMethodCode(style.DrawMethod));
    // SourceFile and Template exclude each other: a photo page stores the first and an empty
    // template, other pages the reverse.
    ini.WriteString(PageStyle, QStringLiteral("SourceFile"),
                    surface.IsPhotoPage() ? MakeProgramRelativePath(style.SourceFile) : QString());
    // In the alternate mode the template and, below, the background file are not written, so the
    // ini keeps the values it had.
    if (!surface.AlternateLayoutMode)
        ini.WriteString(PageStyle, QStringLiteral("Template"),
                        surface.IsPhotoPage() ? QString() : style.Template);
    ini.WriteInteger(PageStyle, QStringLiteral("GradientDirection"), style.GradientDirection);
    WriteColor(ini, PageStyle, QStringLiteral("BackgroundColor1"), style.BackgroundColor1);
    WriteColor(ini, PageStyle, QStringLiteral("BackgroundColor2"), style.BackgroundColor2);
    if (!surface.AlternateLayoutMode)
        ini.WriteString(PageStyle, QStringLiteral("BackgroundFile"),
                        MakeProgramRelativePath(style.BackgroundFile));
    ini.WriteInteger(PageStyle, QStringLiteral("DVDMenuButtonStyleShape"), style.ButtonStyle.Shape);
    WriteColor(ini, PageStyle, QStringLiteral("DVDMenuButtonStyleHighlightColor"),
               style.ButtonStyle.HighlightColor);
    WriteColor(ini, PageStyle, QStringLiteral("DVDMenuButtonStyleSelectColor"),
               style.ButtonStyle.SelectColor);

    const TPageDefaultFont &font = surface.DefaultFont;
    ini.WriteString(DefaultFontSection, QStringLiteral("DefaultFontName"), font.Name);
    ini.WriteInteger(DefaultFontSection, QStringLiteral("DefaultFontSize"), font.Size);
    WriteColor(ini, DefaultFontSection, QStringLiteral("DefaultFontColor"), font.Color);
    // This text has another form than the three places of an item's style; ReadPage reads it with
    // TextToFontStyle.
    ini.WriteString(DefaultFontSection, QStringLiteral("DefaultFontStyle"), FontStyleToText(font.Style));

    ini.WriteInteger(PageInfo, QStringLiteral("Items"), count);
    ini.WriteString(PageInfo, QStringLiteral("PageDelay"), QStringLiteral("0"));
    WriteBoolText(ini, PageInfo, QStringLiteral("PageAutoCreated"), false);
    ini.WriteInteger(PageInfo, QStringLiteral("PageDesignWidth"), surface.Width);
    ini.WriteInteger(PageInfo, QStringLiteral("PageDesignHeight"), surface.Height);
    ini.WriteString(PageInfo, QStringLiteral("Name"), QString());
    // ReadPage takes a page with 200 items for an old form stream if this value is missing or -1,
    // so it must stay different from both.
    ini.WriteInteger(PageInfo, QStringLiteral("AlbumVersion"), -302);
    if (writeAlternateGeometry)
        ini.WriteInteger(PageStyle, QStringLiteral("AlternateLayout"), int(style.AlternateLayout));
    WriteBoolText(ini, PageInfo, QStringLiteral("HaveDelayedDisplayItems"), delayed);
}

// Saves the page over an existing file by loading that file first, changing the values in memory
// and writing it out at the end; this is how the geometry of the other layout survives. Every
// failure reaches the caller as an EError.
void SavePageFile(const TPageSurface &surface, const QString &fileName, bool writeAlternateGeometry)
{
    // Tested before the try block, so this message reaches the user without the prefix about
    // saving.
    if (writeAlternateGeometry && surface.Style.AlternateLayout == TAlternateLayout::None)
        throw EError(QStringLiteral("You have not selected an alternate layout!"));
    try {
        TMemIniFile ini(fileName);
        WritePage(surface, ini, writeAlternateGeometry);
        ini.UpdateFile();
        // Checks that there is a file after the update; on a path where nothing existed before,
        // this shows that it was created.
        if (!QFileInfo(fileName).isFile())
            throw EError(QStringLiteral("File not created"));
    } catch (const std::exception &e) {
        throw EError(QStringLiteral("An error was encountered saving your file: ") +
                     QString::fromUtf8(e.what()));
    }
}

} // namespace vtl
