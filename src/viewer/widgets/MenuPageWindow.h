// The multi-slideshow menu shown as a clickable page: the menu's picture (its ".jpg" beside the menu
// file, else the page drawn), its buttons' rectangles from the page file, one button highlighted (the
// first when the page opens, then the one under the pointer or chosen with the arrow keys), and a
// click, or Enter or Space on the highlighted button, that closes the page with that button's link. Nothing
// on the page can be edited. The menu's music plays while the page shows and stops when it closes (a
// slideshow starts, or the viewer ends).
#pragma once

#include <QDialog>
#include <QImage>
#include <QRect>
#include <QVector>

namespace vtl {

class TMMDisplay2;

struct TMenuPageButton
{
    QRect Bounds; // in page pixels
    int Link = 0; // slideshow number, -1 play all, -2 exit
};

// The page's size and its linked buttons; empty buttons and a zero size for a page that cannot be read.
struct TMenuPageLayout
{
    QSize PageSize;
    QVector<TMenuPageButton> Buttons;
    QImage Picture;
};
[[nodiscard]] TMenuPageLayout LoadMenuPageLayout(const QString &menuFile);

// The button under a point of a view viewSize big showing the page scaled to fit it; 0 for none (also
// for a zero page or view size).
[[nodiscard]] int MenuLinkAt(const TMenuPageLayout &layout, QSize viewSize, QPoint point);
// The index of that button in the layout; -1 for none.
[[nodiscard]] int MenuButtonAt(const TMenuPageLayout &layout, QSize viewSize, QPoint point);

class TMenuPageWindow : public QDialog
{
    Q_OBJECT
public:
    TMenuPageWindow(const QString &menuFile, QWidget *parent = nullptr);

    // The link of the button chosen (0 when closed without a choice).
    int ChosenLink() const { return FChosen; }
    const TMenuPageLayout &Layout() const { return FLayout; }
    // Chooses the button under point (widget pixels), as a click does.
    bool ClickAt(QPoint point);
    // The index of the highlighted button in the layout (-1 for a page without buttons).
    int HighlightedButton() const { return FFocused; }
    // The menu's music: the first ".mp3", else ".wav", else ".wma" beside the menu file; empty for none.
    const QString &MusicFile() const { return FMusicFile; }
    [[nodiscard]] bool MusicPlaying() const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QRect PictureRect() const;
    TMenuPageLayout FLayout;
    int FChosen = 0;
    int FFocused = -1;
    QString FMusicFile;
    TMMDisplay2 *FMusic = nullptr; // hidden; a child of the window
};

} // namespace vtl
