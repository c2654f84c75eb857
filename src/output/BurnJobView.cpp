/*
 * Gives the display calls of a burn job empty bodies: progress, titles, messages, sizes and buffer
 * level have no effect here, and whatever they are passed is ignored.
 */
#include "output/BurnJobView.h"

namespace vtl {

void TBurnJobView::ShowProgress(const QString &, int, int, int) {}
void TBurnJobView::SetProgressBarState(int) {}
void TBurnJobView::SetApplicationTitle(const QString &) {}
void TBurnJobView::ProcessLogChanged(const QStringList &) {}
void TBurnJobView::ProcessMessages() {}
void TBurnJobView::ShowLengthAndSize(const QString &, const QString &, bool) {}
void TBurnJobView::ShowExtraBurnDetails(bool) {}
void TBurnJobView::EnableBufferDisplay(bool) {}
void TBurnJobView::ShowCloseButton(bool) {}

void TBurnJobView::Beep() {}

} // namespace vtl
