#pragma once
// The outline of the skinned, borderless windows: square except for rounded top
// corners. The region is the union of a rounded rectangle from (0, 0) to
// (width + 1, 31) with corner ellipses of radius x radius and the rectangle from
// (0, 25) to (width + 1, height); right and bottom edges are exclusive.
#include <vector>

namespace vexlo {

struct ShapeRect {
  int left, top, right, bottom;  // right and bottom exclusive
};

// The region as horizontal bands, top to bottom; empty for width < 0 or height < 1.
std::vector<ShapeRect> WindowShapeRects(int width, int height, int radius);

// Whether the pixel (x, y) lies in the region.
bool WindowShapeContains(const std::vector<ShapeRect>& rects, int x, int y);

}  // namespace vexlo
