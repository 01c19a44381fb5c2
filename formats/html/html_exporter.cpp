/*
 * Turns a bitmap into HTML text art. FitToTextGrid sizes a character grid from the font's cell,
 * ScaleForText stretches the picture to that grid, and ExportHTML walks the pixels row by row,
 * writing one character for each. Colour and grey modes open a new FONT tag only where the pixel
 * or grey level changes, and cycle through the character set. Mono mode picks a character by
 * brightness.
 */
#include "formats/html/html_exporter.h"

#include <algorithm>
#include <cstdio>

#include "platform/canvas.h"
#include "platform/exceptions.h"
#include "platform/mul_div.h"

namespace vexlo {

HtmlGrid FitToTextGrid(int width, int height, int max_width, int max_height, const HtmlTextMetrics& metrics) {
  const int line = metrics.tmHeight + metrics.tmExternalLeading;
  if (width <= 0 || height <= 0 || line <= 0 || metrics.tmAveCharWidth <= 0) return {};
  int w = MulDiv(width, line, metrics.tmAveCharWidth);
  int h = height;
  if (w <= 0) return {};
  if (max_width <= 0) max_width = w;
  if (max_height <= 0) max_height = h;
  if (w <= max_width && h <= max_height) return {w, h};
  // Fits by the tighter side. Grid 200 x 100 with limits 80 x 0 (the height limit becomes 100):
  // 100/100 > 80/200, so rows = 100*80/200 = 40 and columns = 80.
  if (static_cast<double>(max_height) / h > static_cast<double>(max_width) / w) {
    h = MulDiv(h, max_width, w);
    w = max_width;
  } else {
    w = MulDiv(w, max_height, h);
    h = max_height;
  }
  // An extreme aspect ratio can round one side down to 0; that case gives the empty grid.
  if (w <= 0 || h <= 0) return {};
  return {w, h};
}

std::unique_ptr<Bitmap> ScaleForText(const Bitmap& source, int max_width, int max_height,
                                     const HtmlTextMetrics& metrics) {
  HtmlGrid grid = FitToTextGrid(source.Width(), source.Height(), max_width, max_height, metrics);
  auto scaled = std::make_unique<Bitmap>(grid.Columns, grid.Rows, PixelFormat::pf32bit);
  if (grid.Columns > 0 && grid.Rows > 0)
    StretchCopy(*scaled, Bounds(0, 0, grid.Columns, grid.Rows), source, Bounds(0, 0, source.Width(), source.Height()));
  return scaled;
}

int64_t EstimateHtmlSize(int columns, int rows, HtmlArtMode mode, const HtmlFont* font, size_t header_length,
                         size_t footer_length) {
  const int64_t cells = int64_t(columns) * rows;
  int64_t size = int64_t(header_length) + int64_t(footer_length) + 9 + 4 * int64_t(rows);
  // Colour and grey cells can each add a closing and an opening FONT tag plus up to six bytes of
  // character. Mono cells add only the character, at most the six bytes of &nbsp;.
  size += mode == hamMono ? 6 * cells + 30 : 180 * cells;
  if (font) {
    size += int64_t(font->Name.size()) + 47;
    size += 7 * (int(font->Bold) + int(font->Italic) + int(font->Underline) + int(font->StrikeOut));
  }
  return size;
}

namespace {

void AppendColourTag(std::string& out, unsigned red, unsigned green, unsigned blue) {
  char tag[32];
  std::snprintf(tag, sizeof tag, "<FONT COLOR=\"#%2.2x%2.2x%2.2x\">", red & 0xFF, green & 0xFF, blue & 0xFF);
  out += tag;
}

// Reservation cap: the bound grows with the grid, the string grows past it if ever needed.
constexpr int64_t kMaxReserve = int64_t(64) << 20;

}  // namespace

void ExportHTML(const Bitmap& bitmap, std::string& html, const std::string& chars, HtmlArtMode mode, int max_width,
                const HtmlFont* font, const std::string& header, const std::string& footer,
                const HtmlTextMetrics& default_metrics) {
  html.clear();
  if (chars.empty()) throw Exception("ExportHTML --the character set is empty");
  std::unique_ptr<Bitmap> working = ScaleForText(bitmap, max_width, 0, font ? font->Metrics : default_metrics);
  const int w = working->Width();
  const int h = working->Height();
  if (w <= 0 || h <= 0) {
    html = header + "<TT></TT>" + footer;
    return;
  }
  // The estimate is capped at 64 MiB so that a huge grid does not reserve it all up front.
  html.reserve(static_cast<size_t>(
      std::min(EstimateHtmlSize(w, h, mode, font, header.size(), footer.size()), kMaxReserve)));
  html += header;
  html += "<TT>";
  if (font) {
    char tag[64];
    html += "<FONT NAME=\"" + font->Name + "\" STYLE=\"font-size: ";
    std::snprintf(tag, sizeof tag, "%dpt\">", font->Size);
    html += tag;
    if (font->Bold) html += "<B>";
    if (font->Italic) html += "<I>";
    if (font->Underline) html += "<U>";
    if (font->StrikeOut) html += "<S>";
    if (mode == hamMono) AppendColourTag(html, font->Red, font->Green, font->Blue);
  }

  const size_t count = chars.size();
  size_t pointer = 0;
  bool have_pixel = false;
  uint32_t last_pixel = 0;
  int last_level = -1;
  for (int y = 0; y < h; ++y) {
    if (y > 0) html += "<BR>";
    const uint8_t* row = working->ScanLine(y);
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = row + 4 * x;
      // All four bytes are compared, so pixels that differ only in the fourth byte still start a
      // new run.
      const uint32_t pixel = p[0] | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
      const unsigned blue = p[0], green = p[1], red = p[2];
      if (!have_pixel || pixel != last_pixel) {
        if (mode == hamColour) {
          if (have_pixel) html += "</FONT>";
          AppendColourTag(html, red, green, blue);
        } else {
          // Brightness 0..255 from weights 30/59/11 out of 100: white gives (7650+15045+2805)/100
          // = 255.
          const int level = static_cast<int>((30 * red + 59 * green + 11 * blue) / 100);
          if (level != last_level) {
            if (mode == hamGrayscale) {
              if (last_level != -1) html += "</FONT>";
              AppendColourTag(html, unsigned(level), unsigned(level), unsigned(level));
            } else {
              // Mono picks a character by brightness: level 128 with 10 characters gives index
              // 128*10/256 = 5. In mono the pointer is not advanced afterwards.
              pointer = size_t(level) * count / 256;
            }
            last_level = level;
          }
        }
        last_pixel = pixel;
        have_pixel = true;
      }
      const char c = chars[pointer];
      if (c == ' ')
        html += "&nbsp;";
      else
        html += c;
      // Colour and grey modes step through chars on every cell, carrying on across runs and rows.
      if (mode != hamMono) pointer = (pointer + 1) % count;
    }
  }
  // Closes the last colour or grey tag; mono opened only the font's colour tag, which is closed
  // below.
  if (mode != hamMono && have_pixel) html += "</FONT>";
  if (font) {
    if (mode == hamMono) html += "</FONT>";
    if (font->StrikeOut) html += "</S>";
    if (font->Underline) html += "</U>";
    if (font->Italic) html += "</I>";
    if (font->Bold) html += "</B>";
    html += "</FONT>";
  }
  html += "</TT>";
  html += footer;
}

}  // namespace vexlo
