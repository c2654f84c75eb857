#pragma once

namespace vtl {

// Keeps memory of frame-sized pictures (a full-screen frame is 8 MB at 1920 x 1080, 33 MB at
// 3840 x 2160) in the process once it is freed. Left to its defaults the C library hands each such
// block back to the system and maps a fresh one for the next picture, whose first touch then costs a
// page fault per 4 KB: at every change of frame, tens of milliseconds on the main thread. Called once
// at the start of a program, before any picture is made; without glibc it does nothing.
void KeepFrameMemoryInProcess();

} // namespace vtl
