/*
 * Edits the style of a shape and shows it live on a sample and on the pictures of the list.
 * Style() turns the controls into a TShapeStyle, and ApplyTo, the pictures, the check in accept
 * and the default kept by done all use it. The signals of the controls lead to UpdateControls,
 * which shows, hides and greys the rows and then redraws the pictures. A caller can load an
 * existing shape with Preset before showing the dialog and write the result back with ApplyTo.
 */
#include "dialogs/ShapeObjectDialog.h"

#include "dialogs/DialogButtons.h"
#include "model/Globals.h"
#include "pages/ItemPictures.h"
#include "pages/ShapeStyle.h"
#include "platform/Dialogs.h"
#include "render/Shape.h"
#include "utility/widgets/ColorComboBox.h"
#include "utility/widgets/ListRoutine.h"
#include "utility/widgets/MessageBoxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vtl {

TdlgAddShape::TdlgAddShape(const QString &caption, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgAddShape"));
    setWindowTitle(caption);
    auto *layout = new QVBoxLayout(this);
    lstShapes = new QListWidget(this);
    lstShapes->setObjectName(QStringLiteral("lstShapes"));
    for (TQShapeType type : QShapeDisplayOrder()) {
        if (type == jstUser)
            continue;
        auto *item = new QListWidgetItem(QString::fromLatin1(QShapeTypeInfo(type).DisplayName), lstShapes);
        // The rows follow the display order, not the type numbers, so each item carries its type.
        // Style, Preset and UpdatePictures read it from here; the row number says nothing about
        // the type.
        item->setData(Qt::UserRole, static_cast<int>(type));
    }
    lstShapes->setCurrentRow(0);
    lstShapes->setIconSize(ItemPictureShownSize);
    auto *top = new QHBoxLayout;
    top->addWidget(lstShapes, 1);
    lblSample = new QLabel(this);
    lblSample->setObjectName(QStringLiteral("lblSample"));
    lblSample->setFixedSize(160, 130);
    lblSample->setFrameShape(QFrame::StyledPanel);
    top->addWidget(lblSample);
    layout->addLayout(top);
    auto *form = new QFormLayout;
    FForm = form;
    layout->addLayout(form);
    chkOutline = new QCheckBox(QStringLiteral("Shape Outline"), this);
    chkOutline->setChecked(true);
    form->addRow(chkOutline);
    cmbFrameColor = new TColorComboBox(this);
    cmbFrameColor->SetColorValue(clBlack);
    form->addRow(QStringLiteral("Outline color:"), cmbFrameColor);
    spnFrameWidth = new QSpinBox(this);
    spnFrameWidth->setRange(1, 100);
    form->addRow(QStringLiteral("Outline width:"), spnFrameWidth);
    chkFill = new QCheckBox(QStringLiteral("Shape Fill"), this);
    chkFill->setChecked(true);
    form->addRow(chkFill);
    cmbGradient = new QComboBox(this);
    QStringList gradients;
    TQShape::GetGradientStyleNames(gradients, true);
    cmbGradient->addItems(gradients);
    form->addRow(QStringLiteral("Gradient:"), cmbGradient);
    cmbFillColor1 = new TColorComboBox(this);
    cmbFillColor1->SetColorValue(clYellow);
    form->addRow(QStringLiteral("Fill color:"), cmbFillColor1);
    cmbFillColor2 = new TColorComboBox(this);
    cmbFillColor2->SetColorValue(clRed);
    form->addRow(QStringLiteral("Second color:"), cmbFillColor2);
    layout->addLayout(CreateOKCancelRow(this, {.Closing = TRowClosing::AcceptReject}));
    // The signals are connected after all controls exist and have their first values.
    // UpdateControls reads every one of them, so an earlier connection would let setCurrentRow
    // above run it on null pointers.
    connect(lstShapes, &QListWidget::currentRowChanged, this, [this] { UpdateControls(); });
    connect(chkOutline, &QCheckBox::toggled, this, [this] { UpdateControls(); });
    connect(chkFill, &QCheckBox::toggled, this, [this] { UpdateControls(); });
    connect(cmbGradient, &QComboBox::currentIndexChanged, this, [this] { UpdateControls(); });
    connect(spnFrameWidth, &QSpinBox::valueChanged, this, [this] { UpdateControls(); });
    for (TColorComboBox *colour : {cmbFrameColor, cmbFillColor1, cmbFillColor2})
        connect(colour, &TColorComboBox::OnChange, this, [this] { UpdateControls(); });
    // Nothing has signalled since the connections were made, so the first layout of the rows and
    // the first pictures need this call.
    UpdateControls();
}

// Loads the style of a shape into the controls. A type that has no entry, such as jstUser, leaves
// the current row as it is, and Style then returns the type of that row.
void TdlgAddShape::Preset(const TQShape &shape)
{
    const TShapeStyle s = ReadShapeStyle(shape);
    for (int i = 0; i < lstShapes->count(); ++i)
        if (lstShapes->item(i)->data(Qt::UserRole).toInt() == s.ShapeType)
            lstShapes->setCurrentRow(i);
    // For a line shape without a frame, this unchecking raises toggled, and UpdateControls checks
    // the box again at once.
    chkOutline->setChecked(s.Framed);
    cmbFrameColor->SetColorValue(s.FrameColor);
    // The spin box holds 1 to 100, so a width of 0 becomes 1 here and is read back as 1.
    spnFrameWidth->setValue(s.FrameWidth);
    chkFill->setChecked(s.Filled);
    SetComboIndexBounded(*cmbGradient, s.Gradient);
    cmbFillColor1->SetColorValue(s.FillColor1);
    cmbFillColor2->SetColorValue(s.FillColor2);
    // A check box or spin box set to the value it already has sends no signal, so the rows and
    // pictures are brought in line once more at the end.
    UpdateControls();
}

TShapeStyle TdlgAddShape::Style() const
{
    TShapeStyle s;
    const QListWidgetItem *item = lstShapes->currentItem();
    // With no current item the type falls back to 0.
    s.ShapeType = item ? item->data(Qt::UserRole).toInt() : 0;
    s.Framed = chkOutline->isChecked();
    s.FrameColor = cmbFrameColor->ColorValue();
    s.FrameWidth = spnFrameWidth->value();
    s.Filled = chkFill->isChecked();
    s.Gradient = cmbGradient->currentIndex();
    s.FillColor1 = cmbFillColor1->ColorValue();
    s.FillColor2 = cmbFillColor2->ColorValue();
    return s;
}

void TdlgAddShape::ApplyTo(TQShape &shape) const
{
    ApplyShapeStyle(shape, Style());
}

void TdlgAddShape::UpdateControls()
{
    const TShapeStyle s = Style();
    const bool line = TQShape::IsLineShape(static_cast<TQShapeType>(s.ShapeType));
    // If this changes the box, its toggled signal runs UpdateControls once more from inside. There
    // the box is already checked, so it goes no deeper. The tick stays when a closed shape is
    // chosen afterwards.
    if (line)
        chkOutline->setChecked(true);
    // A line has no inside: its fill rows go with their labels, and its outline cannot be switched off.
    FForm->setRowVisible(chkOutline, !line);
    for (QWidget *w : {static_cast<QWidget *>(chkFill), static_cast<QWidget *>(cmbGradient),
                       static_cast<QWidget *>(cmbFillColor1), static_cast<QWidget *>(cmbFillColor2)})
        FForm->setRowVisible(w, !line);
    // Each control greys with its label.
    const auto enable = [this](QWidget *w, bool on) {
        w->setEnabled(on);
        if (QWidget *label = FForm->labelForField(w))
            label->setEnabled(on);
    };
    enable(cmbFrameColor, chkOutline->isChecked());
    enable(spnFrameWidth, chkOutline->isChecked());
    enable(cmbGradient, chkFill->isChecked());
    enable(cmbFillColor1, chkFill->isChecked());
    // The second colour needs both the fill and a gradient other than entry 0 of the list.
    enable(cmbFillColor2, chkFill->isChecked() && cmbGradient->currentIndex() > 0);
    UpdatePictures();
}

// The sample and the list's pictures show every shape in the dialog's style.
void TdlgAddShape::UpdatePictures()
{
    const TShapeStyle style = Style();
    auto draw = [&style](int type, QSize size) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        TShapeStyle s = style;
        // The type is replaced in a copy of the style, so the same colours, width and gradient
        // serve the sample and every entry of the list.
        s.ShapeType = type;
        TQShape shape;
        ApplyShapeStyle(shape, s);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        shape.DrawShapeType(painter, static_cast<TQShapeType>(type), size.width() - 1, size.height() - 1);
        return image;
    };
    // The label is fixed at 160 by 130, so the sample is drawn at 144 by 114 and leaves a margin
    // inside the frame.
    lblSample->setPixmap(QPixmap::fromImage(draw(style.ShapeType, lblSample->size() - QSize(16, 16))));
    for (int i = 0; i < lstShapes->count(); ++i) {
        QListWidgetItem *item = lstShapes->item(i);
        const QImage picture = draw(item->data(Qt::UserRole).toInt(), ItemPictureDrawSize);
        // The picture is drawn at one size and scaled smoothly to the shown one. Ignoring the
        // aspect ratio gives every icon exactly ItemPictureShownSize.
        item->setIcon(QPixmap::fromImage(
            picture.scaled(ItemPictureShownSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    }
}

void TdlgAddShape::accept()
{
    // A style that would draw nothing keeps the dialog open, since QDialog::accept is not reached.
    if (!ShapeStyleDrawsSomething(Style())) {
        MessageDlg(
            QStringLiteral("Your shape has no frame and no fill!  That doesn't leave much to display.  "
                           "Please add a frame or fill to your shape!"),
            TMsgDlgType::mtWarning, mbOK);
        return;
    }
    QDialog::accept();
}

void TdlgAddShape::done(int result)
{
    // OK, Cancel and the window's close button all end in done, so this one place catches each of
    // them.
    AppSettings().DefaultShapeStyle = Style();
    QDialog::done(result);
}

} // namespace vtl
