#pragma once
// The pointer shapes of the crop tool's picture view: the program's crosshair, arrow
// with a small dotted frame and arrow (cursors 4097, 4098, 4099), drawn here, and the
// system's sizing cursors.
#include <QCursor>

#include "app/tools/crop_selection.h"

namespace vexlo {

const QCursor& CropCursorShape(CropCursor cursor);

}  // namespace vexlo
