#pragma once
// Rectangles in test messages: "(left, top, right, bottom)".
#include <ostream>

#include "platform/rect.h"

namespace vexlo {

inline void PrintTo(const Rect& r, std::ostream* os) {
  *os << "(" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << ")";
}

}  // namespace vexlo
