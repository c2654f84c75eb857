// The text object of title pages and menu pages: a caption with an angle, a drop shadow or outline and
// an optional background, that can also be a menu button carrying a small marker beside or under its
// text. Drawn headless onto any painter; the one-line caption form keeps line breaks in page files.
#pragma once

#include "platform/Graphics.h"
#include "platform/Types.h"
#include "render/CaptionText.h"
#include "utility/StoredCodes.h"

#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>

class QPainter;

namespace vtl {

enum TVtlLabelType : int
{
    pltLabel,
    pltDVDButton
};

enum TAlignment : int
{
    taLeftJustify,
    taRightJustify,
    taCenter
};

enum TTextLayout : int
{
    tlTop,
    tlCenter,
    tlBottom
};

enum TShadowStyle : int
{
    _tssNoShadow,
    _tssDropShadow,
    _tssTextOutline
};

// The marker style of a menu button: the marker (0..27) and its colours on the label and in the select
// and highlight overlays of the disc menu.
struct TDVDMenuButtonStyle
{
    uint8_t Shape = 0;
    TColor SelectColor = clBlack;
    TColor HighlightColor = clBlack;
};

constexpr int DVDButtonStyleCount = 28;

// The display name of a marker style, as the style dialog lists it.
QString DVDButtonStyleName(int Shape);
// Room beside and above/below the text that an enabled button of the style reserves.
int DVDButtonLeftRoom(int Shape);
int DVDButtonRightRoom(int Shape);
int DVDButtonTopRoom(int Shape);
int DVDButtonBottomRoom(int Shape);

// Draws the marker of style Shape around the text rectangle Rect (right and bottom exclusive), in
// Color; style 27 fills the box with FillColor unless that is clNone.
void DrawDVDButtonShape(QPainter &Canvas, const TRect &Rect, int Shape, TColor FillColor, TColor Color);

class TVtlLabel
{
public:
    TVtlLabel();

    // Called whenever a change needs a repaint.
    std::function<void()> OnRepaint;

    // ---- Inherited label state ----
    QString Caption; // line breaks as CR LF
    QFont Font;      // default "Arial" 10
    TColor FontColor = clBlack;
    TAlignment Alignment = taLeftJustify;
    TTextLayout Layout = tlTop;
    bool WordWrap = false;
    bool Transparent = true;
    TColor Color = clBtnFace;
    bool Enabled = true;
    bool RightToLeft = false;
    QRect Bounds{0, 0, 65, 17};
    // The width of the page the label lies on; 0 or less for none.
    int ParentWidth = 0;

    int Left() const { return Bounds.left(); }
    int Top() const { return Bounds.top(); }
    int Width() const { return Bounds.width(); }
    int Height() const { return Bounds.height(); }

    // ---- Own properties ----
    TVtlLabelType LabelType() const { return FLabelType; }
    void SetLabelType(TVtlLabelType Value);
    bool DVDButtonEnabled() const { return FDVDButtonEnabled; }
    void SetDVDButtonEnabled(bool Value);
    bool DVDButtonActive() const { return FDVDButtonActive; }
    void SetDVDButtonActive(bool Value);
    int DVDButtonLinkIndex = 0;
    QString CaptionRaw() const { return CaptionTextToRaw(Caption); }
    void SetCaptionRaw(const QString &Value);
    TColor BackgroundColor() const { return Transparent ? clNone : Color; }
    void SetBackgroundColor(TColor Value);
    TShadowStyle TextShadowStyle() const { return FTextShadowStyle; }
    void SetTextShadowStyle(TShadowStyle Value);
    TColor TextShadowColor() const { return FTextShadowColor; }
    void SetTextShadowColor(TColor Value);
    int TextShadowDepth() const { return FTextShadowDepth; }
    void SetTextShadowDepth(int Value);
    int TextAngle() const { return FTextAngle; }
    void SetTextAngle(int Value);

    const TDVDMenuButtonStyle &ButtonStyle() const { return FButtonStyle; }
    void SetDVDButtonStyle(const TDVDMenuButtonStyle &Style);
    TRevealMode RevealEffectMode = TRevealMode::Both;
    bool ShowLabelPosition = false;

    // Room the marker takes beside the text: 0 unless this is an enabled button.
    int GetLeftButtonShapeWidth() const;
    int GetRightButtonShapeWidth() const;

    // The rectangle of the text and its markers inside Rect, for Rect scaled by Scale from the label.
    // Raises Exception "Impossible Error" for an alignment outside the three. The label is not changed
    // (a button lays its text centred from the moment it becomes one).
    [[nodiscard]] TRect GetTextRect(const TRect &Rect, double Scale) const;
    // The size the caption needs with its markers.
    [[nodiscard]] QSize GetTextExtent() const;
    // Resizes the label to its text, keeping the edge or centre its alignment says.
    void AdjustBoundsToText(bool NotSmallerThanClient);
    [[nodiscard]] bool IsMultiLine() const;

    // Paints the label as it shows on the page editor, at (0, 0) with its own size.
    void Paint(QPainter &Canvas) const;
    // Paints the text onto another canvas in Rect at Scale (page output); returns the height used.
    int PaintToCanvas(QPainter &Canvas, const QRect &Rect, bool Antialias, double Scale) const;

private:
    bool ButtonOn() const { return FLabelType == pltDVDButton && FDVDButtonEnabled; }
    void CentreButtonText();
    void Changed();
    // Sets a property; repaints when its value changes and the change can be seen.
    template <class T> void Assign(T &Field, const T &Value, bool Visible);

    TVtlLabelType FLabelType = pltLabel;
    bool FDVDButtonEnabled = false;
    bool FDVDButtonActive = true;
    TShadowStyle FTextShadowStyle = _tssNoShadow;
    TColor FTextShadowColor = clGray;
    int FTextShadowDepth = -1;
    int FTextAngle = 0;
    TDVDMenuButtonStyle FButtonStyle;
};

} // namespace vtl
