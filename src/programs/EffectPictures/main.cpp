// EffectPictures: draws the small pictures of the effect lists into the folder given, as PNG files
// named by resource number: 3000 + id for the transitions (a frame of each, half way, from an evening
// scene to a bright day scene), 2000 + id for the motion effects (the scene with the effect's
// start rectangle in white, its end rectangle in yellow and an arrow between their centres), and the
// pictures of "None", "Default", "Custom" and "Reveal Effect". Needs no display; the same run writes
// the same files.
#include "platform/ProgramProcess.h"
#include "render/MotionEffects.h"
#include "render/TransitionEffects.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <cstdio>

namespace {

using namespace vtl;

// The pictures are drawn four times larger and scaled down smoothly.
constexpr int IconWidth = 22;
constexpr int IconHeight = 16;
constexpr int Scale = 4;
constexpr int W = IconWidth * Scale;
constexpr int H = IconHeight * Scale;
constexpr int TransitionIdCount = 249;
// What the engine shows where neither picture is (a deep blue, so that no picture is bare black).
constexpr QRgb Background = 0xFF28206E;

QImage Scene(bool day)
{
    QImage picture(W, H, QImage::Format_RGB32);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, H);
    sky.setColorAt(0, day ? QColor(90, 170, 255) : QColor(30, 20, 140));
    sky.setColorAt(1, day ? QColor(200, 235, 255) : QColor(240, 120, 40));
    p.fillRect(picture.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(day ? QColor(255, 220, 40) : QColor(240, 240, 220));
    p.drawEllipse(QPointF(W * (day ? 0.75 : 0.25), H * 0.28), H * 0.14, H * 0.14);
    QPainterPath hill;
    hill.moveTo(0, H);
    hill.lineTo(0, H * 0.7);
    hill.cubicTo(W * 0.3, H * 0.45, W * 0.6, H * 0.9, W, H * 0.6);
    hill.lineTo(W, H);
    hill.closeSubpath();
    p.setBrush(day ? QColor(60, 170, 60) : QColor(20, 60, 40));
    p.drawPath(hill);
    return picture;
}

bool Save(const QImage &picture, const QString &folder, int resource)
{
    const QImage icon = picture.scaled(IconWidth, IconHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_RGB32);
    const QString path = QDir(folder).filePath(QStringLiteral("%1.png").arg(resource));
    if (icon.save(path, "PNG"))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

bool IsOneColour(const QImage &picture)
{
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != picture.pixel(0, 0))
                return false;
    return true;
}

// The share of the picture in black.
double BlackShare(const QImage &picture)
{
    int black = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            black += (picture.pixel(x, y) & 0xFFFFFF) == 0 ? 1 : 0;
    return double(black) / (picture.width() * picture.height());
}

QImage TransitionFrame(int type, const QImage &from, const QImage &to)
{
    TIETransitionEffects engine;
    engine.Transition = static_cast<TIETransitionType>(type);
    engine.BackgroundColor = QColor(Background);
    engine.PrepareBitmaps(from, to);
    QImage frame;
    engine.CreateFrame(frame, 50);
    // A frame of one colour half way (fading out and in again) shows nothing: an earlier one instead;
    // one mostly of the bare background (a word that sweeps the picture in) a later one.
    if (IsOneColour(frame))
        engine.CreateFrame(frame, 25);
    if (BlackShare(frame) > 0.6) {
        // The sweeps of a word draw the new picture in the word on black: the old one stands around it.
        engine.CreateFrame(frame, 90);
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                if ((frame.pixel(x, y) & 0xFFFFFF) == 0)
                    frame.setPixel(x, y, from.pixel(x, y));
    }
    return frame;
}

QRectF ToRect(const TRect &r)
{
    return QRectF(r.Left, r.Top, r.Width(), r.Height());
}

// The scene, dimmed, with the start (white) and end (yellow) rectangles and an arrow between them.
QImage MotionPicture(const QImage &scene, const QRectF &start, const QRectF &end)
{
    QImage picture = scene;
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(picture.rect(), QColor(0, 0, 0, 90));
    p.setBrush(Qt::NoBrush);
    const qreal pen = Scale * 1.2;
    const auto inside = [pen](const QRectF &r) { return r.adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2); };
    p.setPen(QPen(QColor(255, 255, 255), pen));
    p.drawRect(inside(start));
    p.setPen(QPen(QColor(255, 220, 0), pen));
    p.drawRect(inside(end));
    const QPointF from = start.center();
    const QPointF to = end.center();
    const QLineF arrow(from, to);
    if (arrow.length() > Scale * 2) {
        p.setPen(QPen(QColor(255, 220, 0), pen, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(arrow);
        QLineF head = arrow;
        head.setP1(to);
        head.setP2(from);
        head.setLength(Scale * 2);
        for (const qreal turn : {30.0, -30.0}) {
            QLineF side = head;
            side.setAngle(head.angle() + turn);
            p.drawLine(side);
        }
    } else {
        // Zooming in place: a dot in the middle.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 220, 0));
        p.drawEllipse(to, Scale * 0.9, Scale * 0.9);
    }
    return picture;
}

// "Default": a die over the scene, for the random pick among the allowed effects.
QImage DefaultPicture(const QImage &scene)
{
    QImage picture = scene;
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF die(W / 2.0 - H * 0.38, H * 0.12, H * 0.76, H * 0.76);
    p.setPen(QPen(QColor(40, 40, 40), Scale));
    p.setBrush(Qt::white);
    p.drawRoundedRect(die, Scale * 2.5, Scale * 2.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 40));
    for (const QPointF &at : {QPointF(0.25, 0.25), QPointF(0.5, 0.5), QPointF(0.75, 0.75)})
        p.drawEllipse(QPointF(die.left() + die.width() * at.x(), die.top() + die.height() * at.y()),
                      Scale * 1.4, Scale * 1.4);
    return picture;
}

// "None": the scene crossed out.
QImage NonePicture(const QImage &scene)
{
    QImage picture = scene;
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(220, 30, 30), Scale * 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(Scale * 3, Scale * 2), QPointF(W - Scale * 3, H - Scale * 2));
    p.drawLine(QPointF(W - Scale * 3, Scale * 2), QPointF(Scale * 3, H - Scale * 2));
    return picture;
}

} // namespace

int main(int argc, char **argv)
{
    SetUpProgramProcess();
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: EffectPictures <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    const QImage evening = Scene(false);
    const QImage day = Scene(true);
    bool ok = true;

    TTransitionLook look;
    look.Word.Word = QStringLiteral("M");
    look.Word.FontName = QStringLiteral("Arial");
    look.Word.Style = TFontStyle::fsBold;
    look.Word.Size = 48;
    ApplyTransitionLook(look);
    for (int id = 0; id < TransitionIdCount; ++id)
        ok = Save(TransitionFrame(id + 1, evening, day), folder, 3000 + id) && ok;
    ok = Save(NonePicture(day), folder, 2998) && ok;
    ok = Save(DefaultPicture(day), folder, 2999) && ok;

    for (int id = 0; id < PanZoomNamedEffectCount; ++id) {
        TPanZoomRequest request;
        request.Output = QSize(W, H);
        request.Picture = QSize(W, H);
        request.Kind = id + 1;
        TPanZoomRects rects;
        CalcMotionEffectRects(request, rects);
        ok = Save(MotionPicture(day, ToRect(rects.Start), ToRect(rects.End)), folder, 2000 + id) && ok;
    }
    ok = Save(NonePicture(day), folder, 1998) && ok;
    ok = Save(DefaultPicture(day), folder, 1999) && ok;
    // Custom rectangles: from the whole picture to a corner of it.
    ok = Save(MotionPicture(day, QRectF(0, 0, W, H), QRectF(W * 0.45, H * 0.4, W * 0.45, H * 0.45)), folder,
              2046) &&
         ok;
    // A reveal effect: the picture appearing over the dark.
    ok = Save(TransitionFrame(5 + 1, evening, day), folder, 2047) && ok;
    return ok ? 0 : 1;
}
