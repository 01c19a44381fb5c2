#pragma once
// Metafiles made to weigh the player's work: ordinary drawings (layers of large shapes over a
// page, a bar chart with text), many fills of the whole picture, and polygons whose every edge
// crosses the whole picture. Each comes in WMF and EMF; logical units are pixels.
#include <cstdint>
#include <vector>

namespace vexlo::test {

enum class Format { Wmf, Emf };

// A picture of Width x Height pixels. An EMF with a frame (hundredths of a millimetre) is
// sized by the frame instead, at 96 pixels per inch (Width and Height must match it).
struct Page {
  Format format = Format::Emf;
  int width = 0, height = 0;
  int frameWidth = 0, frameHeight = 0;
};

struct Drawing {
  std::vector<uint8_t> file;
  int records = 0;  // the records before the end record: what a whole playback plays
};

// A white page and Shapes shapes over it, each covering about half the page: rectangles,
// ellipses, rounded rectangles and twelve-sided polygons in turn, in random colours and
// places, outlined by pens of one pixel and of a few pixels in turn.
Drawing LayeredShapes(const Page& page, int shapes, uint32_t seed);

// A bar chart: a white page, a grey plot area, a grid of 10 rows and 12 columns, Bars bars
// outlined in black, a filled area under a curve of 40 points, two axes drawn with a wide pen,
// and 13 text labels (a title, 6 values, 6 categories).
Drawing BarChart(const Page& page, int bars, uint32_t seed);

// Fills fills of the whole page, in turn PATBLTs and rectangles (WMF) or rectangles (EMF),
// red and blue in turn but the last, which is green (kLastFill).
inline constexpr uint32_t kLastFill = 0x00A000;  // green, as a COLORREF and a Color
Drawing WholePageFills(const Page& page, int fills);

// Raster operations of pattern fills (PATBLT in WMF, BITBLT without a bitmap in EMF) and of
// bitmaps stretched (STRETCHDIB, STRETCHDIBITS), as the files write them.
enum class Rop : uint32_t {
  PatCopy = 0x00F00021,
  PatInvert = 0x005A0049,
  DstInvert = 0x00550009,
  Blackness = 0x00000042,
  Whiteness = 0x00FF0062,
  SrcCopy = 0x00CC0020,
  SrcAnd = 0x008800C6,
  SrcPaint = 0x00EE0086,
  SrcInvert = 0x00660046,
  NotSrcCopy = 0x00330008,
};
// Whether the operation takes a bitmap.
bool TakesBitmap(Rop rop);

// Count operations of Rop over the whole page: pattern fills by a blue brush, or an 8 x 8
// bitmap of random colours stretched over the page.
Drawing WholePageOps(const Page& page, Rop rop, int count);

// Images page-sized images, each a SourceWidth x SourceHeight 24-bit bitmap of random colours
// stretched over the page, then a black square over the middle ninth of the page (its centre
// pixel: the last record's).
Drawing PageImages(const Page& page, int images, int sourceWidth, int sourceHeight);

// A packed DIB of Width x Height pixels of Bits (1, 4, 8 or 24) bits, random (and a colour
// table of random colours); the same for the same seed.
std::vector<uint8_t> RandomDib(int width, int height, int bits, uint32_t seed);
// A packed 8-bit DIB of two colours coded as runs of Run pixels, in turn of each: two bytes a
// run and two at the end of each row.
std::vector<uint8_t> RunLengthDib(int width, int height, int run);
// A packed 8-bit run-length DIB of deltas along its bottom row, 4 bytes for each 256 pixels of
// the picture, that skip every pixel: its bitmap is read at the cost of its bytes.
std::vector<uint8_t> SkippingDib(int width, int height);

// Images drawn as they are, or mirrored by negative extents in their records (as a mapping
// whose y axis points up gives them): across, down or both.
enum class Flip { None, Across, Down, Both };

// Count stretches (SrcCopy) of the DIB over [X, X + W) x [Y, Y + H) of the page, flipped.
Drawing Images(const Page& page, const std::vector<uint8_t>& dib, int count, int x, int y, int w, int h, Flip flip);

// A photograph, a Width x Height 24-bit DIB of random pixels, stretched over the page and
// flipped, under Overlays page-sized 64 x 64 bitmaps (SrcAnd and SrcPaint in turn) and Shapes
// shapes as LayeredShapes draws them.
Drawing Photograph(const Page& page, int width, int height, Flip flip, int overlays, int shapes);

// Count pattern fills of Size x Size pixels by Rop, spread over the page.
Drawing SmallPatBlts(const Page& page, Rop rop, int count, int size);

// Count lines one pixel wide from the page's top edge to its bottom edge and back, over
// columns spread across the page (a polyline of Count + 1 points).
Drawing PageLines(const Page& page, int count);

// Polylines of Points points a pixel or two apart (lines one pixel wide), Count of them
// spread over the page.
Drawing ShortSegments(const Page& page, int count, int points);

// Count outlines (one pixel wide, not filled) of ellipses of 1000 x 1000 pixels around points
// just outside the page: every segment of each is cut away.
Drawing OutlinesBeyondThePage(const Page& page, int count);

// Count text records of Chars characters of a font Height pixels high, in lines down the page.
Drawing TextLines(const Page& page, int count, int chars, int height);

// Count triangles of the page's height and a pixel wide at their base (16-bit points, EMF;
// WMF), side by side, or Scattered, each 1031 pixels on from the one before.
Drawing Slivers(const Page& page, int count, bool scattered);

// Count poly-polygons of two triangles of a pixel, one at the top left of the page and one at
// its bottom left: every row between them lies between a fill's top and bottom, and none is
// crossed.
Drawing SpannedPairs(const Page& page, int count);

// Count polygons of Edges edges (16-bit points) between the top of the page and row Height,
// their vertices in turn on either, left to right above and right to left below: each edge
// crosses most others.
Drawing Fans(const Page& page, int count, int edges, int height);

// Ellipses of 1000 pixels across (720 points each) without outline: Flat ones filled, of no
// height (no edge crosses a row), then Hollow ones of 1000 pixels, neither filled nor outlined.
Drawing Ellipses(const Page& page, int flat, int hollow);

// One filled polygon of Vertices vertices (16-bit points) along the page's top border: it has
// no area, and no edge crosses a row.
Drawing LargePolygon(const Page& page, int vertices);

// Polygons saw-tooth polygons of Vertices vertices (16-bit points, EMF; WMF), their vertices
// in turn on the page's top and bottom edges, spread over its width: every edge crosses
// every row.
Drawing SawTeeth(const Page& page, int polygons, int vertices);

}  // namespace vexlo::test
