#include "formats/metafile/raster_painter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "common/clamp_to_int.h"
#include "platform/exceptions.h"

namespace vexlo {

namespace {

bool Finite(const PointF& p) { return std::isfinite(p.X) && std::isfinite(p.Y); }

struct Edge {
  double x0, y0, x1, y1;
  int dir;
};

struct Crossing {
  double x;
  int dir;
};

// The first pixel whose centre is at or after v, as an int within [lo, hi] (lo for NaN).
int CentreIndex(double v, int lo, int hi) { return ClampToInt(std::ceil(v - 0.5), lo, hi); }

// Where an edge crosses the line y = yc, which lies between its ends. The plain formula turns to
// NaN when the ends are so far apart that their differences overflow; the weighted mean of the
// ends does not.
double CrossingX(const Edge& e, double yc) {
  const double x = e.x0 + (yc - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0);
  if (!std::isnan(x)) return x;
  const double t = (yc - e.y0) / (e.y1 - e.y0);
  return e.x0 * (1 - t) + e.x1 * t;
}


// Rows are combined a block of 48 bytes at a time (16 pixels of 3 bytes or 12 of 4): a size the
// compiler knows, so that a block is a few vector operations.
constexpr int kBlock = 48;

template <RasterOp Op>
void CombineByte(uint8_t& target, uint8_t source) {
  if constexpr (Op == RasterOp::SrcCopy) target = source;
  if constexpr (Op == RasterOp::SrcAnd) target &= source;
  if constexpr (Op == RasterOp::SrcInvert) target ^= source;
  if constexpr (Op == RasterOp::SrcPaint) target |= source;
  if constexpr (Op == RasterOp::NotSrcCopy) target = static_cast<uint8_t>(~source);
}

// Bytes bytes of the target combined by Op with Block repeated.
template <RasterOp Op>
void CombineRepeated(uint8_t* target, int64_t bytes, const uint8_t* block) {
  int64_t i = 0;
  for (; i + kBlock <= bytes; i += kBlock) {
    if constexpr (Op == RasterOp::SrcCopy)
      std::memcpy(target + i, block, kBlock);
    else
      for (int k = 0; k < kBlock; ++k) CombineByte<Op>(target[i + k], block[k]);
  }
  for (int k = 0; i + k < bytes; ++k) CombineByte<Op>(target[i + k], block[k]);
}

// A circle as a polygon, for round joins and line ends.
std::vector<PointF> Disc(PointF c, double r) {
  const int n = ClampToInt(r * 2, 8, 64);
  std::vector<PointF> pts(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double a = 2 * std::numbers::pi * i / n;
    pts[static_cast<size_t>(i)] = PointF{c.X + r * std::cos(a), c.Y + r * std::sin(a)};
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

void RasterPainter::Charge(int64_t units) {
  if (units > budget_) {
    budget_ = 0;
    throw BudgetExhausted{};
  }
  budget_ -= units;
}

void RasterPainter::Span(int y, int x0, int x1, Color colour) {
  if (x1 <= x0) return;
  Charge(x1 - x0);
  CombineRow(target_.ScanLine(y) + int64_t{x0} * step_, x1 - x0, colour, RasterOp::SrcCopy);
}

void RasterPainter::CombineRow(uint8_t* p, int count, Color colour, RasterOp op) const {
  const uint8_t pixel[4] = {ColorBlue(colour), ColorGreen(colour), ColorRed(colour), 0};
  const int64_t bytes = int64_t{count} * step_;
  // The block holds whole pixels; a short run (the pixels of lines and glyphs) only its own.
  uint8_t block[kBlock];
  const int64_t used = std::min<int64_t>(bytes, kBlock);
  for (int64_t k = 0; k < used; k += step_)
    for (int c = 0; c < step_; ++c) block[k + c] = pixel[c];
  switch (op) {
    case RasterOp::SrcCopy: CombineRepeated<RasterOp::SrcCopy>(p, bytes, block); break;
    case RasterOp::SrcAnd: CombineRepeated<RasterOp::SrcAnd>(p, bytes, block); break;
    case RasterOp::SrcInvert: CombineRepeated<RasterOp::SrcInvert>(p, bytes, block); break;
    case RasterOp::SrcPaint: CombineRepeated<RasterOp::SrcPaint>(p, bytes, block); break;
    case RasterOp::NotSrcCopy: CombineRepeated<RasterOp::NotSrcCopy>(p, bytes, block); break;
  }
}

void RasterPainter::SetPixel(int x, int y, Color colour) {
  Charge(1);
  if (x < 0 || y < 0 || x >= target_.Width() || y >= target_.Height()) return;
  Span(y, x, x + 1, colour);
}

void RasterPainter::FillPolygons(const std::vector<std::vector<PointF>>& polygons, bool winding, Color colour) {
  std::vector<Edge> edges;
  double top = INFINITY, bottom = -INFINITY;
  for (const auto& polygon : polygons) {
    Charge(static_cast<int64_t>(polygon.size()));
    for (size_t i = 0; i < polygon.size(); ++i) {
      const PointF a = polygon[i], b = polygon[(i + 1) % polygon.size()];
      if (!Finite(a) || !Finite(b)) return;
      top = std::min(top, a.Y);
      bottom = std::max(bottom, a.Y);
      if (a.Y != b.Y) edges.push_back(Edge{a.X, a.Y, b.X, b.Y, b.Y > a.Y ? 1 : -1});
    }
  }
  if (edges.empty()) return;
  const int firstRow = CentreIndex(top, 0, target_.Height());
  const int endRow = CentreIndex(bottom, 0, target_.Height());
  std::vector<Crossing> crossings;
  for (int y = firstRow; y < endRow; ++y) {
    Charge(static_cast<int64_t>(edges.size()));
    const double yc = y + 0.5;
    crossings.clear();
    for (const Edge& e : edges) {
      const double lo = std::min(e.y0, e.y1), hi = std::max(e.y0, e.y1);
      if (yc < lo || yc >= hi) continue;
      crossings.push_back(Crossing{CrossingX(e, yc), e.dir});
    }
    std::sort(crossings.begin(), crossings.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
    int count = 0;
    for (size_t i = 0; i + 1 < crossings.size(); ++i) {
      count += winding ? crossings[i].dir : 1;
      const bool inside = winding ? count != 0 : (count & 1) != 0;
      if (!inside) continue;
      Span(y, CentreIndex(crossings[i].x, 0, target_.Width()), CentreIndex(crossings[i + 1].x, 0, target_.Width()),
           colour);
    }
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
  for (int i = 0; i < 4; ++i) {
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
  Charge(int64_t{std::max(ax, ay)} + 1);
  int err = ax - ay;
  while (true) {
    const bool last = x == x1 && y == y1;
    // The segment's own last pixel is left to the next segment.
    if (last && endsInside) break;
    if (x >= 0 && y >= 0 && x < target_.Width() && y < target_.Height()) Span(y, x, x + 1, colour);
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
    for (size_t i = 0; i < segments; ++i) Line(points[i], points[(i + 1) % points.size()], colour);
    return;
  }
  const double r = width / 2;
  for (size_t i = 0; i < segments; ++i) {
    const PointF a = points[i], b = points[(i + 1) % points.size()];
    const double length = std::hypot(b.X - a.X, b.Y - a.Y);
    if (length > 0) {
      const double nx = -(b.Y - a.Y) / length * r, ny = (b.X - a.X) / length * r;
      FillPolygons({{{a.X + nx, a.Y + ny}, {b.X + nx, b.Y + ny}, {b.X - nx, b.Y - ny}, {a.X - nx, a.Y - ny}}}, true,
                   colour);
    }
  }
  for (const PointF& p : points) FillPolygons({Disc(p, r)}, true, colour);
}

void RasterPainter::DrawGlyph(const uint8_t* rows, int rowCount, double x, double y, double scale, Color colour) {
  if (!(scale > 0) || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(scale)) return;
  const int left = CentreIndex(x, 0, target_.Width()), right = CentreIndex(x + 8 * scale, 0, target_.Width());
  const int top = CentreIndex(y, 0, target_.Height()), bottom = CentreIndex(y + rowCount * scale, 0, target_.Height());
  Charge(int64_t{std::max(0, right - left)} * std::max(0, bottom - top));
  for (int j = top; j < bottom; ++j) {
    const int gy = ClampToInt((j + 0.5 - y) / scale);
    if (gy < 0 || gy >= rowCount) continue;
    for (int i = left; i < right; ++i) {
      const int gx = ClampToInt((i + 0.5 - x) / scale);
      if (gx >= 0 && gx < 8 && (rows[gy] & (0x80 >> gx))) Span(j, i, i + 1, colour);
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
  Charge(visibleW * visibleH + source.Height());
  if (visibleW == 0 || visibleH == 0) return;
  if (!mirrorX && !mirrorY) {
    StretchBlt(target_, dest, source, Bounds(0, 0, source.Width(), source.Height()), op);
    return;
  }
  Bitmap flipped(source);
  flipped.SetPixelFormat(PixelFormat::pf32bit);
  Charge(int64_t{flipped.Width()} * flipped.Height());
  Bitmap copy(flipped);
  for (int y = 0; y < copy.Height(); ++y) {
    const uint32_t* in = reinterpret_cast<const uint32_t*>(copy.ScanLine(mirrorY ? copy.Height() - 1 - y : y));
    uint32_t* out = reinterpret_cast<uint32_t*>(flipped.ScanLine(y));
    for (int x = 0; x < copy.Width(); ++x) out[x] = in[mirrorX ? copy.Width() - 1 - x : x];
  }
  StretchBlt(target_, dest, flipped, Bounds(0, 0, flipped.Width(), flipped.Height()), op);
}

void RasterPainter::FillRectOp(double left, double top, double right, double bottom, Color colour, RasterOp op) {
  if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(right) || !std::isfinite(bottom)) return;
  const int x0 = CentreIndex(std::min(left, right), 0, target_.Width());
  const int x1 = CentreIndex(std::max(left, right), 0, target_.Width());
  const int y0 = CentreIndex(std::min(top, bottom), 0, target_.Height());
  const int y1 = CentreIndex(std::max(top, bottom), 0, target_.Height());
  if (x1 <= x0 || y1 <= y0) return;
  Charge(int64_t{x1 - x0} * (y1 - y0));
  for (int y = y0; y < y1; ++y) CombineRow(target_.ScanLine(y) + int64_t{x0} * step_, x1 - x0, colour, op);
}

}  // namespace vexlo
