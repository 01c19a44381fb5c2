#include "metafile_drawings.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <string>
#include <utility>

#include "metafile_records.h"

namespace vexlo::test {

namespace {

constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | g << 8 | b << 16; }  // a COLORREF

constexpr uint32_t kWhite = Rgb(255, 255, 255), kBlack = Rgb(0, 0, 0);
constexpr int kSlots = 8;  // the object table both file builders declare

using Points = std::vector<std::pair<int, int>>;

// Records of either format, with the objects they create, select and delete.
class Records {
 public:
  explicit Records(const Page& page) : page_(page) {}

  // A solid brush, or a pen Width pixels wide (0: one pixel; -1: none), selected for what
  // follows; the one it replaces is deleted.
  void Brush(uint32_t colour) {
    Replace(brush_, W{0x02FC, 0, Low(colour), High(colour), 0}, E{39, 0, 0, colour, 0});
  }
  void Pen(uint32_t colour, int width) {
    const uint32_t style = width < 0 ? 5 : 0, w = static_cast<uint32_t>(std::max(width, 0));
    Replace(pen_, W{0x02FA, uint16_t(style), uint16_t(w), 0, Low(colour), High(colour)}, E{38, 0, style, w, 0, colour});
  }
  // A font of the face Arial whose cells are Height pixels high.
  void Font(int height) {
    // Height, width, escapement, orientation, weight, four bytes (italic ... charset), four
    // more (precisions, quality, pitch), the face name: 32 bytes in WMF, 32 UTF-16 units in EMF.
    W w = {0x02FB, U(height), 0, 0, 0, 400, 0, 0, 0, 0, 'A' | 'r' << 8, 'i' | 'a' << 8, 'l'};
    w.resize(10 + 16);
    E e = {82, 0, S(height), 0, 0, 0, 400, 0, 0, 'A' | 'r' << 16, 'i' | 'a' << 16, 'l'};
    e.resize(9 + 16);
    Replace(font_, std::move(w), std::move(e));
  }
  // Black text over a transparent background.
  void TextStyle() {
    Add(W{0x0209, Low(kBlack), High(kBlack)}, E{24, kBlack});
    Add(W{0x0102, 1}, E{18, 1});
  }

  void Rectangle(int l, int t, int r, int b) { Add(W{0x041B, U(b), U(r), U(t), U(l)}, E{43, S(l), S(t), S(r), S(b)}); }
  void Ellipse(int l, int t, int r, int b) { Add(W{0x0418, U(b), U(r), U(t), U(l)}, E{42, S(l), S(t), S(r), S(b)}); }
  void RoundRect(int l, int t, int r, int b, int corner) {
    Add(W{0x061C, U(corner), U(corner), U(b), U(r), U(t), U(l)}, E{44, S(l), S(t), S(r), S(b), S(corner), S(corner)});
  }
  // 32-bit points in EMF unless Short.
  void Polygon(const Points& points, bool shortForm = false) { Poly(0x0324, shortForm ? 86 : 3, points, shortForm); }
  void Polyline(const Points& points) { Poly(0x0325, 4, points, false); }
  // Polygons filled together, of 16-bit points in either format.
  void PolyPolygon(const std::vector<Points>& polygons) {
    if (page_.format == Format::Wmf) {
      W w = {0x0538, U(int(polygons.size()))};
      for (const Points& polygon : polygons) w.push_back(U(int(polygon.size())));
      for (const Points& polygon : polygons)
        for (const auto& [x, y] : polygon) w.insert(w.end(), {U(x), U(y)});
      wmf_.push_back(std::move(w));
      return;
    }
    E e = {91, 0, 0, S(page_.width), S(page_.height), uint32_t(polygons.size()), 0};
    for (const Points& polygon : polygons) {
      e.push_back(uint32_t(polygon.size()));
      e[6] += uint32_t(polygon.size());
    }
    for (const Points& polygon : polygons)
      for (const auto& [x, y] : polygon) e.push_back(U(x) | uint32_t{U(y)} << 16);
    emf_.push_back(std::move(e));
  }
  void NullBrush() { Replace(brush_, W{0x02FC, 1, 0, 0, 0}, E{39, 0, 1, 0, 0}); }
  void Line(int x0, int y0, int x1, int y1) {
    Add(W{0x0214, U(y0), U(x0)}, E{27, S(x0), S(y0)});
    Add(W{0x0213, U(y1), U(x1)}, E{54, S(x1), S(y1)});
  }
  // Text with its cell's top-left corner at (x, y).
  void Text(int x, int y, const std::string& text, int advance) {
    W w = {0x0521, U(int(text.size()))};
    for (size_t i = 0; i < text.size(); i += 2)
      w.push_back(uint16_t(uint8_t(text[i]) | (i + 1 < text.size() ? uint8_t(text[i + 1]) : 0) << 8));
    w.push_back(U(y));
    w.push_back(U(x));
    // Bounds, graphics mode, scales, then the reference point, count, offset of the string,
    // options, rectangle, offset of the advances; the string in UTF-16 and the advances.
    const auto count = uint32_t(text.size()), offDx = 76 + (2 * count + 3) / 4 * 4;
    E e = {84, S(x), S(y), S(x + advance * int(count)), S(y + 2 * advance), 1, 0, 0, S(x), S(y), count, 76, 0,
           0, 0, 0, 0, offDx};
    for (size_t i = 0; i < text.size(); i += 2)
      e.push_back(uint8_t(text[i]) | (i + 1 < text.size() ? uint32_t(uint8_t(text[i + 1])) << 16 : 0));
    for (uint32_t i = 0; i < count; ++i) e.push_back(uint32_t(advance));
    Add(std::move(w), std::move(e));
  }

  // A pattern fill of the pixels [X, X + W) x [Y, Y + H).
  void PatBlt(Rop rop, int x, int y, int w, int h) {
    const auto code = static_cast<uint32_t>(rop);
    Add(W{0x061D, Low(code), High(code), U(h), U(w), U(y), U(x)},
        E{76, 0, 0, 0, 0, S(x), S(y), S(w), S(h), code, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  }
  // A packed DIB (of a 40-byte header) stretched over [X, X + W) x [Y, Y + H): mirrored along
  // an axis whose extent is negative.
  void StretchDib(Rop rop, int x, int y, int w, int h, const std::vector<uint8_t>& dib) {
    const auto code = static_cast<uint32_t>(rop);
    const auto field = [&dib](size_t at) { return uint32_t(dib[at] | dib[at + 1] << 8 | dib[at + 2] << 16 | dib[at + 3] << 24); };
    const int dibWidth = int(field(4)), dibHeight = int(field(8)), bits = int(field(12) >> 16);
    const uint32_t colours = field(32) != 0 ? field(32) : bits <= 8 ? 1u << bits : 0;
    // Rop, usage, source height, width, y, x, destination height, width, y, x, the DIB.
    // The DIB's bytes follow the fields in file order (the words and numbers are
    // little-endian), padded with zeros.
    if (page_.format == Format::Wmf) {
      W w16 = {0x0F43, Low(code), High(code), 0, U(dibHeight), U(dibWidth), 0, 0, U(h), U(w), U(y), U(x)};
      const size_t fields = w16.size();
      w16.resize(fields + (dib.size() + 1) / 2);
      std::memcpy(w16.data() + fields, dib.data(), dib.size());
      wmf_.push_back(std::move(w16));
      return;
    }
    // Bounds, x, y, source x, y, cx, cy, offBmi, cbBmi, offBits, cbBits, usage, rop, cx, cy.
    const uint32_t info = 40 + 4 * colours, pixels = uint32_t(dib.size()) - info;
    E e = {81, S(std::min(x, x + w)), S(std::min(y, y + h)), S(std::max(x, x + w)), S(std::max(y, y + h)), S(x), S(y), 0,
           0, S(dibWidth), S(dibHeight), 80, info, 80 + info, pixels, 0, code, S(w), S(h)};
    const size_t fields = e.size();
    e.resize(fields + (dib.size() + 3) / 4);
    std::memcpy(e.data() + fields, dib.data(), dib.size());
    emf_.push_back(std::move(e));
  }

  // The last record Count times more.
  void Repeat(int count) {
    if (page_.format == Format::Wmf)
      wmf_.insert(wmf_.end(), size_t(count), wmf_.back());
    else
      emf_.insert(emf_.end(), size_t(count), emf_.back());
  }

  // Records as they stand, of one format only.
  void Wmf(std::vector<uint16_t> r) { wmf_.push_back(std::move(r)); }
  void Emf(std::vector<uint32_t> r) { emf_.push_back(std::move(r)); }

  Drawing Finish() {
    if (page_.format == Format::Wmf) {
      // The file starts with the window's origin and extent.
      return {test::Wmf(page_.width, page_.height, wmf_), int(wmf_.size()) + 2};
    }
    const int records = int(emf_.size());
    emf_.push_back({14, 0, 0, 0});
    if (page_.frameWidth > 0) return {EmfOfFrame(page_.frameWidth, page_.frameHeight, emf_), records};
    return {test::Emf(page_.width, page_.height, emf_), records};
  }

 private:
  using W = std::vector<uint16_t>;
  using E = std::vector<uint32_t>;

  // A record of points: WMF function Function, EMF record Type (after its bounds and count).
  // Only the record of the page's format is made: files of millions of points are made fast.
  void Poly(uint16_t function, uint32_t type, const Points& points, bool shortForm) {
    if (page_.format == Format::Wmf) {
      W w(2 + 2 * points.size());
      w[0] = function;
      w[1] = U(int(points.size()));
      for (size_t i = 0; i < points.size(); ++i) {
        w[2 + 2 * i] = U(points[i].first);
        w[3 + 2 * i] = U(points[i].second);
      }
      wmf_.push_back(std::move(w));
      return;
    }
    int l = page_.width, t = page_.height, r = 0, b = 0;
    for (const auto& [x, y] : points) l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
    E e = {type, S(l), S(t), S(r), S(b), uint32_t(points.size())};
    e.resize(6 + (shortForm ? 1 : 2) * points.size());
    for (size_t i = 0; i < points.size(); ++i) {
      const auto& [x, y] = points[i];
      if (shortForm) {
        e[6 + i] = U(x) | uint32_t{U(y)} << 16;
      } else {
        e[6 + 2 * i] = S(x);
        e[7 + 2 * i] = S(y);
      }
    }
    emf_.push_back(std::move(e));
  }

  static uint16_t U(int v) { return static_cast<uint16_t>(v); }
  static uint32_t S(int v) { return static_cast<uint32_t>(v); }
  static uint16_t Low(uint32_t v) { return uint16_t(v); }
  static uint16_t High(uint32_t v) { return uint16_t(v >> 16); }

  void Add(W w, E e) {
    if (page_.format == Format::Wmf)
      wmf_.push_back(std::move(w));
    else
      emf_.push_back(std::move(e));
  }

  // Creates the object (its slot: the first free one, as a WMF table fills; EMF names it,
  // above 0), selects it and deletes the one in Slot, which it replaces.
  void Replace(int& slot, W w, E e) {
    const int index = int(std::find(used_, used_ + kSlots, false) - used_);
    used_[index] = true;
    e[1] = uint32_t(index + 1);
    const int old = slot;
    slot = index;
    Add(std::move(w), std::move(e));
    Add(W{0x012D, U(index)}, E{37, S(index + 1)});
    if (old >= 0) {
      used_[old] = false;
      Add(W{0x01F0, U(old)}, E{40, S(old + 1)});
    }
  }

  Page page_;
  std::vector<W> wmf_;
  std::vector<E> emf_;
  bool used_[kSlots] = {};
  int brush_ = -1, pen_ = -1, font_ = -1;
};

uint32_t RandomColour(std::mt19937& rng) { return Rgb(rng() % 256, rng() % 256, rng() % 256); }

// A packed DIB's 40-byte header (bottom-up rows) and colour table of random colours.
std::vector<uint8_t> DibHeader(int width, int height, int bits, uint32_t compression, size_t pixelBytes, int colours,
                               std::mt19937& rng) {
  std::vector<uint8_t> dib(40 + 4 * size_t(colours));
  const uint32_t header[10] = {40, uint32_t(width), uint32_t(height), 1 | uint32_t(bits) << 16, compression,
                               uint32_t(pixelBytes), 0, 0, uint32_t(colours), 0};
  for (int i = 0; i < 10; ++i)
    for (int k = 0; k < 4; ++k) dib[size_t(4 * i + k)] = uint8_t(header[i] >> (8 * k));
  for (size_t i = 40; i < dib.size(); i += 4) {
    for (size_t k = 0; k < 3; ++k) dib[i + k] = uint8_t(rng());
  }
  dib.reserve(dib.size() + pixelBytes);
  return dib;
}

// An offset that keeps a side of Size within Whole.
int Place(std::mt19937& rng, int whole, int size) { return whole > size ? int(rng() % uint32_t(whole - size + 1)) : 0; }

// Shapes shapes over the page, as LayeredShapes draws them.
void AddShapes(Records& records, const Page& page, int shapes, std::mt19937& rng) {
  const int w = page.width, h = page.height;
  const int widePen = std::max(2, std::min(w, h) / 300);
  for (int i = 0; i < shapes; ++i) {
    records.Brush(RandomColour(rng));
    records.Pen(RandomColour(rng), i % 2 == 0 ? 0 : widePen);
    // Each covers about half the page: a rectangle of 0.71 x 0.71 of its sides, an ellipse
    // in 0.8 x 0.8 (pi / 4 * 0.64), a rounded rectangle of 0.72 x 0.72, a twelve-sided
    // polygon in an ellipse of 0.8 x 0.8 (3 * 0.4 * 0.4 of the page).
    const double side = i % 4 == 0 ? 0.71 : i % 4 == 2 ? 0.72 : 0.8;
    const int bw = int(w * side), bh = int(h * side);
    const int l = Place(rng, w, bw), t = Place(rng, h, bh);
    switch (i % 4) {
      case 0: records.Rectangle(l, t, l + bw, t + bh); break;
      case 1: records.Ellipse(l, t, l + bw, t + bh); break;
      case 2: records.RoundRect(l, t, l + bw, t + bh, std::min(bw, bh) / 8); break;
      default: {
        Points points;
        for (int k = 0; k < 12; ++k) {
          const double a = 2 * std::numbers::pi * k / 12;
          points.emplace_back(l + int(bw / 2.0 * (1 + std::cos(a))), t + int(bh / 2.0 * (1 + std::sin(a))));
        }
        records.Polygon(points);
      }
    }
  }
}

// The record's corner and extents of [X, X + W) x [Y, Y + H) mirrored as Flip says.
void Flipped(Flip flip, int& x, int& y, int& w, int& h) {
  if (flip == Flip::Across || flip == Flip::Both) {
    x += w;
    w = -w;
  }
  if (flip == Flip::Down || flip == Flip::Both) {
    y += h;
    h = -h;
  }
}

}  // namespace

std::vector<uint8_t> RandomDib(int width, int height, int bits, uint32_t seed) {
  std::mt19937 rng(seed);
  const size_t row = (size_t(width) * size_t(bits) + 31) / 32 * 4;
  std::vector<uint8_t> dib = DibHeader(width, height, bits, 0, row * size_t(height), bits <= 8 ? 1 << bits : 0, rng);
  const size_t header = dib.size();
  dib.resize(header + row * size_t(height));
  // Four bytes of each number drawn: a picture of tens of megabytes is made in a fraction of
  // a second.
  for (size_t i = header; i < dib.size(); i += 4) {
    const uint32_t v = rng();
    for (size_t k = 0; k < 4 && i + k < dib.size(); ++k) dib[i + k] = uint8_t(v >> (8 * k));
  }
  return dib;
}

std::vector<uint8_t> SkippingDib(int width, int height) {
  std::mt19937 rng(9);
  std::vector<uint8_t> runs(size_t((int64_t{width} * height + 255) / 256 * 4));
  for (size_t i = 0; i < runs.size(); i += 4) std::memcpy(runs.data() + i, "\x00\x02\xff\x00", 4);
  runs.insert(runs.end(), {0, 1});
  std::vector<uint8_t> dib = DibHeader(width, height, 8, 1, runs.size(), 2, rng);
  dib.insert(dib.end(), runs.begin(), runs.end());
  return dib;
}

std::vector<uint8_t> RunLengthDib(int width, int height, int run) {
  std::mt19937 rng(9);
  std::vector<uint8_t> runs;
  for (int y = 0; y < height; ++y) {
    for (int x = 0, k = 0; x < width; x += run, ++k) runs.insert(runs.end(), {uint8_t(std::min(run, width - x)), uint8_t(k % 2)});
    runs.insert(runs.end(), {0, 0});
  }
  runs.insert(runs.end(), {0, 1});
  std::vector<uint8_t> dib = DibHeader(width, height, 8, 1, runs.size(), 2, rng);
  dib.insert(dib.end(), runs.begin(), runs.end());
  return dib;
}

Drawing LayeredShapes(const Page& page, int shapes, uint32_t seed) {
  std::mt19937 rng(seed);
  Records records(page);
  records.Pen(0, -1);
  records.Brush(kWhite);
  records.Rectangle(0, 0, page.width, page.height);
  AddShapes(records, page, shapes, rng);
  return records.Finish();
}

Drawing Images(const Page& page, const std::vector<uint8_t>& dib, int count, int x, int y, int w, int h, Flip flip) {
  Flipped(flip, x, y, w, h);
  Records records(page);
  for (int i = 0; i < count; ++i) records.StretchDib(Rop::SrcCopy, x, y, w, h, dib);
  return records.Finish();
}

Drawing Photograph(const Page& page, int width, int height, Flip flip, int overlays, int shapes) {
  std::mt19937 rng(10);
  int x = 0, y = 0, w = page.width, h = page.height;
  Flipped(flip, x, y, w, h);
  Records records(page);
  records.StretchDib(Rop::SrcCopy, x, y, w, h, RandomDib(width, height, 24, 11));
  for (int i = 0; i < overlays; ++i)
    records.StretchDib(i % 2 == 0 ? Rop::SrcAnd : Rop::SrcPaint, 0, 0, page.width, page.height,
                       RandomDib(64, 64, 24, 12 + uint32_t(i)));
  AddShapes(records, page, shapes, rng);
  return records.Finish();
}

Drawing BarChart(const Page& page, int bars, uint32_t seed) {
  std::mt19937 rng(seed);
  const int w = page.width, h = page.height;
  const int l = w * 8 / 100, r = w * 95 / 100, t = h * 8 / 100, b = h * 88 / 100;
  Records records(page);
  records.Pen(0, -1);
  records.Brush(kWhite);
  records.Rectangle(0, 0, w, h);
  records.Pen(Rgb(128, 128, 128), 0);
  records.Brush(Rgb(240, 240, 240));
  records.Rectangle(l, t, r, b);
  records.Pen(Rgb(200, 200, 200), 0);
  for (int k = 0; k < 10; ++k) records.Line(l, t + k * (b - t) / 10, r, t + k * (b - t) / 10);
  for (int k = 1; k <= 12; ++k) records.Line(l + k * (r - l) / 12, t, l + k * (r - l) / 12, b);
  const uint32_t series[3] = {Rgb(70, 110, 190), Rgb(220, 120, 40), Rgb(90, 170, 90)};
  records.Pen(kBlack, 0);
  const int slot = (r - l) / bars;
  for (int i = 0; i < bars; ++i) {
    records.Brush(series[i % 3]);
    const int top = b - int((0.15 + 0.75 * (rng() % 1000) / 1000.0) * (b - t));
    records.Rectangle(l + i * slot + slot / 5, top, l + i * slot + slot * 4 / 5, b);
  }
  records.Pen(0, -1);
  records.Brush(Rgb(160, 190, 255));
  Points area;
  for (int k = 0; k < 40; ++k) {
    const double s = double(k) / 39;
    area.emplace_back(l + int(s * (r - l)), b - int((0.3 + 0.15 * std::sin(6 * s)) * (b - t)));
  }
  area.emplace_back(r, b);
  area.emplace_back(l, b);
  records.Polygon(area);
  records.Pen(kBlack, std::max(2, w / 800));
  records.Line(l, b, r, b);
  records.Line(l, t, l, b);
  const int cell = std::max(12, h / 60), advance = cell / 2;
  records.Font(cell);
  records.TextStyle();
  records.Text(l, t / 3, "Sales by month", advance);
  for (int k = 0; k < 6; ++k)
    records.Text(l / 8, b - k * (b - t) / 5 - cell / 2, std::to_string(k * 20), advance);
  const char* const months[6] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun"};
  for (int k = 0; k < 6; ++k) records.Text(l + k * (r - l) / 6, b + cell / 2, months[k], advance);
  return records.Finish();
}

Drawing WholePageFills(const Page& page, int fills) {
  const auto w = uint16_t(page.width), h = uint16_t(page.height);
  const uint32_t colours[3] = {Rgb(255, 0, 0), Rgb(0, 0, 255), Rgb(0, 160, 0)};
  // The brush of fill I: red and blue in turn, green for the last.
  const auto brush = [fills](int i) { return i == fills - 1 ? 2 : i % 2; };
  Records records(page);
  if (page.format == Format::Wmf) {
    for (const uint32_t c : colours) records.Wmf({0x02FC, 0, uint16_t(c), uint16_t(c >> 16), 0});
    for (int i = 0; i < fills; ++i) {
      records.Wmf({0x012D, uint16_t(brush(i))});
      if (i % 2 == 0)
        records.Wmf({0x061D, 0x0021, 0x00F0, h, w, 0, 0});  // PATCOPY
      else
        records.Wmf({0x041B, h, w, 0, 0});
    }
  } else {
    for (uint32_t k = 0; k < 3; ++k) records.Emf({39, k + 1, 0, colours[k], 0});
    for (int i = 0; i < fills; ++i) {
      records.Emf({37, uint32_t(1 + brush(i))});
      records.Emf({43, 0, 0, uint32_t(page.width), uint32_t(page.height)});
    }
  }
  return records.Finish();
}

bool TakesBitmap(Rop rop) {
  return rop == Rop::SrcCopy || rop == Rop::SrcAnd || rop == Rop::SrcPaint || rop == Rop::SrcInvert ||
         rop == Rop::NotSrcCopy;
}

Drawing WholePageOps(const Page& page, Rop rop, int count) {
  const std::vector<uint8_t> dib = RandomDib(8, 8, 24, 5);
  Records records(page);
  records.Brush(Rgb(0, 0, 255));
  for (int i = 0; i < count; ++i) {
    if (TakesBitmap(rop))
      records.StretchDib(rop, 0, 0, page.width, page.height, dib);
    else
      records.PatBlt(rop, 0, 0, page.width, page.height);
  }
  return records.Finish();
}

Drawing PageImages(const Page& page, int images, int sourceWidth, int sourceHeight) {
  Records records(page);
  for (int i = 0; i < images; ++i)
    records.StretchDib(Rop::SrcCopy, 0, 0, page.width, page.height, RandomDib(sourceWidth, sourceHeight, 24, 6 + uint32_t(i)));
  records.Pen(0, -1);
  records.Brush(kBlack);
  records.Rectangle(page.width / 3, page.height / 3, page.width * 2 / 3, page.height * 2 / 3);
  return records.Finish();
}

Drawing SmallPatBlts(const Page& page, Rop rop, int count, int size) {
  Records records(page);
  records.Brush(Rgb(0, 0, 255));
  for (int i = 0; i < count; ++i)
    records.PatBlt(rop, int(int64_t{i} * 1031 % std::max(1, page.width - size)),
                   int(int64_t{i} * 7919 % std::max(1, page.height - size)), size, size);
  return records.Finish();
}

Drawing PageLines(const Page& page, int count) {
  Records records(page);
  records.Pen(kBlack, 0);
  Points points;
  for (int i = 0; i <= count; ++i)
    points.emplace_back(int(int64_t{i} * 1031 % page.width), i % 2 == 0 ? 0 : page.height - 1);
  records.Polyline(points);
  return records.Finish();
}

Drawing ShortSegments(const Page& page, int count, int points) {
  std::mt19937 rng(8);
  Records records(page);
  records.Pen(kBlack, 0);
  for (int k = 0; k < count; ++k) {
    const int x0 = int(int64_t{k} * 1031 % std::max(1, page.width - 4)), y0 = int(int64_t{k} * 7919 % std::max(1, page.height - 4));
    Points line;
    for (int i = 0; i < points; ++i) line.emplace_back(x0 + int(rng() % 3), y0 + int(rng() % 3));
    records.Polyline(line);
  }
  return records.Finish();
}

Drawing OutlinesBeyondThePage(const Page& page, int count) {
  Records records(page);
  records.Pen(kBlack, 0);
  records.NullBrush();
  for (int k = 0; k < count; ++k) {
    const int x = int(int64_t{k} * 1031 % page.width);
    records.Ellipse(x - 500, -1010, x + 500, -10);
  }
  return records.Finish();
}

Drawing TextLines(const Page& page, int count, int chars, int height) {
  Records records(page);
  records.Font(height);
  records.TextStyle();
  const std::string text(size_t(chars), 'W');
  for (int k = 0; k < count; ++k) records.Text(0, k * height % std::max(1, page.height - height), text, height / 2);
  return records.Finish();
}

Drawing Slivers(const Page& page, int count, bool scattered) {
  Records records(page);
  records.Pen(0, -1);
  records.Brush(Rgb(0, 0, 255));
  for (int i = 0; i < count; ++i) {
    const int x = int(int64_t{i} * (scattered ? 1031 : 1) % std::max(1, page.width - 1));
    records.Polygon({{x, 0}, {x + 1, page.height}, {x, page.height}}, true);
  }
  return records.Finish();
}

Drawing SpannedPairs(const Page& page, int count) {
  Records records(page);
  records.Pen(0, -1);
  records.Brush(Rgb(0, 0, 255));
  const int b = page.height;
  records.PolyPolygon({{{0, 0}, {1, 0}, {0, 1}}, {{0, b - 1}, {1, b}, {0, b}}});
  records.Repeat(count - 1);
  return records.Finish();
}

Drawing Fans(const Page& page, int count, int edges, int height) {
  Points fan;
  for (int i = 0; i < edges; ++i) {
    const int s = int(int64_t{i / 2} * (page.width - 1) / std::max(1, edges / 2));
    fan.emplace_back(i % 2 == 0 ? s : page.width - 1 - s, i % 2 == 0 ? 0 : height);
  }
  Records records(page);
  records.Pen(0, -1);
  records.Brush(Rgb(0, 0, 255));
  for (int i = 0; i < count; ++i) records.Polygon(fan, true);
  return records.Finish();
}

Drawing Ellipses(const Page& page, int flat, int hollow) {
  Records records(page);
  records.Pen(0, -1);
  records.Brush(Rgb(0, 0, 255));
  for (int i = 0; i < flat + hollow; ++i) {
    if (i == flat) records.NullBrush();
    const int x = int(int64_t{i} * 7 % std::max(1, page.width - 1000)), y = int(int64_t{i} * 13 % std::max(1, page.height - 1000));
    records.Ellipse(x, y, x + 1000, i < flat ? y : y + 1000);
  }
  return records.Finish();
}

Drawing LargePolygon(const Page& page, int vertices) {
  Points points;
  for (int i = 0; i < vertices; ++i) points.emplace_back(int(int64_t{i} * 7 % page.width), 0);
  Records records(page);
  records.Pen(0, -1);
  records.Brush(Rgb(0, 0, 255));
  records.Polygon(points, true);
  return records.Finish();
}

Drawing SawTeeth(const Page& page, int polygons, int vertices) {
  Records records(page);
  records.Pen(0, -1);
  for (int p = 0; p < polygons; ++p) {
    records.Brush(p % 2 == 0 ? Rgb(200, 0, 0) : Rgb(0, 0, 200));
    Points points;
    for (int i = 0; i < vertices; ++i)
      points.emplace_back(int(int64_t{i} * (page.width - 1) / std::max(1, vertices - 1)), i % 2 == 0 ? 0 : page.height);
    records.Polygon(points, true);
  }
  return records.Finish();
}

}  // namespace vexlo::test
