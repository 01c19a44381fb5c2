#include "formats/metafile/raster_painter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "common/clamp_to_int.h"
#include "formats/metafile/work_cost.h"
#include "platform/exceptions.h"

namespace vexlo {

namespace {

bool Finite(const PointF& p) { return std::isfinite(p.X) && std::isfinite(p.Y); }

// The first pixel whose centre is at or after v, as an int within [lo, hi] (lo for NaN).
int CentreIndex(double v, int lo, int hi) { return ClampToInt(std::ceil(v - 0.5), lo, hi); }

// Where an edge crosses the line y = yc, which lies between its ends. The plain formula turns to
// NaN when the ends are so far apart that their differences overflow; the weighted mean of the
// ends does not.
template <typename Edge>
double CrossingX(const Edge& e, double yc) {
  const double x = e.x0 + (yc - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0);
  if (!std::isnan(x)) return x;
  const double t = (yc - e.y0) / (e.y1 - e.y0);
  return e.x0 * (1 - t) + e.x1 * t;
}

// Rows are set or combined a block of 48 bytes at a time (16 pixels of 3 bytes or 12 of 4): a
// size the compiler knows, so that a block is a few operations.
constexpr int kBlock = 48;
constexpr int64_t kChunk = kBlock << 5;  // 1536 bytes

// Bytes bytes of the target set to (SrcCopy) or combined by Op with Block repeated.
template <RasterOp Op>
void CombineRepeated(uint8_t* target, int64_t bytes, const uint8_t* block) {
  // A copy of the block, which the target cannot overlap.
  uint8_t b[kBlock];
  std::memcpy(b, block, kBlock);
  int64_t i = 0;
  for (; i + kBlock <= bytes; i += kBlock) {
    if constexpr (Op == RasterOp::SrcCopy)
      std::memcpy(target + i, b, kBlock);
    else
      CombineBytes<Op>(target + i, b, kBlock);
  }
  if constexpr (Op == RasterOp::SrcCopy)
    std::memcpy(target + i, b, static_cast<size_t>(bytes - i));
  else
    CombineBytes<Op>(target + i, b, static_cast<size_t>(bytes - i));
}

// Bytes bytes of the target set to Block repeated, copying the first kChunk of them along:
// large copies write whole cache lines faster than blocks do (by a third), unless the run
// goes on into the next row in memory (whole rows are a quarter slower).
void CopyChunked(uint8_t* target, int64_t bytes, const uint8_t* block) {
  std::memcpy(target, block, kBlock);
  int64_t done = kBlock;
  for (; done < kChunk; done *= 2) std::memcpy(target + done, target, static_cast<size_t>(done));
  for (; done + kChunk <= bytes; done += kChunk) std::memcpy(target + done, target, kChunk);
  std::memcpy(target + done, target, static_cast<size_t>(bytes - done));
}

// A colour's pixels (and a fourth byte) repeated over a block, combined into runs of pixels.
class ColourBlock {
 public:
  ColourBlock(Color colour, int step, uint8_t fourth = 0) : step_(step) {
    const uint8_t pixel[4] = {ColorBlue(colour), ColorGreen(colour), ColorRed(colour), fourth};
    for (int k = 0; k + step <= kBlock; k += step)
      for (int c = 0; c < step; ++c) block_[k + c] = pixel[c];
  }

  // Count pixels from P set to the colour, a whole row of the target when WholeRow; a few at a
  // time for the short runs of edges, lines and glyphs.
  void Copy(uint8_t* p, int count, bool wholeRow = false) const {
    const int64_t bytes = int64_t{count} * step_;
    if (bytes >= 2 * kChunk && !wholeRow) {
      CopyChunked(p, bytes, block_);
      return;
    }
    if (count > kBlock / 4) {
      CombineRepeated<RasterOp::SrcCopy>(p, bytes, block_);
      return;
    }
    for (int i = 0; i < count; ++i, p += step_) {
      p[0] = block_[0];
      p[1] = block_[1];
      p[2] = block_[2];
      if (step_ == 4) p[3] = block_[3];
    }
  }

  // Count pixels from P combined by Op (AND, XOR or OR) with the colour.
  void Combine(uint8_t* p, int count, RasterOp op) const {
    const int64_t bytes = int64_t{count} * step_;
    if (op == RasterOp::SrcAnd)
      CombineRepeated<RasterOp::SrcAnd>(p, bytes, block_);
    else if (op == RasterOp::SrcInvert)
      CombineRepeated<RasterOp::SrcInvert>(p, bytes, block_);
    else
      CombineRepeated<RasterOp::SrcPaint>(p, bytes, block_);
  }

 private:
  uint8_t block_[kBlock];
  int step_;
};

// The corners of the polygon that stands for a circle of radius R (round joins and line
// ends), on a circle of radius 1.
std::vector<PointF> UnitDisc(double r) {
  const int n = ClampToInt(r * 2, 8, 64);
  std::vector<PointF> pts(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double a = 2 * std::numbers::pi * i / n;
    pts[static_cast<size_t>(i)] = PointF{std::cos(a), std::sin(a)};
  }
  return pts;
}

}  // namespace

RasterPainter::RasterPainter(Bitmap& target, int64_t budget) : target_(target), budget_(budget) {
  if (target.GetPixelFormat() == PixelFormat::pf24bit)
    step_ = 3;
  else if (target.GetPixelFormat() == PixelFormat::pf32bit)
    step_ = 4;
  else
    throw EInvalidGraphicOperation("Drawing needs a 24- or 32-bit target bitmap");
}

void RasterPainter::SetPixel(int x, int y, Color colour) {
  Charge(work_cost::kFillPixel);
  if (x < 0 || y < 0 || x >= target_.Width() || y >= target_.Height()) return;
  ColourBlock(colour, step_).Copy(target_.ScanLine(y) + int64_t{x} * step_, 1);
}

bool RasterPainter::Apart(const Rect& box) {
  const bool apart = box.Right + kNear < lastFill_.Left || box.Left > lastFill_.Right + kNear ||
                     box.Bottom + kNear < lastFill_.Top || box.Top > lastFill_.Bottom + kNear;
  lastFill_ = box;
  return apart;
}

void RasterPainter::OrderCrossings() {
  for (size_t i = 1; i < active_.size(); ++i) {
    if (!(active_[i].x < active_[i - 1].x)) continue;
    const Crossing c = active_[i];
    size_t j = i;
    for (; j > 0 && c.x < active_[j - 1].x; --j) active_[j] = active_[j - 1];
    active_[j] = c;
    Charge(static_cast<int64_t>(i - j) * work_cost::kEdgeMove);
  }
}

void RasterPainter::FillPolygons(const std::vector<std::vector<PointF>>& polygons, bool winding, Color colour) {
  size_t vertices = 0;
  for (const auto& polygon : polygons) vertices += polygon.size();
  Charge(std::max<int64_t>(0, static_cast<int64_t>(vertices) - work_cost::kCachedVertices) * work_cost::kUncachedVertex);
  edges_.clear();
  edges_.reserve(vertices);
  double top = INFINITY, bottom = -INFINITY, left = INFINITY, right = -INFINITY;
  for (const auto& polygon : polygons) {
    Charge(static_cast<int64_t>(polygon.size() + 1) * work_cost::kVertex);
    for (size_t i = 0; i < polygon.size(); ++i) {
      const PointF a = polygon[i], b = polygon[(i + 1) % polygon.size()];
      if (!Finite(a) || !Finite(b)) return;
      top = std::min(top, a.Y);
      bottom = std::max(bottom, a.Y);
      left = std::min(left, a.X);
      right = std::max(right, a.X);
      if (a.Y != b.Y)
        edges_.push_back(Edge{std::min(a.Y, b.Y), 0, static_cast<uint32_t>(&polygon - polygons.data()),
                              static_cast<uint32_t>(i)});
    }
  }
  const int firstRow = CentreIndex(top, 0, target_.Height());
  const int endRow = CentreIndex(bottom, 0, target_.Height());
  if (edges_.empty() || firstRow >= endRow) return;
  Charge(int64_t{endRow - firstRow} * work_cost::kSpannedRow);
  const int64_t rowCost =
      work_cost::kPolygonRow +
      (Apart(Rect{CentreIndex(left, 0, target_.Width()), firstRow, CentreIndex(right, 0, target_.Width()), endRow})
           ? work_cost::kColdRow
           : 0);
  // An edge crosses the rows whose centres yc lie in [its top, its bottom): it enters at the
  // first (clamped to the rows filled), and leaves below its bottom. The edges are sorted by
  // that row (counting them row by row), and the crossings of the active ones stay nearly in
  // order from row to row (two edges cross at most once).
  rowStarts_.assign(static_cast<size_t>(endRow - firstRow) + 2, 0);
  for (Edge& e : edges_) {
    e.row = CentreIndex(e.top, firstRow, endRow);
    ++rowStarts_[static_cast<size_t>(e.row - firstRow) + 1];
  }
  for (size_t r = 1; r < rowStarts_.size(); ++r) rowStarts_[r] += rowStarts_[r - 1];
  sorted_.resize(edges_.size());
  for (const Edge& e : edges_) sorted_[rowStarts_[static_cast<size_t>(e.row - firstRow)]++] = e;
  const auto byX = [](const Crossing& a, const Crossing& b) { return a.x < b.x; };
  const ColourBlock block(colour, step_);
  const int width = target_.Width();
  active_.clear();
  size_t next = 0;
  for (int y = firstRow; y < endRow;) {
    const double yc = y + 0.5;
    size_t kept = 0;
    for (size_t i = 0; i < active_.size(); ++i) {
      if (active_[i].bottom <= yc) continue;
      if (kept != i) active_[kept] = active_[i];
      Crossing& c = active_[kept++];
      c.x = CrossingX(c, yc);
    }
    active_.resize(kept);
    OrderCrossings();
    entering_.clear();
    for (; next < sorted_.size() && sorted_[next].row <= y; ++next) {
      const std::vector<PointF>& polygon = polygons[sorted_[next].polygon];
      const size_t i = sorted_[next].vertex;
      const PointF a = polygon[i], b = polygon[(i + 1) % polygon.size()];
      if (std::max(a.Y, b.Y) <= yc) continue;
      Crossing c{0, 0, b.Y > a.Y ? 1 : -1, a.X, a.Y, b.X, b.Y, std::max(a.Y, b.Y)};
      c.x = CrossingX(c, yc);
      entering_.push_back(c);
    }
    if (!entering_.empty()) {
      std::sort(entering_.begin(), entering_.end(), byX);
      // Merged from the back, into the room made at the end.
      size_t i = active_.size(), j = entering_.size();
      active_.resize(i + j);
      for (size_t k = active_.size(); j > 0;)
        active_[--k] = i > 0 && entering_[j - 1].x < active_[i - 1].x ? active_[--i] : entering_[--j];
    }
    if (active_.empty()) {
      // No edge crosses the rows above the next edge's top.
      if (next == sorted_.size()) break;
      y = std::max(y + 1, sorted_[next].row);
      continue;
    }
    Charge(static_cast<int64_t>(active_.size()) * work_cost::kEdgeRow + rowCost);
    for (Crossing& c : active_) c.pixel = CentreIndex(c.x, 0, width);
    uint8_t* const row = target_.ScanLine(y);
    int count = 0;
    for (size_t i = 0; i + 1 < active_.size(); ++i) {
      count += winding ? active_[i].dir : 1;
      const bool inside = winding ? count != 0 : (count & 1) != 0;
      const int x0 = active_[i].pixel, x1 = active_[i + 1].pixel;
      if (!inside || x1 <= x0) continue;
      Charge(int64_t{x1 - x0} * work_cost::kFillPixel);
      block.Copy(row + int64_t{x0} * step_, x1 - x0, x1 - x0 == width);
    }
    ++y;
  }
}

void RasterPainter::Line(PointF a, PointF b, Color colour) {
  // Clipped to a box just around the target first (Liang-Barsky), so that far points cost
  // nothing and stay in int range.
  const int lo = -2, hiX = target_.Width() + 2, hiY = target_.Height() + 2;
  double t0 = 0, t1 = 1;
  int enters = -1, leaves = -1;  // the box's side (as i below) that cuts the line's start or end
  const double dx = b.X - a.X, dy = b.Y - a.Y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.X - lo, hiX - a.X, a.Y - lo, hiY - a.Y};
  // Ends within the box leave the line whole (t0 0 and t1 1 below; the ratios are monotonic).
  const auto within = [&](PointF v) { return v.X >= lo && v.X <= hiX && v.Y >= lo && v.Y <= hiY; };
  for (int i = within(a) && within(b) ? 4 : 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0 && t > t0) {
      t0 = t;
      enters = i;
    } else if (p[i] > 0 && t < t1) {
      t1 = t;
      leaves = i;
    }
  }
  if (t0 > t1) return;
  const bool endsInside = t1 >= 1;
  // A line's point (x, y) is pixel (x, y) rounded, as device coordinates name pixels. A cut end
  // lies on the box's side exactly: a + t * d would lose it to rounding when a is far away. The
  // ends lie in the box, unless a difference of far ends overflowed (then they may be NaN).
  auto end = [&](double t, int side, int& x, int& y) {
    x = side == 0 ? lo : side == 1 ? hiX : ClampToInt(std::round(a.X + t * dx), lo, hiX);
    y = side == 2 ? lo : side == 3 ? hiY : ClampToInt(std::round(a.Y + t * dy), lo, hiY);
  };
  int x, y, x1, y1;
  end(t0, enters, x, y);
  end(t1, leaves, x1, y1);
  const int sx = x < x1 ? 1 : -1, sy = y < y1 ? 1 : -1;
  const int ax = std::abs(x1 - x), ay = std::abs(y1 - y);
  Charge((int64_t{std::max(ax, ay)} + 1) * work_cost::kLinePixel);
  const ColourBlock pixel(colour, step_);
  const int width = target_.Width(), height = target_.Height();
  uint8_t* const pixels = height > 0 ? target_.ScanLine(0) : nullptr;
  const int64_t rowBytes = target_.RowBytes();
  int err = ax - ay;
  while (true) {
    const bool last = x == x1 && y == y1;
    // The segment's own last pixel is left to the next segment.
    if (last && endsInside) break;
    if (x >= 0 && y >= 0 && x < width && y < height) pixel.Copy(pixels + y * rowBytes + int64_t{x} * step_, 1);
    if (last) break;
    const int e2 = 2 * err;
    if (e2 > -ay) {
      err -= ay;
      x += sx;
    }
    if (e2 < ax) {
      err += ax;
      y += sy;
    }
  }
}

void RasterPainter::StrokePolyline(const std::vector<PointF>& points, bool closed, double width, Color colour) {
  if (points.empty()) return;
  for (const PointF& p : points)
    if (!Finite(p)) return;
  const size_t segments = closed ? points.size() : points.size() - 1;
  if (!(width > 1.5)) {
    for (size_t i = 0; i < segments; ++i) {
      Charge(work_cost::kSegment);
      Line(points[i], points[(i + 1) % points.size()], colour);
    }
    return;
  }
  const double r = width / 2;
  // One band and one disc, refilled for each segment and point.
  std::vector<std::vector<PointF>> band(1, std::vector<PointF>(4));
  for (size_t i = 0; i < segments; ++i) {
    const PointF a = points[i], b = points[(i + 1) % points.size()];
    const double length = std::hypot(b.X - a.X, b.Y - a.Y);
    if (length > 0) {
      const double nx = -(b.Y - a.Y) / length * r, ny = (b.X - a.X) / length * r;
      band[0][0] = {a.X + nx, a.Y + ny};
      band[0][1] = {b.X + nx, b.Y + ny};
      band[0][2] = {b.X - nx, b.Y - ny};
      band[0][3] = {a.X - nx, a.Y - ny};
      FillPolygons(band, true, colour);
    }
  }
  const std::vector<PointF> unit = UnitDisc(r);
  std::vector<std::vector<PointF>> disc(1, std::vector<PointF>(unit.size()));
  for (const PointF& p : points) {
    for (size_t i = 0; i < unit.size(); ++i) disc[0][i] = PointF{p.X + r * unit[i].X, p.Y + r * unit[i].Y};
    FillPolygons(disc, true, colour);
  }
}

void RasterPainter::DrawGlyph(const uint8_t* rows, int rowCount, double x, double y, double scale, Color colour) {
  if (!(scale > 0) || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(scale)) return;
  Charge(work_cost::kGlyph);
  const int left = CentreIndex(x, 0, target_.Width()), right = CentreIndex(x + 8 * scale, 0, target_.Width());
  const int top = CentreIndex(y, 0, target_.Height()), bottom = CentreIndex(y + rowCount * scale, 0, target_.Height());
  if (right <= left || bottom <= top) return;
  const int64_t rowCost = work_cost::kRow + (Apart(Rect{left, top, right, bottom}) ? work_cost::kColdRow : 0);
  Charge(int64_t{right - left} * (bottom - top) * work_cost::kFillPixel + int64_t{right - left} * work_cost::kRow +
         (bottom - top) * rowCost);
  // The target columns of each of the glyph's columns: a run, since the glyph column of a
  // target column never falls as the target column grows.
  int from[8], to[8];
  std::fill(std::begin(from), std::end(from), 0);
  std::fill(std::begin(to), std::end(to), 0);
  for (int i = left; i < right; ++i) {
    const int gx = ClampToInt((i + 0.5 - x) / scale);
    if (gx < 0 || gx >= 8) continue;
    if (to[gx] == 0) from[gx] = i;
    to[gx] = i + 1;
  }
  const ColourBlock block(colour, step_);
  for (int j = top; j < bottom; ++j) {
    const int gy = ClampToInt((j + 0.5 - y) / scale);
    if (gy < 0 || gy >= rowCount) continue;
    uint8_t* const row = target_.ScanLine(j);
    for (int gx = 0; gx < 8;) {
      if (!(rows[gy] & (0x80 >> gx)) || to[gx] == 0) {
        ++gx;
        continue;
      }
      // Set bits side by side make one run (their target columns follow each other).
      const int start = from[gx];
      int end = to[gx];
      for (++gx; gx < 8 && (rows[gy] & (0x80 >> gx)) && to[gx] != 0; ++gx) end = to[gx];
      block.Copy(row + int64_t{start} * step_, end - start);
    }
  }
}

void RasterPainter::StretchBitmap(const Bitmap& source, double left, double top, double right, double bottom,
                                  RasterOp op) {
  if (source.Empty() || !std::isfinite(left) || !std::isfinite(top) || !std::isfinite(right) || !std::isfinite(bottom))
    return;
  const bool mirrorX = right < left, mirrorY = bottom < top;
  if (mirrorX) std::swap(left, right);
  if (mirrorY) std::swap(top, bottom);
  // Corners beyond the target are kept in int range without changing the visible part's scale
  // more than the rounding of a far corner does.
  constexpr int kFar = 1 << 28;
  const Rect dest{CentreIndex(left, -kFar, kFar), CentreIndex(top, -kFar, kFar), CentreIndex(right, -kFar, kFar),
                  CentreIndex(bottom, -kFar, kFar)};
  if (dest.IsEmpty()) return;
  const int64_t visibleW = std::max(0, std::min(dest.Right, target_.Width()) - std::max(dest.Left, 0));
  const int64_t visibleH = std::max(0, std::min(dest.Bottom, target_.Height()) - std::max(dest.Top, 0));
  if (visibleW == 0 || visibleH == 0) return;
  const int64_t sourcePixels = int64_t{source.Width()} * source.Height();
  // The source rows the visible rows read: each is stretched once, and the rows that read it
  // combined with it. Rows that sample pixel centres read a row every Height / DestHeight rows,
  // plus one at each end.
  const int64_t rowsRead = std::min(visibleH, (visibleH - 1) * source.Height() / dest.Height() + 2);
  const bool copies = op == RasterOp::SrcCopy || op == RasterOp::NotSrcCopy;
  Charge(rowsRead * visibleW * work_cost::kStretchPixel +
         visibleW * visibleH * (copies ? work_cost::kCopyPixel : work_cost::kCombinePixel) +
         (visibleW + visibleH) * work_cost::kRow + sourcePixels * work_cost::kSourcePixel);
  StretchBlt(target_, dest, source, Bounds(0, 0, source.Width(), source.Height()), op, Mirror{mirrorX, mirrorY});
}

void RasterPainter::FillRectOp(double left, double top, double right, double bottom, Color colour, RasterOp op) {
  if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(right) || !std::isfinite(bottom)) return;
  const int x0 = CentreIndex(std::min(left, right), 0, target_.Width());
  const int x1 = CentreIndex(std::max(left, right), 0, target_.Width());
  const int y0 = CentreIndex(std::min(top, bottom), 0, target_.Height());
  const int y1 = CentreIndex(std::max(top, bottom), 0, target_.Height());
  if (x1 <= x0 || y1 <= y0) return;
  const bool copy = op == RasterOp::SrcCopy || op == RasterOp::NotSrcCopy;
  Charge(int64_t{x1 - x0} * (y1 - y0) * (copy ? work_cost::kFillPixel : work_cost::kCombinePixel) +
         int64_t{y1 - y0} * work_cost::kRow);
  // NOT of the colour is a copy of its complement, and of 255 in the fourth byte.
  const ColourBlock block(op == RasterOp::NotSrcCopy ? ~colour & 0xFFFFFF : colour, step_,
                          op == RasterOp::NotSrcCopy ? 0xFF : 0);
  const bool wholeRow = x1 - x0 == target_.Width();
  for (int y = y0; y < y1; ++y) {
    uint8_t* const p = target_.ScanLine(y) + int64_t{x0} * step_;
    if (copy)
      block.Copy(p, x1 - x0, wholeRow);
    else
      block.Combine(p, x1 - x0, op);
  }
}

}  // namespace vexlo
