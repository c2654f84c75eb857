/*
 * Carries labels, pictures and shapes to and from the named values of a designed object, and takes
 * the page settings of a legacy form from its root. A Read function fills a TPropertyReader with
 * one setter per name and runs it; the converters refuse a value of the wrong kind by returning
 * nothing, which the reader reports. The Write functions store names and spellings that the Read
 * functions accept, and both sides share the same name lists, so a change to one side needs the
 * other. Position, size, tag, hint and visibility travel separately, through the two functions for
 * common properties.
 */
#include "pages/PageObjectStreaming.h"

#include "pages/FormDesignerError.h"
#include "render/Shape.h"
#include "render/VtlLabel.h"
#include "utility/VtlImage.h"

#include <algorithm>
#include <utility>

namespace vtl {

namespace {

const QStringList &CommonNames()
{
    // Names accepted even where an object has no setter for them. ReadPageObjectCommon reads some
    // of them and the rest are dropped; a name missing here and from the setters is reported as
    // not existing.
    static const QStringList names{
        QStringLiteral("Left"),         QStringLiteral("Top"),        QStringLiteral("Width"),
        QStringLiteral("Height"),       QStringLiteral("Tag"),        QStringLiteral("Hint"),
        QStringLiteral("Visible"),      QStringLiteral("ShowHint"),   QStringLiteral("ParentShowHint"),
        QStringLiteral("Cursor"),       QStringLiteral("Enabled"),    QStringLiteral("ParentColor"),
        QStringLiteral("ParentFont"),   QStringLiteral("AutoSize"),   QStringLiteral("Stretch"),
        QStringLiteral("Font.Charset"), QStringLiteral("Font.Pitch"), QStringLiteral("DesignSize")};
    return names;
}

// Reads an object's properties through a table of setters; unknown names go to the error handler.
class TPropertyReader
{
public:
    using TSetter = std::function<bool(const TStreamValue &)>;

    TPropertyReader(const TDesignedObject &Object, const TStreamReadError &OnError)
        : FObject(Object)
        , FOnError(OnError)
    {}

    // Names are not checked for duplicates: Run stops at the first match, so a second setter of
    // the same name would not be called.
    void Add(const QString &Name, TSetter Setter) { FSetters.append({Name, std::move(Setter)}); }

    // Walks the stored properties, not the setters. A property absent from the text therefore
    // leaves its target as it was, and setters act in stored order: if both Font.Size and
    // Font.Height occur, the later one decides the size.
    void Run() const
    {
        for (const auto &p : FObject.Properties) {
            bool known = CommonNames().contains(p.first, Qt::CaseInsensitive);
            bool ok = true;
            for (const auto &s : FSetters)
                if (s.first.compare(p.first, Qt::CaseInsensitive) == 0) {
                    known = true;
                    ok = s.second(p.second);
                    break;
                }
            if (known && ok)
                continue;
            // A known name gets here only when its setter refused the value, so the two cases need
            // different messages.
            const QString message =
                known ? QStringLiteral("Invalid property value of %1.%2").arg(FObject.Name, p.first)
                      : QStringLiteral("Property %1 does not exist").arg(p.first);
            // A handler that returns true skips this property and reading goes on; without a
            // handler every problem is skipped. On false the exception leaves the properties read
            // so far applied.
            const bool handled = FOnError ? FOnError(message) : true;
            if (!handled)
                throw EFormDesigner(message);
        }
    }

private:
    // Both members are references, so the object and the handler must outlive the reader.
    const TDesignedObject &FObject;
    const TStreamReadError &FOnError;
    QList<QPair<QString, TSetter>> FSetters;
};

std::optional<qint64> IntOf(const TStreamValue &v)
{
    if (v.Kind == TStreamValue::Integer)
        return v.Int;
    return std::nullopt;
}

// A number out of range is pulled to the nearest bound and only a wrong kind is refused. The clamp
// works on 64 bits before the cast, so 5000000000 with an upper bound of 2000 gives 2000 and not a
// wrapped value.
std::optional<int> BoundedInt(const TStreamValue &v, int Low, int High)
{
    const auto i = IntOf(v);
    if (!i)
        return std::nullopt;
    return static_cast<int>(std::clamp<qint64>(*i, Low, High));
}

// Only the identifiers True and False count; the number 1 is refused.
std::optional<bool> BoolOf(const TStreamValue &v)
{
    if (v.Kind != TStreamValue::Identifier)
        return std::nullopt;
    if (v.Text.compare(u"True", Qt::CaseInsensitive) == 0)
        return true;
    if (v.Text.compare(u"False", Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

// The number of a reveal mode; any other number is no mode.
std::optional<TRevealMode> RevealModeOf(const TStreamValue &v)
{
    const auto i = IntOf(v);
    // The range test must come before the narrowing cast: 4294967297 would otherwise wrap to 1 and
    // be tested as that code.
    if (!i || !std::in_range<int>(*i) || !IsRevealModeCode(static_cast<int>(*i)))
        return std::nullopt;
    return RevealModeFromCode(static_cast<int>(*i), TRevealMode::Both);
}

TStreamValue RevealModeValue(TRevealMode Mode)
{
    return TStreamValue::FromInt(RevealModeCode(Mode));
}

// A number is taken as the colour value itself, while an identifier must be one that
// TryStringToColor understands.
std::optional<TColor> ColorOf(const TStreamValue &v)
{
    if (v.Kind == TStreamValue::Integer)
        return static_cast<TColor>(v.Int);
    TColor c = clNone;
    if (v.Kind == TStreamValue::Identifier && TryStringToColor(v.Text, c))
        return c;
    return std::nullopt;
}

// An identifier of a named list (taLeftJustify, ...) or its number.
std::optional<int> EnumOf(const TStreamValue &v, const QStringList &Names)
{
    // A number must be a position in the list: with three names 0 to 2 pass and 3 is refused. The
    // setters cast the result to an enumeration, so this bound keeps them within the listed
    // values.
    if (v.Kind == TStreamValue::Integer)
        return v.Int >= 0 && v.Int < Names.size() ? std::optional<int>(static_cast<int>(v.Int))
                                                  : std::nullopt;
    if (v.Kind == TStreamValue::Identifier) {
        // This search is case-sensitive, unlike the matching of property names, so taleftjustify
        // is refused.
        const int i = static_cast<int>(Names.indexOf(v.Text));
        if (i >= 0)
            return i;
    }
    return std::nullopt;
}

// Joins a converter and an assignment into one setter that reports whether the value fitted.
// Callers name T themselves because it cannot be deduced from a lambda. The setter keeps copies of
// both functions, but whatever Apply captures by reference must still exist when Run is called.
template <class T>
TPropertyReader::TSetter Setter(std::optional<T> (*Convert)(const TStreamValue &),
                                std::function<void(T)> Apply)
{
    return [Convert, Apply](const TStreamValue &v) {
        const auto value = Convert(v);
        if (value)
            Apply(*value);
        return value.has_value();
    };
}

// Fails only for a value that is not an integer, since BoundedInt clamps the others.
TPropertyReader::TSetter IntSetter(int Low, int High, std::function<void(int)> Apply)
{
    return [Low, High, Apply](const TStreamValue &v) {
        const auto value = BoundedInt(v, Low, High);
        if (value)
            Apply(*value);
        return value.has_value();
    };
}

// Apply receives the position in Names, so the order of the list has to agree with the meaning
// Apply gives the number.
TPropertyReader::TSetter EnumSetter(QStringList Names, std::function<void(int)> Apply)
{
    return [Names, Apply](const TStreamValue &v) {
        const auto value = EnumOf(v, Names);
        if (value)
            Apply(*value);
        return value.has_value();
    };
}

// An identifier is not accepted in place of a string, although both keep their content in Text.
TPropertyReader::TSetter StringSetter(std::function<void(const QString &)> Apply)
{
    return [Apply](const TStreamValue &v) {
        if (v.Kind != TStreamValue::String)
            return false;
        Apply(v.Text);
        return true;
    };
}

TStreamValue Ident(bool b)
{
    return TStreamValue::FromIdent(b ? QStringLiteral("True") : QStringLiteral("False"));
}

// Written as an identifier even when ColorToString gives no colour name; ColorOf passes
// identifiers to TryStringToColor on the way back.
TStreamValue ColorValue(TColor c)
{
    return TStreamValue::FromIdent(ColorToString(c));
}

const QStringList &AlignmentNames()
{
    // The order is that of the TAlignment values, with right as 1 and centre as 2. The reader
    // casts a position to the enumeration and the writer uses the enumeration as a position, so
    // reordering the names would change the meaning of stored pages.
    static const QStringList names{QStringLiteral("taLeftJustify"), QStringLiteral("taRightJustify"),
                                   QStringLiteral("taCenter")};
    return names;
}

const QStringList &LayoutNames()
{
    // Positions are cast to and from TTextLayout, so the order is fixed here too.
    static const QStringList names{QStringLiteral("tlTop"), QStringLiteral("tlCenter"),
                                   QStringLiteral("tlBottom")};
    return names;
}

const QStringList &LabelTypeNames()
{
    static const QStringList names{QStringLiteral("pltLabel"), QStringLiteral("pltDVDButton")};
    return names;
}

const QStringList &ShadowNames()
{
    // Positions stand for TShadowStyle values; a new style needs its name at the matching place
    // before it can be written.
    static const QStringList names{QStringLiteral("_tssNoShadow"), QStringLiteral("_tssDropShadow"),
                                   QStringLiteral("_tssTextOutline")};
    return names;
}

const QStringList &BrushStyleNames()
{
    // These positions are not cast: reader and writer both test for 1, the clear brush, and treat
    // 0 as solid.
    static const QStringList names{QStringLiteral("bsSolid"), QStringLiteral("bsClear")};
    return names;
}

// Each flag is set from the list, so a style missing from it is switched off: an empty set makes a
// bold font plain.
void ReadFontStyle(QFont &Font, const QStringList &Items)
{
    Font.setBold(Items.contains(QStringLiteral("fsBold"), Qt::CaseInsensitive));
    Font.setItalic(Items.contains(QStringLiteral("fsItalic"), Qt::CaseInsensitive));
    Font.setUnderline(Items.contains(QStringLiteral("fsUnderline"), Qt::CaseInsensitive));
    Font.setStrikeOut(Items.contains(QStringLiteral("fsStrikeOut"), Qt::CaseInsensitive));
}

QStringList FontStyleItems(const QFont &Font)
{
    QStringList items;
    if (Font.bold())
        items << QStringLiteral("fsBold");
    if (Font.italic())
        items << QStringLiteral("fsItalic");
    if (Font.underline())
        items << QStringLiteral("fsUnderline");
    if (Font.strikeOut())
        items << QStringLiteral("fsStrikeOut");
    return items;
}

} // namespace

// Any other class gives an empty result, which leaves it to the caller what to do with an unknown
// object.
std::optional<TPageObjectKind> PageObjectKindOfClass(const QString &ClassName)
{
    if (ClassName.compare(u"TVtlLabel", Qt::CaseInsensitive) == 0)
        return TPageObjectKind::Label;
    if (ClassName.compare(u"TVtlImage", Qt::CaseInsensitive) == 0)
        return TPageObjectKind::Image;
    if (ClassName.compare(u"TQShape", Qt::CaseInsensitive) == 0)
        return TPageObjectKind::Shape;
    return std::nullopt;
}

QString PageObjectClassName(TPageObjectKind Kind)
{
    // Without a default branch a compiler can warn when a new kind has no class name; the return
    // below serves only values outside the enumeration.
    switch (Kind) {
    case TPageObjectKind::Label:
        return QStringLiteral("TVtlLabel");
    case TPageObjectKind::Image:
        return QStringLiteral("TVtlImage");
    case TPageObjectKind::Shape:
        return QStringLiteral("TQShape");
    }
    return {};
}

// The values already in Common serve as defaults. A missing property or one of the wrong kind
// keeps its default without a report, as there is no error handler here.
void ReadPageObjectCommon(const TDesignedObject &Object, TPageObjectCommon &Common)
{
    Common.Name = Object.Name;
    const auto read = [&](const char *Name, int Low, int High, int Default) {
        const TStreamValue *v = Object.Find(QString::fromLatin1(Name));
        const auto i = v ? BoundedInt(*v, Low, High) : std::nullopt;
        return i.value_or(Default);
    };
    const int left = read("Left", -MaxPageCoordinate, MaxPageCoordinate, Common.Bounds.Left);
    const int top = read("Top", -MaxPageCoordinate, MaxPageCoordinate, Common.Bounds.Top);
    const int width = read("Width", 0, MaxPageObjectSize, Common.Bounds.Width());
    const int height = read("Height", 0, MaxPageObjectSize, Common.Bounds.Height());
    // The text holds a size and not the far edges, so these are worked out from the position. An
    // object from 10 to 110 whose text gives only Left = 50 keeps its width of 100 and ends at
    // 150. The old bounds are replaced only after all four values were read, because they supply
    // the defaults.
    Common.Bounds = {left, top, left + width, top + height};
    Common.Tag = read("Tag", INT32_MIN, INT32_MAX, Common.Tag);
    if (const TStreamValue *v = Object.Find(QStringLiteral("Hint")); v && v->Kind == TStreamValue::String)
        Common.Hint = v->Text;
    if (const TStreamValue *v = Object.Find(QStringLiteral("Visible")))
        Common.Visible = BoolOf(*v).value_or(Common.Visible);
}

void WritePageObjectCommon(TDesignedObject &Object, const TPageObjectCommon &Common)
{
    Object.Name = Common.Name;
    Object.Set(QStringLiteral("Left"), TStreamValue::FromInt(Common.Bounds.Left));
    Object.Set(QStringLiteral("Top"), TStreamValue::FromInt(Common.Bounds.Top));
    Object.Set(QStringLiteral("Width"), TStreamValue::FromInt(Common.Bounds.Width()));
    Object.Set(QStringLiteral("Height"), TStreamValue::FromInt(Common.Bounds.Height()));
    // Tag, Hint and Visible are left out at 0, empty and true. Reading keeps what Common holds for
    // an absent name, so a reader has to start from those same values to get the object back.
    if (Common.Tag != 0)
        Object.Set(QStringLiteral("Tag"), TStreamValue::FromInt(Common.Tag));
    if (!Common.Hint.isEmpty())
        Object.Set(QStringLiteral("Hint"), TStreamValue::FromString(Common.Hint));
    if (!Common.Visible)
        Object.Set(QStringLiteral("Visible"), Ident(false));
}

// Most properties reach the label as soon as they are read, so an exception from Run can leave it
// partly changed. The button style is the exception and is handed over whole at the end.
void ReadLabelProperties(const TDesignedObject &Object, TVtlLabel &Label, const TStreamReadError &OnError)
{
    TPropertyReader r(Object, OnError);
    r.Add(QStringLiteral("Caption"), StringSetter([&](const QString &s) { Label.Caption = s; }));
    r.Add(QStringLiteral("CaptionRaw"), StringSetter([&](const QString &s) { Label.SetCaptionRaw(s); }));
    r.Add(QStringLiteral("Font.Name"), StringSetter([&](const QString &s) { Label.Font.setFamily(s); }));
    // The sign is dropped, so -16 and 16 both give 16 pixels. Zero is accepted but leaves the size
    // alone, because a QFont takes only sizes above zero.
    r.Add(QStringLiteral("Font.Height"), IntSetter(-2000, 2000, [&](int h) {
              if (h != 0)
                  Label.Font.setPixelSize(std::abs(h));
          }));
    // The lower bound of 1 turns a zero or negative size into one point, which QFont can take.
    r.Add(QStringLiteral("Font.Size"), IntSetter(1, 2000, [&](int s) { Label.Font.setPointSize(s); }));
    r.Add(QStringLiteral("Font.Color"), Setter<TColor>(ColorOf, [&](TColor c) { Label.FontColor = c; }));
    // Font.Style is a set and fits none of the shared converters, so its setter checks the kind
    // itself.
    r.Add(QStringLiteral("Font.Style"), [&](const TStreamValue &v) {
        if (v.Kind != TStreamValue::Set)
            return false;
        ReadFontStyle(Label.Font, v.Items);
        return true;
    });
    r.Add(QStringLiteral("Color"), Setter<TColor>(ColorOf, [&](TColor c) { Label.Color = c; }));
    r.Add(QStringLiteral("Transparent"), Setter<bool>(BoolOf, [&](bool b) { Label.Transparent = b; }));
    r.Add(QStringLiteral("WordWrap"), Setter<bool>(BoolOf, [&](bool b) { Label.WordWrap = b; }));
    r.Add(QStringLiteral("Alignment"),
          EnumSetter(AlignmentNames(), [&](int i) { Label.Alignment = static_cast<TAlignment>(i); }));
    r.Add(QStringLiteral("Layout"),
          EnumSetter(LayoutNames(), [&](int i) { Label.Layout = static_cast<TTextLayout>(i); }));
    r.Add(QStringLiteral("LabelType"),
          EnumSetter(LabelTypeNames(), [&](int i) { Label.SetLabelType(static_cast<TVtlLabelType>(i)); }));
    r.Add(QStringLiteral("DVDButtonEnabled"),
          Setter<bool>(BoolOf, [&](bool b) { Label.SetDVDButtonEnabled(b); }));
    r.Add(QStringLiteral("DVDButtonLinkIndex"),
          IntSetter(-2, 9999, [&](int i) { Label.DVDButtonLinkIndex = i; }));
    r.Add(QStringLiteral("RevealEffectMode"),
          Setter<TRevealMode>(RevealModeOf, [&](TRevealMode m) { Label.RevealEffectMode = m; }));
    // The angle is clamped and not wrapped: 400 becomes 360, not 40.
    r.Add(QStringLiteral("TextAngle"), IntSetter(-360, 360, [&](int i) { Label.SetTextAngle(i); }));
    r.Add(QStringLiteral("TextShadowStyle"),
          EnumSetter(ShadowNames(), [&](int i) { Label.SetTextShadowStyle(static_cast<TShadowStyle>(i)); }));
    r.Add(QStringLiteral("TextShadowColor"),
          Setter<TColor>(ColorOf, [&](TColor c) { Label.SetTextShadowColor(c); }));
    r.Add(QStringLiteral("TextShadowDepth"), IntSetter(-1, 100, [&](int i) { Label.SetTextShadowDepth(i); }));
    // The three style properties arrive one by one, while the label takes the style as a whole.
    // They are gathered in this copy, which starts from the current style so that parts missing
    // from the text are kept.
    TDVDMenuButtonStyle style = Label.ButtonStyle();
    r.Add(QStringLiteral("DVDButtonStyle.Shape"),
          IntSetter(0, DVDButtonStyleCount - 1, [&](int i) { style.Shape = static_cast<uint8_t>(i); }));
    r.Add(QStringLiteral("DVDButtonStyle.SelectColor"),
          Setter<TColor>(ColorOf, [&](TColor c) { style.SelectColor = c; }));
    r.Add(QStringLiteral("DVDButtonStyle.HighlightColor"),
          Setter<TColor>(ColorOf, [&](TColor c) { style.HighlightColor = c; }));
    r.Run();
    // Must follow Run, which is what fills the copy; before it the label would only get its own
    // style back.
    Label.SetDVDButtonStyle(style);
}

// QFont gives -1 as the point size of a font set in pixels, so one of Font.Size and Font.Height is
// written and not both. A font of 12 pixels is stored as Font.Height -12, and the reader drops the
// sign again.
void WriteLabelProperties(TDesignedObject &Object, const TVtlLabel &Label)
{
    Object.Set(QStringLiteral("Caption"), TStreamValue::FromString(Label.Caption));
    Object.Set(QStringLiteral("Font.Name"), TStreamValue::FromString(Label.Font.family()));
    // A size in points stays one, as the page file keeps it.
    if (Label.Font.pointSize() > 0)
        Object.Set(QStringLiteral("Font.Size"), TStreamValue::FromInt(Label.Font.pointSize()));
    else
        Object.Set(QStringLiteral("Font.Height"), TStreamValue::FromInt(-Label.Font.pixelSize()));
    Object.Set(QStringLiteral("Font.Color"), ColorValue(Label.FontColor));
    Object.Set(QStringLiteral("Font.Style"), TStreamValue::FromSet(FontStyleItems(Label.Font)));
    Object.Set(QStringLiteral("Color"), ColorValue(Label.Color));
    Object.Set(QStringLiteral("Transparent"), Ident(Label.Transparent));
    Object.Set(QStringLiteral("WordWrap"), Ident(Label.WordWrap));
    // The enumeration value is the index into the list, so the list must have a name for each
    // value a label can hold.
    Object.Set(QStringLiteral("Alignment"), TStreamValue::FromIdent(AlignmentNames().at(Label.Alignment)));
    Object.Set(QStringLiteral("Layout"), TStreamValue::FromIdent(LayoutNames().at(Label.Layout)));
    Object.Set(QStringLiteral("LabelType"), TStreamValue::FromIdent(LabelTypeNames().at(Label.LabelType())));
    Object.Set(QStringLiteral("DVDButtonEnabled"), Ident(Label.DVDButtonEnabled()));
    Object.Set(QStringLiteral("DVDButtonLinkIndex"), TStreamValue::FromInt(Label.DVDButtonLinkIndex));
    Object.Set(QStringLiteral("RevealEffectMode"), RevealModeValue(Label.RevealEffectMode));
    Object.Set(QStringLiteral("TextAngle"), TStreamValue::FromInt(Label.TextAngle()));
    Object.Set(QStringLiteral("TextShadowStyle"),
               TStreamValue::FromIdent(ShadowNames().at(Label.TextShadowStyle())));
    Object.Set(QStringLiteral("TextShadowColor"), ColorValue(Label.TextShadowColor()));
    Object.Set(QStringLiteral("TextShadowDepth"), TStreamValue::FromInt(Label.TextShadowDepth()));
    // The button style of a plain label is not stored, so it is lost when such a label is written
    // and read back.
    if (Label.LabelType() == pltDVDButton) {
        const TDVDMenuButtonStyle &style = Label.ButtonStyle();
        Object.Set(QStringLiteral("DVDButtonStyle.Shape"), TStreamValue::FromInt(style.Shape));
        Object.Set(QStringLiteral("DVDButtonStyle.SelectColor"), ColorValue(style.SelectColor));
        Object.Set(QStringLiteral("DVDButtonStyle.HighlightColor"), ColorValue(style.HighlightColor));
    }
}

// Only stores the properties; the picture is not loaded here. LoadPageImage works from
// Image.Rotation, so loading belongs after this call.
void ReadImageProperties(const TDesignedObject &Object, TVtlImage &Image, const TStreamReadError &OnError)
{
    TPropertyReader r(Object, OnError);
    const auto file = StringSetter([&](const QString &s) { Image.Filename = s; });
    r.Add(QStringLiteral("Filename"), file);
    r.Add(QStringLiteral("RevealEffectMode"),
          Setter<TRevealMode>(RevealModeOf, [&](TRevealMode m) { Image.RevealEffectMode = m; }));
    r.Add(QStringLiteral("BorderWidth"), IntSetter(0, 1000, [&](int i) { Image.BorderWidth = i; }));
    r.Add(QStringLiteral("BorderColor"), Setter<TColor>(ColorOf, [&](TColor c) { Image.BorderColor = c; }));
    r.Add(QStringLiteral("Rotation"), IntSetter(-360, 360, [&](int i) { Image.Rotation = i; }));
    r.Add(QStringLiteral("Transparent"), Setter<bool>(BoolOf, [&](bool b) { Image.Transparent = b; }));
    // One setter serves two names for the same flag. If a text holds both, the one stored later
    // wins.
    const auto aspect = Setter<bool>(BoolOf, [&](bool b) { Image.SetMaintainAspectRatio(b); });
    r.Add(QStringLiteral("MaintainAspectRatio"), aspect);
    r.Add(QStringLiteral("Proportional"), aspect);
    // The value is checked and then dropped: a proper Boolean passes quietly, anything else is
    // reported as invalid.
    r.Add(QStringLiteral("Center"), Setter<bool>(BoolOf, [](bool) {}));
    r.Run();
}

// Stores the file name and not the pixels, so the picture can be restored only while that file can
// be read. The aspect flag is written under one of its two names.
void WriteImageProperties(TDesignedObject &Object, const TVtlImage &Image)
{
    Object.Set(QStringLiteral("Filename"), TStreamValue::FromString(Image.Filename));
    Object.Set(QStringLiteral("RevealEffectMode"), RevealModeValue(Image.RevealEffectMode));
    Object.Set(QStringLiteral("BorderWidth"), TStreamValue::FromInt(Image.BorderWidth));
    Object.Set(QStringLiteral("BorderColor"), ColorValue(Image.BorderColor));
    Object.Set(QStringLiteral("Rotation"), TStreamValue::FromInt(Image.Rotation));
    Object.Set(QStringLiteral("Transparent"), Ident(Image.Transparent));
    Object.Set(QStringLiteral("MaintainAspectRatio"), Ident(Image.MaintainAspectRatio()));
}

void ReadShapeProperties(const TDesignedObject &Object, TQShape &Shape, const TStreamReadError &OnError)
{
    TPropertyReader r(Object, OnError);
    // Pen and brush are gathered in copies for the same reason as a label's button style: colour,
    // width and brush style come as separate properties. The copies start from the shape's current
    // values and go back after Run, so an exception leaves the old pen and brush in place.
    TQShapePen pen = Shape.Pen();
    TQShapeBrush brush = Shape.Brush();
    // A higher number is clamped, so 80 selects shape 74 and is not reported.
    r.Add(QStringLiteral("Shape"), IntSetter(0, 74, [&](int i) { Shape.SetShapeIndex(i); }));
    r.Add(QStringLiteral("Pen.Color"), Setter<TColor>(ColorOf, [&](TColor c) { pen.Color = c; }));
    r.Add(QStringLiteral("Pen.Width"), IntSetter(0, 100, [&](int i) { pen.Width = i; }));
    r.Add(QStringLiteral("Brush.Color"), Setter<TColor>(ColorOf, [&](TColor c) { brush.Color = c; }));
    r.Add(QStringLiteral("Brush.Style"), EnumSetter(BrushStyleNames(), [&](int i) {
              brush.Style = i == 1 ? Qt::NoBrush : Qt::SolidPattern;
          }));
    r.Add(QStringLiteral("GradientStyle"), IntSetter(0, 64, [&](int i) { Shape.SetGradientStyleIndex(i); }));
    r.Add(QStringLiteral("GradientColor"),
          Setter<TColor>(ColorOf, [&](TColor c) { Shape.SetGradientColor(c); }));
    // A shape's reveal mode belongs to its page object (StreamedRevealMode); here it is only checked.
    r.Add(QStringLiteral("RevealEffectMode"), Setter<TRevealMode>(RevealModeOf, [](TRevealMode) {}));
    r.Run();
    Shape.SetPen(pen);
    Shape.SetBrush(brush);
}

// Does not write RevealEffectMode, as the shape does not hold it; the caller has to add it from
// the page object.
void WriteShapeProperties(TDesignedObject &Object, const TQShape &Shape)
{
    Object.Set(QStringLiteral("Shape"), TStreamValue::FromInt(Shape.GetShapeIndex()));
    Object.Set(QStringLiteral("Pen.Color"), ColorValue(Shape.Pen().Color));
    Object.Set(QStringLiteral("Pen.Width"), TStreamValue::FromInt(Shape.Pen().Width));
    Object.Set(QStringLiteral("Brush.Color"), ColorValue(Shape.Brush().Color));
    // Any brush other than NoBrush is stored as solid, so a pattern does not survive writing and
    // reading.
    Object.Set(QStringLiteral("Brush.Style"),
               TStreamValue::FromIdent(BrushStyleNames().at(Shape.Brush().Style == Qt::NoBrush ? 1 : 0)));
    Object.Set(QStringLiteral("GradientStyle"), TStreamValue::FromInt(Shape.GetGradientStyleIndex()));
    Object.Set(QStringLiteral("GradientColor"), ColorValue(Shape.GradientColor()));
}

// A missing mode and an unusable one both give an empty result. The unusable one is reported by
// ReadShapeProperties, not here.
std::optional<TRevealMode> StreamedRevealMode(const TDesignedObject &Object)
{
    const TStreamValue *v = Object.Find(QStringLiteral("RevealEffectMode"));
    return v ? RevealModeOf(*v) : std::nullopt;
}

// The old form keeps page settings in ordinary form properties: Caption holds the background file,
// a Hint that is not empty marks a source photo, and Tag tells whether the background is tiled.
// Values of the wrong kind are passed over without a report and the defaults of
// TLegacyPageSettings stay.
TLegacyPageSettings ReadLegacyPageSettings(const TDesignedObject &Root)
{
    TLegacyPageSettings s;
    if (const TStreamValue *v = Root.Find(QStringLiteral("Caption")); v && v->Kind == TStreamValue::String)
        s.BackgroundFile = v->Text;
    if (const TStreamValue *v = Root.Find(QStringLiteral("Hint")); v && v->Kind == TStreamValue::String)
        s.HasSourcePhoto = !v->Text.isEmpty();
    if (const TStreamValue *v = Root.Find(QStringLiteral("Tag")))
        s.Tiled = IntOf(*v).value_or(0) == 1;
    if (const TStreamValue *v = Root.Find(QStringLiteral("Color")))
        s.Color = ColorOf(*v).value_or(s.Color);
    return s;
}

} // namespace vtl
