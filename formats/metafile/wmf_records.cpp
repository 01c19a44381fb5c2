// The WMF records the player draws. A record is its size in 16-bit words (32 bits), its
// function (16 bits) and its parameters, 16-bit words from byte 6, coordinates mostly y first.
#include <algorithm>
#include <cmath>
#include <vector>

#include "formats/metafile/metafile_player.h"
#include "formats/metafile/work_cost.h"

namespace vexlo {

namespace {

constexpr size_t kParams = 6;

enum : uint16_t {
  kSetBkColor = 0x0201,
  kSetBkMode = 0x0102,
  kSetPolyFillMode = 0x0106,
  kSetTextAlign = 0x012E,
  kSetTextColor = 0x0209,
  kSetWindowOrg = 0x020B,
  kSetWindowExt = 0x020C,
  kOffsetWindowOrg = 0x020F,
  kMoveTo = 0x0214,
  kLineTo = 0x0213,
  kSetPixel = 0x041F,
  kRectangle = 0x041B,
  kRoundRect = 0x061C,
  kEllipse = 0x0418,
  kPolygon = 0x0324,
  kPolyline = 0x0325,
  kPolyPolygon = 0x0538,
  kPatBlt = 0x061D,
  kSaveDC = 0x001E,
  kRestoreDC = 0x0127,
  kSelectObject = 0x012D,
  kDeleteObject = 0x01F0,
  kCreatePenIndirect = 0x02FA,
  kCreateBrushIndirect = 0x02FC,
  kCreateFontIndirect = 0x02FB,
  kCreatePalette = 0x00F7,
  kCreatePatternBrush = 0x01F9,
  kCreateRegion = 0x06FF,
  kDibCreatePatternBrush = 0x0142,
  kTextOut = 0x0521,
  kExtTextOut = 0x0A32,
  kStretchDib = 0x0F43,
  kDibStretchBlt = 0x0B41,
  kDibBitBlt = 0x0940,
};

// Count points of x, y pairs (16 bits each) from offset; charged before they are read.
std::vector<PointF> Points(const RecordView& r, size_t offset, size_t count, RasterPainter& painter) {
  // The whole run of count * 4 bytes is bounds-checked before anything is charged, so a count
  // larger than the record throws without spending budget. Every caller passes a 16-bit count, so
  // count * 4 cannot overflow.
  const uint8_t* p = r.Bytes(offset, count * 4);
  painter.Charge(static_cast<int64_t>(count) * work_cost::kPoint);
  std::vector<PointF> points(count);
  // Each point stores x before y, unlike the y-first parameters of the other records.
  for (size_t i = 0; i < count; ++i) points[i] = PointF{double(S16At(p + 4 * i)), double(S16At(p + 4 * i + 2))};
  return points;
}

// The blit records' form without a bitmap (a pattern fill) is (function >> 8) + 3 words long.
bool WithoutBitmap(uint16_t function, const RecordView& r) { return r.Size() == ((function >> 8) + 3u) * 2; }

}  // namespace

void MetafilePlayer::PlayWmfRecord(uint16_t function, const RecordView& r) {
  // Reads go through RecordView, so a parameter past the record's end throws ShortRecord instead
  // of reading stray bytes.
  auto w = [&](size_t i) { return double(r.S16(kParams + 2 * i)); };  // parameter word i, signed
  switch (function) {
    case kSetBkColor: state_.BkColour = ColorRef(r.U32(kParams)); break;
    // Only mode 2 makes the background opaque; every other value leaves it transparent.
    case kSetBkMode: state_.Opaque = r.U16(kParams) == 2; break;
    case kSetPolyFillMode: state_.Winding = r.U16(kParams) == 2; break;
    case kSetTextAlign: state_.TextAlign = r.U16(kParams); break;
    case kSetTextColor: state_.TextColour = ColorRef(r.U32(kParams)); break;
    case kSetWindowOrg:
      state_.WinOrgY = w(0);
      state_.WinOrgX = w(1);
      break;
    case kSetWindowExt:
      state_.WinExtY = w(0);
      state_.WinExtX = w(1);
      break;
    case kOffsetWindowOrg:
      state_.WinOrgY += w(0);
      state_.WinOrgX += w(1);
      break;
    // Parameters are stored y first, so word 1 is x and word 0 is y.
    case kMoveTo: state_.Current = PointF{w(1), w(0)}; break;
    case kLineTo: LineTo(w(1), w(0)); break;
    // The colour fills words 0 and 1, so word 3 is x and word 2 is y.
    case kSetPixel: PixelAt(w(3), w(2), ColorRef(r.U32(kParams))); break;
    // The four words are passed last word first, with the two extra arguments set to 0; RoundRect
    // passes its first two words there instead.
    case kRectangle: RectangleShape(w(3), w(2), w(1), w(0), 0, 0); break;
    case kRoundRect: RectangleShape(w(5), w(4), w(3), w(2), w(1), w(0)); break;
    case kEllipse: EllipseShape(w(3), w(2), w(1), w(0)); break;
    // Word 0 is the point count, and the x, y pairs begin right after it at byte 8.
    case kPolygon: Shape(Points(r, kParams + 2, r.U16(kParams), painter_), true, true); break;
    case kPolyline: Polyline(Points(r, kParams + 2, r.U16(kParams), painter_)); break;
    case kPolyPolygon: {
      const size_t polygons = r.U16(kParams);
      // Points begin after the table of per-polygon counts. Example: 2 polygons of 3 and 4 points
      // start at 6 + 2 + 4 = 12; the first spans bytes 12 to 24 and the second 24 to 40.
      size_t offset = kParams + 2 + polygons * 2;
      std::vector<std::vector<PointF>> shapes;
      for (size_t i = 0; i < polygons; ++i) {
        // Each polygon is charged a point before its count is read, so a file of many empty
        // polygons still spends budget.
        painter_.Charge(work_cost::kPoint);
        const size_t count = r.U16(kParams + 2 + 2 * i);
        shapes.push_back(Points(r, offset, count, painter_));
        offset += count * 4;
      }
      Shape(std::move(shapes), true, true);
      break;
    }
    case kPatBlt: PatBlt(w(5), w(4), w(3), w(2), r.U32(kParams)); break;
    case kSaveDC: SaveState(); break;
    case kRestoreDC: RestoreState(r.S16(kParams)); break;
    case kSelectObject: {
      const size_t index = r.U16(kParams);
      // An index past the table, or one that names an empty slot, is ignored rather than thrown
      // on.
      if (index < objects_.size() && objects_[index]) SelectObject(*objects_[index]);
      break;
    }
    case kDeleteObject: DeleteObject(r.U16(kParams)); break;
    case kCreatePenIndirect:
      // Word 0 is the style, whose low four bits are compared with 5; word 1 is the width, and the
      // colour begins at byte 12.
      AddWmfObject(PenObject((r.U16(kParams) & 0x0F) == 5, w(1), false, ColorRef(r.U32(kParams + 6))));
      break;
    case kCreateBrushIndirect: AddWmfObject(BrushObject(r.U16(kParams) == 1, ColorRef(r.U32(kParams + 2)))); break;
    case kCreateFontIndirect: AddWmfObject(FontObject(w(0))); break;
    case kCreatePalette:
    case kCreatePatternBrush:
    case kCreateRegion:
    case kDibCreatePatternBrush:
      AddWmfObject(Object{});  // takes its place in the table, draws nothing
      break;
    case kTextOut: {
      const size_t length = r.U16(kParams);
      const uint8_t* text = r.Bytes(kParams + 2, length);
      // The string is padded to an even length, and the y and x words follow it. Example: a 5-byte
      // string gives after = 6 + 2 + 6 = 14, so y is at 14 and x at 16.
      const size_t after = kParams + 2 + ((length + 1) & ~size_t{1});
      Text(r.S16(after + 2), r.S16(after), std::vector<uint32_t>(text, text + length), 0, nullptr);
      break;
    }
    case kExtTextOut: {
      const double y = w(0), x = w(1);
      // The length is read signed and cast back, so 0xFFFF gives 65535, and the bounds check on
      // the text rejects it unless the record is that long.
      const size_t length = static_cast<uint16_t>(r.S16(kParams + 4));
      const uint16_t options = r.U16(kParams + 6);
      size_t offset = kParams + 8;
      RectL rect;
      // Either options bit 0x0002 or 0x0004 means four rectangle words come before the string,
      // which moves the text 8 bytes on.
      const bool hasRect = (options & 0x0006) != 0;
      if (hasRect) {
        rect = RectL{r.S16(offset), r.S16(offset + 2), r.S16(offset + 4), r.S16(offset + 6)};
        offset += 8;
      }
      const uint8_t* text = r.Bytes(offset, length);
      Text(x, y, std::vector<uint32_t>(text, text + length), options, hasRect ? &rect : nullptr);
      break;
    }
    case kStretchDib: {
      // rop, usage, source height, width, y, x, destination height, width, y, x, DIB
      const size_t dib = kParams + 22;
      // Only the destination x, y, width and height (words 10 down to 7) are passed. Bytes(dib, 0)
      // throws when the record ends before byte 28, and the rest of the record is the DIB.
      Blit(r.Bytes(dib, 0), r.Size() - dib, w(10), w(9), w(8), w(7), r.U32(kParams));
      break;
    }
    case kDibStretchBlt: {
      // rop, source height, width, y, x, destination height, width, y, x, DIB
      const size_t dib = kParams + 20;
      // A record that ends at the DIB offset, or that has exactly the bitmap-less size ((0x0B + 3)
      // * 2 = 28 bytes here), is skipped.
      if (r.Size() > dib && !WithoutBitmap(function, r))
        Blit(r.Bytes(dib, 0), r.Size() - dib, w(9), w(8), w(7), w(6), r.U32(kParams));
      break;
    }
    case kDibBitBlt: {
      // rop, source y, x, height, width, destination y, x, DIB
      const size_t dib = kParams + 16;
      // Example: 0x0940 gives a bitmap-less size of (9 + 3) * 2 = 24 bytes; words 7 to 4 are the
      // destination x, y, width and height.
      if (r.Size() > dib && !WithoutBitmap(function, r)) Blit(r.Bytes(dib, 0), r.Size() - dib, w(7), w(6), w(5), w(4), r.U32(kParams));
      break;
    }
    // Functions not listed here draw nothing and change no state.
    default: break;
  }
}

}  // namespace vexlo
