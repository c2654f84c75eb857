// "Slideshow Logo": the logo picture shown over every frame, its position and size, with a preview.
#pragma once

#include "model/ProjectTypes.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QLineEdit;
class QSpinBox;

namespace vtl {

class TImageView;
class TLogoPainter;

class TdlgLogo : public QDialog
{
    Q_OBJECT
public:
    explicit TdlgLogo(QWidget *owner);
    ~TdlgLogo() override;

    void SetLogoDisplay(const TLogoDisplay &logo);
    // Enabled, with the dialog's file, position and size.
    [[nodiscard]] TLogoDisplay GetLogoDisplay() const;
    void UpdateLogoPreview();

    QLineEdit *edtLogoFilename = nullptr;
    QComboBox *cmbLogoPosition = nullptr;
    QSpinBox *spnLogoSize = nullptr;
    TImageView *iePreview = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void btnOKClick();
    void btnLogoFilenameClick();
    std::unique_ptr<TLogoPainter> FLogoPainter; // draws the preview as the show draws the logo
};

// Runs the dialog on logo; true (and logo replaced) after OK.
bool EditLogo(QWidget *owner, TLogoDisplay &logo);

} // namespace vtl
