// Writes a contact sheet PNG of the engine's own transitions and pan and zoom: one row per type, one
// labelled cell per progress point, so that a person can check the drawings by eye.
// Usage: TransitionContactSheet [output.png] [--alternative]
#include "render/iexTransitions.h"

#include <QGuiApplication>
#include <QPainter>
#include <cstdio>

using namespace vtl;

namespace {

// An outgoing picture in warm colours with a grid, an incoming one in cool colours with a circle, so
// that each is recognisable in a small cell.
QImage Picture(int w, int h, bool incoming)
{
    QImage image(w, h, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, w, h);
    gradient.setColorAt(0, incoming ? QColor(20, 60, 160) : QColor(230, 150, 30));
    gradient.setColorAt(1, incoming ? QColor(40, 200, 200) : QColor(170, 30, 30));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(QPen(Qt::white, 2));
    if (incoming) {
        painter.drawEllipse(QPointF(w / 2.0, h / 2.0), h / 3.0, h / 3.0);
    } else {
        for (int x = 0; x < w; x += w / 6)
            painter.drawLine(x, 0, x, h);
        for (int y = 0; y < h; y += h / 4)
            painter.drawLine(0, y, w, y);
    }
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), h / 5, QFont::Bold));
    painter.drawText(image.rect(), Qt::AlignCenter, incoming ? QStringLiteral("TO") : QStringLiteral("FROM"));
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QString output = QStringLiteral("transitions.png");
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--alternative"))
            AlternativeTransitions = true;
        else
            output = arg;
    }

    const int cellW = 160, cellH = 100, labelW = 230, headerH = 20;
    const int percents[] = {0, 10, 25, 40, 50, 60, 75, 90, 100};
    const int columns = int(std::size(percents));
    std::vector<TIETransitionType> types;
    for (int t = 1; t < iettPanZoom; ++t)
        if (IsEngineTransition(t))
            types.push_back(TIETransitionType(t));
    types.push_back(iettPanZoom);

    const QImage from = Picture(cellW, cellH, false);
    const QImage to = Picture(cellW, cellH, true);
    const QImage panSource = Picture(cellW * 3, cellH * 3, false);
    QImage sheet(labelW + columns * (cellW + 4), headerH + int(types.size()) * (cellH + 4),
                 QImage::Format_RGB32);
    sheet.fill(QColor(60, 60, 60));
    QPainter painter(&sheet);
    painter.setPen(Qt::white);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    for (int c = 0; c < columns; ++c)
        painter.drawText(QRect(labelW + c * (cellW + 4), 0, cellW, headerH), Qt::AlignCenter,
                         QStringLiteral("%1 %").arg(percents[c]));

    for (size_t r = 0; r < types.size(); ++r) {
        const TIETransitionType type = types[r];
        const TEffect *effect = TransitionEffect(type);
        const int top = headerH + int(r) * (cellH + 4);
        painter.drawText(QRect(4, top, labelW - 8, cellH), Qt::AlignVCenter | Qt::TextWordWrap,
                         QStringLiteral("%1 %2").arg(type).arg(effect ? effect->Name : "Pan and Zoom"));
        TIETransitionEffects engine;
        engine.Transition = type;
        engine.BackgroundColor = QColor(0, 0, 0);
        if (type == iettPanZoom) {
            engine.Smoothing = 228;
            engine.StartRect = Rect(0, 0, cellW * 3, cellH * 3);
            engine.EndRect = Rect(cellW, cellH, cellW * 2, cellH * 2);
            engine.PreparePanZoom(panSource, cellW, cellH);
        } else {
            engine.PrepareBitmaps(from, to);
        }
        // Frames in increasing order, as a video draws them: every step, keeping the ones shown.
        QImage frame;
        int next = 0;
        for (int percent = 0; percent <= 100 && next < columns; ++percent) {
            engine.CreateFrame(frame, percent);
            if (percent == percents[next]) {
                painter.drawImage(labelW + next * (cellW + 4), top, frame);
                ++next;
            }
        }
    }
    painter.end();
    if (!sheet.save(output)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(output));
        return 1;
    }
    std::printf("%s\n", qPrintable(output));
    return 0;
}
