// The live preview window of a running conversion ("Slideshow Preview"): a small tool window that
// shows the frames as they are encoded. Closing it switches the preview off (also for later
// conversions) and keeps its position for the next time.
#pragma once

#include <QImage>
#include <QWidget>

class QLabel;

namespace vtl {

class TConversionPreview;

class TdlgPreviewConversion : public QWidget
{
    Q_OBJECT

public:
    // The preview is told when the user closes the window; not owned.
    TdlgPreviewConversion(QWidget *owner, TConversionPreview &preview);

    // Opens at the stored position with the client size, unless shown already.
    void ShowAt(QSize clientSize);
    void ShowPicture(const QImage &picture);

    QLabel *Image1 = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    TConversionPreview &FPreview;
};

} // namespace vtl
