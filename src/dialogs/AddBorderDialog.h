// "Add Border to Photo": a colour border, a textured border or a picture frame, which ApplyBorder draws
// into the image editor's picture.
#pragma once

#include <QDialog>
#include <QImage>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace vtl {

class TColorComboBox;

enum class TBorderType : int
{
    Colour = 0,
    Texture = 1,
    PictureFrame = 2,
};

class TAddBorderDialog : public QDialog
{
    Q_OBJECT

public:
    // The textures and frames folders (the default texture and the frame files are looked for there).
    TAddBorderDialog(QWidget *parent, const QString &texturesFolder, const QString &framesFolder);

    TBorderType BorderType() const;
    void SetBorderType(TBorderType type);
    // Draws the chosen border into bitmap, which grows by the width on every side for the borders.
    void ApplyBorder(QImage &bitmap) const;

    void done(int result) override;

    QComboBox *cmbBorderType = nullptr;
    TColorComboBox *cmbColor = nullptr;
    QSpinBox *spnColorWidth = nullptr;
    QLineEdit *edtTexturefilename = nullptr;
    QPushButton *btnOpen = nullptr;
    QComboBox *cmbPictureFrame = nullptr;
    QPushButton *btnViewFrame = nullptr;
    QLabel *lnkMoreFrames = nullptr;
    QLabel *lblStyle = nullptr;
    QLabel *lblWidth = nullptr;

private:
    void UpdateBorderControls();
    void FillFrames();

    QString FFramesFolder;
};

// The full path of the shipped default texture, "Marble" with whichever picture extension the folder
// holds; empty when it holds none.
[[nodiscard]] QString DefaultTextureFile(const QString &texturesFolder);

// The frame file's caption: its name without folder and extension, cut before the first "-".
QString PictureFrameCaption(const QString &file);

} // namespace vtl
