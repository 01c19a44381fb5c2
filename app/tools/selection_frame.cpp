/*
 * Splits the band a 3-pixel pen draws around a selection into disjoint rectangles, so an XOR fill
 * touches each pixel once.
 */
#include "app/tools/selection_frame.h"

namespace vexlo {

std::vector<Rect> FrameBands(const Rect& s) {
  if (s.IsEmpty()) return {};
  const int half = kFramePenWidth / 2;
  const Rect outer = MakeRect(s.Left - half, s.Top - half, s.Right + half, s.Bottom + half);
  // Example: a selection from 10 to 20 gives outer 9 to 21 and inner 12 to 18.
  const Rect inner = MakeRect(s.Left + half + 1, s.Top + half + 1, s.Right - half - 1, s.Bottom - half - 1);
  if (inner.IsEmpty()) return {outer};
  return {
      MakeRect(outer.Left, outer.Top, outer.Right, inner.Top),
      MakeRect(outer.Left, inner.Bottom, outer.Right, outer.Bottom),
      MakeRect(outer.Left, inner.Top, inner.Left, inner.Bottom),
      MakeRect(inner.Right, inner.Top, outer.Right, inner.Bottom),
  };
}

}  // namespace vexlo
