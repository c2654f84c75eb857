// Writes contact sheets of every type of the transition table and of pan and zoom: one row per type, one
// labelled cell per progress point, so that a person can check the drawings by eye. Twenty types go on
// one page: 260 rows make 13 files, "<prefix>-01.png" to "<prefix>-13.png". A type without a drawing
// routine keeps its row, marked as such.
// Usage: TransitionContactSheet [prefix] [--alternative]
#include "render/TransitionEffects.h"

#include <QGuiApplication>
#include <QPainter>
#include <QThreadPool>
#include <cstdio>
#include <vector>

using namespace vtl;

namespace {

constexpr int CellW = 160, CellH = 100, LabelW = 230, HeaderH = 24, Gap = 4, TypesPerPage = 20;
constexpr int Percents[] = {0, 10, 25, 40, 50, 60, 75, 90, 100};
constexpr int Columns = int(std::size(Percents));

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

bool Drawable(int type)
{
    return type == iettPanZoom || IsEngineTransition(type) || TransitionRoutine(type) != nullptr;
}

// The row of one type at top: its label and its frames at the percentages of the header.
void DrawRow(QPainter &painter, int top, TIETransitionType type, const QImage &from, const QImage &to,
             const QImage &panSource)
{
    const TEffect *effect = TransitionEffect(type);
    painter.setPen(Qt::white);
    painter.drawText(QRect(4, top, LabelW - 8, CellH), Qt::AlignVCenter | Qt::TextWordWrap,
                     QStringLiteral("%1 %2").arg(type).arg(effect ? effect->Name : "Pan and Zoom"));
    if (!Drawable(type)) {
        const QRect cells(LabelW, top, Columns * (CellW + Gap) - Gap, CellH);
        painter.fillRect(cells, QColor(45, 45, 45));
        painter.setPen(QColor(170, 170, 170));
        painter.drawText(cells, Qt::AlignCenter, QStringLiteral("no drawing routine: skipped"));
        return;
    }
    TIETransitionEffects engine;
    engine.Transition = type;
    engine.BackgroundColor = QColor(0, 0, 0);
    if (type == iettPanZoom) {
        engine.Smoothing = 228;
        engine.StartRect = Rect(0, 0, panSource.width(), panSource.height());
        engine.EndRect = Rect(CellW, CellH, CellW * 2, CellH * 2);
        engine.PreparePanZoom(panSource, CellW, CellH);
    } else {
        engine.PrepareBitmaps(from, to);
    }
    // Frames in increasing order, as a video draws them: every percent, keeping the ones shown.
    QImage frame;
    int next = 0;
    for (int percent = 0; percent <= 100 && next < Columns; ++percent) {
        try {
            engine.CreateFrame(frame, percent);
        } catch (const std::exception &e) {
            painter.setPen(Qt::red);
            painter.drawText(QRect(LabelW + next * (CellW + Gap), top, CellW, CellH),
                             Qt::AlignCenter | Qt::TextWordWrap, QString::fromLocal8Bit(e.what()));
            return;
        }
        if (percent == Percents[next]) {
            painter.drawImage(LabelW + next * (CellW + Gap), top, frame);
            ++next;
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    QString prefix = QStringLiteral("transitions");
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--alternative"))
            AlternativeTransitions = true;
        else
            prefix = arg;
    }

    std::vector<TIETransitionType> types;
    for (int t = 1; t <= iettPanZoom; ++t)
        types.push_back(TIETransitionType(t));
    const QImage from = Picture(CellW, CellH, false);
    const QImage to = Picture(CellW, CellH, true);
    const QImage panSource = Picture(CellW * 3, CellH * 3, false);
    const int pages = (int(types.size()) + TypesPerPage - 1) / TypesPerPage;
    int skipped = 0;
    for (int page = 0; page < pages; ++page) {
        const int first = page * TypesPerPage;
        const int count = std::min(TypesPerPage, int(types.size()) - first);
        QImage sheet(LabelW + Columns * (CellW + Gap), HeaderH + count * (CellH + Gap), QImage::Format_RGB32);
        sheet.fill(QColor(60, 60, 60));
        QPainter painter(&sheet);
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
        painter.setPen(Qt::white);
        painter.drawText(QRect(4, 0, LabelW - 8, HeaderH), Qt::AlignVCenter,
                         QStringLiteral("page %1 of %2%3")
                             .arg(page + 1)
                             .arg(pages)
                             .arg(AlternativeTransitions ? QStringLiteral(", alternative look") : QString()));
        for (int c = 0; c < Columns; ++c)
            painter.drawText(QRect(LabelW + c * (CellW + Gap), 0, CellW, HeaderH), Qt::AlignCenter,
                             QStringLiteral("%1 %").arg(Percents[c]));
        for (int r = 0; r < count; ++r) {
            const TIETransitionType type = types[size_t(first + r)];
            skipped += Drawable(type) ? 0 : 1;
            DrawRow(painter, HeaderH + r * (CellH + Gap), type, from, to, panSource);
        }
        painter.end();
        const QString output = QStringLiteral("%1-%2.png").arg(prefix).arg(page + 1, 2, 10, QLatin1Char('0'));
        if (!sheet.save(output)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(output));
            return 1;
        }
        std::printf("%s\n", qPrintable(output));
    }
    std::printf("%d types without a drawing routine were skipped\n", skipped);
    return 0;
}
