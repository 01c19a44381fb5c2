#pragma once
// Rectangles in pixel coordinates: Left and Top inclusive, Right and Bottom exclusive.

namespace vexlo {

struct Rect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  constexpr int Width() const { return Right - Left; }
  constexpr int Height() const { return Bottom - Top; }
  constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

constexpr Rect MakeRect(int left, int top, int right, int bottom) { return Rect{left, top, right, bottom}; }
constexpr Rect Bounds(int left, int top, int width, int height) { return Rect{left, top, left + width, top + height}; }

}  // namespace vexlo
