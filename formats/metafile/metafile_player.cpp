/*
 * Plays a metafile's records onto a bitmap, mapping each drawing into the destination rectangle.
 * Play walks the records from the header's RecordsStart, charges each one against the painter's
 * work budget and hands it to PlayWmfRecord or PlayEmfRecord. The helpers here keep the object
 * table and a stack of saved states, and draw shapes, text and bitmaps. Each helper converts
 * logical coordinates with ToTarget, which reads the current State, before passing target pixels
 * to the painter. WMF objects take the lowest free table slot; EMF records name their own slot.
 */
#include "formats/metafile/metafile_player.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <numbers>

#include "common/clamp_to_int.h"
#include "formats/metafile/glyph_font.h"
#include "formats/metafile/work_cost.h"
#include "platform/exceptions.h"

namespace vexlo {

namespace {

// Millimetres per logical unit of the fixed map modes 2 to 6.
constexpr double kMillimetres[] = {0.1, 0.01, 0.254, 0.0254, 25.4 / 1440};

// Raster operations of blits, as canvas operations; nothing for the others.
std::optional<RasterOp> BlitOp(uint32_t rop) {
  // Five source codes map to canvas operations; any other returns nullopt, and the blit draws
  // nothing.
  switch (rop) {
    case 0x00CC0020: return RasterOp::SrcCopy;
    case 0x008800C6: return RasterOp::SrcAnd;
    case 0x00EE0086: return RasterOp::SrcPaint;
    case 0x00660046: return RasterOp::SrcInvert;
    case 0x00330008: return RasterOp::NotSrcCopy;
    default: return std::nullopt;
  }
}

}  // namespace

MetafilePlayer::MetafilePlayer(const std::vector<uint8_t>& data, const MetafileHeader& header, Bitmap& target,
                               const Rect& dest)
    : data_(data),
      header_(header),
      dest_(dest),
      painter_(target, work_cost::WorkBudget(int64_t{target.Width()} * target.Height())),
      objects_(static_cast<size_t>(header.ObjectCount)) {
  if (header_.Kind == MetafileKind::Wmf) {
    // Ascending order is a heap whose top is the lowest.
    freeWmfSlots_.resize(objects_.size());
    // Seeding every index from 0 to n-1 makes the first created object take slot 0.
    for (size_t i = 0; i < freeWmfSlots_.size(); ++i) freeWmfSlots_[i] = static_cast<uint32_t>(i);
    // WMF mapping starts from the header's window, so a picture without window records still fills
    // dest.
    state_.WinOrgX = header_.Window.Left;
    state_.WinOrgY = header_.Window.Top;
    state_.WinExtX = double(header_.Window.Right) - header_.Window.Left;
    state_.WinExtY = double(header_.Window.Bottom) - header_.Window.Top;
  }
}

int MetafilePlayer::Play() {
  int played = 0;
  size_t pos = header_.RecordsStart;
  const bool wmf = header_.Kind == MetafileKind::Wmf;
  try {
    while (true) {
      const size_t left = data_.size() - pos;
      // The smallest record is 6 bytes for WMF (size and function) and 8 for EMF (type and size).
      if (left < (wmf ? 6u : 8u)) {
        ended_ = End::DataEnd;
        break;
      }
      const uint8_t* p = data_.data() + pos;
      // WMF sizes count 16-bit words, so 10 means 20 bytes; EMF sizes count bytes and come after
      // the type.
      const uint64_t size = wmf ? uint64_t{U32At(p)} * 2 : U32At(p + 4);
      // A size under the minimum would never advance pos, and one over the remaining bytes runs
      // past the data.
      if (size < (wmf ? 6u : 8u) || size > left) {
        ended_ = End::ShortRecord;
        break;
      }
      const uint32_t type = wmf ? U16At(p + 4) : U32At(p);
      if ((wmf && type == 0) || (!wmf && type == 14)) {
        ended_ = End::EndRecord;
        break;
      }
      painter_.Charge(work_cost::kRecord);
      const RecordView record(p, static_cast<size_t>(size));
      if (wmf)
        PlayWmfRecord(static_cast<uint16_t>(type), record);
      else
        PlayEmfRecord(type, record);
      ++played;
      pos += static_cast<size_t>(size);
    }
  } catch (const ShortRecord&) {
    // Handlers may stop playback by throwing; what they drew stays in the target, and played
    // counts only the finished records.
    ended_ = End::ShortRecord;
  } catch (const BudgetExhausted&) {
    ended_ = End::Budget;
  }
  return played;
}

PointF MetafilePlayer::ToTarget(double x, double y) const {
  const State& s = state_;
  const double destW = dest_.Width(), destH = dest_.Height();
  // WMF maps the window straight onto dest: with a window from 0 to 1000 and a dest 200 wide at
  // Left 10, x 500 lands at 110. A zero extent counts as 1.
  if (header_.Kind == MetafileKind::Wmf) {
    const double ex = s.WinExtX != 0 ? s.WinExtX : 1, ey = s.WinExtY != 0 ? s.WinExtY : 1;
    return PointF{dest_.Left + (x - s.WinOrgX) * destW / ex, dest_.Top + (y - s.WinOrgY) * destH / ey};
  }
  // EMF applies the world transform, then the map mode to reference-device pixels, then maps the
  // header frame onto dest.
  const Xform& w = s.World;
  const double wx = x * w.M11 + y * w.M21 + w.Dx, wy = x * w.M12 + y * w.M22 + w.Dy;
  double sx = 1, sy = 1;
  if (s.MapMode >= 2 && s.MapMode <= 6) {
    // Millimetres per unit times pixels per millimetre, with y negated so logical y grows upward;
    // mode 2 on 1920 pixels over 320 mm gives 0.1 * 6 = 0.6 pixels per unit.
    const double mm = kMillimetres[s.MapMode - 2];
    sx = mm * header_.DevicePixelsX / std::max(1, header_.DeviceMillimetresX);
    sy = -mm * header_.DevicePixelsY / std::max(1, header_.DeviceMillimetresY);
  } else if (s.MapMode == 7 || s.MapMode == 8) {
    // Modes 7 and 8 scale by viewport over window extent. Mode 7 takes the smaller magnitude for
    // both axes, keeping each sign, so units are square. Other modes use one pixel per unit.
    sx = s.VpExtX / (s.WinExtX != 0 ? s.WinExtX : 1);
    sy = s.VpExtY / (s.WinExtY != 0 ? s.WinExtY : 1);
    if (s.MapMode == 7) {
      const double m = std::min(std::abs(sx), std::abs(sy));
      sx = std::copysign(m, sx);
      sy = std::copysign(m, sy);
    }
  }
  const double dx = (wx - s.WinOrgX) * sx + s.VpOrgX, dy = (wy - s.WinOrgY) * sy + s.VpOrgY;
  const double fw = header_.FrameRight - header_.FrameLeft, fh = header_.FrameBottom - header_.FrameTop;
  return PointF{dest_.Left + (dx - header_.FrameLeft) * destW / fw, dest_.Top + (dy - header_.FrameTop) * destH / fh};
}

double MetafilePlayer::ScaleX() const {
  // Target pixels per logical x unit, measured as the distance between the images of (0,0) and
  // (1,0), so rotation and shear are included.
  const PointF o = ToTarget(0, 0), a = ToTarget(1, 0);
  return std::hypot(a.X - o.X, a.Y - o.Y);
}

double MetafilePlayer::ScaleY() const {
  const PointF o = ToTarget(0, 0), a = ToTarget(0, 1);
  return std::hypot(a.X - o.X, a.Y - o.Y);
}

// Objects ----------------------------------------------------------------------------------

MetafilePlayer::Object MetafilePlayer::PenObject(bool null, double width, bool cosmetic, Color colour) {
  Object o;
  o.Type = Object::Kind::Pen;
  o.AsPen = Pen{null, width, cosmetic, colour};
  return o;
}

MetafilePlayer::Object MetafilePlayer::BrushObject(bool null, Color colour) {
  Object o;
  o.Type = Object::Kind::Brush;
  o.AsBrush = Brush{null, colour};
  return o;
}

MetafilePlayer::Object MetafilePlayer::FontObject(double height) {
  Object o;
  o.Type = Object::Kind::Font;
  o.AsFont = Font{height};
  return o;
}

void MetafilePlayer::AddWmfObject(const Object& object) {
  // A full table takes no more objects, as the platform's own player refuses them.
  if (freeWmfSlots_.empty()) return;
  // The min-heap yields the lowest free index: with 1, 2 and 3 free, the object goes to slot 1.
  std::pop_heap(freeWmfSlots_.begin(), freeWmfSlots_.end(), std::greater<>());
  objects_[freeWmfSlots_.back()] = object;
  freeWmfSlots_.pop_back();
}

void MetafilePlayer::SetEmfObject(uint32_t index, const Object& object) {
  // Slot 0 and indices past the table are ignored.
  if (index == 0 || index >= objects_.size()) return;
  objects_[index] = object;
}

void MetafilePlayer::SelectObject(const Object& object) {
  switch (object.Type) {
    case Object::Kind::Pen: state_.CurrentPen = object.AsPen; break;
    case Object::Kind::Brush: state_.CurrentBrush = object.AsBrush; break;
    case Object::Kind::Font: state_.CurrentFont = object.AsFont; break;
    case Object::Kind::Other: break;
  }
}

void MetafilePlayer::SelectStockObject(uint32_t index) {
  static constexpr Color kBrushes[] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000};
  // Stock indices 0 to 4 are solid brushes from white to black, 5 is the null brush, 6 and 7 are
  // white and black cosmetic pens and 8 is the null pen. Indices 10 to 17, except 15, reset the
  // font; 9, 15 and higher change nothing.
  if (index <= 4) {
    state_.CurrentBrush = Brush{false, kBrushes[index]};
  } else if (index == 5) {
    state_.CurrentBrush = Brush{true, 0};
  } else if (index == 6 || index == 7) {
    state_.CurrentPen = Pen{false, 0, true, index == 6 ? Color{0xFFFFFF} : Color{0}};
  } else if (index == 8) {
    state_.CurrentPen = Pen{true, 0, true, 0};
  } else if (index >= 10 && index <= 17 && index != 15) {
    state_.CurrentFont = Font{};
  }
}

void MetafilePlayer::DeleteObject(uint32_t index) {
  // An empty or out-of-range slot is ignored, so deleting twice never puts one index on the free
  // heap twice.
  if (index >= objects_.size() || !objects_[index]) return;
  objects_[index].reset();
  // Only WMF recycles slots; EMF records name their own index.
  if (header_.Kind == MetafileKind::Wmf) {
    freeWmfSlots_.push_back(index);
    std::push_heap(freeWmfSlots_.begin(), freeWmfSlots_.end(), std::greater<>());
  }
}

void MetafilePlayer::SaveState() {
  if (saved_.size() < kMaxSavedStates) saved_.push_back(state_);
}

void MetafilePlayer::RestoreState(int32_t which) {
  // Negative: that many levels back; positive: the level of that number (1 the first saved).
  size_t level;
  if (which < 0) {
    // Widening before negating keeps the lowest int32 from overflowing. With 3 saved, -1 gives
    // level 2 and 1 gives level 0, and the stack is cut to that level, dropping the restored state
    // too. A value of 0, or one beyond the stack, does nothing.
    const uint64_t back = static_cast<uint64_t>(-int64_t{which});
    if (back > saved_.size()) return;
    level = saved_.size() - static_cast<size_t>(back);
  } else {
    if (which == 0 || static_cast<size_t>(which) > saved_.size()) return;
    level = static_cast<size_t>(which) - 1;
  }
  state_ = saved_[level];
  saved_.resize(level);
}

// Drawing ----------------------------------------------------------------------------------

double MetafilePlayer::PenWidth() const {
  const Pen& pen = state_.CurrentPen;
  // Cosmetic and zero-width pens draw 1 pixel. Other pens scale by the mean of both axis scales,
  // with at least 1: width 10 at scales 0.5 and 0.3 gives 4.
  if (pen.Cosmetic || pen.Width <= 0) return 1;
  return std::max(1.0, pen.Width * (ScaleX() + ScaleY()) / 2);
}

void MetafilePlayer::Shape(std::vector<std::vector<PointF>> polygons, bool fill, bool stroke) {
  for (auto& polygon : polygons)
    for (PointF& p : polygon) p = ToTarget(p.X, p.Y);
  // The fill follows the state's winding rule; each polygon is then stroked closed with one pen
  // width.
  if (fill && !state_.CurrentBrush.Null) painter_.FillPolygons(polygons, state_.Winding, state_.CurrentBrush.Colour);
  if (stroke && !state_.CurrentPen.Null) {
    const double width = PenWidth();
    for (const auto& polygon : polygons) painter_.StrokePolyline(polygon, true, width, state_.CurrentPen.Colour);
  }
}

void MetafilePlayer::Shape(std::vector<PointF> polygon, bool fill, bool stroke) {
  std::vector<std::vector<PointF>> polygons(1);
  polygons[0] = std::move(polygon);
  Shape(std::move(polygons), fill, stroke);
}

void MetafilePlayer::Polyline(std::vector<PointF> points) {
  if (state_.CurrentPen.Null || points.size() < 2) return;
  for (PointF& p : points) p = ToTarget(p.X, p.Y);
  painter_.StrokePolyline(points, false, PenWidth(), state_.CurrentPen.Colour);
}

void MetafilePlayer::PixelAt(double x, double y, Color colour) {
  const PointF p = ToTarget(x + 0.5, y + 0.5);
  painter_.SetPixel(ClampToInt(std::floor(p.X)), ClampToInt(std::floor(p.Y)), colour);
}

void MetafilePlayer::LineTo(double x, double y) {
  Polyline({state_.Current, PointF{x, y}});
  // The current position moves even when the pen is null and nothing is drawn.
  state_.Current = PointF{x, y};
}

void MetafilePlayer::RectangleShape(double l, double t, double r, double b, double cornerW, double cornerH) {
  if (cornerW <= 0 || cornerH <= 0) {
    Shape(std::vector<PointF>{{l, t}, {r, t}, {r, b}, {l, b}}, true, true);
    return;
  }
  // Quarter ellipses of the corner size at the four corners.
  const double rx = std::min(cornerW / 2, std::abs(r - l) / 2), ry = std::min(cornerH / 2, std::abs(b - t) / 2);
  const double left = std::min(l, r), right = std::max(l, r), top = std::min(t, b), bottom = std::max(t, b);
  // Centres run top-right, top-left, bottom-left and bottom-right, matching the quarters of angle
  // 0 to 90, 90 to 180 and so on. Each quarter gives kSteps + 1 points, 36 in all.
  const PointF centres[4] = {{right - rx, top + ry}, {left + rx, top + ry}, {left + rx, bottom - ry}, {right - rx, bottom - ry}};
  constexpr int kSteps = 8;
  // The corners' points on a circle of radius 1, made once: their sines and cosines cost more
  // than the rest of the shape's points.
  static const std::vector<PointF> kCorners = [] {
    std::vector<PointF> unit;
    for (int c = 0; c < 4; ++c)
      for (int i = 0; i <= kSteps; ++i) {
        const double a = (c + double(i) / kSteps) * std::numbers::pi / 2;
        unit.push_back(PointF{std::cos(a), std::sin(a)});
      }
    return unit;
  }();
  painter_.Charge(4 * (kSteps + 1) * work_cost::kPoint);
  std::vector<PointF> points(kCorners.size());
  for (size_t k = 0; k < kCorners.size(); ++k) {
    const PointF& centre = centres[k / (kSteps + 1)];
    // The sine is subtracted because y grows downward, so quarter 0 rises from the right side to
    // the top.
    points[k] = PointF{centre.X + rx * kCorners[k].X, centre.Y - ry * kCorners[k].Y};
  }
  Shape(std::move(points), true, true);
}

void MetafilePlayer::EllipseShape(double l, double t, double r, double b) {
  const double cx = (l + r) / 2, cy = (t + b) / 2, rx = std::abs(r - l) / 2, ry = std::abs(b - t) / 2;
  // The point count follows the ellipse's circumference in target pixels, one point per 3, within
  // 12 to 720. A radius of 100 pixels gives about 209, and a non-finite size gives 12.
  const double around = 2 * std::numbers::pi * std::max(rx * ScaleX(), ry * ScaleY());
  const int n = std::isfinite(around) ? ClampToInt(around / 3, 12, 720) : 12;
  painter_.Charge(n * work_cost::kPoint);
  // The circle of radius 1 of N points is kept for the ellipses after, which mostly have as
  // many: its sines and cosines cost more than the rest of the ellipse's points.
  if (circle_.size() != static_cast<size_t>(n)) {
    circle_.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      const double a = 2 * std::numbers::pi * i / n;
      circle_[static_cast<size_t>(i)] = PointF{std::cos(a), std::sin(a)};
    }
  }
  std::vector<PointF> points(static_cast<size_t>(n));
  for (size_t i = 0; i < points.size(); ++i) points[i] = PointF{cx + rx * circle_[i].X, cy + ry * circle_[i].Y};
  Shape(std::move(points), true, true);
}

void MetafilePlayer::Bezier(std::vector<PointF>& out, PointF p0, PointF p1, PointF p2, PointF p3) const {
  // Appends kBezierSteps points for t from 1/kBezierSteps to 1. p0 is left out, so the caller adds
  // the start point and joined segments share no point.
  for (int i = 1; i <= kBezierSteps; ++i) {
    const double t = double(i) / kBezierSteps, u = 1 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    out.push_back(PointF{a * p0.X + b * p1.X + c * p2.X + d * p3.X, a * p0.Y + b * p1.Y + c * p2.Y + d * p3.Y});
  }
}

void MetafilePlayer::Text(double x, double y, const std::vector<uint32_t>& codes, uint32_t options,
                          const RectL* opaqueRect) {
  // These are GDI text-align flags. kCentre includes the kRight bit and kBaseline includes the
  // kBottom bit, so both are tested for equality first.
  constexpr uint32_t kUpdateCp = 1, kRight = 2, kCentre = 6, kBottom = 8, kBaseline = 24;
  constexpr uint32_t kEtoOpaque = 2;
  if (opaqueRect != nullptr && (options & kEtoOpaque)) {
    const PointF a = ToTarget(opaqueRect->Left, opaqueRect->Top), b = ToTarget(opaqueRect->Right, opaqueRect->Bottom);
    painter_.FillRectOp(std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y),
                        state_.BkColour, RasterOp::SrcCopy);
  }
  const uint32_t align = state_.TextAlign;
  // Update-CP alignment draws at the current position instead of the record's position, and
  // advances it afterwards.
  if (align & kUpdateCp) {
    x = state_.Current.X;
    y = state_.Current.Y;
  }
  // LOGFONT heights: negative the character height (the font's 13-point em in a 16-row cell),
  // positive the cell height.
  const double fontHeight = state_.CurrentFont.Height;
  // Example: height -13 at ScaleY 1 gives a 16-pixel cell and scale 1; height 32 gives cell 32,
  // scale 2 and an advance of 16.
  double cell = fontHeight < 0 ? -fontHeight * kGlyphHeight / 13.0 * ScaleY() : fontHeight * ScaleY();
  // A zero height draws at the font's own 16 rows, whatever the mapping.
  if (fontHeight == 0) cell = kGlyphHeight;
  const double scale = cell / kGlyphHeight;
  const double advance = kGlyphWidth * scale;
  const double width = advance * static_cast<double>(codes.size());
  PointF ref = ToTarget(x, y);
  if ((align & kCentre) == kCentre)
    ref.X -= width / 2;
  else if (align & kRight)
    ref.X -= width;
  if ((align & kBaseline) == kBaseline)
    ref.Y -= kGlyphAscent * scale;
  else if (align & kBottom)
    ref.Y -= cell;
  if (state_.Opaque) painter_.FillRectOp(ref.X, ref.Y, ref.X + width, ref.Y + cell, state_.BkColour, RasterOp::SrcCopy);
  // A code with no glyph draws nothing but still takes its advance.
  for (size_t i = 0; i < codes.size(); ++i)
    if (const uint8_t* rows = GlyphRows(codes[i]))
      painter_.DrawGlyph(rows, kGlyphHeight, ref.X + advance * static_cast<double>(i), ref.Y, scale,
                         state_.TextColour);
  if (align & kUpdateCp) {
    const double sx = ScaleX();
    // The advance goes back to logical units through ScaleX; a zero scale leaves the position
    // unchanged.
    if (sx > 0) state_.Current.X += width / sx;
  }
}

void MetafilePlayer::Blit(const uint8_t* dib, size_t dibSize, double x, double y, double w, double h, uint32_t rop) {
  const std::optional<RasterOp> op = BlitOp(rop);
  if (!op) return;
  // Run-length coded bitmaps may name far more pixels than their bytes hold: bitmaps above 64
  // pixels a byte of the record, and bitmaps of no rows or no columns (a product of 0 passes
  // any bound), are left out before anything is allocated.
  if (dibSize >= 12) {
    // Core headers (size 12) hold a 16-bit width and height at offsets 4 and 6; others hold 32-bit
    // values at 4 and 8, with abs for top-down heights. With 1000 bytes the bound is 64 * 1000 +
    // 65536 = 129536 pixels, so a 400 by 400 bitmap is skipped.
    const bool core = U32At(dib) == 12;
    const int64_t w = core ? U16At(dib + 4) : std::abs(int64_t{S32At(dib + 4)});
    const int64_t h = core ? U16At(dib + 6) : std::abs(int64_t{S32At(dib + 8)});
    if (w == 0 || h == 0 || w * h > 64 * static_cast<int64_t>(dibSize) + 65536) return;
    // Source pixels are charged before decoding.
    painter_.Charge(w * h * work_cost::kSourcePixel);
  }
  Bitmap picture;
  try {
    picture.LoadFromPackedDib(dib, dibSize);
  } catch (const Exception&) {
    return;  // a bitmap that cannot be read is left out
  }
  const PointF a = ToTarget(x, y), b = ToTarget(x + w, y + h);
  painter_.StretchBitmap(picture, a.X, a.Y, b.X, b.Y, *op);
}

void MetafilePlayer::PatBlt(double x, double y, double w, double h, uint32_t rop) {
  const PointF a = ToTarget(x, y), b = ToTarget(x + w, y + h);
  // The corners are sorted so that the fill rectangle is never inverted.
  const double l = std::min(a.X, b.X), t = std::min(a.Y, b.Y), r = std::max(a.X, b.X), btm = std::max(a.Y, b.Y);
  // Only these five operations draw; the two pattern operations need a brush that is not null.
  switch (rop) {
    case 0x00F00021:  // PATCOPY
      if (!state_.CurrentBrush.Null) painter_.FillRectOp(l, t, r, btm, state_.CurrentBrush.Colour, RasterOp::SrcCopy);
      break;
    case 0x005A0049:  // PATINVERT
      if (!state_.CurrentBrush.Null) painter_.FillRectOp(l, t, r, btm, state_.CurrentBrush.Colour, RasterOp::SrcInvert);
      break;
    case 0x00550009: painter_.FillRectOp(l, t, r, btm, 0xFFFFFF, RasterOp::SrcInvert); break;  // DSTINVERT
    case 0x00000042: painter_.FillRectOp(l, t, r, btm, 0x000000, RasterOp::SrcCopy); break;   // BLACKNESS
    case 0x00FF0062: painter_.FillRectOp(l, t, r, btm, 0xFFFFFF, RasterOp::SrcCopy); break;   // WHITENESS
    default: break;
  }
}

}  // namespace vexlo
