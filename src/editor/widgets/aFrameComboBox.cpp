/*
 * Fills a combo box with one item per project frame and paints the items. An item stores only its
 * index as text; the painter parses it and looks up the file name and chapter mark at drawing
 * time, so a renamed frame needs no refill, while a changed frame count does.
 */
#include "editor/widgets/aFrameComboBox.h"

#include "editor/aMainSession.h"
#include "platform/Graphics.h"
#include "utility/widgets/QListRoutine.h"

#include <QComboBox>
#include <QFileInfo>
#include <QPainter>

namespace vtl {

namespace {

// The dotted line over a chapter's first frame.
constexpr TColor ChapterLineColour = 13882323;

} // namespace

void FillFrameComboBox(QComboBox &combo, TMainSession &session, int selected)
{
    combo.clear();
    const int count = session.GetFrameCount();
    for (int i = 0; i < count; ++i)
        combo.addItem(QString::number(i));
    if (selected < 0)
        selected = session.GetCurrentFrameIndex();
    // An index out of range selects the first item, or none (-1) without frames: 7 in a list of 5
    // gives 0.
    combo.setCurrentIndex(selected >= 0 && selected < count ? selected : (count > 0 ? 0 : -1));
}

QString FrameComboItemText(TMainSession &session, int index, bool hideExtensions)
{
    const QFileInfo file(session.GetFrameFilename(index));
    const QString name = hideExtensions ? file.completeBaseName() : file.fileName();
    return QStringLiteral("Frame %1: %2").arg(index + 1).arg(name);
}

void DrawFrameComboItem(const TOwnerDrawItem &item, TMainSession &session, bool hideExtensions)
{
    bool ok = false;
    const int index = item.Text.toInt(&ok);
    // An item may outlive its frame when the project shrinks; such an index draws nothing.
    if (!ok || index < 0 || index >= session.GetFrameCount())
        return;
    QPainter &canvas = item.Canvas;
    canvas.fillRect(item.Rect, canvas.brush());
    canvas.drawText(item.Rect.adjusted(4, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
                    FrameComboItemText(session, index, hideExtensions));
    if (session.ChapterList().contains(session.GetFrameFilename(index))) {
        canvas.save();
        canvas.setPen(QPen(ColorToQColor(ChapterLineColour), 1, Qt::DotLine));
        canvas.drawLine(item.Rect.topLeft(), item.Rect.topRight());
        canvas.restore();
    }
}

} // namespace vtl
