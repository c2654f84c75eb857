// The "Print Slideshow" dialog: printer, what to print, print size, orientation, quality, margin and
// copies, with a preview of the page; the thumbnail sheet options and the sheet preview window.
#pragma once

#include "dialogs/FramePrinting.h"

#include <QDialog>
#include <QImage>
#include <QPageLayout>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLineEdit;
class QLabel;
class QPrinter;
class QPushButton;
class QSpinBox;

namespace vtl {

class TIEFunctions;
class TsitBitBtn;

// The options of the "Thumbnails" print size; they live as long as the print dialog.
class TdlgPrintThumbOptions : public QDialog
{
    Q_OBJECT

public:
    explicit TdlgPrintThumbOptions(const QString &heading, QWidget *owner = nullptr);

    [[nodiscard]] TThumbSheetOptions Options() const;
    // Runs the sheet preview (set by the print dialog).
    std::function<void(QWidget *owner)> OnPreview;

    QLineEdit *edtheader = nullptr;
    QCheckBox *chkAddPageNumber = nullptr;
    QCheckBox *chkHeadingSize = nullptr;
    QSpinBox *spnHeadingSize = nullptr;
    QComboBox *cmbFileNameType = nullptr;
    QComboBox *cmbFilenameFontSize = nullptr;
    QSpinBox *spnFilenameSize = nullptr;
    QCheckBox *chkHideFilenameExt = nullptr;
    QCheckBox *chkBorder = nullptr;
    QCheckBox *chkAddShadow = nullptr;
    QComboBox *cmbTextColor = nullptr;
    QComboBox *cmbBGColor = nullptr;
    QComboBox *cmbBorder = nullptr;
    QPushButton *btnPreview = nullptr;
    QPushButton *btnClose = nullptr;
};

// The first sheet drawn into a picture, shown at its size (halved when it does not fit the screen).
class TdlgPrintThumbPreview : public QDialog
{
    Q_OBJECT

public:
    TdlgPrintThumbPreview(const QImage &picture, const QString &caption, QWidget *owner = nullptr);
    QLabel *ImageView1 = nullptr;

protected:
    void keyReleaseEvent(QKeyEvent *event) override;
};

class TPrintPreviewPanel;

// The printer choice that prints into a PDF file.
inline const QString PdfPrinterCaption = QStringLiteral("PDF file");

class TdlgPrinter : public QDialog
{
    Q_OBJECT

public:
    // printer: the process's printer (its choice and orientation outlive the dialog); picture: the
    // frame the main window shows, null when that is a video.
    TdlgPrinter(QPrinter &printer, TIEFunctions &functions, TPrintFrameSource &source, const QImage &picture,
                QWidget *owner = nullptr);
    ~TdlgPrinter() override;

    [[nodiscard]] TPrintSize SelectedPrintSize() const;
    [[nodiscard]] QPoint SelectedPrintSizeDims() const;
    [[nodiscard]] bool IsPrintWholeSlideshow() const;
    void SelectPrintWhat(bool whole);
    void UpdateControls();
    void UpdatePrintPosition();
    void SetBestLayout();
    void ResetPrintOrientation();
    // Prints with the current choices; true when the dialog may close.
    bool OKbtnClick();
    void ShowThumbnailSheetPreview(QWidget *owner);
    [[nodiscard]] const TPrintPreviewLayout &PreviewLayout() const { return FPreview; }

    // The program's "ShowPreview" setting: without it the page preview stays empty (the opener sets it,
    // then UpdateControls).
    bool ShowPagePreview = true;
    TdlgPrintThumbOptions *ThumbOptions = nullptr;
    QComboBox *PrintersCombo = nullptr;
    QPushButton *btnSetup = nullptr;
    QComboBox *cmbPrintWhat = nullptr;
    QSpinBox *spnCopies = nullptr;
    QComboBox *cmbPrintSize = nullptr;
    QLabel *lblPrintX = nullptr;
    QLabel *lblPrintY = nullptr;
    QSpinBox *spnPrintX = nullptr;
    QSpinBox *spnPrintY = nullptr;
    QCheckBox *chkAutoOrient = nullptr;
    QCheckBox *chkAddFilename = nullptr;
    QPushButton *btnThumbSheetOptions = nullptr;
    QComboBox *cmbOutputQuality = nullptr;
    QLabel *lblPageMargin = nullptr;
    QSpinBox *spnHorzBorder = nullptr;
    QLabel *lblPerc1 = nullptr;
    QGroupBox *grpPreview = nullptr;
    TPrintPreviewPanel *pnlPreview = nullptr;
    QLabel *lblPrintSize = nullptr;
    QPushButton *btnThumbSheetPreview = nullptr;
    TsitBitBtn *OKbtn = nullptr;
    TsitBitBtn *Cancelbtn = nullptr;

protected:
    void done(int result) override;

private:
    [[nodiscard]] TPrintSettings CurrentSettings() const;
    // "Properties": the chosen printer's page settings; a changed orientation is the one to return to.
    void ShowDocumentProperties();
    // Shift+"Properties": the system's printer choice, which the combo box then shows.
    void ShowPrinterSetup();
    // The combo box's printer (the PDF file or an installed printer) becomes the job's printer.
    void SelectPrinter(int index);
    // Prints what the dialog shows to the chosen printer; true when it was printed or the user cancelled
    // it (the dialog then closes), false when it stopped on an error.
    bool Print();

    QPrinter &FPrinter;
    TIEFunctions &FFunctions;
    TPrintFrameSource &FSource;
    QImage FPreviewPicture;
    QPageLayout::Orientation FSavedOrientation;
    TPrintSettings FSettings;
    TPrintPreviewLayout FPreview;
    bool FPrintWhatEnabled = true;
};

} // namespace vtl
