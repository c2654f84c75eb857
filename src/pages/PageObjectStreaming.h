// Page objects in the designed-object text form: which classes may be created (texts and buttons,
// pictures, shapes) and which of their properties are read and written. Anything else is refused or
// offered to the reader's error handler.
#pragma once

#include "pages/DesignedObjectStream.h"
#include "platform/Graphics.h"
#include "platform/Types.h"
#include "utility/StoredCodes.h"

#include <functional>
#include <optional>

namespace vtl {

class TVtlLabel;
class TVtlImage;
class TQShape;

enum class TPageObjectKind
{
    Label,
    Image,
    Shape
};

// The kind of a streamed class name ("TVtlLabel", "TVtlImage", "TQShape"), none for any other class.
[[nodiscard]] std::optional<TPageObjectKind> PageObjectKindOfClass(const QString &ClassName);
[[nodiscard]] QString PageObjectClassName(TPageObjectKind Kind);

// Offered each property that cannot be read; true (handled) skips it, false refuses the object.
using TStreamReadError = std::function<bool(const QString &Message)>;

// The control properties every page object has.
struct TPageObjectCommon
{
    QString Name;
    TRect Bounds{0, 0, 65, 17};
    int Tag = 0;
    QString Hint;
    bool Visible = true;
};

// Positions are kept within +-MaxPageCoordinate and sizes within 0..MaxPageObjectSize.
constexpr int MaxPageCoordinate = 100000;
constexpr int MaxPageObjectSize = 16384;

void ReadPageObjectCommon(const TDesignedObject &Object, TPageObjectCommon &Common);
void WritePageObjectCommon(TDesignedObject &Object, const TPageObjectCommon &Common);

// Each reader raises EFormDesigner when the error handler does not handle a property.
void ReadLabelProperties(const TDesignedObject &Object, TVtlLabel &Label, const TStreamReadError &OnError);
void WriteLabelProperties(TDesignedObject &Object, const TVtlLabel &Label);
void ReadImageProperties(const TDesignedObject &Object, TVtlImage &Image, const TStreamReadError &OnError);
void WriteImageProperties(TDesignedObject &Object, const TVtlImage &Image);
void ReadShapeProperties(const TDesignedObject &Object, TQShape &Shape, const TStreamReadError &OnError);
void WriteShapeProperties(TDesignedObject &Object, const TQShape &Shape);

// The page surface's own properties in a legacy page: Caption the background picture, Hint a source
// photo, Tag 1 tiled, Color the single background colour.
struct TLegacyPageSettings
{
    QString BackgroundFile;
    bool HasSourcePhoto = false;
    bool Tiled = false;
    TColor Color = clBtnFace;
};
// The reveal mode a streamed object carries, none when it has none or a number that names no mode.
[[nodiscard]] std::optional<TRevealMode> StreamedRevealMode(const TDesignedObject &Object);

[[nodiscard]] TLegacyPageSettings ReadLegacyPageSettings(const TDesignedObject &Root);

} // namespace vtl
