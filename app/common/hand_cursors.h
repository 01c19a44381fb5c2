#pragma once
// The program's own hand cursors of the picture views: an open hand over a picture
// that can be dragged, a closed hand while it is dragged. Hot spot in the palm.
#include <QCursor>

namespace vexlo {

const QCursor& OpenHandCursor();
const QCursor& ClosedHandCursor();

}  // namespace vexlo
