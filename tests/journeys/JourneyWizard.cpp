#include "JourneyWizard.h"

#include <QRgb>

namespace vtl::journey {

void WizardJourney::OpenWizardOnTheDestination(const QString &project, const QString &formatTyped,
                                               TJourneyProcess *&vantelo, QString &wizard)
{
    vantelo = &StartProgram(TJourneyProgram::Vantelo, {project, QStringLiteral("/AUTO")});
    ASSERT_TRUE(vantelo->Started()) << ProgramOutputs();
    wizard = WaitForWindow(QStringLiteral("Burn Wizard - Step 1"), 60000, WizardBoxes);
    ASSERT_FALSE(wizard.isEmpty()) << "the burn wizard did not open";
    ASSERT_TRUE(ActivateWindow(wizard));
    // The format list has the focus: typing picks the entry.
    ASSERT_TRUE(TypeText(formatTyped));
    KeepGrab(GrabScreen(), QStringLiteral("wizard-format"));
    ASSERT_TRUE(ClickInWindow(wizard, WizardNext));
    ASSERT_FALSE(WaitForWindow(QStringLiteral("Burn Wizard - Step 2"), 20000, WizardBoxes).isEmpty())
        << WindowTitle(wizard).toStdString();
    KeepGrab(GrabScreen(), QStringLiteral("wizard-settings"));
    ASSERT_TRUE(ClickInWindow(wizard, WizardNext));
    ASSERT_FALSE(WaitForWindow(QStringLiteral("Burn Wizard - Step 3"), 20000, WizardBoxes).isEmpty())
        << WindowTitle(wizard).toStdString();
}

void WizardJourney::SaveFromTheDestination(TJourneyProcess &vantelo, const QString &wizard,
                                           const QString &target, QPoint saveChoice, QPoint field,
                                           QPoint fieldEdge, int generationMs)
{
    ASSERT_TRUE(ClickInWindow(wizard, saveChoice));
    // The field takes clicks once the choice above has enabled it: it is clicked until it shows the
    // focus, then its text is replaced.
    const QPoint edge = WindowPoint(wizard, fieldEdge);
    const auto focused = [&](const QImage &grab) {
        const QRgb pixel = grab.pixel(edge);
        return qBlue(pixel) > qRed(pixel) + 60;
    };
    ASSERT_TRUE(WaitUntil(
        [&] { return ClickInWindow(wizard, field) && !WaitForGrab(focused, 1500).isNull(); }, 15000, 100))
        << "the destination field did not take the focus: "
        << KeepGrab(GrabScreen(), QStringLiteral("no-focus")).toStdString();
    ASSERT_TRUE(Key(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(TypeText(target));
    KeepGrab(GrabScreen(), QStringLiteral("wizard-destination"));
    ASSERT_TRUE(ClickInWindow(wizard, WizardNext));
    const QString done = WaitForWindow(QStringLiteral("Generation Completed"), generationMs, WizardBoxes);
    KeepGrab(GrabScreen(), QStringLiteral("wizard-done"));
    ASSERT_FALSE(done.isEmpty()) << "the wizard did not finish: " << WindowTitle(wizard).toStdString() << "\n"
                                 << ProgramOutputs();
    ASSERT_TRUE(Key(QStringLiteral("Return"), done));
    ASSERT_TRUE(vantelo.WaitForExit(30000)) << "Vantelo did not end after the automatic burn";
}

} // namespace vtl::journey
