/*
 * Lays out one wizard page from top to bottom: a grid of display options, three group boxes for
 * the video file, PC slideshow and page options, and a row of buttons. The constructor does all
 * the work and keeps the widgets in public members for the wizard to use. The controls of each
 * group box end up as its children, so hiding or disabling a box takes its contents along. Qt's
 * parent ownership frees the widgets with the page.
 */
#include "dialogs/BurnSettingsPage.h"

#include "dialogs/WizardPageControls.h"
#include "output/BurnWizardPages.h"
#include "output/PCSlideshowOutput.h"
#include "utility/widgets/SpinEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <QWidget>

namespace vtl {

TBurnSettingsPage::TBurnSettingsPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tab_2"));
    auto *layout = new QVBoxLayout(this);

    lblDisplayOptions = new QLabel(QStringLiteral("Display Options"), this);
    lblDisplayOptions->setObjectName(QStringLiteral("lblDisplayOptions"));
    // The label's font can't be changed in place, so a copy is made bold and set back; family and
    // size stay as they were.
    QFont bold = lblDisplayOptions->font();
    bold.setBold(true);
    lblDisplayOptions->setFont(bold);
    auto *display = new QGridLayout;
    lblOutputQuality = new QLabel(QStringLiteral("Quality:"), this);
    cmbOutputQuality = Combo(this, QStringLiteral("cmbOutputQuality"), OutputQualityItems());
    lblTVFormat = new QLabel(QStringLiteral("TV Format:"), this);
    edtTVFormat = new QLineEdit(this);
    edtTVFormat->setObjectName(QStringLiteral("edtTVFormat"));
    // The format is only shown here; the user can't type into it, and the button beside it is
    // there for changing it.
    edtTVFormat->setReadOnly(true);
    btnTVFormat = WizardButton(this, QStringLiteral("btnTVFormat"), QStringLiteral("Change..."));
    lblYouTubeSize = new QLabel(QStringLiteral("Video Size:"), this);
    cmbYouTubeSize = Combo(this, QStringLiteral("cmbYouTubeSize"), YouTubeSizeItems());
    display->addWidget(lblOutputQuality, 0, 0);
    // Spans columns 1 and 2, so the box ends level with the Change button that stands in column 2
    // of the next row.
    display->addWidget(cmbOutputQuality, 0, 1, 1, 2);
    display->addWidget(lblTVFormat, 1, 0);
    display->addWidget(edtTVFormat, 1, 1);
    display->addWidget(btnTVFormat, 1, 2);
    display->addWidget(lblYouTubeSize, 2, 0);
    display->addWidget(cmbYouTubeSize, 2, 1, 1, 2);
    // Spare width goes to column 1, so the labels and the Change button keep their natural width.
    display->setColumnStretch(1, 1);

    pnlVideoFileOptions = new QGroupBox(QStringLiteral("Video File"), this);
    pnlVideoFileOptions->setObjectName(QStringLiteral("pnlVideoFileOptions"));
    auto *video = new QGridLayout(pnlVideoFileOptions);
    cmbVideoFileFormat =
        Combo(pnlVideoFileOptions, QStringLiteral("cmbVideoFileFormat"), VideoFileFormatItems());
    // Despite its member name, this label belongs to the codec box and stands beside it in row 1.
    // The label of the format box is made further down and has no member.
    lblVideoFileFormat = new QLabel(QStringLiteral("Codec:"), pnlVideoFileOptions);
    lblVideoFileFormat->setObjectName(QStringLiteral("lblVideoFileFormat"));
    cmbVideoFileCodec =
        Combo(pnlVideoFileOptions, QStringLiteral("cmbVideoFileCodec"), VideoFileCodecItems());
    // Codecs that are not offered stay in the list, so a codec's index remains its position in
    // VideoFileCodecItems. If index 2 were not offered, the entry after it would still be 3, not
    // 2. Setting the index from code can still select such an entry.
    if (auto *codecs = qobject_cast<QStandardItemModel *>(cmbVideoFileCodec->model()))
        for (int i = 0; i < codecs->rowCount(); ++i)
            if (!IsOfferedVideoFileCodec(i)) {
                // Hiding the row affects only the open list; disabling the item also makes the
                // arrow keys skip it while the list is closed.
                codecs->item(i)->setEnabled(false);
                // The cast is needed because setRowHidden belongs to QListView, while view()
                // returns the more general QAbstractItemView.
                if (auto *view = qobject_cast<QListView *>(cmbVideoFileCodec->view()))
                    view->setRowHidden(i, true);
            }
    lblVideoFileSize = new QLabel(QStringLiteral("Size:"), pnlVideoFileOptions);
    // Width and height are built with the same numbers, so neither box takes a value that the
    // other would refuse.
    spnVideoFileCustomX = Spin(pnlVideoFileOptions, QStringLiteral("spnVideoFileCustomX"), 16, 4096, 2);
    spnVideoFileCustomY = Spin(pnlVideoFileOptions, QStringLiteral("spnVideoFileCustomY"), 16, 4096, 2);
    video->addWidget(new QLabel(QStringLiteral("Format:"), pnlVideoFileOptions), 0, 0);
    video->addWidget(cmbVideoFileFormat, 0, 1, 1, 3);
    video->addWidget(lblVideoFileFormat, 1, 0);
    video->addWidget(cmbVideoFileCodec, 1, 1, 1, 3);
    video->addWidget(lblVideoFileSize, 2, 0);
    video->addWidget(spnVideoFileCustomX, 2, 1);
    video->addWidget(new QLabel(QStringLiteral("x"), pnlVideoFileOptions), 2, 2);
    video->addWidget(spnVideoFileCustomY, 2, 3);

    pnlImageSSOptions = new QGroupBox(QStringLiteral("PC Slideshow"), this);
    pnlImageSSOptions->setObjectName(QStringLiteral("pnlImageSSOptions"));
    auto *pc = new QVBoxLayout(pnlImageSSOptions);
    chkImageSSManualAdvance = new QCheckBox(QStringLiteral("Advance slides manually"), pnlImageSSOptions);
    chkImageSSManualAdvance->setObjectName(QStringLiteral("chkImageSSManualAdvance"));
    chkImageSSNavToolbar = new QCheckBox(QStringLiteral("Show navigation toolbar"), pnlImageSSOptions);
    chkImageSSNavToolbar->setObjectName(QStringLiteral("chkImageSSNavToolbar"));
    // Made with the page as parent, but adding it to the panel's layout below moves it into
    // pnlImageSSOptions, so it is shown and hidden with that panel.
    btnOtherPCSlideshowSettings = WizardButton(this, QStringLiteral("btnOtherPCSlideshowSettings"),
                                               QStringLiteral("Other Settings..."));
    pc->addWidget(chkImageSSManualAdvance);
    pc->addWidget(chkImageSSNavToolbar);
    pc->addWidget(btnOtherPCSlideshowSettings, 0, Qt::AlignLeft);

    pnlPDFOptions = new QGroupBox(QStringLiteral("Page Options"), this);
    pnlPDFOptions->setObjectName(QStringLiteral("pnlPDFOptions"));
    auto *pdf = new QGridLayout(pnlPDFOptions);
    spnTitlePageDimsX = Spin(pnlPDFOptions, QStringLiteral("spnTitlePageDimsX"), 100, 10000, 10);
    spnTitlePageDimsY = Spin(pnlPDFOptions, QStringLiteral("spnTitlePageDimsY"), 100, 10000, 10);
    chkShrinkLargeImages =
        new QCheckBox(QStringLiteral("Also reduce large photos to this size"), pnlPDFOptions);
    chkShrinkLargeImages->setObjectName(QStringLiteral("chkShrinkLargeImages"));
    cmbPDFPaperSize = Combo(pnlPDFOptions, QStringLiteral("cmbPDFPaperSize"), PDFPaperSizeNames());
    // Preselects the last paper size: with five names that is index 4. A change to the end of
    // PDFPaperSizeNames therefore changes the default. An empty list would give -1, which selects
    // nothing.
    cmbPDFPaperSize->setCurrentIndex(cmbPDFPaperSize->count() - 1);
    // Starts empty because the entries need data beside their text. Code that reads the choice can
    // take the item's data and need not rely on its position.
    cmbPDFCompression = Combo(pnlPDFOptions, QStringLiteral("cmbPDFCompression"), {});
    // Each item carries the compression it names.
    cmbPDFCompression->addItem(QStringLiteral("None"),
                               QVariant::fromValue(TIOPDFCompression::ioPDF_Uncompressed));
    cmbPDFCompression->addItem(QStringLiteral("JPEG"), QVariant::fromValue(TIOPDFCompression::ioPDF_JPEG));
    cmbPDFCompression->addItem(QStringLiteral("LZW"), QVariant::fromValue(TIOPDFCompression::ioPDF_LZW));
    // Index 1 is JPEG, after None at 0. An entry inserted before it would shift the default, as
    // this goes by position and not by data.
    cmbPDFCompression->setCurrentIndex(1);
    pdf->addWidget(new QLabel(QStringLiteral("Page size:"), pnlPDFOptions), 0, 0);
    pdf->addWidget(spnTitlePageDimsX, 0, 1);
    pdf->addWidget(new QLabel(QStringLiteral("x"), pnlPDFOptions), 0, 2);
    pdf->addWidget(spnTitlePageDimsY, 0, 3);
    // Spans all four columns of the size row above: the label, the width, the "x" and the height.
    pdf->addWidget(chkShrinkLargeImages, 1, 0, 1, 4);
    pdf->addWidget(new QLabel(QStringLiteral("Paper:"), pnlPDFOptions), 2, 0);
    pdf->addWidget(cmbPDFPaperSize, 2, 1, 1, 3);
    pdf->addWidget(new QLabel(QStringLiteral("Compression:"), pnlPDFOptions), 3, 0);
    pdf->addWidget(cmbPDFCompression, 3, 1, 1, 3);

    btnHelp2 = WizardButton(this, QStringLiteral("btnHelp2"), QStringLiteral("Help"));
    btnPreview2 = WizardButton(this, QStringLiteral("btnPreview2"), QStringLiteral("Test..."));
    btnPrevious2 = WizardButton(this, QStringLiteral("btnPrevious2"), QStringLiteral("< Previous"));
    btnNext2 = WizardButton(this, QStringLiteral("btnNext2"), QStringLiteral("Next >"));
    btnCancel2 = WizardButton(this, QStringLiteral("btnCancel2"), QStringLiteral("Cancel"));

    layout->addWidget(lblDisplayOptions);
    layout->addLayout(display);
    layout->addWidget(pnlVideoFileOptions);
    layout->addWidget(pnlImageSSOptions);
    layout->addWidget(pnlPDFOptions);
    // Takes up the spare height, so the panels stay together at the top and the buttons at the
    // bottom, also when some panels are hidden.
    layout->addStretch();
    layout->addWidget(WizardButtonRow(this, {btnHelp2, btnPreview2}, {btnPrevious2, btnNext2, btnCancel2}));
}

} // namespace vtl
