// The weights of formats/metafile/work_cost.h: each benchmark draws work of one kind and
// reports its processor time per item ("ns") and, in units of one pixel of a large row fill
// (FillRectOp over a 4096 x 4096 24-bit bitmap, measured once), the weight that kind would need
// for the units charged to match the time ("weight": the time in units, less what the other
// kinds were charged, per item), beside the weight it has ("now") and the units charged per
// unit of time spent ("charged"; 1 or more is what the budget needs).
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "formats/metafile/metafile_header.h"
#include "formats/metafile/metafile_player.h"
#include "formats/metafile/raster_painter.h"
#include "formats/metafile/work_cost.h"
#include "metafile_drawings.h"
#include "metafile_records.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"

namespace vexlo {
namespace {

namespace wc = work_cost;

constexpr int kSide = 4096;
constexpr int64_t kNoLimit = std::numeric_limits<int64_t>::max();
constexpr Color kColour = 0x336699;

double CpuNs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

Bitmap& Target(int width = kSide, int height = kSide) {
  static Bitmap target;
  if (target.Width() != width || target.Height() != height) {
    target = Bitmap(width, height, PixelFormat::pf24bit);
    FillRect(target, Bounds(0, 0, width, height), kColorWhite);  // its pages touched
  }
  return target;
}

// A large row fill: a rectangle of 3/4 x 3/4 of the picture. (Fills of whole rows, which
// run on from row to row in memory, cost about half as much a pixel.)
constexpr int kUnitFrom = kSide / 8, kUnitTo = kSide * 7 / 8;
constexpr double kUnitPixels = double(kUnitTo - kUnitFrom) * (kUnitTo - kUnitFrom);

// Processor time of a pixel of a large row fill: the median of 15 runs of 4 fills.
double UnitNs() {
  static const double unit = [] {
    Bitmap target(kSide, kSide, PixelFormat::pf24bit);
    RasterPainter painter(target, kNoLimit);
    painter.FillRectOp(0, 0, kSide, kSide, kColour, RasterOp::SrcCopy);  // its pages touched
    std::vector<double> runs;
    for (int run = 0; run < 15; ++run) {
      const double start = CpuNs();
      for (int i = 0; i < 4; ++i)
        painter.FillRectOp(kUnitFrom, kUnitFrom, kUnitTo, kUnitTo, kColour + i, RasterOp::SrcCopy);
      runs.push_back((CpuNs() - start) / (4 * kUnitPixels));
    }
    std::nth_element(runs.begin(), runs.begin() + 7, runs.end());
    return runs[7];
  }();
  return unit;
}

// Runs Work (which returns the units it was charged) once per iteration and reports the kind's
// figures for Items items of it charged Now each.
void Weigh(benchmark::State& state, double items, int64_t now, const std::function<int64_t()>& work) {
  const double unit = UnitNs();
  double ns = 0, charged = 0;
  for (auto _ : state) {
    const double start = CpuNs();
    charged += double(work());
    ns += CpuNs() - start;
  }
  const double runs = double(state.iterations());
  ns /= runs;
  charged /= runs;
  state.counters["ns"] = ns / items;
  state.counters["now"] = double(now);
  state.counters["weight"] = (ns / unit - (charged - items * double(now))) / items;
  state.counters["charged"] = charged * unit / ns;
}

// Runs the painter's drawing on the bitmap; the units charged.
int64_t Painted(Bitmap& target, const std::function<void(RasterPainter&)>& draw) {
  RasterPainter painter(target, kNoLimit);
  draw(painter);
  return kNoLimit - painter.Budget();
}

// Plays the file onto the bitmap; the units charged.
int64_t Played(const std::vector<uint8_t>& file, Bitmap& target) {
  MetafilePlayer player(file, ParseMetafileHeader(file), target, Bounds(0, 0, target.Width(), target.Height()));
  player.Play();
  if (player.Ended() != MetafilePlayer::End::EndRecord) throw std::runtime_error("the file was not played whole");
  return wc::WorkBudget(int64_t{target.Width()} * target.Height()) - player.WorkLeft();
}

void BM_FillPixel(benchmark::State& state) {
  Bitmap& target = Target();
  Weigh(state, kUnitPixels, wc::kFillPixel, [&] {
    return Painted(target, [](RasterPainter& p) {
      p.FillRectOp(kUnitFrom, kUnitFrom, kUnitTo, kUnitTo, kColour, RasterOp::SrcCopy);
    });
  });
}

// Fills of whole rows.
void BM_WholeRowPixel(benchmark::State& state) {
  Bitmap& target = Target();
  Weigh(state, double(kSide) * kSide, wc::kFillPixel, [&] {
    return Painted(target, [](RasterPainter& p) { p.FillRectOp(0, 0, kSide, kSide, kColour, RasterOp::SrcCopy); });
  });
}

void BM_PolygonPixel(benchmark::State& state) {
  Bitmap& target = Target();
  const double from = kUnitFrom, to = kUnitTo;
  const std::vector<std::vector<PointF>> square = {{{from, from}, {to, from}, {to, to}, {from, to}}};
  Weigh(state, kUnitPixels, wc::kFillPixel,
        [&] { return Painted(target, [&](RasterPainter& p) { p.FillPolygons(square, false, kColour); }); });
}

// Rectangles one pixel wide: a row each per pixel.
void BM_Row(benchmark::State& state) {
  Bitmap& target = Target();
  Weigh(state, double(kSide) * kSide, wc::kRow, [&] {
    return Painted(target, [](RasterPainter& p) {
      for (int x = 0; x < kSide; ++x) p.FillRectOp(x, 0, x + 1, kSide, kColour, RasterOp::SrcCopy);
    });
  });
}

// Rectangles of the picture's height, Width pixels wide, side by side over the picture.
void BM_NarrowFill(benchmark::State& state) {
  const int width = int(state.range(0));
  Bitmap& target = Target();
  Weigh(state, double(kSide) * kSide, wc::kFillPixel, [&] {
    return Painted(target, [&](RasterPainter& p) {
      for (int x = 0; x < kSide; x += width) p.FillRectOp(x, 0, x + width, kSide, kColour, RasterOp::SrcCopy);
    });
  });
}

// Polygons whose vertices lie in turn on the top and bottom edges, a pixel or so apart: every
// edge crosses every row and opens a span of one or two pixels.
void BM_EdgeRow(benchmark::State& state) {
  constexpr int kVertices = 4000;
  Bitmap& target = Target();
  std::vector<std::vector<PointF>> teeth(1);
  for (int i = 0; i < kVertices; ++i) teeth[0].push_back({double(i) * (kSide - 1) / (kVertices - 1), i % 2 ? double(kSide) : 0});
  Weigh(state, double(kVertices) * kSide, wc::kEdgeRow,
        [&] { return Painted(target, [&](RasterPainter& p) { p.FillPolygons(teeth, false, kColour); }); });
}

// Discs of 64 vertices and 40 rows, side by side along rows of the picture or scattered
// over it (rows far apart in memory): rows of two edges.
void DiscRows(benchmark::State& state, bool scattered) {
  constexpr int kDiscs = 4000, kRadius = 20;
  std::vector<PointF> circle;
  for (int k = 0; k < 64; ++k) circle.push_back({kRadius * std::cos(k * 0.09817477), kRadius * std::sin(k * 0.09817477)});
  std::vector<std::vector<PointF>> disc(1, circle);
  Bitmap& target = Target();
  Weigh(state, double(kDiscs) * 2 * kRadius, wc::kPolygonRow, [&] {
    return Painted(target, [&](RasterPainter& p) {
      for (int i = 0; i < kDiscs; ++i) {
        const double cx = 30 + (scattered ? i * 1031 : i * 3) % (kSide - 60);
        const double cy = 30 + (scattered ? i * 7919 : i / 1000 * 40) % (kSide - 60);
        for (size_t k = 0; k < circle.size(); ++k) disc[0][k] = {cx + circle[k].X, cy + circle[k].Y};
        p.FillPolygons(disc, false, kColour);
      }
    });
  });
}
void BM_DiscRow(benchmark::State& state) { DiscRows(state, false); }
void BM_ScatteredDiscRow(benchmark::State& state) { DiscRows(state, true); }

// Rectangles of 16 x 40 pixels scattered over the picture.
void BM_ScatteredRow(benchmark::State& state) {
  constexpr int kRects = 100000;
  Bitmap& target = Target();
  Weigh(state, double(kRects) * 40, wc::kRow, [&] {
    return Painted(target, [&](RasterPainter& p) {
      for (int i = 0; i < kRects; ++i) {
        const int x = i * 1031 % (kSide - 16), y = i * 7919 % (kSide - 40);
        p.FillRectOp(x, y, x + 16, y + 40, kColour, RasterOp::SrcCopy);
      }
    });
  });
}

// Polygons whose every edge crosses one row: edges that enter, cross a row and leave.
void BM_EnteringVertex(benchmark::State& state) {
  const int kVertices = int(state.range(0)), kPerRow = 64;
  std::mt19937 rng(4);
  std::vector<std::vector<PointF>> polygon(1);
  for (int i = 0; i < kVertices; ++i)
    polygon[0].push_back({double(rng() % kSide), (i / kPerRow) % kSide + (i % 2 ? 0.7 : 0.3)});
  Bitmap& target = Target();
  Weigh(state, kVertices, wc::kVertex,
        [&] { return Painted(target, [&](RasterPainter& p) { p.FillPolygons(polygon, false, kColour); }); });
}

// Edges that all cross each other on 64 rows: the order of the crossings turns over.
void BM_EdgeMove(benchmark::State& state) {
  constexpr int kEdges = 2000, kRows = 64;
  Bitmap& target = Target(kSide, kRows);
  std::vector<std::vector<PointF>> fan(1);
  for (int i = 0; i < kEdges; ++i) {
    const double s = double(i / 2) * (kSide - 1) / kEdges;
    fan[0].push_back(i % 2 ? PointF{kSide - 1 - s, double(kRows)} : PointF{s, 0});
  }
  // The moves: pairs of edges whose order on the first row and on the last differ.
  auto at = [&](size_t e, double y) {
    const PointF a = fan[0][e], b = fan[0][(e + 1) % fan[0].size()];
    return a.X + (y - a.Y) * (b.X - a.X) / (b.Y - a.Y);
  };
  double moves = 0;
  for (size_t i = 0; i < fan[0].size(); ++i)
    for (size_t j = i + 1; j < fan[0].size(); ++j)
      moves += (at(i, 0.5) < at(j, 0.5)) != (at(i, kRows - 0.5) < at(j, kRows - 0.5));
  Weigh(state, moves, wc::kEdgeMove,
        [&] { return Painted(target, [&](RasterPainter& p) { p.FillPolygons(fan, false, kColour); }); });
}

// Vertices of a polygon in random places between the centres of rows 0 and 1: no edge is met
// on a row.
void BM_Vertex(benchmark::State& state) {
  const int vertices = int(state.range(0));
  std::mt19937 rng(1);
  std::vector<std::vector<PointF>> polygon(1);
  for (int i = 0; i < vertices; ++i) polygon[0].push_back({rng() % (kSide * 1000) / 1000.0, 0.55 + rng() % 900 / 1000.0});
  Bitmap& target = Target();
  Weigh(state, vertices + 1, wc::kVertex,
        [&] { return Painted(target, [&](RasterPainter& p) { p.FillPolygons(polygon, false, kColour); }); });
}

// Points of a polygon record, neither filled nor outlined: read and mapped only.
void BM_Point(benchmark::State& state) {
  const int points = int(state.range(0));
  std::mt19937 rng(2);
  std::vector<uint32_t> polygon = {3, 0, 0, kSide, kSide, uint32_t(points)};
  for (int i = 0; i < points; ++i) {
    polygon.push_back(rng() % kSide);
    polygon.push_back(rng() % kSide);
  }
  // The null brush and pen.
  const std::vector<uint8_t> file = test::Emf(kSide, kSide, {{37, 0x80000005}, {37, 0x80000008}, polygon, {14, 0, 0, 0}});
  Bitmap& target = Target();
  Weigh(state, points, wc::kPoint, [&] { return Played(file, target); });
}

// Segments of a polyline record one pixel wide, a pixel or two long.
void BM_Segment(benchmark::State& state) {
  constexpr int kPoints = 100000;
  std::mt19937 rng(3);
  std::vector<uint32_t> polyline = {4, 0, 0, 4, 4, kPoints};
  for (int i = 0; i < kPoints; ++i) {
    polyline.push_back(rng() % 3);
    polyline.push_back(rng() % 3);
  }
  const std::vector<uint8_t> file = test::Emf(kSide, kSide, {polyline, {14, 0, 0, 0}});
  Bitmap& target = Target();
  Weigh(state, kPoints - 1, wc::kSegment, [&] { return Played(file, target); });
}

// Lines one pixel wide down the picture, side by side or scattered over its width.
void VerticalLines(benchmark::State& state, bool scattered) {
  constexpr int kLines = 512;
  std::vector<std::vector<PointF>> lines;
  for (int i = 0; i < kLines; ++i) {
    const double x = scattered ? i * 1031 % kSide : i;
    lines.push_back({{x, 0}, {x, kSide - 1.0}});
  }
  Bitmap& target = Target();
  Weigh(state, double(kLines) * kSide, wc::kLinePixel, [&] {
    return Painted(target, [&](RasterPainter& p) {
      for (const auto& line : lines) p.StrokePolyline(line, false, 1, kColour);
    });
  });
}
void BM_VerticalLinePixel(benchmark::State& state) { VerticalLines(state, false); }
void BM_ScatteredVerticalLinePixel(benchmark::State& state) { VerticalLines(state, true); }

// Lines one pixel wide across the picture, one row down each.
void BM_LinePixel(benchmark::State& state) {
  std::vector<PointF> zigzag;
  for (int y = 0; y < kSide; ++y) zigzag.push_back({y % 2 ? kSide - 1.0 : 0.0, double(y)});
  Bitmap& target = Target();
  Weigh(state, double(kSide - 1) * kSide, wc::kLinePixel,
        [&] { return Painted(target, [&](RasterPainter& p) { p.StrokePolyline(zigzag, false, 1, kColour); }); });
}

// Points of a line three pixels wide, a pixel or two apart: a disc and a band each, paid as
// polygons alone (the weight a point would need beyond them).
void BM_PenPoint(benchmark::State& state) {
  constexpr int kPoints = 20000;
  std::mt19937 rng(3);
  std::vector<PointF> points;
  for (int i = 0; i < kPoints; ++i) points.push_back({100.0 + rng() % 3, 100.0 + rng() % 3});
  Bitmap& target = Target();
  Weigh(state, 2.0 * kPoints - 1, 0,
        [&] { return Painted(target, [&](RasterPainter& p) { p.StrokePolyline(points, false, 3, kColour); }); });
}

// Glyphs of 8 x 16 pixels (Scale 1) or 64 times larger over the picture, in lines, or
// scattered.
void Glyphs(benchmark::State& state, double scale, bool scattered = false) {
  uint8_t rows[16];
  for (int i = 0; i < 16; ++i) rows[i] = uint8_t(0x5A ^ (i * 37));
  const int across = std::max(1, int(kSide / (8 * scale))), down = std::max(1, int(kSide / (16 * scale)));
  Bitmap& target = Target();
  Weigh(state, double(across) * down, wc::kGlyph, [&] {
    return Painted(target, [&](RasterPainter& p) {
      for (int j = 0; j < down; ++j)
        for (int i = 0; i < across; ++i) {
          const int k = j * across + i;
          if (scattered)
            p.DrawGlyph(rows, 16, k * 1031 % (kSide - 8), k * 7919 % (kSide - 16), scale, kColour);
          else
            p.DrawGlyph(rows, 16, i * 8 * scale, j * 16 * scale, scale, kColour);
        }
    });
  });
}
void BM_Glyph(benchmark::State& state) { Glyphs(state, 1); }
void BM_GlyphLarge(benchmark::State& state) { Glyphs(state, 64); }
void BM_ScatteredGlyph(benchmark::State& state) { Glyphs(state, 1, true); }

// The raster operations of fills and stretched bitmaps, with the weight each is charged.
constexpr RasterOp kOps[] = {RasterOp::SrcCopy, RasterOp::SrcAnd, RasterOp::SrcInvert, RasterOp::SrcPaint,
                             RasterOp::NotSrcCopy};
int64_t PixelWeight(RasterOp op, bool fill) {
  if (op == RasterOp::SrcCopy || op == RasterOp::NotSrcCopy) return fill ? wc::kFillPixel : wc::kCopyPixel;
  return wc::kCombinePixel;
}

// Large row fills combined by each raster operation (Arg: its index in kOps).
void BM_FillOpPixel(benchmark::State& state) {
  const RasterOp op = kOps[state.range(0)];
  Bitmap& target = Target();
  Weigh(state, kUnitPixels, PixelWeight(op, true), [&] {
    return Painted(target, [&](RasterPainter& p) { p.FillRectOp(kUnitFrom, kUnitFrom, kUnitTo, kUnitTo, kColour, op); });
  });
}

// Rectangles of 32 x 32 pixels scattered over the picture, combined by each raster operation.
void BM_SmallFillOp(benchmark::State& state) {
  const RasterOp op = kOps[state.range(0)];
  constexpr int kRects = 100000, kSize = 32;
  Bitmap& target = Target();
  Weigh(state, double(kRects) * kSize * kSize, PixelWeight(op, true), [&] {
    return Painted(target, [&](RasterPainter& p) {
      for (int i = 0; i < kRects; ++i) {
        const int x = i * 1031 % (kSide - kSize), y = i * 7919 % (kSide - kSize);
        p.FillRectOp(x, y, x + kSize, y + kSize, kColour, op);
      }
    });
  });
}

// A 64 x 64 bitmap stretched over the picture by each raster operation: each of its rows
// stretched once, and 64 target rows combined with it.
void BM_StretchOpPixel(benchmark::State& state) {
  const RasterOp op = kOps[state.range(0)];
  Bitmap source(64, 64, PixelFormat::pf24bit);
  FillRect(source, Bounds(0, 0, 32, 64), kColour);
  Bitmap& target = Target();
  Weigh(state, double(kSide) * kSide, PixelWeight(op, false), [&] {
    return Painted(target, [&](RasterPainter& p) { p.StretchBitmap(source, 0, 0, kSide, kSide, op); });
  });
}

// Files of 8 whole-page operations of each raster operation (Arg: its index in kRops): pattern
// fills, and an 8 x 8 bitmap stretched over the page.
constexpr test::Rop kRops[] = {test::Rop::PatCopy,   test::Rop::PatInvert, test::Rop::DstInvert, test::Rop::Blackness,
                               test::Rop::Whiteness, test::Rop::SrcCopy,   test::Rop::SrcAnd,    test::Rop::SrcPaint,
                               test::Rop::SrcInvert, test::Rop::NotSrcCopy};
void BM_PageOpPixel(benchmark::State& state) {
  const test::Rop rop = kRops[state.range(0)];
  const RasterOp op = rop == test::Rop::PatInvert || rop == test::Rop::DstInvert ? RasterOp::SrcInvert
                      : rop == test::Rop::SrcAnd                                  ? RasterOp::SrcAnd
                      : rop == test::Rop::SrcPaint                                ? RasterOp::SrcPaint
                      : rop == test::Rop::SrcInvert                               ? RasterOp::SrcInvert
                      : rop == test::Rop::NotSrcCopy                              ? RasterOp::NotSrcCopy
                                                                                  : RasterOp::SrcCopy;
  const std::vector<uint8_t> file = test::WholePageOps({test::Format::Emf, kSide, kSide}, rop, 8).file;
  Bitmap& target = Target();
  Weigh(state, 8.0 * kSide * kSide, PixelWeight(op, !test::TakesBitmap(rop)), [&] { return Played(file, target); });
}

// Bitmaps whose every row is read (Args: their width and height), stretched over the picture
// by SrcCopy: of the picture's size (each row stretched once and copied), twice its size
// (halved), and a column (each row a pixel, stretched over a row).
void BM_StretchPixel(benchmark::State& state) {
  const int width = int(state.range(0)), height = int(state.range(1));
  Bitmap source(width, height, PixelFormat::pf24bit);
  FillRect(source, Bounds(0, 0, width, height), kColorWhite);  // its pages touched
  for (int y = 0; y < height; y += 2) FillRect(source, Bounds(0, y, (width + 1) / 2, 1), kColour);
  Bitmap& target = Target();
  Weigh(state, double(kSide) * kSide, wc::kStretchPixel, [&] {
    return Painted(target, [&](RasterPainter& p) { p.StretchBitmap(source, 0, 0, kSide, kSide, RasterOp::SrcCopy); });
  });
}

// A 64 x 64 bitmap stretched over 3/4 x 3/4 of the picture by each raster operation.
void BM_StretchPartOpPixel(benchmark::State& state) {
  const RasterOp op = kOps[state.range(0)];
  Bitmap source(64, 64, PixelFormat::pf24bit);
  FillRect(source, Bounds(0, 0, 32, 64), kColour);
  Bitmap& target = Target();
  Weigh(state, kUnitPixels, PixelWeight(op, false), [&] {
    return Painted(target, [&](RasterPainter& p) { p.StretchBitmap(source, kUnitFrom, kUnitFrom, kUnitTo, kUnitTo, op); });
  });
}

// A record's 1024 x 1024 24-bit bitmap stretched onto one pixel: read, decoded and charged
// twice (by the record and by the stretch).
void BM_SourcePixel(benchmark::State& state) {
  constexpr uint32_t kW = 1024, kH = 1024;
  // StretchDIBits: bounds, x, y, source x, y, cx, cy, offBmi, cbBmi, offBits, cbBits, usage,
  // rop, cx, cy; then the BITMAPINFOHEADER and the rows.
  std::vector<uint32_t> record = {81, 0, 0, 1, 1, 0, 0, 0, 0, kW, kH, 80, 40, 120, kW * kH * 3, 0, 0x00CC0020, 1, 1,
                                  40, kW, kH, 1 | 24 << 16, 0, kW * kH * 3, 0, 0, 0, 0};
  record.resize(record.size() + kW * kH * 3 / 4, 0x55AA55AA);
  const std::vector<uint8_t> file = test::Emf(kSide, kSide, {record, {14, 0, 0, 0}});
  Bitmap& target = Target();
  Weigh(state, 2.0 * kW * kH, wc::kSourcePixel, [&] { return Played(file, target); });
}

// Records that set the text colour: the cheapest there are.
void BM_Record(benchmark::State& state) {
  constexpr int kRecords = 1000000;
  std::vector<std::vector<uint32_t>> records(kRecords, std::vector<uint32_t>{24, 0x123456});
  records.push_back({14, 0, 0, 0});
  const std::vector<uint8_t> file = test::Emf(kSide, kSide, records);
  Bitmap& target = Target();
  Weigh(state, kRecords, wc::kRecord, [&] { return Played(file, target); });
}

// Shapes far above the picture, outlined: what a shape's record costs beyond its points.
void Shapes(benchmark::State& state, uint32_t type) {
  constexpr int kRecords = 2000;
  std::vector<std::vector<uint32_t>> records(
      kRecords, std::vector<uint32_t>{type, 0x80000000u, uint32_t(-200000), 0xC0000000u, uint32_t(-100000)});
  records.push_back({14, 0, 0, 0});
  const std::vector<uint8_t> file = test::Emf(kSide, kSide, records);
  Bitmap& target = Target();
  Weigh(state, kRecords, wc::kRecord, [&] { return Played(file, target); });
}
void BM_RectangleRecord(benchmark::State& state) { Shapes(state, 43); }
void BM_EllipseRecord(benchmark::State& state) { Shapes(state, 42); }

// The ordinary drawings and the costly files, whole: the units charged per unit of time.
void Whole(benchmark::State& state, const test::Drawing& drawing, int width, int height) {
  Bitmap& target = Target(width, height);
  Weigh(state, 1, 0, [&] { return Played(drawing.file, target); });
}
void BM_LayeredShapes(benchmark::State& state) {
  Whole(state, test::LayeredShapes({test::Format::Emf, kSide, kSide}, 15, 1), kSide, kSide);
}
void BM_BarChart(benchmark::State& state) {
  Whole(state, test::BarChart({test::Format::Emf, kSide, kSide}, 36, 1), kSide, kSide);
}
void BM_Fills(benchmark::State& state) {
  Whole(state, test::WholePageFills({test::Format::Emf, kSide, kSide}, 8), kSide, kSide);
}

BENCHMARK(BM_FillPixel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeRowPixel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PolygonPixel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Row)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NarrowFill)->Unit(benchmark::kMillisecond)->Arg(16)->Arg(64)->Arg(512)->Arg(2048);
BENCHMARK(BM_EdgeRow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScatteredRow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiscRow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScatteredDiscRow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EdgeMove)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Vertex)->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(4096)->Arg(16384)->Arg(65536)->Arg(100000)->Arg(1000000);
BENCHMARK(BM_EnteringVertex)->Unit(benchmark::kMillisecond)->Arg(4096)->Arg(100000)->Arg(1000000);
BENCHMARK(BM_Point)->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(100000)->Arg(1000000);
BENCHMARK(BM_Segment)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinePixel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VerticalLinePixel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScatteredVerticalLinePixel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PenPoint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Glyph)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlyphLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScatteredGlyph)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillOpPixel)->Unit(benchmark::kMillisecond)->DenseRange(0, 4);
BENCHMARK(BM_SmallFillOp)->Unit(benchmark::kMillisecond)->DenseRange(0, 4);
BENCHMARK(BM_StretchOpPixel)->Unit(benchmark::kMillisecond)->DenseRange(0, 4);
BENCHMARK(BM_PageOpPixel)->Unit(benchmark::kMillisecond)->DenseRange(0, 9);
BENCHMARK(BM_StretchPartOpPixel)->Unit(benchmark::kMillisecond)->DenseRange(0, 4);
BENCHMARK(BM_StretchPixel)->Unit(benchmark::kMillisecond)->Args({kSide, kSide})->Args({2 * kSide, 2 * kSide})->Args({1, kSide});
BENCHMARK(BM_SourcePixel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Record)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RectangleRecord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EllipseRecord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayeredShapes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarChart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fills)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vexlo
