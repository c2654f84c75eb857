/*
 * Turns designed-object text into a tree of objects and typed values, and such a tree back into
 * text. Reading goes from ReadDesignedObjects, which checks the byte size and decodes, into a
 * TStreamParser whose methods descend from object to property to value over one shared position
 * and line number. The first error throws, so a caller gets the whole list of objects or nothing.
 * Writing keeps no state: WriteObject works down the children and ValueText picks the notation
 * from each value's Kind.
 */
#include "pages/DesignedObjectStream.h"

#include "pages/FormDesignerError.h"
#include "platform/TextEncoding.h"

#include <cmath>

namespace vtl {

// Each From function sets Kind and the one field that belongs to it and leaves the rest at their
// defaults, so read Kind before taking a field.
TStreamValue TStreamValue::FromInt(qint64 Value)
{
    TStreamValue v;
    v.Kind = Integer;
    v.Int = Value;
    return v;
}

TStreamValue TStreamValue::FromString(const QString &Value)
{
    TStreamValue v;
    v.Kind = String;
    v.Text = Value;
    return v;
}

TStreamValue TStreamValue::FromIdent(const QString &Value)
{
    TStreamValue v;
    v.Kind = Identifier;
    v.Text = Value;
    return v;
}

TStreamValue TStreamValue::FromSet(const QStringList &Value)
{
    TStreamValue v;
    v.Kind = Set;
    v.Items = Value;
    return v;
}

// Names match in any letter case, and the first match wins when a property occurs twice. The
// pointer leads into Properties, so a later change to that list can leave it dangling.
const TStreamValue *TDesignedObject::Find(const QString &Property) const
{
    for (const auto &p : Properties)
        if (p.first.compare(Property, Qt::CaseInsensitive) == 0)
            return &p.second;
    return nullptr;
}

void TDesignedObject::Set(const QString &Property, const TStreamValue &Value)
{
    for (auto &p : Properties)
        if (p.first.compare(Property, Qt::CaseInsensitive) == 0) {
            // Replacing in place keeps the property's position and its first spelling, which
            // WriteObject then writes out.
            p.second = Value;
            return;
        }
    Properties.append({Property, Value});
}

namespace {

// A recursive-descent reader over text already decoded. The counters are never reset, so one
// instance serves one ReadAll. FLine must keep in step with FPos: SkipSpace alone counts line
// ends, so no other method may step over one, and a method that moves FPos back must restore FLine
// too.
class TStreamParser
{
public:
    TStreamParser(const QString &Text, const TStreamLimits &Limits)
        : FText(Text)
        , FLimits(Limits)
    {}

    std::vector<TDesignedObject> ReadAll()
    {
        std::vector<TDesignedObject> result;
        SkipSpace();
        while (!AtEnd()) {
            result.push_back(ReadObject(0));
            SkipSpace();
        }
        if (result.empty())
            Fail(QStringLiteral("no object"));
        return result;
    }

private:
    // Never returns, which is what lets Value end in a call to it without a return statement.
    [[noreturn]] void Fail(const QString &What) const
    {
        throw EFormDesigner(QStringLiteral("Invalid designed objects, line %1: %2").arg(FLine).arg(What));
    }

    bool AtEnd() const { return FPos >= FText.size(); }
    // At the end this gives a null character, which equals none of the characters tested for, so
    // callers may look ahead without asking AtEnd first.
    QChar Peek() const { return AtEnd() ? QChar() : FText.at(FPos); }

    void SkipSpace()
    {
        while (!AtEnd()) {
            const QChar c = FText.at(FPos);
            if (c == u'\n')
                ++FLine;
            if (!c.isSpace())
                break;
            ++FPos;
        }
    }

    static bool IsIdentStart(QChar c) { return c.isLetter() || c == u'_'; }
    static bool IsIdentChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

    QString Identifier()
    {
        SkipSpace();
        if (!IsIdentStart(Peek()))
            Fail(QStringLiteral("a name was expected"));
        const qsizetype start = FPos;
        while (!AtEnd() && IsIdentChar(FText.at(FPos)) && FPos - start < 256)
            ++FPos;
        if (FPos - start >= 256)
            Fail(QStringLiteral("name too long"));
        return FText.mid(start, FPos - start);
    }

    // A property name may be dotted ("Font.Name").
    QString PropertyName()
    {
        QString name = Identifier();
        while (Peek() == u'.') {
            ++FPos;
            // Identifier skips leading space, so "Font. Name" also reads as Font.Name, while a
            // space before the dot ends the name.
            name += u'.' + Identifier();
            if (name.size() > 256)
                Fail(QStringLiteral("name too long"));
        }
        return name;
    }

    void Expect(QChar c)
    {
        SkipSpace();
        if (Peek() != c)
            Fail(QStringLiteral("\"%1\" was expected").arg(c));
        ++FPos;
    }

    TDesignedObject ReadObject(int Depth)
    {
        // Depth starts at 0, so a MaxDepth of 8 admits levels 0 to 7. The test comes before the
        // recursion can go further.
        if (Depth >= FLimits.MaxDepth)
            Fail(QStringLiteral("objects nested too deeply"));
        if (++FObjects > FLimits.MaxObjects)
            Fail(QStringLiteral("too many objects"));
        const QString keyword = Identifier();
        // The three opening words are read alike and which one stood there is not kept;
        // WriteObject writes "object" for all.
        if (keyword.compare(u"object", Qt::CaseInsensitive) != 0 &&
            keyword.compare(u"inherited", Qt::CaseInsensitive) != 0 &&
            keyword.compare(u"inline", Qt::CaseInsensitive) != 0)
            Fail(QStringLiteral("\"object\" was expected"));
        TDesignedObject object;
        // The first word is the name only if a colon follows: "object Box1: TBox" gives both,
        // "object TBox" leaves Name empty.
        QString first = Identifier();
        SkipSpace();
        if (Peek() == u':') {
            ++FPos;
            object.Name = first;
            object.ClassName = Identifier();
        } else {
            object.ClassName = first;
        }
        for (;;) {
            SkipSpace();
            if (AtEnd())
                Fail(QStringLiteral("\"end\" is missing"));
            // Only the word itself tells whether a child or a property starts. For a child,
            // position and line go back to this mark because ReadObject reads the opening word
            // itself.
            const qsizetype mark = FPos;
            const int markLine = FLine;
            const QString word = PropertyName();
            if (word.compare(u"end", Qt::CaseInsensitive) == 0)
                return object;
            if (word.compare(u"object", Qt::CaseInsensitive) == 0 ||
                word.compare(u"inherited", Qt::CaseInsensitive) == 0 ||
                word.compare(u"inline", Qt::CaseInsensitive) == 0) {
                FPos = mark;
                FLine = markLine;
                object.Children.push_back(ReadObject(Depth + 1));
                continue;
            }
            if (object.Properties.size() >= FLimits.MaxPropertiesPerObject)
                Fail(QStringLiteral("too many properties"));
            Expect(u'=');
            // Text order is kept, and a repeated name is appended again, where Find will return
            // the earlier one.
            object.Properties.append({word, Value(0)});
        }
    }

    // Counts one value against the budget of the whole text.
    void CountValue()
    {
        if (++FValues > FLimits.MaxValues)
            Fail(QStringLiteral("too many values"));
    }

    TStreamValue Value(int Depth)
    {
        // List items are read one level deeper than their list. In ((5)) the 5 is at depth 2 and
        // passes; in (((5))) it is at depth 3 and is refused.
        if (Depth > 2)
            Fail(QStringLiteral("values nested too deeply"));
        CountValue();
        SkipSpace();
        const QChar c = Peek();
        if (c == u'\'' || c == u'#')
            return TStreamValue::FromString(StringValue());
        if (c.isDigit() || c == u'-' || c == u'+' || c == u'$')
            return NumberValue();
        if (c == u'[')
            return SetValue();
        if (c == u'{')
            return BinaryValue();
        if (c == u'(')
            return ListValue(Depth);
        if (c == u'<')
            return CollectionValue();
        if (IsIdentStart(c))
            return TStreamValue::FromIdent(PropertyName());
        Fail(QStringLiteral("a value was expected"));
    }

    void AppendChecked(QString &Text, QChar c) const
    {
        if (Text.size() >= FLimits.MaxStringLength)
            Fail(QStringLiteral("text too long"));
        Text += c;
    }

    // 'text' and #13 pieces, joined by "+" across lines.
    QString StringValue()
    {
        QString result;
        for (;;) {
            SkipSpace();
            const QChar c = Peek();
            if (c == u'\'') {
                ++FPos;
                for (;;) {
                    // A line end inside quotes is refused, which also keeps FLine right, since
                    // this loop does not count lines.
                    if (AtEnd() || FText.at(FPos) == u'\n')
                        Fail(QStringLiteral("unterminated text"));
                    const QChar ch = FText.at(FPos++);
                    if (ch == u'\'') {
                        // Two quotes in a row stand for one: 'it''s' reads as it's.
                        if (Peek() == u'\'') {
                            ++FPos;
                            AppendChecked(result, u'\'');
                            continue;
                        }
                        break;
                    }
                    AppendChecked(result, ch);
                }
            } else if (c == u'#') {
                ++FPos;
                const qsizetype start = FPos;
                // Six digits are enough to pass 65535 without overflowing a uint, so #65535 is
                // accepted and #65536 refused. A # without digits fails in toUInt.
                while (!AtEnd() && FText.at(FPos).isDigit() && FPos - start < 6)
                    ++FPos;
                bool ok = false;
                const uint code = FText.mid(start, FPos - start).toUInt(&ok);
                if (!ok || code > 0xFFFF)
                    Fail(QStringLiteral("bad character code"));
                AppendChecked(result, QChar(static_cast<char16_t>(code)));
            } else {
                break;
            }
            // Looking for a further piece may cross lines. If none follows, position and line
            // return to the end of this piece.
            const qsizetype mark = FPos;
            const int markLine = FLine;
            SkipSpace();
            if (Peek() == u'+') {
                ++FPos;
                continue;
            }
            // Pieces may also touch without a plus, as in 'a'#13'b', the form QuoteText writes.
            if (Peek() == u'\'' || Peek() == u'#')
                continue;
            FPos = mark;
            FLine = markLine;
            return result;
        }
        return result;
    }

    TStreamValue NumberValue()
    {
        const qsizetype start = FPos;
        if (Peek() == u'-' || Peek() == u'+')
            ++FPos;
        if (Peek() == u'$') {
            ++FPos;
            const qsizetype digits = FPos;
            // Sixteen hex digits fill 64 bits; a seventeenth is taken so that toULongLong reports
            // a value too large instead of the scan cutting it short.
            while (!AtEnd() && isxdigit(FText.at(FPos).toLatin1()) && FPos - digits < 17)
                ++FPos;
            bool ok = false;
            const qulonglong v = FText.mid(digits, FPos - digits).toULongLong(&ok, 16);
            if (!ok)
                Fail(QStringLiteral("bad number"));
            // Negated as unsigned: "-$8000000000000000" is the smallest number, not an overflow.
            const bool negative = FText.at(start) == u'-';
            return TStreamValue::FromInt(static_cast<qint64>(negative ? 0 - v : v));
        }
        while (!AtEnd() && FPos - start < 40) {
            const QChar c = FText.at(FPos);
            // A sign counts only straight after an exponent letter, as in 1e-5. Looking back one
            // character is possible because the number's first character is a digit or a sign
            // already consumed.
            if (!(c.isDigit() || c == u'.' || c == u'e' || c == u'E' ||
                  ((c == u'-' || c == u'+') && (FText.at(FPos - 1) == u'e' || FText.at(FPos - 1) == u'E'))))
                break;
            ++FPos;
        }
        const QString text = FText.mid(start, FPos - start);
        bool ok = false;
        // Integer is tried first because a double would lose digits above 2^53. What does not fit,
        // such as 1.5, 1e3 or 9223372036854775808, becomes Float.
        const qint64 i = text.toLongLong(&ok);
        if (ok)
            return TStreamValue::FromInt(i);
        const double d = text.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            Fail(QStringLiteral("bad number"));
        TStreamValue v;
        v.Kind = TStreamValue::Float;
        v.Number = d;
        return v;
    }

    TStreamValue SetValue()
    {
        Expect(u'[');
        QStringList items;
        SkipSpace();
        if (Peek() == u']') {
            ++FPos;
            return TStreamValue::FromSet(items);
        }
        for (;;) {
            if (items.size() >= FLimits.MaxListItems)
                Fail(QStringLiteral("too many set items"));
            // Items count besides the set itself, so [a, b] uses three of MaxValues.
            CountValue();
            items.append(Identifier());
            SkipSpace();
            if (Peek() == u',') {
                ++FPos;
                continue;
            }
            Expect(u']');
            return TStreamValue::FromSet(items);
        }
    }

    TStreamValue BinaryValue()
    {
        Expect(u'{');
        QByteArray hex;
        for (;;) {
            SkipSpace();
            if (AtEnd())
                Fail(QStringLiteral("unterminated binary data"));
            const QChar c = FText.at(FPos++);
            if (c == u'}')
                break;
            if (!isxdigit(c.toLatin1()))
                Fail(QStringLiteral("bad binary data"));
            // Two digits make a byte: a limit of N bytes lets 2N digits in and refuses the next.
            if (hex.size() / 2 >= FLimits.MaxBinaryBytes)
                Fail(QStringLiteral("binary data too long"));
            hex += c.toLatin1();
        }
        if (hex.size() % 2 != 0)
            Fail(QStringLiteral("bad binary data"));
        TStreamValue v;
        v.Kind = TStreamValue::Binary;
        v.Data = QByteArray::fromHex(hex);
        return v;
    }

    TStreamValue ListValue(int Depth)
    {
        Expect(u'(');
        TStreamValue v;
        v.Kind = TStreamValue::List;
        for (;;) {
            SkipSpace();
            if (AtEnd())
                Fail(QStringLiteral("unterminated list"));
            if (Peek() == u')') {
                ++FPos;
                return v;
            }
            if (v.Values.size() >= FLimits.MaxListItems)
                Fail(QStringLiteral("too many list items"));
            v.Values.append(Value(Depth + 1));
        }
    }

    // Collection items are read for their form only; no page object property uses them.
    TStreamValue CollectionValue()
    {
        Expect(u'<');
        int items = 0;
        for (;;) {
            SkipSpace();
            if (AtEnd())
                Fail(QStringLiteral("unterminated collection"));
            if (Peek() == u'>') {
                ++FPos;
                break;
            }
            if (++items > FLimits.MaxListItems)
                Fail(QStringLiteral("too many collection items"));
            const QString word = Identifier();
            if (word.compare(u"item", Qt::CaseInsensitive) != 0)
                Fail(QStringLiteral("\"item\" was expected"));
            // The values are dropped, yet each still passes through Value and so counts toward
            // MaxValues.
            for (int n = 0;; ++n) {
                if (n > FLimits.MaxPropertiesPerObject)
                    Fail(QStringLiteral("too many properties"));
                const QString name = PropertyName();
                if (name.compare(u"end", Qt::CaseInsensitive) == 0)
                    break;
                Expect(u'=');
                (void)Value(1);
            }
        }
        TStreamValue v;
        v.Kind = TStreamValue::Collection;
        return v;
    }

    QString FText;
    TStreamLimits FLimits;
    qsizetype FPos = 0;
    int FLine = 1;
    int FObjects = 0;
    int FValues = 0;
};

// Control characters are written as codes outside the quotes, because the reader refuses a line
// end within them. For a'b, a line feed and c, the quote opens, the inner one is doubled, the
// quote closes before #10 and opens again, giving 'a''b'#10'c'.
QByteArray QuoteText(const QString &Text)
{
    if (Text.isEmpty())
        return "''";
    QString out;
    bool inQuote = false;
    for (QChar c : Text) {
        const bool plain = c.unicode() >= 32 && c.unicode() != 127;
        if (plain) {
            if (!inQuote) {
                out += u'\'';
                inQuote = true;
            }
            if (c == u'\'')
                out += u'\'';
            out += c;
        } else {
            if (inQuote) {
                out += u'\'';
                inQuote = false;
            }
            out += u'#' + QString::number(c.unicode());
        }
    }
    if (inQuote)
        out += u'\'';
    return out.toUtf8();
}

QByteArray ValueText(const TStreamValue &Value)
{
    switch (Value.Kind) {
    case TStreamValue::Integer:
        return QByteArray::number(Value.Int);
    case TStreamValue::Float:
        // Seventeen significant digits are enough to bring back the same double.
        return QByteArray::number(Value.Number, 'g', 17);
    case TStreamValue::String:
        return QuoteText(Value.Text);
    case TStreamValue::Identifier:
        return Value.Text.toUtf8();
    case TStreamValue::Set:
        return '[' + Value.Items.join(QStringLiteral(", ")).toUtf8() + ']';
    case TStreamValue::Binary:
        return '{' + Value.Data.toHex().toUpper() + '}';
    case TStreamValue::List: {
        QByteArray out = "(";
        for (const TStreamValue &v : Value.Values)
            out += ' ' + ValueText(v);
        return out + ')';
    }
    case TStreamValue::Collection:
        return "<>";
    }
    return {};
}

// Properties come before all children, even if the text read had them mixed. An object without a
// name gets no colon, and ReadObject takes the single word as the class.
void WriteObject(QByteArray &Out, const TDesignedObject &Object, int Depth)
{
    const QByteArray indent(Depth * 2, ' ');
    Out += indent + "object ";
    if (!Object.Name.isEmpty())
        Out += Object.Name.toUtf8() + ": ";
    Out += Object.ClassName.toUtf8() + '\n';
    for (const auto &p : Object.Properties)
        Out += indent + "  " + p.first.toUtf8() + " = " + ValueText(p.second) + '\n';
    for (const TDesignedObject &child : Object.Children)
        WriteObject(Out, child, Depth + 1);
    Out += indent + "end\n";
}

} // namespace

std::vector<TDesignedObject> ReadDesignedObjects(const QByteArray &Text, const TStreamLimits &Limits)
{
    // Checked before decoding, so oversized data costs no further work. No line can be named yet.
    if (Text.size() > Limits.MaxTextBytes)
        throw EFormDesigner(QStringLiteral("Invalid designed objects: the data is too large"));
    TStreamParser parser(DecodeText(Text).Text, Limits);
    return parser.ReadAll();
}

QByteArray WriteDesignedObject(const TDesignedObject &Object)
{
    QByteArray out;
    WriteObject(out, Object, 0);
    return out;
}

} // namespace vtl
