/*
 * Fills a combo box with the frames of a session and paints its items. FillFrameComboBox stores a
 * text and an index for each frame and installs a painter that calls DrawFrameComboItem. That
 * method asks the session again for name, kind and chapter at each paint, so the painted list
 * follows the session while the stored texts stay as filled. The painter holds references to the
 * session and the combo, so both must live as long as it is in use.
 */
#include "dialogs/FrameComboBox.h"

#include "editor/MainSession.h"
#include "model/MainSettings.h"
#include "model/ProgramRole.h"
#include "model/ProjectTypes.h"
#include "utility/widgets/ListRoutine.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QPainter>
#include <QStyle>

namespace vtl {

namespace {

// The chapter mark along an item's top edge.
const QColor ChapterLineColour = QColor(0xD3, 0xD3, 0xD3);

QImage FrameMark(const QWidget &control, bool video)
{
    const QStyle::StandardPixmap kind = video ? QStyle::SP_MediaPlay : QStyle::SP_FileIcon;
    const int size = control.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &control);
    return control.style()->standardIcon(kind, nullptr, &control).pixmap(size, size).toImage();
}

} // namespace

// The name is inserted after the number, so a "%1" within a file name is not taken for a
// placeholder. Without its extension, "a.b.jpg" at index 0 gives "Frame 1: a.b".
QString FrameComboItemText(TMainSession &session, int index)
{
    const QFileInfo file(session.GetFrameFilename(index));
    // The player names its frames without their file extensions.
    const QString name = IsPlayerRole() || session.Settings().ThumbGrid.HideFileExtensions
                             ? file.completeBaseName()
                             : file.fileName();
    return QStringLiteral("Frame %1: %2").arg(index + 1).arg(name);
}

void FillFrameComboBox(TMainSession &session, QComboBox &combo, int selected)
{
    combo.clear();
    const int count = session.GetFrameCount();
    // The closed box shows the item's text: the frame as the list draws it, numbered from 1.
    for (int i = 0; i < count; ++i)
        combo.addItem(FrameComboItemText(session, i), i);
    // Qt selects the first item by itself when an empty combo gets one, so the wanted frame is
    // selected after the loop.
    combo.setCurrentIndex(selected == -1 ? session.GetCurrentFrameIndex() : selected);
    SetOwnerDraw(combo, [&session, &combo](const TOwnerDrawItem &item) {
        DrawFrameComboItem(session, combo, item.Canvas, item.Index, item.Rect);
    });
    FixComboItemHeight(combo);
}

void DrawFrameComboItem(TMainSession &session, QComboBox &combo, QPainter &canvas, int index,
                        const QRect &rect)
{
    // The combo may hold more items than the session has frames if frames were removed after the
    // fill; those rows stay unpainted.
    if (index < 0 || index >= session.GetFrameCount())
        return;
    const QString file = session.GetFrameFilename(index);
    DrawListItemBitmap(&combo, canvas, rect, FrameComboItemText(session, index),
                       FrameMark(combo, IsSupportedVideoFile(file)));
    if (session.ChapterList().contains(file)) {
        canvas.save();
        canvas.setPen(QPen(ChapterLineColour, 1, Qt::DotLine));
        canvas.drawLine(rect.left(), rect.top(), rect.right(), rect.top());
        canvas.restore();
    }
}

} // namespace vtl
