// "Transform Photo": the image editor's choice of a turn by an angle or a flip, with a live preview and,
// for angles that leave uncovered corners, their background colour.
#pragma once

#include "render/IEFunctions.h"

#include <QColor>
#include <QDialog>
#include <QImage>

class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace vtl {

class TImageView;

class TRotateDialog : public QDialog
{
    Q_OBJECT

public:
    // picture: the editor's picture for the preview; background: the colour the button starts with.
    TRotateDialog(QWidget *parent, const QImage &picture, const QColor &background, bool showPreview);

    // The choice as the editor applies it.
    [[nodiscard]] TImageTransform Transform() const;
    // Whether the background colour takes part (a turn by an angle that is not a right angle).
    [[nodiscard]] bool BackgroundEnabled() const;
    void SetBackground(const QColor &colour);

    QRadioButton *rdbrotate = nullptr;
    QRadioButton *rdbFlipHorz = nullptr;
    QRadioButton *rdbFlipVert = nullptr;
    QSpinBox *spnRotate = nullptr;
    QPushButton *cmbBGColor = nullptr;
    QLabel *lblBGColor = nullptr;
    TImageView *iePreview = nullptr;

private:
    void UpdatePreview();

    QImage FRestorePoint;
    QColor FBackground;
};

} // namespace vtl
