// Start-up and shut-down of the burning libraries (libburn and libisofs), their messages into the
// burn log, and the wait for a worker thread that keeps the window alive.
#pragma once

#include "burning/DiscTypes.h"

#include <QString>
#include <functional>

namespace vtl {

// Starts the libraries once per process for each caller that asks (counted); raises EError with
// "Initialization failed.  Error: " and the code when they cannot start.
bool InitializeStarBurn();
// Ends one caller's use; the libraries stop with the last.
bool UninitializeStarBurn();
[[nodiscard]] bool BurningLibraryStarted();
// What a disc of the library's disc status (blank, appendable, anything else full) holds.
[[nodiscard]] TDiscStatus DiscStatusOfLibraryStatus(int status);

// Moves the libraries' queued messages into the burn log; the text of the worst one (of severity
// SORRY and above) when asked for it.
QString FlushLibraryMessages();

// Waits until done answers true, in steps of 80 ms while processing the application's events.
void WaitProcessingEvents(const std::function<bool()> &done);
// Runs the work on a worker thread and waits for it in steps of 80 ms while processing the
// application's events; the thread is joined before this returns.
void RunWorkerAndWait(const std::function<void()> &work);

// The addresses of the drives named outside the scan: the "VTL_BURN_DRIVES" environment variable and
// the "DiskBurnExtraDrives" setting, both ";"-separated.
[[nodiscard]] QStringList ConfiguredDriveAddresses();

} // namespace vtl
