/*
 * Paints a media panel in layers and answers the playing core's view hooks. Each paint goes from
 * the plain colour through the optional gradient, the background hook, the current picture and the
 * overlay hook to the frame's bevel. The core's change hooks only request a repaint or refresh the
 * two labels, so the picture and its rectangle are fetched anew in paintEvent.
 */
#include "output/widgets/MMDisplay2.h"

#include "output/widgets/QtMediaDevice.h"
#include "utility/Gradient.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>

namespace vtl {

namespace {

QLabel *MakeLabel(QWidget *parent, int pointSize, Qt::Alignment alignment)
{
    auto *label = new QLabel(parent);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSize(pointSize);
    label->setFont(font);
    // Plain text keeps a caption with characters such as < or & from being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(alignment);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setAttribute(Qt::WA_TransparentForMouseEvents); // clicks belong to the panel
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    label->hide();
    return label;
}

} // namespace

TMMDisplay2::TMMDisplay2(QWidget *Parent)
    : QFrame(Parent)
    , FColor(clBlack)
    , FGradientColor2(clNavy)
{
    // Qt no longer clears the widget before a paint, so paintEvent must fill the whole rectangle
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    FCaption = MakeLabel(this, 14, Qt::AlignCenter);
    FStatus = MakeLabel(this, 8, Qt::AlignHCenter | Qt::AlignVCenter);
    LayoutLabels();
}

TMMDisplay2::~TMMDisplay2()
{
    // The core stops its player; nothing may reach this widget's hooks from here on.
    OnDrawBackground = nullptr;
    OnDrawOverlay = nullptr;
    OnDblClick = nullptr;
}

void TMMDisplay2::SetBackgroundColor(TColor Value)
{
    FColor = Value;
    update();
}

void TMMDisplay2::SetDrawGradient(bool Value)
{
    FDrawGradient = Value;
    update();
}

void TMMDisplay2::SetGradientColor2(TColor Value)
{
    FGradientColor2 = Value;
    update();
}

void TMMDisplay2::paintEvent(QPaintEvent *Event)
{
    QPainter painter(this);
    const QRect area = contentsRect();
    painter.fillRect(rect(), ColorToQColor(FColor));
    // QRect's right() and bottom() name the last pixel inside, hence the + 1: an area 100 wide
    // from 0 has right() 99 and passes 100.
    if (FDrawGradient && FColor != FGradientColor2)
        GradientFillRect(Rect(area.left(), area.top(), area.right() + 1, area.bottom() + 1), &painter, FColor,
                         true, FGradientColor2);
    if (OnDrawBackground)
        OnDrawBackground(painter, width(), height());
    const QRect target = VideoRect();
    // Without a rectangle, a device or a picture, the background stays visible and the overlay is
    // still drawn.
    if (!target.isEmpty() && Device()) {
        const QImage frame = Device()->CurrentPicture(target.size());
        if (!frame.isNull()) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(target, frame);
        }
    }
    if (OnDrawOverlay)
        OnDrawOverlay(painter, width(), height());
    // QFrame::paintEvent opens its own painter on this widget, and Qt allows one active painter
    // per device, so this one must end first.
    painter.end();
    QFrame::paintEvent(Event); // the bevel
}

void TMMDisplay2::resizeEvent(QResizeEvent *Event)
{
    QFrame::resizeEvent(Event);
    LayoutLabels();
    LayoutVideo();
}

void TMMDisplay2::mouseDoubleClickEvent(QMouseEvent *Event)
{
    QFrame::mouseDoubleClickEvent(Event);
    if (OnDblClick)
        OnDblClick();
}

void TMMDisplay2::LayoutLabels()
{
    const int w = width();
    const int h = height();
    if (h < 150)
        FCaption->setGeometry(0, 0, w, h);
    else
        FCaption->setGeometry(0, h / 4, w, 150);
    const int left = (w - std::min(w, 160)) / 2;
    // The status label starts 160 above the bottom edge. At height 413 the caption's last row is
    // 103 + 149 = 252 and the status top is 253, so both fit; at 412 both are 252 and
    // CaptionChanged hides the status.
    FStatus->setGeometry(left, h - 160, w - left, 160);
}

QSize TMMDisplay2::PanelSize() const
{
    return size();
}

QSize TMMDisplay2::ScreenSize() const
{
    const QScreen *s = screen();
    return s ? s->size() : TMMDisplayCore::ScreenSize();
}

void TMMDisplay2::CaptionChanged()
{
    QFont font = FCaption->font();
    // The font is set only when the size differs, which spares the label a needless new layout.
    if (font.pointSize() != CaptionFontSize()) {
        font.setPointSize(CaptionFontSize());
        FCaption->setFont(font);
    }
    FCaption->setText(CaptionText());
    FCaption->setVisible(CaptionVisible());
    // The status label shows only where the caption ends above it.
    FStatus->setVisible(FCaption->isVisible() && !FStatus->text().isEmpty() &&
                        FCaption->geometry().bottom() < FStatus->geometry().top());
}

void TMMDisplay2::VideoLayoutChanged()
{
    // A repaint is enough, since paintEvent asks VideoRect() for the target each time.
    update();
}

void TMMDisplay2::Invalidate()
{
    update();
}

void TMMDisplay2::Beep()
{
    QApplication::beep();
}

std::unique_ptr<TMediaDevice> TMMDisplay2::CreateDevice()
{
    return MakeMediaDevice();
}

} // namespace vtl
