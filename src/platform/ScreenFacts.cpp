/*
 * Takes a snapshot of the screens: the primary one supplies size, work area and DPI, and the
 * others add only their work areas.
 */
#include "platform/ScreenFacts.h"

#include <QGuiApplication>
#include <QScreen>

namespace vtl {

TScreenFacts CurrentScreenFacts()
{
    TScreenFacts facts;
    // The cast also fails for a plain QCoreApplication, which has no screens.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return facts;
    const QScreen *primary = QGuiApplication::primaryScreen();
    if (!primary)
        return facts;
    facts.PrimaryGeometry = primary->geometry();
    facts.PrimaryArea = primary->availableGeometry();
    facts.LogicalDpi = primary->logicalDotsPerInchX();
    facts.Areas = {facts.PrimaryArea};
    for (const QScreen *screen : QGuiApplication::screens()) {
        if (screen != primary)
            facts.Areas << screen->availableGeometry();
    }
    return facts;
}

} // namespace vtl
