/*
 * Gives each display call an empty body, so a job can run without a window and a derived view
 * overrides only what it wants to show; the calls return nothing to the job.
 */
#include "output/BurnJobHost.h"

namespace vtl {

void TBurnJobHost::ShowProgress(const QString &, int, int, int) {}
void TBurnJobHost::SetProgressBarState(int) {}
void TBurnJobHost::SetApplicationTitle(const QString &) {}
void TBurnJobHost::RestoreApplicationTitle() {}
void TBurnJobHost::ProcessLogChanged(const QStringList &) {}
void TBurnJobHost::ProcessMessages() {}
void TBurnJobHost::ShowLengthAndSize(const QString &, const QString &, bool) {}
void TBurnJobHost::ShowExtraBurnDetails(bool) {}
void TBurnJobHost::EnableBufferDisplay(bool) {}
void TBurnJobHost::ShowBufferLevel(int) {}
void TBurnJobHost::ShowCloseButton(bool) {}

void TBurnJobHost::Beep() {}

} // namespace vtl
