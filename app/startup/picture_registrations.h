#pragma once
// The program's own picture registrations: "bmp", and the Images Library's "sp"
// (thumbnails) and "bp" (frames), all read and written as plain bitmaps.

namespace vexlo {

void MainUnitInit();
// Removes the bitmap class from the picture registry again.
void MainUnitDone();

}  // namespace vexlo
