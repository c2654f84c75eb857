// The picture dialogs of the page editor: a picture from any image file (border, rotation, aspect)
// and a picture from the program's clip-art collection, browsed by category.
#pragma once

#include "model/ProjectCaches.h"
#include "platform/Graphics.h"
#include "utility/VtlImage.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QSpinBox;
class QTimer;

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

    // The preview: the picture as the page will draw it (turned, bordered, keeping its aspect).
    QWidget *pntSample = nullptr;
    QTimer *tmrPreview = nullptr;
    [[nodiscard]] const TVtlImage &PreviewImage() const { return FImage; }
    void UpdatePreview();
    // The panels above and below the sample; a press on either with Ctrl held shows the preview's
    // picture itself as loaded, over the sample (a developer aid).
    QWidget *pnlTop = nullptr;
    QWidget *pnlBottom = nullptr;
    QLabel *imgHidden = nullptr;
    void ShowHiddenPicture();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    TVtlImage FImage;
    QString FLoadedFile;
    int FLoadedRotation = 0;
};

class TdlgInsertClipArt : public QDialog
{
public:
    TdlgInsertClipArt(const QString &clipArtFolder, const QString &presetFile, QWidget *parent = nullptr);

    QComboBox *cmbCategory = nullptr;
    QListWidget *lstClipArt = nullptr;
    QLabel *lnkDownloadClipArt = nullptr;

    [[nodiscard]] QString ChosenFile() const { return FChosen; }
    [[nodiscard]] bool KeepAspect() const { return FKeepAspect; }
    [[nodiscard]] QStringList ListedFiles() const;

    void accept() override;
    void done(int result) override;

private:
    // The picture a list item shows: the file fitted into the thumbnail square, kept in the cache.
    [[nodiscard]] QImage Thumbnail(const QString &file);
    void FillFiles();
    void ShowPreview();
    TVtlImageThumbnailCache FThumbnails{80};
    QImage FCategoryPicture;
    QString FFolder;
    QString FPreset;
    QString FChosen;
    bool FKeepAspect = false;
    QLabel *FPreview = nullptr;
};

} // namespace vtl
