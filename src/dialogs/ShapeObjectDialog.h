// The shape dialog: the style of a shape object (type, outline, fill and gradient). Closing it in any
// way makes its style the default for the next new shape.
#pragma once

#include "model/ProjectTypes.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QListWidget;
class QSpinBox;

namespace vtl {

class TColorComboBox;
class TQShape;

class TdlgAddShape : public QDialog
{
public:
    explicit TdlgAddShape(const QString &caption, QWidget *parent = nullptr);

    QListWidget *lstShapes = nullptr;
    QCheckBox *chkOutline = nullptr;
    TColorComboBox *cmbFrameColor = nullptr;
    QSpinBox *spnFrameWidth = nullptr;
    QCheckBox *chkFill = nullptr;
    QComboBox *cmbGradient = nullptr;
    QLabel *lblSample = nullptr;
    TColorComboBox *cmbFillColor1 = nullptr;
    TColorComboBox *cmbFillColor2 = nullptr;

    void Preset(const TQShape &shape);
    [[nodiscard]] TShapeStyle Style() const;
    void ApplyTo(TQShape &shape) const;

    void accept() override;
    void done(int result) override;

private:
    void UpdateControls();
    void UpdatePictures();

    QFormLayout *FForm = nullptr;
};

} // namespace vtl
