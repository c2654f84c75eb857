// Dragging a selection of 50 objects (texts and shapes) on a 1440 x 1152 page edit frame, offscreen:
// time per mouse-move event including the repaint it causes, in the frame's direct mode and in the
// outline mode. Goal: 8 ms per move (a 120 Hz screen) on one core.
#include "pages/widgets/PageEditFrame.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace vtl;

namespace {

// Simulates a mouse drag of a whole selection on the page edit frame and prints the time per move.
// main fills the page with alternating texts and shapes, selects them all and calls Drag once for
// each move mode. Drag presses on the first object, sends the moves to the frame and sorts the
// measured times for the figures. Both runs use the same frame and selection, one after the other.
constexpr int PageW = 1440;
constexpr int PageH = 1152;
constexpr int Objects = 50;

// Delivers the event at once, so it can live on the stack. Button is the one that changed, Buttons
// are those held down.
void Send(QWidget *W, QEvent::Type Type, QPoint Pos, Qt::MouseButton Button, Qt::MouseButtons Buttons)
{
    QMouseEvent e(Type, QPointF(Pos), QPointF(W->mapToGlobal(Pos)), Button, Buttons, Qt::NoModifier);
    QApplication::sendEvent(W, &e);
}

// All in milliseconds per move.
struct TFigures
{
    double Mean = 0;
    double Median = 0;
    double P95 = 0;
    double Max = 0;
};

TFigures Drag(TfrmTitlePageEditor_EditFrame &Frame, QWidget *Grip, int Moves)
{
    std::vector<double> ms;
    // The press goes to the grip but the moves go to the frame, so the grip point is converted to
    // frame coordinates, once, before the objects start to move.
    const QPoint start = Grip->mapTo(&Frame, QPoint(5, 5));
    Send(Grip, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    QApplication::processEvents();
    for (int i = 1; i <= Moves; ++i) {
        // Back and forth over 120 pixels so the selection stays on the page.
        const int phase = i % 240;
        // A triangle wave: move 60 gives 60, move 120 gives 120, move 180 gives 60 again and move
        // 240 gives 0.
        const int step = phase < 120 ? phase : 240 - phase;
        QElapsedTimer timer;
        timer.start();
        Send(&Frame, QEvent::MouseMove, start + QPoint(step, step / 2), Qt::NoButton, Qt::LeftButton);
        // The repaint caused by the move is handled here, inside the timed span.
        QApplication::processEvents();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    // Sent at the start point, so the drag ends with no offset from where it began.
    Send(&Frame, QEvent::MouseButtonRelease, start, Qt::LeftButton, Qt::NoButton);
    QApplication::processEvents();
    std::sort(ms.begin(), ms.end());
    TFigures f;
    for (double v : ms)
        f.Mean += v;
    f.Mean /= double(ms.size());
    f.Median = ms[ms.size() / 2];
    // For 600 moves this is index 570 of the sorted times. The index stays below the size for any
    // count above 0, and main asks for at least 10.
    f.P95 = ms[ms.size() * 95 / 100];
    f.Max = ms.back();
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int moves = argc > 1 ? std::max(10, std::atoi(argv[1])) : 600;

    TfrmTitlePageEditor_EditFrame frame;
    frame.setFixedSize(PageW, PageH);
    frame.BackgroundColor1 = 0x00804020;
    frame.BackgroundColor2 = 0x0020C0F0;
    frame.GradientDirection = 9;
    frame.show();
    QApplication::processEvents();

    std::vector<TPageObjectControl *> objects;
    for (int i = 0; i < Objects; ++i) {
        const int col = i % 10, row = i / 10;
        // Ten columns by five rows. Object 37 is in column 7, row 3, at 950, 630 to 1060, 700. The
        // last column ends at 1320, so a shift of 120 just reaches the page width of 1440.
        const TRect bounds{40 + col * 130, 60 + row * 190, 40 + col * 130 + 110, 60 + row * 190 + 70};
        if (i % 2 == 0) {
            TTextObjectOptions o;
            o.Caption = QStringLiteral("Title %1").arg(i);
            o.Placement = TTextPlacement::AsGiven;
            o.Bounds = bounds;
            o.KeepAsStored = true;
            o.NoSelect = true;
            objects.push_back(frame.CreateTextObject(o));
        } else {
            TShapeObjectOptions o;
            // Only odd numbers get here, so the shape values are 1, 3 and so on up to 19, and then
            // repeat.
            o.Shape = static_cast<TQShapeType>(i % 20);
            o.UseBounds = true;
            o.Bounds = bounds;
            o.NoSelect = true;
            objects.push_back(frame.CreateShapeObject(o));
        }
    }
    TFormDesigner &designer = frame.FormDesigner1();
    // Starts the selection with the first object, then adds them all; the count printed below
    // shows how many the designer holds.
    designer.SetControl(objects.front());
    for (TPageObjectControl *o : objects)
        designer.AddControl(o);
    QApplication::processEvents();
    std::printf("%d objects selected on a %d x %d page, %d moves per run\n", designer.ControlCount(), PageW,
                PageH, moves);

    for (bool direct : {true, false}) {
        designer.Options.DirectMove = direct;
        const TFigures f = Drag(frame, objects.front(), moves);
        std::printf("%-8s per move: mean %.2f ms, median %.2f ms, 95%% %.2f ms, max %.2f ms (goal 8 ms)\n",
                    direct ? "direct" : "outline", f.Mean, f.Median, f.P95, f.Max);
    }
    return 0;
}
