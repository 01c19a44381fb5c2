#pragma once
// What the picture tools paint around and over their picture: the checkerboard of the
// view's background and the crop selection's outline.
#include <cstdint>
#include <vector>

#include "platform/rect.h"

namespace vexlo {

inline constexpr uint32_t kCheckerWhite = 0xFFFFFFFF;
inline constexpr uint32_t kCheckerGrey = 0xFFCCCCCC;
inline constexpr int kCheckerCell = 8;

// The background pixel at column x, row y of the view: cells of 8 x 8 counted from the
// view's top-left, white where exactly one of (y and 8) and (x and 8) is set, so the
// top-left cell is grey.
constexpr uint32_t CheckerboardPixel(int x, int y) {
  return ((y & kCheckerCell) != 0) != ((x & kCheckerCell) != 0) ? kCheckerWhite : kCheckerGrey;
}

inline constexpr int kFramePenWidth = 3;

// The outline of a selection (in order, not empty) as a 3-pixel pen draws it along the
// selection's outermost columns and rows: the band from one pixel outside to one pixel
// inside, as disjoint rectangles, so that inverting each of their pixels once draws the
// frame and doing it again removes it.
std::vector<Rect> FrameBands(const Rect& selection);

}  // namespace vexlo
