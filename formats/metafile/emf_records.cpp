// The EMF records the player draws. A record is its type (32 bits), its size in bytes (32
// bits, a multiple of 4) and its fields from byte 8.
#include <algorithm>
#include <cmath>
#include <vector>

#include "formats/metafile/metafile_player.h"
#include "formats/metafile/work_cost.h"

namespace vexlo {

namespace {

// These are the record type numbers read from each record's first 32 bits. Only these types are
// handled; the default branch of the switch ignores any other.
enum : uint32_t {
  kPolyBezier = 2,
  kPolygon = 3,
  kPolyline = 4,
  kPolyBezierTo = 5,
  kPolylineTo = 6,
  kPolyPolyline = 7,
  kPolyPolygon = 8,
  kSetWindowExtEx = 9,
  kSetWindowOrgEx = 10,
  kSetViewportExtEx = 11,
  kSetViewportOrgEx = 12,
  kSetPixelV = 15,
  kSetMapMode = 17,
  kSetBkMode = 18,
  kSetPolyFillMode = 19,
  kSetTextAlign = 22,
  kSetTextColor = 24,
  kSetBkColor = 25,
  kMoveToEx = 27,
  kSaveDC = 33,
  kRestoreDC = 34,
  kSetWorldTransform = 35,
  kModifyWorldTransform = 36,
  kSelectObject = 37,
  kCreatePen = 38,
  kCreateBrushIndirect = 39,
  kDeleteObject = 40,
  kEllipse = 42,
  kRectangle = 43,
  kRoundRect = 44,
  kLineTo = 54,
  kBitBlt = 76,
  kStretchBlt = 77,
  kStretchDIBits = 81,
  kExtCreateFontIndirectW = 82,
  kExtTextOutA = 83,
  kExtTextOutW = 84,
  kPolyBezier16 = 85,
  kPolygon16 = 86,
  kPolyline16 = 87,
  kPolyBezierTo16 = 88,
  kPolylineTo16 = 89,
  kPolyPolyline16 = 90,
  kPolyPolygon16 = 91,
  kCreatePalette = 49,
  kCreateMonoBrush = 93,
  kCreateDibPatternBrushPt = 94,
  kExtCreatePen = 95,
};

// The high bit of a select index marks a stock object; the remaining bits give its number.
constexpr uint32_t kStockObject = 0x80000000;

// Count points from offset: 32-bit x, y pairs, or 16-bit ones when Short; charged before
// they are read.
std::vector<PointF> Points(const RecordView& r, size_t offset, uint64_t count, bool shortForm, RasterPainter& painter) {
  // A point takes 4 bytes (two 16-bit values) or 8 bytes (two 32-bit values).
  const size_t each = shortForm ? 4 : 8;
  // Limits count to what the record's size could hold before it is multiplied, so count × each
  // cannot overflow and the vector stays bounded. For example, a 1000-byte record holds at most
  // 125 long points.
  if (count > r.Size() / each) throw ShortRecord{};
  const uint8_t* p = r.Bytes(offset, static_cast<size_t>(count) * each);
  painter.Charge(static_cast<int64_t>(count) * work_cost::kPoint);
  std::vector<PointF> points(static_cast<size_t>(count));
  for (size_t i = 0; i < points.size(); ++i) {
    if (shortForm)
      points[i] = PointF{double(S16At(p + 4 * i)), double(S16At(p + 4 * i + 2))};
    else
      points[i] = PointF{double(S32At(p + 8 * i)), double(S32At(p + 8 * i + 4))};
  }
  return points;
}

// A bitmap of a blit record: its info (header and colour table) and its bits, joined.
std::vector<uint8_t> PackedDib(const RecordView& r, uint32_t offBmi, uint32_t cbBmi, uint32_t offBits, uint32_t cbBits) {
  const uint8_t* info = r.Bytes(offBmi, cbBmi);
  const uint8_t* bits = r.Bytes(offBits, cbBits);
  // Copies the info and then the bits into one contiguous packed DIB, in that order.
  std::vector<uint8_t> dib(info, info + cbBmi);
  dib.insert(dib.end(), bits, bits + cbBits);
  return dib;
}

}  // namespace

void MetafilePlayer::PlayEmfRecord(uint32_t type, const RecordView& r) {
  // Field i sits at byte 8 + 4i; for example, i32(4) reads byte 24.
  auto i32 = [&](size_t field) { return double(r.S32(8 + 4 * field)); };  // field i after type and size
  switch (type) {
    case kPolyBezier:
    case kPolyBezier16:
    case kPolyBezierTo:
    case kPolyBezierTo16: {
      const bool shortForm = type == kPolyBezier16 || type == kPolyBezierTo16;
      const bool to = type == kPolyBezierTo || type == kPolyBezierTo16;
      // The point count sits at byte 24 and the points begin at byte 28.
      const std::vector<PointF> p = Points(r, 28, r.U32(24), shortForm, painter_);
      std::vector<PointF> line;
      size_t i = 0;
      PointF start = state_.Current;
      // The plain forms start at their first point. The To forms start at the current position and
      // use every point as part of a control triple.
      if (!to) {
        if (p.empty()) break;
        start = p[0];
        i = 1;
      }
      line.push_back(start);
      // Each complete triple becomes kBezierSteps points. With 7 points in a plain form, i starts
      // at 1 and the 6 points left make 2 curves.
      painter_.Charge(static_cast<int64_t>((p.size() - i) / 3) * kBezierSteps * work_cost::kPoint);
      // Up to two leftover points, too few for a curve, are dropped.
      for (; i + 3 <= p.size(); i += 3) Bezier(line, line.back(), p[i], p[i + 1], p[i + 2]);
      const PointF end = line.back();
      Polyline(std::move(line));
      // Only the To forms move the current position, to the last drawn point.
      if (to) state_.Current = end;
      break;
    }
    case kPolygon:
    case kPolygon16: Shape(Points(r, 28, r.U32(24), type == kPolygon16, painter_), true, true); break;
    case kPolyline:
    case kPolyline16: Polyline(Points(r, 28, r.U32(24), type == kPolyline16, painter_)); break;
    case kPolylineTo:
    case kPolylineTo16: {
      std::vector<PointF> p = Points(r, 28, r.U32(24), type == kPolylineTo16, painter_);
      // An empty list draws nothing and keeps the current position.
      if (p.empty()) break;
      p.insert(p.begin(), state_.Current);
      const PointF end = p.back();
      Polyline(std::move(p));
      state_.Current = end;
      break;
    }
    case kPolyPolyline:
    case kPolyPolyline16:
    case kPolyPolygon:
    case kPolyPolygon16: {
      const bool shortForm = type == kPolyPolyline16 || type == kPolyPolygon16;
      const uint32_t polygons = r.U32(24);
      // Bounds the polygon count by the record's size before the count table is read.
      if (polygons > r.Size() / 4) throw ShortRecord{};
      // Points follow the table of 32-bit counts; 2 polygons put the first point at byte 40.
      size_t offset = 32 + size_t{polygons} * 4;
      std::vector<std::vector<PointF>> shapes;
      for (uint32_t i = 0; i < polygons; ++i) {
        // Each polygon is charged even when it is empty, so many empty polygons still cost work.
        painter_.Charge(work_cost::kPoint);
        const uint32_t count = r.U32(32 + 4 * size_t{i});
        shapes.push_back(Points(r, offset, count, shortForm, painter_));
        // Each polygon's points follow the previous one's, so offset grows by count × point size.
        offset += size_t{count} * (shortForm ? 4 : 8);
      }
      if (type == kPolyPolygon || type == kPolyPolygon16)
        Shape(std::move(shapes), true, true);
      else
        for (auto& s : shapes) Polyline(std::move(s));
      break;
    }
    case kSetWindowExtEx:
      state_.WinExtX = i32(0);
      state_.WinExtY = i32(1);
      break;
    case kSetWindowOrgEx:
      state_.WinOrgX = i32(0);
      state_.WinOrgY = i32(1);
      break;
    case kSetViewportExtEx:
      state_.VpExtX = i32(0);
      state_.VpExtY = i32(1);
      break;
    case kSetViewportOrgEx:
      state_.VpOrgX = i32(0);
      state_.VpOrgY = i32(1);
      break;
    case kSetPixelV: PixelAt(i32(0), i32(1), ColorRef(r.U32(16))); break;
    case kSetMapMode: state_.MapMode = static_cast<int>(r.U32(8)); break;
    // Value 2 is OPAQUE for the background mode and WINDING for the fill mode in GDI.
    case kSetBkMode: state_.Opaque = r.U32(8) == 2; break;
    case kSetPolyFillMode: state_.Winding = r.U32(8) == 2; break;
    case kSetTextAlign: state_.TextAlign = r.U32(8); break;
    case kSetTextColor: state_.TextColour = ColorRef(r.U32(8)); break;
    case kSetBkColor: state_.BkColour = ColorRef(r.U32(8)); break;
    case kMoveToEx: state_.Current = PointF{i32(0), i32(1)}; break;
    case kLineTo: LineTo(i32(0), i32(1)); break;
    case kSaveDC: SaveState(); break;
    case kRestoreDC: RestoreState(r.S32(8)); break;
    case kSetWorldTransform:
    case kModifyWorldTransform: {
      // Six floats from byte 8: M11, M12, M21, M22, Dx, Dy. SetWorldTransform has no mode field
      // and is handled as mode 4.
      const Xform x{r.F32(8), r.F32(12), r.F32(16), r.F32(20), r.F32(24), r.F32(28)};
      const uint32_t mode = type == kSetWorldTransform ? 4 : r.U32(32);
      Xform& w = state_.World;
      // Mode 1 resets to the identity; any mode other than 1 to 4 leaves the transform unchanged.
      if (mode == 1) {
        w = Xform{};
      } else if (mode == 2 || mode == 3) {
        // Left: the new transform applies first; right: after the current one.
        const Xform& a = mode == 2 ? x : w;
        // Computes the product aa × b on row vectors: mode 2 gives x × w, mode 3 gives w × x. Take
        // x as a shift by 5 in x and w as a scale by 2. Mode 2 gives Dx = 5 × 2 = 10, the shift
        // scaled, while mode 3 gives Dx = 0 × 2 + 5 = 5.
        const Xform b = mode == 2 ? w : x;
        const Xform aa = a;
        w = Xform{aa.M11 * b.M11 + aa.M12 * b.M21, aa.M11 * b.M12 + aa.M12 * b.M22,
                  aa.M21 * b.M11 + aa.M22 * b.M21, aa.M21 * b.M12 + aa.M22 * b.M22,
                  aa.Dx * b.M11 + aa.Dy * b.M21 + b.Dx, aa.Dx * b.M12 + aa.Dy * b.M22 + b.Dy};
      } else if (mode == 4) {
        w = x;
      }
      break;
    }
    case kSelectObject: {
      const uint32_t index = r.U32(8);
      // A non-stock index is used only when it lies inside the table and its slot holds an object;
      // any other index is ignored.
      if (index & kStockObject)
        SelectStockObject(index & ~kStockObject);
      else if (index < objects_.size() && objects_[index])
        SelectObject(*objects_[index]);
      break;
    }
    case kDeleteObject: DeleteObject(r.U32(8)); break;
    case kCreatePen:
      // The first argument is set when the style's low four bits are 5, which is PS_NULL in GDI.
      // The width comes from byte 16 and the colour from byte 24.
      SetEmfObject(r.U32(8), PenObject((r.U32(12) & 0x0F) == 5, double(r.S32(16)), false, ColorRef(r.U32(24))));
      break;
    case kExtCreatePen: {
      // index, offBmi, cbBmi, offBits, cbBits, then the pen: style, width, brush style, colour.
      const uint32_t style = r.U32(28);
      // The first argument is also set by brush style 1, which is BS_NULL in GDI. The third is set
      // unless style bit 0x00010000, PS_GEOMETRIC, is set.
      SetEmfObject(r.U32(8), PenObject((style & 0x0F) == 5 || r.U32(36) == 1, double(r.U32(32)),
                                       (style & 0x00010000) == 0, ColorRef(r.U32(40))));
      break;
    }
    // The first argument is set by brush style 1, BS_NULL; the colour is at byte 16.
    case kCreateBrushIndirect: SetEmfObject(r.U32(8), BrushObject(r.U32(12) == 1, ColorRef(r.U32(16)))); break;
    // Only the signed height at byte 12 is taken from the font.
    case kExtCreateFontIndirectW: SetEmfObject(r.U32(8), FontObject(double(r.S32(12)))); break;
    case kCreatePalette:
    case kCreateMonoBrush:
    // These objects are not modelled, but the slot is still filled with an empty Object so the
    // index stays taken.
    case kCreateDibPatternBrushPt: SetEmfObject(r.U32(8), Object{}); break;
    case kEllipse: EllipseShape(i32(0), i32(1), i32(2), i32(3)); break;
    // A plain rectangle passes corner sizes of 0; RoundRect passes fields 4 and 5.
    case kRectangle: RectangleShape(i32(0), i32(1), i32(2), i32(3), 0, 0); break;
    case kRoundRect: RectangleShape(i32(0), i32(1), i32(2), i32(3), i32(4), i32(5)); break;
    case kExtTextOutA:
    case kExtTextOutW: {
      // bounds, graphics mode, x and y scale, then the text: reference point, count, offset of
      // the string from the record's start, options, rectangle, offset of the advances.
      const double x = r.S32(36), y = r.S32(40);
      const uint32_t count = r.U32(44), offString = r.U32(48), options = r.U32(52);
      const RectL rect{r.S32(56), r.S32(60), r.S32(64), r.S32(68)};
      const size_t unit = type == kExtTextOutW ? 2 : 1;
      // Bounding count by the record's size keeps count × unit from overflowing. The string offset
      // counts from the record's start; W records read 16-bit codes and A records read bytes.
      if (count > r.Size()) throw ShortRecord{};
      const uint8_t* text = r.Bytes(offString, size_t{count} * unit);
      std::vector<uint32_t> codes(count);
      for (size_t i = 0; i < count; ++i) codes[i] = unit == 2 ? U16At(text + 2 * i) : text[i];
      Text(x, y, codes, options, &rect);
      break;
    }
    case kBitBlt:
    case kStretchBlt: {
      // bounds, x, y, cx, cy, rop, source x, y, transform (24 bytes), background, usage,
      // offBmi, cbBmi, offBits, cbBits[, source cx, cy]
      const uint32_t rop = r.U32(40), cbBmi = r.U32(88);
      // cbBmi 0 means the record carries no source bitmap, so only a pattern fill of the
      // destination rectangle (fields 4 to 7) with the raster operation is done.
      if (cbBmi == 0) {
        PatBlt(i32(4), i32(5), i32(6), i32(7), rop);
        break;
      }
      // Only the destination rectangle is passed, and any source size fields go unread.
      const std::vector<uint8_t> dib = PackedDib(r, r.U32(84), cbBmi, r.U32(92), r.U32(96));
      Blit(dib.data(), dib.size(), i32(4), i32(5), i32(6), i32(7), rop);
      break;
    }
    case kStretchDIBits: {
      // bounds, x, y, source x, y, cx, cy, offBmi, cbBmi, offBits, cbBits, usage, rop, cx, cy
      const std::vector<uint8_t> dib = PackedDib(r, r.U32(48), r.U32(52), r.U32(56), r.U32(60));
      // The destination position comes from fields 4 and 5, its size from bytes 72 and 76 and the
      // raster operation from byte 68. The source rectangle goes unread.
      Blit(dib.data(), dib.size(), i32(4), i32(5), double(r.S32(72)), double(r.S32(76)), r.U32(68));
      break;
    }
    default: break;
  }
}

}  // namespace vexlo
