#pragma once
// Aliased drawing on a 24- or 32-bit bitmap in target pixel coordinates (pixel (i, j) covers
// [i, i + 1) x [j, j + 1)): polygon fills, lines of any width, scaled one-bit glyphs and
// stretched bitmaps. Every operation is clipped to the target and charged against a budget of
// work; when the budget is spent an operation throws BudgetExhausted before drawing more.
// Written pixels get a fourth byte of 0, like the canvas's fills.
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
  // coordinate that is not finite draw nothing.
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
  // Source stretched onto Dest (any size, mirrored when a side is negative) combined by Op.
  void StretchBitmap(const Bitmap& source, double left, double top, double right, double bottom, RasterOp op);
  // The pixels whose centres lie in the rectangle (its sides in either order) combined by Op
  // with Colour and a fourth byte of 0 (SrcCopy fills, SrcInvert inverts with it, ...), row by
  // row; it costs the pixels it covers within the target.
  void FillRectOp(double left, double top, double right, double bottom, Color colour, RasterOp op);
  // Takes units of work from the budget; BudgetExhausted when fewer are left.
  void Charge(int64_t units);

 private:
  void Line(PointF a, PointF b, Color colour);
  void Span(int y, int x0, int x1, Color colour);
  // Count pixels from P combined by Op with Colour.
  void CombineRow(uint8_t* p, int count, Color colour, RasterOp op) const;

  Bitmap& target_;
  int64_t budget_;
  int step_;
};

}  // namespace vexlo
