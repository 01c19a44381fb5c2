#pragma once
// The picture classes the program registers at start-up: its own "bmp", and the Images
// Library's "sp" (thumbnails) and "bp" (frames), all read and written as plain bitmaps,
// then each picture format's unit, then the tools' share (the PSD class again, under the
// tools' own description). A further format adds its start and end to the table in
// picture_registrations.cpp.

namespace vexlo {

// Unit Main's share: "bmp", "sp" and "bp".
void MainUnitInit();
// Removes the bitmap class from the picture registry again.
void MainUnitDone();

// Every unit's start, in unit order (MainUnitInit first).
void InitializePictureUnits();
// Every unit's end, in reverse order.
void FinalizePictureUnits();

}  // namespace vexlo
