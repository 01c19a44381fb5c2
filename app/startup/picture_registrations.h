#pragma once
// The program's own picture registrations: "bmp", and the Images Library's "sp"
// (thumbnails) and "bp" (frames), all read and written as plain bitmaps; then "WBMP"
// (wireless bitmaps, with the "Wireless Bitmap" clipboard format) and "psd" and "pdd"
// (layered pictures, read only).

namespace vexlo {

void MainUnitInit();
// Removes these classes from the picture registry again.
void MainUnitDone();

}  // namespace vexlo
