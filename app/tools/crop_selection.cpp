/*
 * Runs the crop selection as a small state machine over one rectangle. Press clamps the pointer
 * and chooses between drawing a new rectangle, dragging the current one or resizing it from one of
 * eight bands around it. Move applies that choice while the button is down and otherwise only
 * updates the pointer shape. Release normalises the rectangle, fixes it as moveOrigin_ for the
 * next drag or arrow key, and resets the flags.
 */
#include "app/tools/crop_selection.h"

#include <utility>

namespace vexlo {

std::array<HandleZone, 8> HandleZones(const Rect& s) {
  // For a normalised selection the eight bands lie just outside it and do not overlap one another,
  // so at most one matches a point.
  const int L = s.Left, T = s.Top, R = s.Right, B = s.Bottom;
  using C = CropCursor;
  return {{
      {kBottomRightHandle, MakeRect(R + 1, B + 1, R + 6, B + 6), C::SizeTopLeftBottomRight, kMovesRight | kMovesBottom},
      {kBottomLeftHandle, MakeRect(L - 6, B + 1, L - 1, B + 6), C::SizeTopRightBottomLeft, kMovesLeft | kMovesBottom},
      {kTopLeftHandle, MakeRect(L - 6, T - 6, L - 1, T - 1), C::SizeTopLeftBottomRight, kMovesLeft | kMovesTop},
      {kTopRightHandle, MakeRect(R + 1, T - 6, R + 6, T - 1), C::SizeTopRightBottomLeft, kMovesRight | kMovesTop},
      {kBottomEdgeHandle, MakeRect(L - 1, B + 1, R + 1, B + 6), C::SizeVertical, kMovesBottom},
      {kTopEdgeHandle, MakeRect(L - 1, T - 6, R + 1, T - 1), C::SizeVertical, kMovesTop},
      {kLeftEdgeHandle, MakeRect(L - 6, T - 1, L - 1, B + 1), C::SizeHorizontal, kMovesLeft},
      {kRightEdgeHandle, MakeRect(R + 1, T - 1, R + 6, B + 1), C::SizeHorizontal, kMovesRight},
  }};
}

uint8_t HandleEdgesOf(uint8_t kind) {
  // Only the kinds and edge flags are read here, so any rectangle serves; a kind not in the list
  // yields 0 and no edge moves.
  for (const HandleZone& zone : HandleZones(kNoSelection))
    if (zone.kind == kind) return zone.edges;
  return 0;
}

// The test is half-open: Right and Bottom themselves are outside, so a rectangle of width 0
// contains nothing.
bool Contains(const Rect& r, Point32 p) { return r.Left <= p.x && p.x < r.Right && r.Top <= p.y && p.y < r.Bottom; }

std::optional<HandleZone> HandleZoneAt(const Rect& selection, Point32 p) {
  for (const HandleZone& zone : HandleZones(selection))
    if (Contains(zone.rect, p)) return zone;
  return std::nullopt;
}

CropCursor PointerCursor(const Rect& selection, Point32 p) {
  if (Contains(selection, p)) return CropCursor::FrameArrow;
  if (const std::optional<HandleZone> zone = HandleZoneAt(selection, p)) return zone->cursor;
  return CropCursor::Crosshair;
}

Rect Normalized(const Rect& r) {
  Rect n = r;
  if (n.Right < n.Left) std::swap(n.Left, n.Right);
  if (n.Bottom < n.Top) std::swap(n.Top, n.Bottom);
  return n;
}

PointerRange PointerRangeOf(int extent) {
  // Keeps the pointer one pixel in from each side: extent 100 gives 1 to 99, while extents 2, 1
  // and 0 give 1 to 1, 0 to 0 and 0 to 0.
  const int low = extent >= 2 ? 1 : 0;
  return {low, extent - 1 > low ? extent - 1 : low};
}

Rect KeepInside(Rect moved, const Rect& origin, int width, int height) {
  // One axis: the near side at 1 or above goes to 1, else the far side at extent - 1 or
  // beyond goes to extent - 1; the size stays.
  auto axis = [](int& low, int& high, int size, int extent) {
    // For extent 100 and size 20, low -5 becomes 1 to 21 and high 105 becomes 79 to 99; the size
    // comes from origin.
    if (low <= 1) {
      low = 1;
      high = 1 + size;
    } else if (high >= extent - 1) {
      high = extent - 1;
      low = extent - 1 - size;
    }
  };
  axis(moved.Top, moved.Bottom, origin.Height(), height);
  axis(moved.Left, moved.Right, origin.Width(), width);
  return moved;
}

Point32 CropSelection::Clamped(Point32 pointer) const {
  return {PointerRangeOf(bitmapRect_.Width()).Clamp(pointer.x), PointerRangeOf(bitmapRect_.Height()).Clamp(pointer.y)};
}

void CropSelection::Press(int width, int height, Point32 pointer) {
  bitmapRect_ = Bounds(0, 0, width, height);
  // The pointer is clamped first, so a press outside the picture acts at the nearest allowed
  // point.
  currentPoint_ = Clamped(pointer);
  const Point32 at = currentPoint_;
  if (selection_.IsEmpty()) {
    selection_ = MakeRect(at.x, at.y, at.x, at.y);
    mouseIsDown_ = true;
  } else if (Contains(selection_, at)) {
    // The unclamped pointer anchors the drag, and Move measures its offsets from the unclamped
    // pointer too.
    moveStart_ = pointer;
    mouseIsDown_ = true;
    moving_ = true;
  } else if (const std::optional<HandleZone> zone = HandleZoneAt(selection_, at)) {
    mouseIsDown_ = true;
    cursor_ = zone->cursor;
    handleKind_ = zone->kind;
    resizing_ = true;
  } else {
    selection_ = MakeRect(at.x, at.y, at.x, at.y);
    mouseIsDown_ = true;
  }
}

void CropSelection::Move(Point32 pointer) {
  if (mouseIsDown_) {
    currentPoint_ = Clamped(pointer);
    const Point32 at = currentPoint_;
    // While the clamped pointer sits on the bottom-right corner, dragging and drawing leave the
    // rectangle unchanged.
    const bool atCorner = at == Point32{selection_.Right, selection_.Bottom};
    if (moving_) {
      if (!atCorner) {
        const int dx = pointer.x - moveStart_.x, dy = pointer.y - moveStart_.y;
        // The offset is applied to moveOrigin_, the rectangle as of the last release or arrow key,
        // so offsets do not accumulate across moves.
        const Rect shifted =
            MakeRect(moveOrigin_.Left + dx, moveOrigin_.Top + dy, moveOrigin_.Right + dx, moveOrigin_.Bottom + dy);
        selection_ = KeepInside(shifted, moveOrigin_, bitmapRect_.Width(), bitmapRect_.Height());
      }
      cursor_ = CropCursor::MoveArrow;
    } else if (resizing_) {
      const uint8_t edges = HandleEdgesOf(handleKind_);
      // The edges follow the pointer and may cross, leaving Left greater than Right; Release
      // normalises them.
      if (edges & kMovesLeft) selection_.Left = at.x;
      if (edges & kMovesRight) selection_.Right = at.x;
      if (edges & kMovesTop) selection_.Top = at.y;
      if (edges & kMovesBottom) selection_.Bottom = at.y;
    } else if (!atCorner) {
      selection_.Right = at.x;
      selection_.Bottom = at.y;
    }
    return;
  }
  // Hovering updates the pointer shape only for a selection with both sides non-zero.
  if (selection_.Width() != 0 && selection_.Height() != 0 && !resizing_) {
    currentPoint_ = pointer;
    cursor_ = PointerCursor(selection_, pointer);
  }
}

void CropSelection::Release(Point32 pointer) {
  // Normalising here lets the containment tests and the next drag rely on Left <= Right and Top <=
  // Bottom.
  selection_ = Normalized(selection_);
  moveOrigin_ = selection_;
  if (!selection_.IsEmpty()) {
    currentPoint_ = pointer;
    // A drag sets MoveArrow, so a cursor still at FrameArrow at release means no drag happened
    // since the press.
    if (Contains(selection_, pointer)) {
      // A click inside the selection, with no move since the press, removes it.
      if (cursor_ == CropCursor::FrameArrow)
        Clear();
      else
        cursor_ = CropCursor::FrameArrow;
    } else {
      cursor_ = PointerCursor(selection_, pointer);
    }
  }
  mouseIsDown_ = moving_ = resizing_ = false;
  handleKind_ = kNoHandle;
}

void CropSelection::ArrowKey(int dx, int dy) {
  // Ignored with no selection or while the button is down; each call shifts by dx, dy and re-fixes
  // moveOrigin_, so the next drag starts from the new position.
  if (selection_.IsEmpty() || mouseIsDown_) return;
  const Rect shifted =
      MakeRect(selection_.Left + dx, selection_.Top + dy, selection_.Right + dx, selection_.Bottom + dy);
  selection_ = KeepInside(shifted, moveOrigin_, bitmapRect_.Width(), bitmapRect_.Height());
  cursor_ = PointerCursor(selection_, currentPoint_);
  moveOrigin_ = selection_;
}

void CropSelection::Clear() {
  selection_ = kNoSelection;
  cursor_ = CropCursor::Crosshair;
}

std::optional<Rect> CropSelection::Shown() const {
  // The stored rectangle may be inverted during a drag, so it is normalised for display.
  const Rect r = Normalized(selection_);
  if (r.IsEmpty()) return std::nullopt;
  return r;
}

}  // namespace vexlo
