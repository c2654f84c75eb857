// The page background dialog (one colour, a gradient or a texture picture) working live on the edit
// frame.
#pragma once

#include "pages/BackgroundChoice.h"
#include "render/VtlLabel.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace vtl {

class TColorComboBox;
class TfrmTitlePageEditor_EditFrame;

class TdlgTitlePageBackground : public QDialog
{
public:
    // texturesFolder: where "Browse..." starts when no texture is chosen yet.
    explicit TdlgTitlePageBackground(TfrmTitlePageEditor_EditFrame &frame, QString texturesFolder = {},
                                     QWidget *parent = nullptr);

    QRadioButton *rbColor = nullptr;
    QRadioButton *rbTexture = nullptr;
    QComboBox *cmbBGStyle = nullptr;
    TColorComboBox *clrColor1 = nullptr;
    TColorComboBox *clrColor2 = nullptr;
    QLineEdit *edtTexture = nullptr;
    QComboBox *cmbImageDrawMethod = nullptr;
    // The texture tiled, as the page draws it.
    QWidget *iePreview = nullptr;
    [[nodiscard]] const QImage &PreviewPicture() const { return FPreviewPicture; }
    // The folder "Browse..." starts in.
    [[nodiscard]] QString BrowseStart() const;

    [[nodiscard]] const TBackgroundChoice &Choice() const { return FChoice; }
    // A texture file chosen (by "Browse..." or dropped).
    void SetTextureFile(const QString &file);

    void accept() override;
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void ShowChoice();
    void ToFrame();
    void LoadPreview();
    TfrmTitlePageEditor_EditFrame &FFrame;
    QString FTexturesFolder;
    QString FPreviewFile;
    QImage FPreviewPicture;
    TBackgroundChoice FChoice;
    TBackgroundChoice FSaved;
    bool FLoading = true;
};

bool RunBackgroundDialog(TfrmTitlePageEditor_EditFrame &frame, const QString &texturesFolder,
                         QWidget *parent);

} // namespace vtl
