#pragma once
// Drawing helpers of the GIF picture: masked stretching and the tiling rule.
#include <algorithm>

#include "platform/bitmap.h"
#include "platform/rect.h"

namespace vexlo {

// Draws Src of Source stretched onto Dest of Target through Mask (1 bit per
// pixel, aligned with Source): where the mask is 1 the target stays, where it
// is 0 the source is copied. Returns true.
bool MaskedStretchBlt(Bitmap& target, const Rect& dest, const Bitmap& source, const Rect& src, const Bitmap& mask);

// Calls Cell(left, top) for the cells of CellWidth x CellHeight laid from the
// top-left of Area, column by column, while a cell's left (top) edge lies
// before Area's right (bottom) edge. Only cells that reach into Clip (the
// target's bounds) are visited; cells of no area give no calls.
template <typename F>
void ForEachTileCell(const Rect& area, int cellWidth, int cellHeight, const Rect& clip, F&& cell) {
  if (cellWidth <= 0 || cellHeight <= 0) return;
  const long long left = area.Left, top = area.Top;
  const long long x0 = left + std::max(0LL, (clip.Left - left) / cellWidth) * cellWidth;
  const long long y0 = top + std::max(0LL, (clip.Top - top) / cellHeight) * cellHeight;
  const long long x1 = std::min(area.Right, clip.Right), y1 = std::min(area.Bottom, clip.Bottom);
  for (long long x = x0; x < x1; x += cellWidth)
    for (long long y = y0; y < y1; y += cellHeight) cell(static_cast<int>(x), static_cast<int>(y));
}

}  // namespace vexlo
