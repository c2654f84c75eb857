/*
 * Builds the widgets of a tab page in its constructor: an effect row, three columns for start, end
 * and preview, a row for the standstill, and a last row with a warning and a link. The constructor
 * creates the labels and radio buttons first, then hands the grid to CreateAreaColumns, which sets
 * the buttons over their area views. AreaColumn gives each pair of buttons a parent of its own. No
 * signal is connected here, so what a choice enables or changes is up to the code that uses the
 * public fields.
 */
#include "dialogs/FrameMotionPage.h"

#include "dialogs/FramePageView.h"
#include "dialogs/NamedWidget.h"
#include "render/MotionEffects.h"
#include "render/widgets/EffectComboBox.h"
#include "render/widgets/EffectLists.h"
#include "render/widgets/ImageView.h"
#include "utility/widgets/StaticText.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vtl {

namespace {

// The start, end and preview views share this width and one aspect, so all three are the same
// size.
constexpr int MotionViewWidth = 200;

// A column of the page: its two choices in a group of their own, over the area view added next.
QVBoxLayout *AreaColumn(QWidget *page, QRadioButton *whole, QRadioButton *selection)
{
    auto *column = new QVBoxLayout;
    // Qt makes radio buttons exclusive among those with the same parent. The buttons arrive as
    // children of the page, and adding them to groupLayout moves them to this widget. Without it
    // the start and end choices would form one group of four, and choosing an end area would clear
    // the start choice.
    auto *group = new QWidget(page);
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->setContentsMargins(0, 0, 0, 0);
    groupLayout->addWidget(whole);
    groupLayout->addWidget(selection);
    column->addWidget(group);
    // The layout has no owner yet: the caller appends the area view and then adds the column to
    // the page's grid, which takes it over.
    return column;
}

} // namespace

TFrameMotionPage::TFrameMotionPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tabMotionEffect"));
    auto *m = new QGridLayout(this);
    m->addWidget(new QLabel(QStringLiteral("Image motion effect:"), this), 0, 0);
    // The field is a plain QComboBox pointer, though the object is a TEffectComboBox that gets its
    // drawing and width functions here.
    cmbFMotionEffect =
        Named(new TEffectComboBox(&DrawMotionEffectItem, this, &MotionEffectItemWidth), "cmbFMotionEffect");
    SetOwnerDraw(*cmbFMotionEffect, MotionEffectItemPainter());
    btnRevealEffect =
        Named(new QPushButton(QStringLiteral("Edit Reveal Effect..."), this), "btnRevealEffect");
    // The box, as wide as its longest name, and the reveal button share the room over the end view and
    // the preview, so that the box widens neither.
    auto *effectRow = new QHBoxLayout;
    effectRow->addWidget(cmbFMotionEffect);
    effectRow->addWidget(btnRevealEffect);
    // The stretch takes the spare width, so the box and the button stay side by side at the left.
    effectRow->addStretch();
    m->addLayout(effectRow, 0, 1, 1, 2);
    lblMotionStart = Named(new QLabel(QStringLiteral("Start Position"), this), "lblMotionStart");
    lblMotionEnd = Named(new QLabel(QStringLiteral("End Position"), this), "lblMotionEnd");
    m->addWidget(lblMotionStart, 1, 0);
    m->addWidget(lblMotionEnd, 1, 1);
    rdbStartWholeImage =
        Named(new QRadioButton(QStringLiteral("Display full image"), this), "rdbStartWholeImage");
    rdbStartSelectImage =
        Named(new QRadioButton(QStringLiteral("Display selection of image"), this), "rdbStartSelectImage");
    rdbEndWholeImage =
        Named(new QRadioButton(QStringLiteral("Display full image"), this), "rdbEndWholeImage");
    rdbEndSelectImage =
        Named(new QRadioButton(QStringLiteral("Display selection of image"), this), "rdbEndSelectImage");
    // The four radio buttons must exist by now, because CreateAreaColumns places them. It also
    // fills the first two cells of the row whose third cell the preview takes below.
    CreateAreaColumns(m);
    auto *previewBox = new QVBoxLayout;
    lblMotionPreview = Named(new QLabel(QStringLiteral("Preview"), this), "lblMotionPreview");
    previewBox->addWidget(lblMotionPreview);
    ieMotionPreview = NewFramePageView(this, "ieMotionPreview", MotionViewWidth);
    previewBox->addWidget(ieMotionPreview);
    previewBox->addStretch();
    m->addLayout(previewBox, 2, 2);
    auto *advanced = new QHBoxLayout;
    lblAdvanced = Named(new QLabel(QStringLiteral("Advanced"), this), "lblAdvanced");
    advanced->addWidget(lblAdvanced);
    lblPercentStationary1 =
        Named(new QLabel(QStringLiteral("Remain stationary for"), this), "lblPercentStationary1");
    advanced->addWidget(lblPercentStationary1);
    spnPercentStationary = Named(new QSpinBox(this), "spnPercentStationary");
    // The range stops at 99, so a part of the display time is left for the effect. With 20 percent
    // of a 10-second display, 2 seconds are still and 8 are left. The step of 5 applies to the
    // arrows; other whole numbers can be typed.
    spnPercentStationary->setRange(0, 99);
    spnPercentStationary->setSingleStep(5);
    spnPercentStationary->setValue(20);
    advanced->addWidget(spnPercentStationary);
    lblPercentStationary2 = Named(new QLabel(QStringLiteral("% of the display time (after effect)"), this),
                                  "lblPercentStationary2");
    advanced->addWidget(lblPercentStationary2);
    advanced->addStretch();
    m->addLayout(advanced, 3, 0, 1, 3);
    lblSelectWarningMotion = Named(new QLabel(this), "lblSelectWarningMotion");
    lblSelectWarningMotion->setStyleSheet(QStringLiteral("color: red"));
    lblSelectWarningMotion->hide();
    // The warning spans the first two columns and leaves the third to the link in the same row.
    m->addWidget(lblSelectWarningMotion, 4, 0, 1, 2);
    lnkAspectRatio1 = Named(new TQStaticText(this), "lnkAspectRatio1");
    lnkAspectRatio1->setCursor(Qt::PointingHandCursor);
    m->addWidget(lnkAspectRatio1, 4, 2, Qt::AlignRight);
}

// Creates the two area views and joins each with its pair of choices. The end column also holds
// the link, so the columns differ in height.
void TFrameMotionPage::CreateAreaColumns(QGridLayout *m)
{
    auto *startBox = AreaColumn(this, rdbStartWholeImage, rdbStartSelectImage);
    ieStartSelectImage = NewFramePageView(this, "ieStartSelectImage", MotionViewWidth);
    startBox->addWidget(ieStartSelectImage);
    auto *endBox = AreaColumn(this, rdbEndWholeImage, rdbEndSelectImage);
    ieEndSelectImage = NewFramePageView(this, "ieEndSelectImage", MotionViewWidth);
    endBox->addWidget(ieEndSelectImage);
    // The "#" target leads nowhere: a QLabel reports a click through its linkActivated signal and
    // opens no page unless told to open external links.
    lnkSetCustomSize =
        Named(new QLabel(QStringLiteral("<a href=\"#\">Quick Set</a>"), this), "lnkSetCustomSize");
    endBox->addWidget(lnkSetCustomSize, 0, Qt::AlignRight);
    // Both columns start at the top, so the two area views stand level.
    startBox->addStretch();
    endBox->addStretch();
    m->addLayout(startBox, 2, 0);
    m->addLayout(endBox, 2, 1);
}

} // namespace vtl
