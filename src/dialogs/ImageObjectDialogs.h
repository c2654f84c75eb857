// The picture dialogs of the page editor: a picture from any image file (border, rotation, aspect)
// and a picture from the program's clip-art collection, browsed by category.
#pragma once

#include "platform/Graphics.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QSpinBox;

namespace vtl {

class TColorComboBox;

class TdlgInsertImage : public QDialog
{
public:
    explicit TdlgInsertImage(QWidget *parent = nullptr);

    QLineEdit *edtFilename = nullptr;
    QCheckBox *chkBorder = nullptr;
    QSpinBox *spnframewidth = nullptr;
    TColorComboBox *cmbFrameColor = nullptr;
    QSpinBox *spnRotation = nullptr;
    QCheckBox *chkAspect = nullptr;

    void SetFileName(const QString &file);
    [[nodiscard]] QString FileName() const;
    // 0 without a border; a width above 0 switches the border on.
    void SetBorderWidth(int width);
    [[nodiscard]] int BorderWidth() const;

    void accept() override;

private:
    void UpdatePreview();
    QLabel *FPreview = nullptr;
};

class TdlgInsertClipArt : public QDialog
{
public:
    TdlgInsertClipArt(const QString &clipArtFolder, const QString &presetFile, QWidget *parent = nullptr);

    QComboBox *cmbCategory = nullptr;
    QListWidget *lstClipArt = nullptr;

    [[nodiscard]] QString ChosenFile() const { return FChosen; }
    [[nodiscard]] bool KeepAspect() const { return FKeepAspect; }
    [[nodiscard]] QStringList ListedFiles() const;

    void accept() override;
    void done(int result) override;

private:
    void FillFiles();
    QString FFolder;
    QString FPreset;
    QString FChosen;
    bool FKeepAspect = false;
    QLabel *FPreview = nullptr;
};

} // namespace vtl
