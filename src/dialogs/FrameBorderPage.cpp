/*
 * Builds the widgets of one tab page in its constructor and keeps them in public fields. A grid
 * takes, from top to bottom, the two choices, the area view with its preview beside it, a warning
 * line, the automatic cropping group and a link. No signal is connected here, so the page does
 * nothing until other code connects its widgets. Qt deletes them all with the page, since each has
 * the page or the group box in it as its parent.
 */
#include "dialogs/FrameBorderPage.h"

#include "dialogs/FramePageView.h"
#include "dialogs/NamedWidget.h"
#include "render/widgets/ImageView.h"
#include "utility/widgets/StaticText.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vtl {

namespace {

// Both views take this width and the same aspect, so the picture and its preview come out equal in
// size.
constexpr int BorderViewWidth = 240;

} // namespace

TFrameBorderPage::TFrameBorderPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tabBorder"));
    auto *b = new QGridLayout(this);
    // The two buttons have the same parent, so Qt lets only one be checked at a time. Neither is
    // checked here.
    rdbDontRemoveBorder =
        Named(new QRadioButton(QStringLiteral("Display full image"), this), "rdbDontRemoveBorder");
    rdbSelectImageBorder =
        Named(new QRadioButton(QStringLiteral("Display selection of image"), this), "rdbSelectImageBorder");
    b->addWidget(rdbDontRemoveBorder, 0, 0);
    b->addWidget(rdbSelectImageBorder, 1, 0);
    ieRemoveBorder = NewFramePageView(this, "ieRemoveBorder", BorderViewWidth);
    b->addWidget(ieRemoveBorder, 2, 0);
    auto *borderPreview = new QVBoxLayout;
    lblEfPreview = Named(new QLabel(QStringLiteral("Preview"), this), "lblEfPreview");
    borderPreview->addWidget(lblEfPreview);
    ieBorderPreview = NewFramePageView(this, "ieBorderPreview", BorderViewWidth);
    borderPreview->addWidget(ieBorderPreview);
    // The preview column starts beside the second choice and spans two rows, so its view stands
    // next to the area view.
    b->addLayout(borderPreview, 1, 1, 2, 1);
    lblSelectWarningBorder = Named(new QLabel(this), "lblSelectWarningBorder");
    lblSelectWarningBorder->setStyleSheet(QStringLiteral("color: red"));
    // A hidden label takes no room in the grid, so the warning row stays closed until it is shown.
    lblSelectWarningBorder->hide();
    b->addWidget(lblSelectWarningBorder, 3, 0, 1, 2);
    auto *autoCrop = new QGroupBox(QStringLiteral("Automatic Border Reduction"), this);
    auto *c = new QGridLayout(autoCrop);
    chkAutoCrop = Named(
        new QCheckBox(QStringLiteral("Automatically crop images without a selected display area"), autoCrop),
        "chkAutoCrop");
    c->addWidget(chkAutoCrop, 0, 0, 1, 3);
    lblMaxCrop = new QLabel(QStringLiteral("Maximum cropping:"), autoCrop);
    c->addWidget(lblMaxCrop, 1, 0);
    spnAutoCrop = Named(new QSpinBox(autoCrop), "spnAutoCrop");
    spnAutoCrop->setRange(1, 90);
    spnAutoCrop->setValue(20);
    spnAutoCrop->setSuffix(QStringLiteral(" % of image"));
    c->addWidget(spnAutoCrop, 1, 1);
    b->addWidget(autoCrop, 4, 0, 1, 2);
    lnkAspectRatio2 = Named(new TQStaticText(this), "lnkAspectRatio2");
    lnkAspectRatio2->setCursor(Qt::PointingHandCursor);
    b->addWidget(lnkAspectRatio2, 5, 1, Qt::AlignRight);
}

} // namespace vtl
