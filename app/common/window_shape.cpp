#include "app/common/window_shape.h"

#include <algorithm>

namespace vexlo {

namespace {

constexpr int kRoundBottom = 31;  // bottom of the rounded part
constexpr int kSquareTop = 25;    // top of the square part

// Pixels cut from each end of row y of a rounded rectangle whose corner ellipses have
// diameter d: a pixel is inside when its centre is inside the corner ellipse.
int CornerInset(int y, int d) {
  if (d < 2) return 0;
  const double r = d / 2.0;
  const double dy = (y + 0.5) - r;
  if (y >= d / 2) return 0;
  for (int x = 0; x < d / 2; ++x) {
    const double dx = (x + 0.5) - r;
    if (dx * dx + dy * dy <= r * r) return x;
  }
  return d / 2;
}

}  // namespace

std::vector<ShapeRect> WindowShapeRects(int width, int height, int radius) {
  std::vector<ShapeRect> rects;
  if (width < 0 || height < 1) return rects;
  const int right = width + 1;
  const int d = std::clamp(radius, 0, std::min(right, kRoundBottom));
  for (int y = 0; y < std::min(kSquareTop, height); ++y) {
    const int inset = CornerInset(y, d);
    if (inset * 2 < right) rects.push_back({inset, y, right - inset, y + 1});
  }
  if (height > kSquareTop) rects.push_back({0, kSquareTop, right, height});
  return rects;
}

bool WindowShapeContains(const std::vector<ShapeRect>& rects, int x, int y) {
  return std::any_of(rects.begin(), rects.end(), [&](const ShapeRect& r) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
  });
}

}  // namespace vexlo
