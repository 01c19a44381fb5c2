#pragma once
// The crop tool's selection over its picture: drawn, moved and resized with the left
// button, moved with the arrow keys, and the pointer shape that goes with each place.
// Coordinates are picture pixels; the selection keeps away from the picture's outermost
// rows and columns (1 .. W - 1, 1 .. H - 1, right and bottom exclusive).
#include <array>
#include <cstdint>
#include <optional>

#include "platform/rect.h"

namespace vexlo {

struct Point32 {
  int x = 0, y = 0;
  friend constexpr bool operator==(const Point32&, const Point32&) = default;
};

// The pointer shapes over the picture: the program's three cursors (by their numbers)
// and the system's four sizing cursors.
enum class CropCursor : uint16_t {
  Crosshair = 4097,   // over no selection
  FrameArrow = 4098,  // arrow with a small dotted frame: over the selection
  MoveArrow = 4099,   // arrow: while the selection moves
  SizeTopLeftBottomRight,
  SizeTopRightBottomLeft,
  SizeVertical,
  SizeHorizontal,
};

// HandleKind: the handle grabbed at a press.
enum HandleKind : uint8_t {
  kNoHandle = 0,
  kTopLeftHandle = 1,
  kTopRightHandle = 2,
  kBottomRightHandle = 3,
  kBottomLeftHandle = 4,
  kTopEdgeHandle = 5,
  kBottomEdgeHandle = 6,
  kLeftEdgeHandle = 7,
  kRightEdgeHandle = 8,
};

// The edges a handle moves.
enum HandleEdge : uint8_t { kMovesLeft = 1, kMovesTop = 2, kMovesRight = 4, kMovesBottom = 8 };

// A 5-pixel band starting one pixel outside the selection; handles are not drawn.
struct HandleZone {
  uint8_t kind;
  Rect rect;
  CropCursor cursor;
  uint8_t edges;
};

inline constexpr Rect kNoSelection{};

// The eight zones of selection in the order they are tested: the corners bottom-right,
// bottom-left, top-left, top-right, then the edges bottom, top, left, right.
std::array<HandleZone, 8> HandleZones(const Rect& selection);
// The first zone holding p, in that order.
std::optional<HandleZone> HandleZoneAt(const Rect& selection, Point32 p);
// The edges the handle of kind moves; 0 for kNoHandle.
uint8_t HandleEdgesOf(uint8_t kind);
// Left and top inclusive, right and bottom exclusive.
bool Contains(const Rect& r, Point32 p);
// The pointer shape at p: FrameArrow inside the selection, else the first zone's cursor,
// else Crosshair.
CropCursor PointerCursor(const Rect& selection, Point32 p);
// Left and right swapped where right < left, top and bottom where bottom < top.
Rect Normalized(const Rect& r);

// The coordinates a pressed or dragged pointer keeps to along a side of extent pixels:
// 1 .. extent - 1, so the outermost rows and columns stay out. A side of 2 pixels or less
// gives the one coordinate 1 (extent 2) or 0, never an inverted range.
struct PointerRange {
  int low, high;
  int Clamp(int v) const { return v < low ? low : v > high ? high : v; }
};
PointerRange PointerRangeOf(int extent);

// moved kept inside a picture of width x height with the size of origin: a top at 1 or
// above goes to 1, else a bottom at height - 1 or below goes to height - 1; then the same
// for left and right.
Rect KeepInside(Rect moved, const Rect& origin, int width, int height);

class CropSelection {
 public:
  // The left button pressed at pointer over a picture of width x height (not empty).
  void Press(int width, int height, Point32 pointer);
  // The pointer moved (button held or not).
  void Move(Point32 pointer);
  // The left button released at pointer.
  void Release(Point32 pointer);
  // An arrow key released: the selection shifts by (dx, dy) and stays inside; nothing
  // without a selection or while the button is held.
  void ArrowKey(int dx, int dy);
  // No selection, and the crosshair.
  void Clear();

  const Rect& Selection() const { return selection_; }
  // The selection as it is shown: in order, or nothing while it has no area.
  std::optional<Rect> Shown() const;
  CropCursor Cursor() const { return cursor_; }
  bool MouseIsDown() const { return mouseIsDown_; }
  bool Moving() const { return moving_; }
  bool Resizing() const { return resizing_; }
  uint8_t Kind() const { return handleKind_; }
  const Rect& MoveOrigin() const { return moveOrigin_; }
  Point32 CurrentPoint() const { return currentPoint_; }

 private:
  Point32 Clamped(Point32 pointer) const;

  bool mouseIsDown_ = false;
  bool moving_ = false;
  bool resizing_ = false;
  uint8_t handleKind_ = kNoHandle;
  Rect bitmapRect_;  // the picture at the last press: (0, 0, W, H)
  Rect moveOrigin_;
  Rect selection_;
  Point32 moveStart_;
  Point32 currentPoint_;
  CropCursor cursor_ = CropCursor::Crosshair;
};

}  // namespace vexlo
