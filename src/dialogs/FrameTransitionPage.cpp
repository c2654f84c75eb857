/*
 * Builds the controls of the transition tab once, in the constructor, and stores pointers to them
 * in members for other code to fill and read. A four-column grid holds the effect list in row 0,
 * the duration in row 1, three pictures side by side in row 2 and the advanced options in row 3.
 * No signal is connected here, so the controls do not react to each other by themselves.
 */
#include "dialogs/FrameTransitionPage.h"

#include "dialogs/FramePageView.h"
#include "dialogs/NamedWidget.h"
#include "editor/FramePropertiesEdit.h"
#include "render/TransitionEffects.h"
#include "render/widgets/EffectComboBox.h"
#include "render/widgets/EffectLists.h"
#include "render/widgets/ImageView.h"
#include "utility/widgets/SpinEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vtl {

// Every widget gets the page or the group box as its parent, so Qt deletes it with the page; the
// member pointers do not own anything.
TFrameTransitionPage::TFrameTransitionPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tabTransition"));
    auto *t = new QGridLayout(this);
    t->addWidget(new QLabel(QStringLiteral("Transition effect:"), this), 0, 0);
    cmbImageTrans = Named(new TEffectComboBox(&DrawTransitionItem, this), "cmbImageTrans");
    SetOwnerDraw(*cmbImageTrans, TransitionItemPainter());
    t->addWidget(cmbImageTrans, 0, 1, 1, 2);
    lblTransDuration = Named(new QLabel(TransitionDurationText, this), "lblTransDuration");
    // Wrapping lets a long text grow downwards instead of widening column 0 and pushing the spin
    // box aside.
    lblTransDuration->setWordWrap(true);
    t->addWidget(lblTransDuration, 1, 0);
    spnTransitionTime = Named(new TQSpinEdit(this), "spnTransitionTime");
    spnTransitionTime->SetMinValue(0);
    spnTransitionTime->SetMaxValue(300);
    // Zero is the lowest value and stands for the default time: 0 reads "Default", while 5 means
    // five seconds.
    spnTransitionTime->SetZeroText(QStringLiteral("Default"));
    spnTransitionTime->SetValue(0);
    t->addWidget(spnTransitionTime, 1, 1);
    lblTransSeconds = new QLabel(QStringLiteral("Seconds"), this);
    t->addWidget(lblTransSeconds, 1, 2);
    btnDefaultTransitionTime =
        Named(new QPushButton(QStringLiteral("Use Default"), this), "btnDefaultTransitionTime");
    t->addWidget(btnDefaultTransitionTime, 1, 3);
    auto *views = new QHBoxLayout;
    // The view and label pointers are taken by reference because the lambda assigns the page's
    // members; passed by value, the members would never receive the new widgets.
    const auto addView = [&](TImageView *&view, QLabel *&label, const char *name, const QString &caption) {
        auto *box = new QVBoxLayout;
        label = new QLabel(caption, this);
        box->addWidget(label);
        view = NewFramePageView(this, name, 160);
        box->addWidget(view);
        box->addStretch(1); // each picture stays under its caption however tall the page
        views->addLayout(box);
    };
    addView(ieTransPrior, lblTransPrior, "ieTransPrior", QStringLiteral("Previous Frame"));
    addView(ieTransCurrent, lblTransCurrent, "ieTransCurrent", QStringLiteral("Current Frame"));
    addView(ieTransPreview, lblTransPreview, "ieTransPreview", QStringLiteral("Preview"));
    // Spans all four columns, since row 1 reaches column 3 with its button.
    t->addLayout(views, 2, 0, 1, 4);
    grpTransAdvanced =
        Named(new QGroupBox(QStringLiteral("Advanced Transitions Options"), this), "grpTransAdvanced");
    auto *a = new QGridLayout(grpTransAdvanced);
    lblWordText = new QLabel(QStringLiteral("Word transition text:"), grpTransAdvanced);
    a->addWidget(lblWordText, 0, 0);
    edtWordTransitionText = Named(new QLineEdit(grpTransAdvanced), "edtWordTransitionText");
    // Qt also cuts text set from code, so a 50-character text would keep only its first 40.
    edtWordTransitionText->setMaxLength(40);
    a->addWidget(edtWordTransitionText, 0, 1);
    lblWordDisplay = new QLabel(QStringLiteral("Display:"), grpTransAdvanced);
    a->addWidget(lblWordDisplay, 1, 0);
    cmbWordDisplay = Named(new QComboBox(grpTransAdvanced), "cmbWordDisplay");
    // The order fixes the indexes: 0 is the whole word, 1 is letter by letter.
    cmbWordDisplay->addItems({QStringLiteral("Whole word"), QStringLiteral("Each letter in sequence")});
    a->addWidget(cmbWordDisplay, 1, 1);
    chkTransitionAllowAlternative =
        Named(new QCheckBox(QStringLiteral("Display alternative view of this transition"), grpTransAdvanced),
              "chkTransitionAllowAlternative");
    a->addWidget(chkTransitionAllowAlternative, 2, 0, 1, 2);
    t->addWidget(grpTransAdvanced, 3, 0, 1, 4);
    t->setRowStretch(4, 1); // a taller page keeps its controls together at the top
}

} // namespace vtl
