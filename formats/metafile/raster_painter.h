#pragma once
// Aliased drawing on a 24- or 32-bit bitmap in target pixel coordinates (pixel (i, j) covers
// [i, i + 1) x [j, j + 1)): polygon fills, lines of any width, scaled one-bit glyphs and
// stretched bitmaps. Every operation is clipped to the target and charged against a budget of
// work, in the units and weights of work_cost.h; when the budget is spent an operation throws
// BudgetExhausted before drawing more. Written pixels get a fourth byte of 0, like the
// canvas's fills.
#include <cstdint>
#include <vector>

#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/color.h"
#include "platform/rect.h"

namespace vexlo {

struct PointF {
  double X = 0, Y = 0;
};

struct BudgetExhausted {};

class RasterPainter {
 public:
  // EInvalidGraphicOperation unless the target has 24 or 32 bits per pixel.
  RasterPainter(Bitmap& target, int64_t budget);

  Bitmap& Target() { return target_; }
  int64_t Budget() const { return budget_; }

  // Fills the pixels whose centres lie inside the polygons (together, so that holes stay
  // open): by the winding rule when Winding, else alternately (even-odd). Shapes with a
  // coordinate that is not finite draw nothing. Costs its vertices, the edges met on each row
  // and the moves that keep their crossings in order, and the pixels filled.
  void FillPolygons(const std::vector<std::vector<PointF>>& polygons, bool winding, Color colour);
  // A line through the points (closed back to the first when Closed), Width pixels wide:
  // one pixel wide lines step from pixel to pixel (a point names the pixel it rounds to),
  // leaving out each segment's last pixel; wider ones are filled bands with round joins and
  // ends.
  void StrokePolyline(const std::vector<PointF>& points, bool closed, double width, Color colour);
  void SetPixel(int x, int y, Color colour);
  // A glyph of 8 x Rows pixels (bit 7 of each byte the left one) scaled by Scale with its
  // top-left corner at (x, y): the target pixels whose centres fall on a set bit.
  void DrawGlyph(const uint8_t* rows, int rowCount, double x, double y, double scale, Color colour);
  // Source stretched onto Dest (any size, mirrored when a side is negative) combined by Op. It
  // costs the source's pixels, each source row read once (made a row of the visible columns),
  // and each visible pixel copied from or combined with that row. A mirrored image reads its
  // source in place and costs what the same image costs unmirrored.
  void StretchBitmap(const Bitmap& source, double left, double top, double right, double bottom, RasterOp op);
  // The pixels whose centres lie in the rectangle (its sides in either order) combined by Op
  // with Colour and a fourth byte of 0 (SrcCopy fills, SrcInvert inverts with it, ...), row by
  // row; it costs the pixels, as set or as combined, and rows it covers within the target.
  void FillRectOp(double left, double top, double right, double bottom, Color colour, RasterOp op);
  // Takes units of work from the budget; BudgetExhausted when fewer are left.
  void Charge(int64_t units) {
    if (units > budget_) {
      budget_ = 0;
      throw BudgetExhausted{};
    }
    budget_ -= units;
  }

 private:
  // A polygon edge that is not horizontal: the smaller y of its ends, the row it enters, and
  // its first end (vertex Vertex of polygon Polygon; the next vertex is the other).
  struct Edge {
    double top;
    int row;
    uint32_t polygon, vertex;
  };
  // An edge that crosses the current row: where (X, and Pixel, the first pixel whose centre
  // is at or after X), its direction (1 down, -1 up) and its ends and bottom, copied so that a
  // row reads its crossings in order.
  struct Crossing {
    double x;
    int pixel, dir;
    double x0, y0, x1, y1, bottom;
  };

  void Line(PointF a, PointF b, Color colour);
  // Whether a fill of the pixels of Box lies apart from the fill before (more than kNear
  // pixels away): then its rows are likely out of the processor's caches and address
  // translations, and cost work_cost::kColdRow more. Remembers Box.
  static constexpr int kNear = 64;
  bool Apart(const Rect& box);
  // Puts the active crossings back in order (they were in order on the row before, so few
  // move), charging the moves.
  void OrderCrossings();

  Bitmap& target_;
  int64_t budget_;
  int step_;
  // Kept between fills, so that the many small fills of wide lines allocate nothing.
  std::vector<Edge> edges_, sorted_;
  std::vector<uint32_t> rowStarts_;
  std::vector<Crossing> active_, entering_;
  Rect lastFill_{};
};

}  // namespace vexlo
