#pragma once
// What playing a metafile costs, and how much one playback may spend.
//
// Work is counted in units of one pixel of a large row fill (a rectangle of 3/4 x 3/4 of a
// 4096 x 4096 24-bit picture: 0.18 ns of processor time; fills of whole rows, which run on from
// row to row in memory, cost half that). Every other kind of work is charged what it costs in
// those units, rounded up: the weights below, measured once by bench/formats/metafile_bench.cpp
// in a release build (its "weight" column: the weight a kind needs for the units charged to
// match its time). Each is charged before the work it pays for.
//
// A playback onto a target of A pixels may spend
//     kBaseBudget + kCoverages * A
// units, whatever the size of the file. Real drawings cover their picture a few times over
// (layers of large shapes, charts, text: 1 to 35 % of the budget, beyond 2048 x 2048 to the
// pixel cap), so only a drawing that would cost more than 64 fills of its whole picture and
// the base is cut. That bounds what any file costs: at 4096 x 4096 and at the pixel cap about
// 1.3 to 1.5 times the blank picture the file opens into.
#include <cstdint>

namespace vexlo::work_cost {

// A pixel written by a span of a polygon or a fill of a rectangle.
inline constexpr int64_t kFillPixel = 1;
// A row of a fill, of a glyph's box or of a stretched bitmap, and a column of the latter two:
// finding it and starting its runs (8 ns, rectangles one pixel wide).
inline constexpr int64_t kRow = 128;
// A row between the top and the bottom of a polygon fill, whether an edge crosses it or not:
// its edges counted (1 ns).
inline constexpr int64_t kSpannedRow = 8;
// A row of a polygon fill: its crossings brought up to date and its spans started.
inline constexpr int64_t kPolygonRow = 256;
// More for each row of a polygon fill or a glyph that lies apart from the fill before: its
// rows are likely out of the caches and the address translations.
inline constexpr int64_t kColdRow = 512;
// An edge of a polygon met on a row: its crossing, its place among the row's crossings and
// the span it opens (5.5 ns, saw-tooth polygons of 4000 edges and spans of a pixel or two).
inline constexpr int64_t kEdgeRow = 64;
// A crossing moved past another to keep the row's crossings in order (1.3 ns, 2000 edges
// that all cross each other).
inline constexpr int64_t kEdgeMove = 12;
// A point read from a record, or made for a curve, and mapped to the target (4.5 to 6 ns).
inline constexpr int64_t kPoint = 48;
// A vertex of a polygon filled: made an edge, sorted by its top, entered into the row's
// crossings (11 ns, polygons of 1000 to 4096 random vertices).
inline constexpr int64_t kVertex = 160;
// More for each vertex of a fill beyond its first kCachedVertices, whose edges and points no
// longer stay in the processor's caches (50 ns in all, polygons of 16384 to 10^6 vertices).
inline constexpr int64_t kCachedVertices = 4096;
inline constexpr int64_t kUncachedVertex = 1024;
// A segment of a line one pixel wide: clipped and set up (58 ns, segments of a pixel or two).
inline constexpr int64_t kSegment = 320;
// A pixel of a line one pixel wide (1.9 ns).
inline constexpr int64_t kLinePixel = 96;
// A point of a line wider than one pixel, and each segment's band: the round join's disc and
// the band filled (180 ns each for a pen of 3 pixels; their vertices, edges and pixels are
// charged as well, so 46 ns beyond them).
inline constexpr int64_t kPenPoint = 64;
// A glyph: its box found (its pixels are charged as fill pixels, its rows and columns as
// kRow: 205 ns in all for a glyph of 8 x 16 pixels).
inline constexpr int64_t kGlyph = 512;
// A pixel of a stretched bitmap (1.6 ns, 64 x 64 pixels stretched over 4096 x 4096).
inline constexpr int64_t kStretchPixel = 24;
// A pixel of a record's bitmap, read and decoded, and again when it is stretched (0.16 ns).
inline constexpr int64_t kSourcePixel = 4;
// A record read and played, beyond what it draws (4.1 ns, records that set a colour).
inline constexpr int64_t kRecord = 48;

// Fills of the whole picture a playback may pay for, beside a base for the records, points
// and edges of drawings of small pictures (about 0.1 s of drawing).
inline constexpr int64_t kCoverages = 64;
inline constexpr int64_t kBaseBudget = int64_t{1} << 30;

// The budget of a playback onto a target of targetPixels pixels (within the pixel cap).
constexpr int64_t WorkBudget(int64_t targetPixels) { return kBaseBudget + kCoverages * targetPixels; }

}  // namespace vexlo::work_cost
