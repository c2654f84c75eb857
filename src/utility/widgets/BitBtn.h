// The push button of the dialogs: a face drawn by the control itself with a caption and a small
// picture (the glyph) beside, above or below it; the standard dialog kinds with their captions and
// modal results.
#pragma once

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QPushButton>
#include <QRect>
#include <QString>

namespace vtl {

enum class TBitBtnKind
{
    bkCustom,
    bkOK,
    bkCancel,
    bkHelp,
    bkYes,
    bkNo,
    bkClose,
    bkAbort,
    bkRetry,
    bkIgnore,
    bkAll
};

enum class TButtonLayout
{
    blGlyphLeft,
    blGlyphRight,
    blGlyphTop,
    blGlyphBottom
};

enum class TButtonStyle
{
    bsAutoDetect,
    bsWin31,
    bsNew
};

// Glyph states (frames of the glyph picture).
enum class TButtonState
{
    bsUp,
    bsDisabled,
    bsDown,
    bsExclusive
};

// The caption and modal result of a kind.
QString BitBtnKindCaption(TBitBtnKind kind);
int BitBtnKindModalResult(TBitBtnKind kind);

// Program-wide: hide the glyphs of small captioned buttons ("Show images on buttons" off). Setting it
// repaints every button at once.
[[nodiscard]] bool ButtonGlyphsHidden();
void SetButtonGlyphsHidden(bool v);

// The shared image list of the kinds' glyphs (16 x 16): entry n is the glyph of the kind whose ordinal
// is n + 1 (OK 0, Cancel 1, Help 2, ... All 9).
[[nodiscard]] const QList<QPixmap> &ButtonKindImages();
// The kind whose caption is Caption; bkCustom for any other caption.
[[nodiscard]] TBitBtnKind BitBtnKindOfCaption(const QString &caption);

// The glyph of the buttons that play a sound (16 x 16): the green triangle the Preview command shows.
[[nodiscard]] QImage PlayButtonGlyph();

// Gives a plain push button of a dialog (one of a standard button row, or captioned "OK", "Cancel",
// "Help" ...) the glyph of its kind, as the program's own buttons show it: hidden while the switch is
// set. The application does this for every such button when it is first shown; false when the button
// names no kind.
bool ShowKindGlyph(QPushButton &button);

// Whether a button shows its glyph: not when the switch is set, the button may lose its glyph, it has
// a caption and it is at most 25 pixels high.
bool ButtonGlyphShown(bool disableAll, bool canDisableGlyph, bool hasCaption, int clientHeight);

struct TButtonLayoutResult
{
    QPoint GlyphPos;
    QRect TextBounds;
};
// Places glyph and caption in client (Margin -1 centres both together, Spacing -1 centres the caption in
// the space left).
TButtonLayoutResult CalcButtonLayout(const QRect &client, const QSize &glyph, const QSize &caption,
                                     TButtonLayout layout, int margin, int spacing, bool rightToLeft);

class TsitBitBtn : public QPushButton
{
    Q_OBJECT

public:
    explicit TsitBitBtn(QWidget *parent = nullptr);
    ~TsitBitBtn() override;

    // Custom again once the caption differs from the kind's, or the glyph was set.
    TBitBtnKind Kind() const;
    void SetKind(TBitBtnKind kind);
    TButtonLayout Layout() const { return FLayout; }
    void SetLayout(TButtonLayout v);
    int Margin() const { return FMargin; }
    // Values below -1 are ignored.
    void SetMargin(int v);
    int Spacing() const { return FSpacing; }
    void SetSpacing(int v);
    TButtonStyle Style() const { return FStyle; }
    void SetStyle(TButtonStyle v);
    int NumGlyphs() const { return FNumGlyphs; }
    // 1 to 4 (above 4 gives 4).
    void SetNumGlyphs(int v);
    bool CanDisableGlyph() const { return FCanDisableGlyph; }
    void SetCanDisableGlyph(bool v);
    int ModalResult() const { return FModalResult; }
    void SetModalResult(int v) { FModalResult = v; }
    bool Cancel() const { return FCancel; }
    void SetCancel(bool v) { FCancel = v; }

    const QImage &Glyph() const { return FGlyph; }
    // Frames side by side; a width that is a whole multiple (below 5) of the height sets NumGlyphs.
    void SetGlyph(const QImage &glyph);
    const QList<QPixmap> *Images() const { return FImages; }
    // The shared image list the glyph comes from (not owned).
    void SetImages(const QList<QPixmap> *images);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int v);

    // The picture of a glyph state (a null image when there is none).
    QImage StatePicture(TButtonState state) const;
    bool Hot() const { return FHot; }
    // Whether the glyph is drawn at the button's present size and caption.
    [[nodiscard]] bool GlyphShown() const;

    // The standard dialog button: at least 75 x 25, wide enough for glyph and caption.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void OnClick();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void DoClick();
    void GlyphFromImages();

    TBitBtnKind FKind = TBitBtnKind::bkCustom;
    TButtonLayout FLayout = TButtonLayout::blGlyphLeft;
    int FMargin = -1;
    int FSpacing = 4;
    TButtonStyle FStyle = TButtonStyle::bsAutoDetect;
    int FNumGlyphs = 2;
    bool FCanDisableGlyph = true;
    int FModalResult = 0;
    bool FCancel = false;
    bool FModifiedGlyph = false;
    bool FHot = false;
    QImage FGlyph;
    // Olive until a glyph brings its own (its bottom-left pixel); fuchsia for a glyph from the image list.
    QRgb FTransparentColor = qRgb(128, 128, 0);
    const QList<QPixmap> *FImages = nullptr;
    int FImageIndex = -1;
};

} // namespace vtl
