#pragma once
// Text art: a picture as an HTML fragment in which every pixel of a scaled copy is one
// character of a monospaced block, coloured per pixel, in grey levels, or uncoloured with the
// character's density standing for brightness. Writes no file.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/bitmap.h"

namespace vexlo {

enum HtmlArtMode { hamColour = 0, hamGrayscale = 1, hamMono = 2 };

// The text metrics of a font, in pixels.
struct HtmlTextMetrics {
  int tmHeight = 0;
  int tmExternalLeading = 0;
  int tmAveCharWidth = 0;
};

// A font for the art: written as FONT and style tags, and its metrics size the grid.
struct HtmlFont {
  std::string Name;
  int Size = 0;  // points
  bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
  uint8_t Red = 0, Green = 0, Blue = 0;  // used in mono mode
  HtmlTextMetrics Metrics;
};

struct HtmlGrid {
  int Columns = 0;
  int Rows = 0;
};

// Columns and rows for a width x height picture: the width is widened by the cell's
// height-to-width ratio, then the whole is scaled to fit MaxWidth x MaxHeight (0 = no limit).
// An empty picture or metrics without a cell size give a 0 x 0 grid.
HtmlGrid FitToTextGrid(int width, int height, int max_width, int max_height, const HtmlTextMetrics& metrics);

// A new 32-bit bitmap of the grid's size with source stretched into it (nearest neighbour).
// An empty grid gives an empty bitmap.
std::unique_ptr<Bitmap> ScaleForText(const Bitmap& source, int max_width, int max_height,
                                     const HtmlTextMetrics& metrics);

// An upper bound of the output length for a columns x rows grid.
int64_t EstimateHtmlSize(int columns, int rows, HtmlArtMode mode, const HtmlFont* font, size_t header_length,
                         size_t footer_length);

// Replaces html with Header, "<TT>", the art, "</TT>" and Footer, without line breaks.
// chars must not be empty (vexlo::Exception otherwise). font may be null; then
// default_metrics size the grid. An empty grid gives Header + "<TT></TT>" + Footer.
void ExportHTML(const Bitmap& bitmap, std::string& html, const std::string& chars, HtmlArtMode mode, int max_width,
                const HtmlFont* font, const std::string& header, const std::string& footer,
                const HtmlTextMetrics& default_metrics);

}  // namespace vexlo
