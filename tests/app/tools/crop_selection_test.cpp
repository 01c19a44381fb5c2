// The crop tool's selection: handle zones and pointer shapes, clamping to the picture,
// drawing, moving, resizing, the click that removes it and the arrow keys.
#include "app/tools/crop_selection.h"

#include <gtest/gtest.h>

#include <random>

#include "rect_print.h"
#include "support/test_seed.h"

namespace vexlo {
namespace {

using C = CropCursor;

std::string Text(const Rect& r) { return ::testing::PrintToString(r); }

// A selection of sel on a W x H picture, made by a drag and the release.
CropSelection Drawn(int W, int H, const Rect& sel) {
  CropSelection s;
  s.Press(W, H, {sel.Left, sel.Top});
  s.Move({sel.Right, sel.Bottom});
  s.Release({sel.Right, sel.Bottom});
  EXPECT_EQ(s.Selection(), sel);
  return s;
}

TEST(CropSelection, HandleZonesAndTheirCursorsInTableOrder) {
  // Selection (L, T, R, B) = (20, 30, 60, 70).
  struct Zone {
    uint8_t kind;
    Rect rect;
    CropCursor cursor;
    uint8_t edges;
  };
  const Zone want[] = {
      {kBottomRightHandle, MakeRect(61, 71, 66, 76), C::SizeTopLeftBottomRight, kMovesRight | kMovesBottom},
      {kBottomLeftHandle, MakeRect(14, 71, 19, 76), C::SizeTopRightBottomLeft, kMovesLeft | kMovesBottom},
      {kTopLeftHandle, MakeRect(14, 24, 19, 29), C::SizeTopLeftBottomRight, kMovesLeft | kMovesTop},
      {kTopRightHandle, MakeRect(61, 24, 66, 29), C::SizeTopRightBottomLeft, kMovesRight | kMovesTop},
      {kBottomEdgeHandle, MakeRect(19, 71, 61, 76), C::SizeVertical, kMovesBottom},
      {kTopEdgeHandle, MakeRect(19, 24, 61, 29), C::SizeVertical, kMovesTop},
      {kLeftEdgeHandle, MakeRect(14, 29, 19, 71), C::SizeHorizontal, kMovesLeft},
      {kRightEdgeHandle, MakeRect(61, 29, 66, 71), C::SizeHorizontal, kMovesRight},
  };
  const Rect sel = MakeRect(20, 30, 60, 70);
  const auto zones = HandleZones(sel);
  for (size_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(zones[i].kind, want[i].kind);
    EXPECT_EQ(zones[i].rect, want[i].rect);
    EXPECT_EQ(zones[i].cursor, want[i].cursor);
    EXPECT_EQ(zones[i].edges, want[i].edges);
    EXPECT_EQ(HandleEdgesOf(want[i].kind), want[i].edges);
    // The four corners of the zone, left and top inclusive, right and bottom exclusive.
    const Rect& z = want[i].rect;
    for (Point32 p : {Point32{z.Left, z.Top}, Point32{z.Right - 1, z.Top}, Point32{z.Left, z.Bottom - 1},
                      Point32{z.Right - 1, z.Bottom - 1}}) {
      ASSERT_TRUE(HandleZoneAt(sel, p).has_value()) << p.x << "," << p.y;
      EXPECT_EQ(HandleZoneAt(sel, p)->kind, want[i].kind) << p.x << "," << p.y;
      EXPECT_EQ(PointerCursor(sel, p), want[i].cursor) << p.x << "," << p.y;
    }
  }
  EXPECT_EQ(HandleEdgesOf(kNoHandle), 0);
  // Inside the selection; the one-pixel gaps between it and the bands; far away.
  const std::pair<Point32, CropCursor> points[] = {
      {{20, 30}, C::FrameArrow}, {{59, 69}, C::FrameArrow}, {{60, 50}, C::Crosshair}, {{40, 70}, C::Crosshair},
      {{19, 50}, C::Crosshair},  {{40, 29}, C::Crosshair},  {{66, 50}, C::Crosshair}, {{40, 76}, C::Crosshair},
      {{13, 24}, C::Crosshair},  {{0, 0}, C::Crosshair},
  };
  for (auto [p, cursor] : points) {
    EXPECT_EQ(PointerCursor(sel, p), cursor) << p.x << "," << p.y;
    if (cursor == C::Crosshair) {
      EXPECT_FALSE(HandleZoneAt(sel, p).has_value()) << p.x << "," << p.y;
    }
  }
  // Zones overlap only while a dragged selection is crossed; then the earlier one wins.
  const Rect crossed = MakeRect(20, 30, 15, 40);
  EXPECT_EQ(HandleZoneAt(crossed, {17, 42})->kind, kBottomRightHandle);  // also bottom-left
  EXPECT_EQ(HandleZoneAt(crossed, {17, 25})->kind, kTopLeftHandle);      // also top-right
}

TEST(CropSelection, PointerRangeKeepsTheOutermostRowsAndColumnsOut) {
  const std::tuple<int, int, int> ranges[] = {{0, 0, 0}, {1, 0, 0}, {2, 1, 1}, {3, 1, 2}, {100, 1, 99}};
  for (auto [extent, low, high] : ranges) {
    const PointerRange r = PointerRangeOf(extent);
    EXPECT_EQ(r.low, low) << extent;
    EXPECT_EQ(r.high, high) << extent;
    EXPECT_LE(r.low, r.high) << extent;
  }
  EXPECT_EQ(PointerRangeOf(100).Clamp(-5), 1);
  EXPECT_EQ(PointerRangeOf(100).Clamp(150), 99);
  EXPECT_EQ(PointerRangeOf(100).Clamp(42), 42);
}

TEST(CropSelection, DraggingPastTheEdgesStaysWithinOneToWidthMinusOne) {
  CropSelection s;
  // From inside the left edge to beyond the right edge.
  s.Press(100, 80, {0, 10});
  EXPECT_TRUE(s.MouseIsDown());
  EXPECT_EQ(s.Selection(), MakeRect(1, 10, 1, 10));
  s.Move({150, 50});
  EXPECT_EQ(s.Selection(), MakeRect(1, 10, 99, 50));
  s.Release({150, 50});
  EXPECT_EQ(s.Selection(), MakeRect(1, 10, 99, 50));
  EXPECT_FALSE(s.MouseIsDown());

  // From beyond the bottom-right corner to beyond the top-left: put in order at release.
  s.Clear();
  s.Press(100, 80, {300, 300});
  s.Move({-40, -40});
  EXPECT_EQ(s.Selection(), MakeRect(99, 79, 1, 1));
  EXPECT_EQ(s.Shown(), MakeRect(1, 1, 99, 79));
  s.Release({-40, -40});
  EXPECT_EQ(s.Selection(), MakeRect(1, 1, 99, 79));
  EXPECT_EQ(s.MoveOrigin(), MakeRect(1, 1, 99, 79));
}

TEST(CropSelection, PicturesOfTwoPixelsOrLessGiveNoSelection) {
  for (auto [w, h] : {std::pair{1, 1}, std::pair{2, 2}, std::pair{1, 50}, std::pair{50, 2}}) {
    CropSelection s;
    s.Press(w, h, {-10, -10});
    s.Move({500, 500});
    s.Release({500, 500});
    EXPECT_FALSE(s.Shown().has_value()) << w << "x" << h;
    const Rect& r = s.Selection();
    for (int v : {r.Left, r.Right}) EXPECT_TRUE(v >= 0 && v <= std::max(0, w - 1)) << w << "x" << h;
    for (int v : {r.Top, r.Bottom}) EXPECT_TRUE(v >= 0 && v <= std::max(0, h - 1)) << w << "x" << h;
  }
}

TEST(CropSelection, MovingIntoTheTopLeftCornerStopsAtOneOne) {
  CropSelection s = Drawn(200, 150, MakeRect(30, 30, 50, 45));
  s.Move({40, 40});  // hover
  EXPECT_EQ(s.Cursor(), C::FrameArrow);
  s.Press(200, 150, {40, 40});
  EXPECT_TRUE(s.Moving());
  s.Move({35, 38});
  EXPECT_EQ(s.Selection(), MakeRect(25, 28, 45, 43));
  EXPECT_EQ(s.Cursor(), C::MoveArrow);
  s.Move({-100, -100});
  EXPECT_EQ(s.Selection(), MakeRect(1, 1, 21, 16));
  s.Release({-100, -100});
  EXPECT_EQ(s.Selection(), MakeRect(1, 1, 21, 16));
  EXPECT_EQ(s.Cursor(), C::Crosshair);  // released outside the selection and its bands

  // And into the bottom-right corner: its bottom-right at (W - 1, H - 1).
  s.Move({10, 10});
  s.Press(200, 150, {10, 10});
  s.Move({900, 900});
  s.Release({900, 900});
  EXPECT_EQ(s.Selection(), MakeRect(179, 134, 199, 149));
}

TEST(CropSelection, ALeftHandleDraggedPastTheRightEdgeIsPutInOrder) {
  CropSelection s = Drawn(200, 150, MakeRect(30, 30, 50, 45));
  s.Move({26, 35});
  EXPECT_EQ(s.Cursor(), C::SizeHorizontal);
  s.Press(200, 150, {26, 35});
  EXPECT_TRUE(s.Resizing());
  EXPECT_EQ(s.Kind(), kLeftEdgeHandle);
  s.Move({70, 99});
  EXPECT_EQ(s.Selection(), MakeRect(70, 30, 50, 45));  // crossed while dragging
  EXPECT_EQ(s.Shown(), MakeRect(50, 30, 70, 45));
  s.Release({70, 99});
  EXPECT_EQ(s.Selection(), MakeRect(50, 30, 70, 45));
  EXPECT_FALSE(s.Resizing());
  EXPECT_EQ(s.Kind(), kNoHandle);

  // The bottom-right corner moves two edges; the top edge one.
  s.Move({72, 47});
  s.Press(200, 150, {72, 47});
  EXPECT_EQ(s.Kind(), kBottomRightHandle);
  s.Move({90, 100});
  s.Release({90, 100});
  EXPECT_EQ(s.Selection(), MakeRect(50, 30, 90, 100));
  s.Press(200, 150, {60, 26});
  EXPECT_EQ(s.Kind(), kTopEdgeHandle);
  EXPECT_EQ(s.Cursor(), C::SizeVertical);
  s.Move({0, 0});
  s.Release({0, 0});
  EXPECT_EQ(s.Selection(), MakeRect(50, 1, 90, 100));
}

TEST(CropSelection, AClickInsideRemovesTheSelectionADragMovesIt) {
  CropSelection s = Drawn(200, 150, MakeRect(30, 30, 50, 45));
  s.Move({40, 40});
  s.Press(200, 150, {40, 40});
  s.Release({40, 40});
  EXPECT_EQ(s.Selection(), kNoSelection);
  EXPECT_FALSE(s.Shown().has_value());
  EXPECT_EQ(s.Cursor(), C::Crosshair);

  s = Drawn(200, 150, MakeRect(30, 30, 50, 45));
  s.Move({40, 40});
  s.Press(200, 150, {40, 40});
  s.Move({45, 41});
  s.Release({45, 41});
  EXPECT_EQ(s.Selection(), MakeRect(35, 31, 55, 46));
  EXPECT_EQ(s.Cursor(), C::FrameArrow);
  // The next click inside, without a move, removes it.
  s.Press(200, 150, {45, 41});
  s.Release({45, 41});
  EXPECT_EQ(s.Selection(), kNoSelection);

  // A press outside the selection and its bands starts a new one.
  s = Drawn(200, 150, MakeRect(30, 30, 50, 45));
  s.Press(200, 150, {120, 100});
  EXPECT_EQ(s.Selection(), MakeRect(120, 100, 120, 100));
  s.Move({140, 110});
  s.Release({140, 110});
  EXPECT_EQ(s.Selection(), MakeRect(120, 100, 140, 110));
}

TEST(CropSelection, ArrowKeysShiftByOnePixelAndStayInside) {
  CropSelection s = Drawn(200, 150, MakeRect(2, 30, 22, 45));
  s.Move({10, 35});
  const std::tuple<int, int, Rect> steps[] = {
      {1, 0, MakeRect(3, 30, 23, 45)},  {0, 1, MakeRect(3, 31, 23, 46)},
      {-1, 0, MakeRect(2, 31, 22, 46)}, {0, -1, MakeRect(2, 30, 22, 45)},
      {-1, 0, MakeRect(1, 30, 21, 45)}, {-1, 0, MakeRect(1, 30, 21, 45)},  // the left stays at 1
  };
  for (auto [dx, dy, want] : steps) {
    s.ArrowKey(dx, dy);
    EXPECT_EQ(s.Selection(), want) << dx << "," << dy;
    EXPECT_EQ(s.MoveOrigin(), want);
  }
  // The pointer shape follows from the last pointer position at once.
  EXPECT_EQ(s.Cursor(), C::FrameArrow);
  for (int i = 0; i < 20; ++i) s.ArrowKey(1, 0);
  EXPECT_EQ(s.Selection(), MakeRect(21, 30, 41, 45));
  EXPECT_EQ(s.Cursor(), C::Crosshair);  // (10, 35) is now left of the selection and its bands

  // Nothing while the button is held, nor without a selection.
  s.Press(200, 150, {30, 37});
  s.ArrowKey(1, 0);
  EXPECT_EQ(s.Selection(), MakeRect(21, 30, 41, 45));
  s.Release({30, 37});
  s.Clear();
  s.ArrowKey(1, 0);
  EXPECT_EQ(s.Selection(), kNoSelection);
}

TEST(CropSelection, KeepInsideKeepsTheSizeOfTheOrigin) {
  const Rect origin = MakeRect(10, 10, 30, 25);  // 20 x 15
  const std::pair<Rect, Rect> cases[] = {
      {MakeRect(-5, -5, 15, 10), MakeRect(1, 1, 21, 16)},    {MakeRect(1, 1, 21, 16), MakeRect(1, 1, 21, 16)},
      {MakeRect(90, 80, 110, 95), MakeRect(79, 74, 99, 89)}, {MakeRect(78, 73, 98, 88), MakeRect(78, 73, 98, 88)},
      {MakeRect(79, 74, 99, 89), MakeRect(79, 74, 99, 89)},  {MakeRect(40, 40, 60, 55), MakeRect(40, 40, 60, 55)},
  };
  for (auto [moved, want] : cases) EXPECT_EQ(KeepInside(moved, origin, 100, 90), want) << Text(moved);
}

// Random presses, moves, releases and arrow keys on random pictures: after every step
// that ends a gesture, the selection is none or lies in order within 1 .. W - 1, 1 .. H - 1.
TEST(CropSelection, RandomGesturesKeepTheSelectionInsideThePicture) {
  std::mt19937 rng(test::TestSeed());
  for (int round = 0; round < 200; ++round) {
    const int W = std::uniform_int_distribution<int>(1, 60)(rng);
    const int H = std::uniform_int_distribution<int>(1, 60)(rng);
    auto coord = [&](int extent) { return std::uniform_int_distribution<int>(-20, extent + 20)(rng); };
    CropSelection s;
    for (int step = 0; step < 60; ++step) {
      const Point32 p{coord(W), coord(H)};
      switch (std::uniform_int_distribution<int>(0, 3)(rng)) {
        case 0: s.Press(W, H, p); break;
        case 1: s.Move(p); break;
        case 2: s.Release(p); break;
        case 3:
          s.ArrowKey(std::uniform_int_distribution<int>(-1, 1)(rng), std::uniform_int_distribution<int>(-1, 1)(rng));
          break;
      }
      if (s.MouseIsDown()) continue;
      const Rect& r = s.Selection();
      if (r.IsEmpty()) continue;
      ASSERT_TRUE(r.Left >= 1 && r.Right <= W - 1 && r.Top >= 1 && r.Bottom <= H - 1)
          << W << "x" << H << " " << Text(r) << " at step " << step;
    }
  }
}

}  // namespace
}  // namespace vexlo
