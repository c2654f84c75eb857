/*
 * Builds the widgets of a tab page in its constructor and exposes them as public fields for other
 * code to fill and connect. The grid has four columns: the picture, the time, the start and the
 * caption use the first three, and the buttons that belong to a row stand in the fourth. The start
 * values and limits set here are the ones that do not depend on a frame.
 */
#include "dialogs/FrameGeneralPage.h"

#include "dialogs/FramePageView.h"
#include "dialogs/NamedWidget.h"
#include "render/widgets/ImageView.h"
#include "utility/widgets/SpinEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vtl {

TFrameGeneralPage::TFrameGeneralPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tabGeneral"));
    auto *g = new QGridLayout(this);
    ieMainPreview = NewFramePageView(this, "ieMainPreview", 320);
    g->addWidget(ieMainPreview, 0, 0, 1, 3);
    auto *editButtons = new QVBoxLayout;
    btnRotateLeft = Named(new QPushButton(QStringLiteral("Rotate Left"), this), "btnRotateLeft");
    btnRotateRight = Named(new QPushButton(QStringLiteral("Rotate Right"), this), "btnRotateRight");
    btnEditImage = Named(new QPushButton(QStringLiteral("Edit Image..."), this), "btnEditImage");
    editButtons->addWidget(btnRotateLeft);
    editButtons->addWidget(btnRotateRight);
    editButtons->addWidget(btnEditImage);
    // The stretch takes the spare height, so the three buttons stay together at the top beside the
    // taller picture.
    editButtons->addStretch();
    g->addLayout(editButtons, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("Display time:"), this), 1, 0);
    spnImageDisplayTime = Named(new TQSpinEdit(this), "spnImageDisplayTime");
    // The lowest value doubles as "no time of its own": at 0 the box shows "Default" in place of a
    // number, and 1 to 300 are real times.
    spnImageDisplayTime->SetMinValue(0);
    spnImageDisplayTime->SetMaxValue(300);
    spnImageDisplayTime->SetZeroText(QStringLiteral("Default"));
    spnImageDisplayTime->SetValue(0);
    g->addWidget(spnImageDisplayTime, 1, 1);
    lblDisplaySeconds = new QLabel(QStringLiteral("Seconds"), this);
    g->addWidget(lblDisplaySeconds, 1, 2);
    btnDefaultDisplayTime =
        Named(new QPushButton(QStringLiteral("Use Default"), this), "btnDefaultDisplayTime");
    g->addWidget(btnDefaultDisplayTime, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Commencing at:"), this), 2, 0);
    edtStartTime = Named(new QLineEdit(this), "edtStartTime");
    // The start time is shown here but cannot be typed.
    edtStartTime->setReadOnly(true);
    g->addWidget(edtStartTime, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Caption:"), this), 3, 0);
    edtFrameCaption = Named(new QComboBox(this), "edtFrameCaption");
    // The combo must be editable before lineEdit() is called below, as a combo that is not
    // editable has no line edit and returns null.
    edtFrameCaption->setEditable(true);
    // Pressing Enter leaves a typed caption in the edit field without adding it to the drop-down
    // list.
    edtFrameCaption->setInsertPolicy(QComboBox::NoInsert);
    edtFrameCaption->lineEdit()->setMaxLength(250);
    g->addWidget(edtFrameCaption, 3, 1, 1, 2);
    auto *captionButtons = new QHBoxLayout;
    btnEditCaption = Named(new QPushButton(QStringLiteral("Customize..."), this), "btnEditCaption");
    btnClearCaption = Named(new QPushButton(QStringLiteral("Remove"), this), "btnClearCaption");
    captionButtons->addWidget(btnEditCaption);
    captionButtons->addWidget(btnClearCaption);
    g->addLayout(captionButtons, 3, 3);
    chkDVDChapterStart =
        Named(new QCheckBox(QStringLiteral("This frame is the start of a DVD chapter"), this),
              "chkDVDChapterStart");
    g->addWidget(chkDVDChapterStart, 4, 0, 1, 4);
}

} // namespace vtl
