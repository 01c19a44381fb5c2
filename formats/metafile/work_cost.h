#pragma once
// What playing a metafile costs, and how much one playback may spend.
//
// Work is counted in units of one pixel of a large row fill (a rectangle of 3/4 x 3/4 of a
// 4096 x 4096 24-bit picture: 0.16 to 0.18 ns of processor time; fills of whole rows, which
// run on from row to row in memory, cost half that, and runs of a few hundred pixels up to
// 1.4 times as much). Every other kind of work is charged what it costs in those units: the
// weights below, measured by bench/formats/metafile_bench.cpp in a release build (its
// "weight" column gives the weight each kind needs for the units charged to match its
// processor time) and set above the highest of several runs, which differ by up to a third on
// a shared machine. Each is charged before the work it pays for, but for a polygon fill's
// rows: a row's crossings are brought up to date and put in order before that row and the
// moves it took are charged, so a cut leaves at most one row's crossings unpaid.
//
// A playback onto a target of A pixels may spend
//     kBaseBudget + kCoverages * A
// units, whatever the size of the file. Real drawings cover their picture a few times over
// (layers of large shapes, charts, text, a photograph under a few overlays), so only a drawing
// that would cost more than 64 fills of its whole picture and the base is cut. That bounds what
// any file costs beside the blank picture it opens into. The share of the budget drawings
// spend, and what costly files cost, are measured by tests/formats/metafile/metafile_cost_test.cpp.
#include <cstdint>

namespace vexlo::work_cost {

// A pixel written by a span of a polygon or a fill of a rectangle.
inline constexpr int64_t kFillPixel = 1;
// A pixel of a stretched bitmap copied (SrcCopy, NotSrcCopy) from its row, which is stretched
// once for the target rows that read it (0.1 to 0.16 ns, a 64 x 64 bitmap over 3/4 x 3/4 of
// the picture).
inline constexpr int64_t kCopyPixel = 1;
// A pixel of a fill or of a stretched bitmap combined with the target by AND, OR or XOR
// (PATINVERT, DSTINVERT, SrcAnd, SrcPaint, SrcInvert), which reads the target as well as
// writing it (0.37 to 0.57 ns over 3/4 x 3/4 of the picture, 1.2 to 1.6 ns in rectangles of
// 32 x 32 pixels scattered over it; 0.1 to 0.2 ns in whole rows).
inline constexpr int64_t kCombinePixel = 4;
// A row of a rectangle fill, of a glyph's box or of a stretched bitmap, and a column of the
// latter two: finding it and starting its runs (8 ns; 14 ns for rectangles scattered over the
// picture).
inline constexpr int64_t kRow = 128;
// A row between the top and the bottom of a polygon fill, whether an edge crosses it or not:
// its edges counted (1 ns).
inline constexpr int64_t kSpannedRow = 8;
// A row of a polygon fill: its crossings brought up to date and its spans started (discs of
// 64 vertices side by side: 55 to 87 ns a row with their other charges).
inline constexpr int64_t kPolygonRow = 256;
// More for each row of a polygon fill or a glyph that lies apart from the fill before: its
// rows are likely out of the caches and the address translations (discs scattered over the
// picture: 115 to 158 ns a row with their other charges).
inline constexpr int64_t kColdRow = 512;
// An edge of a polygon met on a row: its crossing, its place among the row's crossings and
// the span it opens (5 ns, saw-tooth polygons of 4000 edges and spans of a pixel or two).
inline constexpr int64_t kEdgeRow = 64;
// A crossing moved past another to keep the row's crossings in order (1.3 to 2.3 ns, 2000
// edges that all cross each other).
inline constexpr int64_t kEdgeMove = 12;
// A point read from a record, or made for a curve, and mapped to the target (4.4 to 9 ns).
inline constexpr int64_t kPoint = 64;
// A vertex of a polygon filled: made an edge, counted into the row it enters, entered into
// that row's crossings (32 to 48 ns, polygons of 4096 vertices whose edges each cross a row).
inline constexpr int64_t kVertex = 224;
// More for each vertex of a fill beyond its first kCachedVertices, whose edges and points no
// longer stay in the processor's caches (70 to 260 ns in all, polygons of 10^5 and 10^6
// vertices, the most when their memory is new to the process).
inline constexpr int64_t kCachedVertices = 4096;
inline constexpr int64_t kUncachedVertex = 1536;
// A segment of a line one pixel wide: clipped and set up (57 to 89 ns, segments of a pixel or
// two).
inline constexpr int64_t kSegment = 384;
// A pixel of a line one pixel wide (1.8 to 4 ns along a row, 13 ns down lines scattered over
// the picture).
inline constexpr int64_t kLinePixel = 96;
// A line wider than one pixel is paid as the polygons it is filled with, a band for each
// segment and a disc for each point: their vertices alone pay over 1000 units a point more
// than its 180 to 310 ns (a pen of 3 pixels), so its points carry no charge of their own.
// A glyph: its box found; its pixels are charged as fill pixels, its rows and columns as kRow
// (200 to 440 ns in all for a glyph of 8 x 16 pixels in lines of text, 500 to 975 ns
// scattered).
inline constexpr int64_t kGlyph = 512;
// A pixel of a row of a stretched bitmap made from a source row, for each source row read
// (beside the pixel's copy: 1.2 to 1.3 ns a pixel in all for a bitmap of the picture's size,
// 0.56 to 0.59 ns for a column of the picture's height stretched over it).
inline constexpr int64_t kStretchPixel = 4;
// A pixel of a record's bitmap, read and decoded, and again when it is stretched (0.2 ns).
inline constexpr int64_t kSourcePixel = 4;
// A record read and played, beyond what it draws (4.1 to 5.4 ns, records that set a colour).
inline constexpr int64_t kRecord = 48;

// Fills of the whole picture a playback may pay for, beside a base for the records, points,
// edges and rows of small pictures and of the fills themselves (about 0.2 s of drawing).
inline constexpr int64_t kCoverages = 64;
inline constexpr int64_t kBaseBudget = int64_t{1} << 30;

// The budget of a playback onto a target of targetPixels pixels (within the pixel cap).
constexpr int64_t WorkBudget(int64_t targetPixels) { return kBaseBudget + kCoverages * targetPixels; }

}  // namespace vexlo::work_cost
