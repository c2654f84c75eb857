/*
 * Asks for a television standard and a picture aspect and combines the two answers into one
 * TTVFormat. SelectTVFormat presets the dialog, runs it and reads the format back if it was
 * confirmed. The dialog keeps no copy of the format: the radio buttons are the state, which
 * SetTVFormat writes and GetTVFormat reads. A flag set on first showing separates the presetting
 * from the user's later choice of widescreen.
 */
#include "dialogs/TVFormatDialog.h"

#include "dialogs/DialogButtons.h"

#include "model/ProjectTypes.h"
#include "output/BurnWizardPages.h"
#include "platform/Dialogs.h"
#include "utility/widgets/BitBtn.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

namespace vtl {

TdlgTVFormat::TdlgTVFormat(QWidget *owner)
    : QDialog(owner)
{
    setWindowTitle(QStringLiteral("TV Format"));
    auto *layout = new QVBoxLayout(this);

    // Radio buttons exclude each other within one parent, so each pair sits in its own group box.
    // With a common parent, choosing an aspect would clear the chosen standard.
    grpTVRegion = new QGroupBox(QStringLiteral("Television Format"), this);
    auto *region = new QVBoxLayout(grpTVRegion);
    rdbNTSC =
        new QRadioButton(QStringLiteral("NTSC (used in USA, Canada, South America and Japan)"), grpTVRegion);
    rdbNTSC->setObjectName(QStringLiteral("rdbNTSC"));
    rdbNTSC->setToolTip(QStringLiteral("If you are sharing this disk with people in Japan or North or South "
                                       "America then select this option."));
    rdbPAL = new QRadioButton(QStringLiteral("PAL (used in Europe, Australia, NZ and Africa)"), grpTVRegion);
    rdbPAL->setObjectName(QStringLiteral("rdbPAL"));
    rdbPAL->setToolTip(
        QStringLiteral("If you are only sharing this disk with people OUTSIDE of America and Japan "
                       "then select this option (though most DVD players in Europe can also "
                       "playback NTSC disks)"));
    lblTVNote =
        new QLabel(QStringLiteral("International Disks: If you are unsure of the playback region select "
                                  "NTSC.  All PAL DVD Players will playback NTSC disks"),
                   grpTVRegion);
    lblTVNote->setWordWrap(true);
    region->addWidget(rdbNTSC);
    region->addWidget(rdbPAL);
    region->addWidget(lblTVNote);
    rdbNTSC->setChecked(true);

    grpTVAspect = new QGroupBox(QStringLiteral("Television Aspect"), this);
    auto *aspect = new QVBoxLayout(grpTVAspect);
    rdbStandardAspect = new QRadioButton(QStringLiteral("Standard (4:3)"), grpTVAspect);
    rdbStandardAspect->setObjectName(QStringLiteral("rdbStandardAspect"));
    rdbStandardAspect->setToolTip(QStringLiteral("Recommended aspect.  Plays on all TVs and computers"));
    rdbWideScreen = new QRadioButton(QStringLiteral("Widescreen (16:9)"), grpTVAspect);
    rdbWideScreen->setObjectName(QStringLiteral("rdbWideScreen"));
    rdbWideScreen->setToolTip(QStringLiteral("Reformat the slideshow for playback on widescreen TVs"));
    aspect->addWidget(rdbStandardAspect);
    aspect->addWidget(rdbWideScreen);
    rdbStandardAspect->setChecked(true);
    // The checked state changes with every call of SetTVFormat too; the tip follows the user's click.
    connect(rdbWideScreen, &QRadioButton::toggled, this, [this](bool on) {
        // The signal also comes when the button is cleared because 4:3 was chosen; the tip belongs
        // to switching widescreen on.
        if (on)
            rdbWideScreenClick();
    });

    QHBoxLayout *buttons = CreateOKCancelRow(this, btnOK, btnCancel);

    layout->addWidget(grpTVRegion);
    layout->addWidget(grpTVAspect);
    layout->addLayout(buttons);
}

void TdlgTVFormat::showEvent(QShowEvent *event)
{
    // Set on the first showing and not cleared again in this code. Presets made before exec
    // therefore raise no tip, while a change to widescreen made by code after that would.
    FShown = true;
    KeepWrappedTextWhole(*this);
    QDialog::showEvent(event);
}

// Splits the format into its two parts and checks one button of each pair; the exclusive grouping
// clears the other. For a widescreen PAL format this checks rdbPAL and rdbWideScreen.
void TdlgTVFormat::SetTVFormat(TTVFormat format)
{
    (IsPALFormat(format) ? rdbPAL : rdbNTSC)->setChecked(true);
    (IsWidescreenFormat(format) ? rdbWideScreen : rdbStandardAspect)->setChecked(true);
}

TTVFormat TdlgTVFormat::GetTVFormat() const
{
    // The first argument means PAL and is taken as "not NTSC", the second means widescreen. A
    // disabled aspect group still counts, because disabling leaves the checked button as it is.
    return TVFormatOf(!rdbNTSC->isChecked(), rdbWideScreen->isChecked());
}

void TdlgTVFormat::SetWidescreenNotRecommended(bool flag)
{
    // This changes the caption and arms the tip, but widescreen can still be chosen.
    FWidescreenNotRecommended = flag;
    rdbWideScreen->setText(flag ? QStringLiteral("Widescreen (16:9) - Not Recommended")
                                : QStringLiteral("Widescreen (16:9)"));
}

void TdlgTVFormat::SetAspectEnabled(bool flag)
{
    // A Qt child that was disabled itself stays disabled when its parent is enabled again, so the
    // buttons must follow the group in both directions.
    grpTVAspect->setEnabled(flag);
    rdbStandardAspect->setEnabled(flag);
    rdbWideScreen->setEnabled(flag);
}

void TdlgTVFormat::rdbWideScreenClick()
{
    // The tip needs both conditions: the dialog has been shown and the caller marked widescreen as
    // not recommended.
    if (FShown && FWidescreenNotRecommended)
        WizardServices().ShowUsageTip(
            0,
            QStringLiteral(
                "This function reformats the slideshow video for better display on widescreen TV's.  "
                "This is NOT a standard format and may give unexpected results.  It works best with "
                "DVD format."),
            QStringLiteral("Wide Screen Format"));
}

TTVFormat SelectTVFormat(QWidget *owner, TTVFormat tvFormat, bool widescreenNotRecommended,
                         bool aspectEnabled)
{
    auto dialog = std::make_unique<TdlgTVFormat>(owner);
    // All presets come before exec, while the dialog counts as not shown, so a widescreen start
    // format gives no tip.
    dialog->SetTVFormat(tvFormat);
    dialog->SetWidescreenNotRecommended(widescreenNotRecommended);
    dialog->SetAspectEnabled(aspectEnabled);
    if (dialog->exec() == mrOk)
        return dialog->GetTVFormat();
    // Without confirmation the caller gets its own value back, so the result alone does not tell
    // Cancel from an unchanged OK.
    return tvFormat;
}

} // namespace vtl
