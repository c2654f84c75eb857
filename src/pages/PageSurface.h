// The design surface of a page without a window: its size, background, button style and page objects
// (texts and DVD menu buttons, pictures, shapes) in stacking order, the backmost first. The page file
// reader fills it, the page writer and the page renderer read it.
#pragma once

#include "pages/TextureDrawMethod.h"
#include "platform/Graphics.h"
#include "render/Shape.h"
#include "render/VtlLabel.h"
#include "utility/VtlImage.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <variant>
#include <vector>

namespace vtl {

// The tags that mark a template object and the page's main text.
constexpr int TemplateObjectTag = 989898;
constexpr int MainTextLabelTag = 727272;

// An alternate layout of a template: where its objects lie.
enum class TAlternateLayout : int
{
    Right = 0,
    Middle = 1,
    Left = 2,
    None = 3
};

// DVD button links besides slideshow numbers.
constexpr int LinkPlayAll = -1;
constexpr int LinkExit = -2;
constexpr int LinkNone = 0;

// One object of a page.
class TPageObject
{
public:
    using TItem = std::variant<TVtlLabel, TVtlImage, TQShape>;
    explicit TPageObject(TItem item);

    TItem Item;
    int Tag = 0;
    bool CenterLocked = false;

    TVtlLabel *Label() { return std::get_if<TVtlLabel>(&Item); }
    const TVtlLabel *Label() const { return std::get_if<TVtlLabel>(&Item); }
    TVtlImage *Image() { return std::get_if<TVtlImage>(&Item); }
    const TVtlImage *Image() const { return std::get_if<TVtlImage>(&Item); }
    TQShape *Shape() { return std::get_if<TQShape>(&Item); }
    const TQShape *Shape() const { return std::get_if<TQShape>(&Item); }

    // A text object of type button.
    bool IsButton() const;
    QRect Bounds() const;
    void SetBounds(const QRect &bounds);
    TRevealMode RevealEffectMode() const;
    void SetRevealEffectMode(TRevealMode mode);

private:
    QRect FImageBounds;                           // pictures keep their bounds here
    TRevealMode FShapeReveal = TRevealMode::Both; // and shapes their reveal mode
};

struct TPageStyle
{
    bool ShowTexture = false;
    TTextureDrawMethod DrawMethod = TTextureDrawMethod::Tile;
    QString SourceFile; // the photo of a photo-with-text page
    QString Template;
    int GradientDirection = 0;
    TColor BackgroundColor1 = clWhite;
    TColor BackgroundColor2 = clWhite;
    QString BackgroundFile;
    TDVDMenuButtonStyle ButtonStyle{2, 0x9F, 0xDD};
    TAlternateLayout AlternateLayout = TAlternateLayout::None;
    int DefaultTextTop = 50;
};

// The program-wide default text font a page carries.
struct TPageDefaultFont
{
    QString Name = QStringLiteral("Arial");
    int Size = 32;
    TColor Color = 0x0000FF;
    TFontStyles Style = fsBold;
};

class TPageSurface
{
public:
    explicit TPageSurface(int width = 720, int height = 576);
    ~TPageSurface();
    TPageSurface(const TPageSurface &) = delete;
    TPageSurface &operator=(const TPageSurface &) = delete;

    int Width;
    int Height;
    std::vector<std::unique_ptr<TPageObject>> Objects;
    TPageStyle Style;
    TPageDefaultFont DefaultFont;

    // Menu pages: the bound for button links (0 for none), and the linked project files in link order.
    int SlideshowCount = 0;
    QStringList SlideshowFiles;
    // The menu of one slideshow: links are its chapters (1 and play-all start it), bounded by
    // SlideshowCount as the chapter count.
    bool ChapterLinks = false;
    bool HalfSize = false;
    bool AlternateLayoutMode = false;

    // Where a missing background or clip art file is looked for.
    QString TexturesFolder;
    QStringList ClipArtFolders;
    QString WorkFolder;

    // Log lines: routine and text (no log is kept without one). What reading a page asks the user goes
    // to the question host the reader is given.
    std::function<void(const QString &routine, const QString &text)> Log;
    void AddToLog(const QString &routine, const QString &text) const;

    TPageObject &Add(TPageObject::TItem item);
    void Clear();

    // The objects in stacking order, or in position order (rows by vertical centre, within a row by left).
    std::vector<const TPageObject *> CollectPageObjects(bool positionOrder) const;
    bool IsPhotoPage() const { return !Style.SourceFile.isEmpty(); }

    // The results of drawing the select or highlight picture: one spumux button element and one
    // dvdauthor button command per drawn button, each followed by CR LF.
    QString MenuButtonLines;
    QString MenuCommandLines;
    bool HasPlayAllButton = false;
};

// Where a background picture of the given size lies when it is fitted to a surface (drawn stretched
// or centred): brought to touch the surface's sides, keeping its shape, and centred. On a photo page
// this is the page: its objects stay inside it and its pictures show only it.
[[nodiscard]] QRect FittedPictureRect(QSize picture, QSize surface);

// Position order of two objects: a before b.
bool PositionBefore(const QRect &a, const QRect &b);

} // namespace vtl
