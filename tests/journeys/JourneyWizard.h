// The burn wizard as its users walk it: Vantelo started on a saved project with "/AUTO" opens the
// wizard; a format is typed into its list, Next up to the destination page, a folder or file typed in,
// Finish, and Close once it is generated, which ends the program.
#pragma once

#include "JourneySupport.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QString>

namespace vtl::journey {

// The burn wizard's controls, from its corners (negative: from the right or bottom edge).
inline const QPoint WizardNext(-149, -52);
// "< Previous", left of "Next" (or "Finish") on every page.
inline const QPoint WizardPrevious(-230, -52);
// "Test..." mirrors "Next" at the left: the second button of the row.
inline const QPoint WizardTest(149, -52);
inline const QPoint WizardSaveToFolder(26, 95);
// "Burn directly to a DVD or CD", the first choice of the destination page (the window's top as
// xdotool gives it lies about 20 pixels below the top of the page, as for the choices below).
inline const QPoint WizardBurnToDisc(26, 8);
inline const QPoint WizardFolderField(320, 122);
// A point of the folder field's upper edge, which the style draws in its highlight colour (blue) while
// the field has the focus.
inline const QPoint WizardFolderFieldEdge(-130, 112);
// The boxes a user answers on the way through the wizard: a usage tip, the warning that no burner is
// there, the question whether a show without music is wanted.
inline const QList<TBoxAnswer> WizardBoxes = {{QStringLiteral("^Usage Tip"), QStringLiteral("Return")},
                                              {QStringLiteral("Burner Not Found"), QStringLiteral("n")},
                                              {QStringLiteral("^Slideshow Music"), QStringLiteral("y")}};

class WizardJourney : public JourneyTest
{
protected:
    // Vantelo started on project with "/AUTO" opens the burn wizard, as a user starts it: the format
    // whose name begins with formatTyped is picked by typing into the list, then Next up to the
    // destination page (step 3). The program and the wizard's window.
    void OpenWizardOnTheDestination(const QString &project, const QString &formatTyped,
                                    TJourneyProcess *&vantelo, QString &wizard);

    // On the destination page: target (a folder or a file) typed into the field below the chosen
    // saveChoice, Finish, and Close once "Generation Completed" shows; the program ends.
    void SaveFromTheDestination(TJourneyProcess &vantelo, const QString &wizard, const QString &target,
                                QPoint saveChoice = WizardSaveToFolder, QPoint field = WizardFolderField,
                                QPoint fieldEdge = WizardFolderFieldEdge, int generationMs = 60000);

    // On the destination page: "Burn directly to a DVD or CD" chosen, Finish, and Close once
    // "Generation Completed" shows; the program ends.
    void BurnFromTheDestination(TJourneyProcess &vantelo, const QString &wizard, int generationMs = 60000);

    // On the destination page: target typed into the field below the chosen saveChoice.
    void TypeDestination(const QString &wizard, const QString &target, QPoint saveChoice = WizardSaveToFolder,
                         QPoint field = WizardFolderField, QPoint fieldEdge = WizardFolderFieldEdge);
    // The lengths in seconds of the titles lsdvd lists on a DVD-Video folder or disc image, in order
    // (with its listing in listing); none when lsdvd could not read it.
    [[nodiscard]] QList<double> DvdTitleLengths(const QString &dvd, QString &listing);
    // The picture of video at seconds, read by ffmpeg; a null image when it could not be read.
    [[nodiscard]] QImage VideoFrameAt(const QString &video, double seconds);

    // Waits up to ms for a box of the program (titled "DVD Vantelo", a window other than besides); its
    // id, or empty.
    [[nodiscard]] QString WaitForProgramBox(const QString &besides, int ms);

    // A frame of a 4:3 DVD video (as ffmpeg reads it, at the encoded size) of WriteCircleShow's photo
    // shows its circle as a circle on the TV set, half the picture's height (the photo fills the frame).
    void ExpectCircleShape(const QImage &frame);

    // Vantelo started on a saved show of two photos, "Trip" (file), until its main window (window)
    // holds still (opened).
    void StartOnASavedShow(TJourneyProcess *&vantelo, QString &file, QString &window, QImage &opened);
    // The same, then Title Frame (Ctrl+T) in the main window opens the page editor ("Create Title
    // Frame", page) on the show's title page, until it holds still (shown).
    void OpenTitlePageEditor(TJourneyProcess *&vantelo, QString &file, QString &window, QString &page,
                             QImage &shown);

    // Finish on the destination page, then Close once "Generation Completed" shows (the boxes on the
    // way answered).
    void FinishAndClose(const QString &wizard, int generationMs);
};

} // namespace vtl::journey
