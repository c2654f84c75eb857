// The text form of designed objects: "object Name: Class", its "Property = value" lines and its child
// objects, closed by "end". Legacy pages are forms in this form; the designer's clipboard data is a
// run of such objects. The reader takes outside input: it keeps to bounded nesting, counts and sizes
// and refuses malformed text with EFormDesigner naming the line.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <vector>

namespace vtl {

struct TStreamValue
{
    enum TKind
    {
        Integer,
        Float,
        String,
        Identifier,
        Set,
        Binary,
        List,
        Collection
    };
    TKind Kind = Integer;
    qint64 Int = 0;
    double Number = 0;
    QString Text;               // String and Identifier
    QStringList Items;          // Set
    QByteArray Data;            // Binary
    QList<TStreamValue> Values; // List

    static TStreamValue FromInt(qint64 Value);
    static TStreamValue FromString(const QString &Value);
    static TStreamValue FromIdent(const QString &Value);
    static TStreamValue FromSet(const QStringList &Value);
};

struct TDesignedObject
{
    QString Name;
    QString ClassName;
    QList<QPair<QString, TStreamValue>> Properties;
    std::vector<TDesignedObject> Children;

    // The property's value, or none.
    [[nodiscard]] const TStreamValue *Find(const QString &Property) const;
    void Set(const QString &Property, const TStreamValue &Value);
};

struct TStreamLimits
{
    qsizetype MaxTextBytes = 4 * 1024 * 1024;
    int MaxDepth = 8;
    int MaxObjects = 2000;
    int MaxPropertiesPerObject = 400;
    qsizetype MaxStringLength = 65536;
    qsizetype MaxBinaryBytes = 1024 * 1024;
    int MaxListItems = 4096;
    // Every value read (properties, list, set and collection items) counts toward this budget, so that
    // text within its byte cap cannot expand into hundreds of megabytes of values.
    int MaxValues = 100000;
};

// Reads every top-level object of Text (one or more, one after the other).
[[nodiscard]] std::vector<TDesignedObject> ReadDesignedObjects(const QByteArray &Text,
                                                               const TStreamLimits &Limits = {});
// Writes one object with its children, indented by two spaces per level.
[[nodiscard]] QByteArray WriteDesignedObject(const TDesignedObject &Object);

} // namespace vtl
