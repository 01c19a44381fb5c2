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

// Polygons saw-tooth polygons of Vertices vertices (16-bit points, EMF; WMF), their vertices
// in turn on the page's top and bottom edges, spread over its width: every edge crosses
// every row.
Drawing SawTeeth(const Page& page, int polygons, int vertices);

}  // namespace vexlo::test
