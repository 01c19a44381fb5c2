/*
 * Checks the HTML text-art export. FitToTextGrid turns picture size, limits and font metrics into
 * columns and rows, and ExportHTML writes one character per grid cell in colour, grey or mono
 * mode, with font tags around the art. Art wraps ExportHTML and strips the fixed header and
 * footer. Parse turns art back into rows of cells with their colours, so large exports can be
 * checked cell by cell against the pixels.
 */
#include "formats/html/html_exporter.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/exceptions.h"
#include "support/test_seed.h"

namespace vexlo {
namespace {

// The Fitting cases show that the first two values add up to the line height and the third is the
// character width; at full size, columns are width * line height / char width, so 640 at kTall
// gives 1280.
const HtmlTextMetrics kSquare{8, 0, 8};     // line height equals char width: 1:1 grid
const HtmlTextMetrics kTall{16, 0, 8};      // twice as many columns as pixels

// 24-bit rows hold blue, green and red, in that order.
Bitmap Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  Bitmap bmp(w, h, PixelFormat::pf24bit);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = bmp.ScanLine(y) + 3 * x;
      p[0] = b, p[1] = g, p[2] = r;
    }
  return bmp;
}

std::string Art(const Bitmap& bmp, const std::string& chars, HtmlArtMode mode, int max_width = 0,
                const HtmlTextMetrics& metrics = kSquare, const HtmlFont* font = nullptr) {
  // Starting from stale text shows that ExportHTML replaces the string; the 7-character header and
  // the 8-character footer are then cut off.
  std::string html = "stale";
  ExportHTML(bmp, html, chars, mode, max_width, font, "<H>", "<F>", metrics);
  EXPECT_EQ(html.rfind("<H><TT>", 0), 0u);
  EXPECT_EQ(html.substr(html.size() - 8), "</TT><F>");
  return html.substr(7, html.size() - 15);
}

TEST(HtmlGrid, Fitting) {
  // Width limit: cutting 1280 natural columns to 160 scales the rows by the same factor, 480 to
  // 60. A height limit of 120 gives 1280 * 120 / 480 = 320 columns. Zero sizes or zero metrics
  // give an empty grid.
  const struct {
    int w, h, max_w, max_h;
    HtmlTextMetrics m;
    int cols, rows;
  } cases[] = {
      {640, 480, 160, 0, kTall, 160, 60},    // width limits
      {640, 480, 0, 0, kTall, 1280, 480},    // no limit
      {100, 50, 300, 0, kTall, 200, 50},     // already fits
      {640, 480, 0, 120, kTall, 320, 120},   // height limits
      {100, 100, 100, 50, kSquare, 50, 50},  // height ratio smaller
      {100, 100, 50, 50, kSquare, 50, 50},   // equal ratios: height limits
      {3, 2, 0, 0, {10, 2, 8}, 5, 2},        // external leading counts: MulDiv(3, 12, 8) = 4.5 -> 5
      {0, 10, 0, 0, kTall, 0, 0},
      {10, 0, 0, 0, kTall, 0, 0},
      {10, 10, 0, 0, {0, 0, 8}, 0, 0},
      {10, 10, 0, 0, {16, 0, 0}, 0, 0},
  };
  for (const auto& c : cases) {
    HtmlGrid g = FitToTextGrid(c.w, c.h, c.max_w, c.max_h, c.m);
    EXPECT_EQ(g.Columns, c.cols) << c.w << "x" << c.h << " max " << c.max_w << "x" << c.max_h;
    EXPECT_EQ(g.Rows, c.rows) << c.w << "x" << c.h << " max " << c.max_w << "x" << c.max_h;
  }
}

TEST(HtmlArt, ExactMarkupOfSmallPictures) {
  const struct {
    const char* what;
    Bitmap bmp;
    const char* chars;
    HtmlArtMode mode;
    const char* art;
  } cases[] = {
      {"one colour", Solid(2, 1, 255, 0, 0), "01", hamColour, "<FONT COLOR=\"#ff0000\">01</FONT>"},
      {"pointer runs across rows", Solid(3, 2, 1, 2, 171), "01", hamColour,
       "<FONT COLOR=\"#0102ab\">010<BR>101</FONT>"},
      {"grey", Solid(2, 2, 255, 255, 255), "01", hamGrayscale, "<FONT COLOR=\"#ffffff\">01<BR>01</FONT>"},
      {"mono black", Solid(2, 1, 0, 0, 0), "#NVo!r/. ", hamMono, "##"},
      {"mono white", Solid(2, 1, 255, 255, 255), "#NVo!r/. ", hamMono, "&nbsp;&nbsp;"},
      {"colour space", Solid(1, 1, 0, 0, 0), " ", hamColour, "<FONT COLOR=\"#000000\">&nbsp;</FONT>"},
  };
  // Characters cycle across cells and carry on from row to row, as in 010 then 101. Mono picks
  // characters by level, so black gives # and white gives the last character, a space written as
  // &nbsp;.
  for (const auto& c : cases) EXPECT_EQ(Art(c.bmp, c.chars, c.mode), c.art) << c.what;
}

Bitmap Row(const std::vector<std::array<uint8_t, 3>>& rgb) {
  Bitmap bmp(static_cast<int>(rgb.size()), 1, PixelFormat::pf24bit);
  for (size_t x = 0; x < rgb.size(); ++x) {
    uint8_t* p = bmp.ScanLine(0) + 3 * x;
    p[0] = rgb[x][2], p[1] = rgb[x][1], p[2] = rgb[x][0];
  }
  return bmp;
}

TEST(HtmlArt, GreysShareATagWhenTheLevelIsEqual) {
  // Levels (30 r + 59 g + 11 b) / 100: 30, 30, 30, then 100, then 101.
  Bitmap bmp = Row({{100, 0, 0}, {2, 50, 0}, {100, 0, 0}, {100, 100, 100}, {200, 68, 8}});
  // The first three colours differ but share level 30, so one tag holds aba; the characters keep
  // cycling across tags.
  EXPECT_EQ(Art(bmp, "ab", hamGrayscale),
            "<FONT COLOR=\"#1e1e1e\">aba</FONT><FONT COLOR=\"#646464\">b</FONT><FONT COLOR=\"#656565\">a</FONT>");
  // Colour mode tags every change of pixel.
  EXPECT_EQ(Art(Row({{100, 0, 0}, {2, 50, 0}}), "ab", hamColour),
            "<FONT COLOR=\"#640000\">a</FONT><FONT COLOR=\"#023200\">b</FONT>");
}

TEST(HtmlArt, MonoPicksCharactersByLevelAndWritesNoColour) {
  Bitmap bmp(9, 1, PixelFormat::pf24bit);
  for (int x = 0; x < 9; ++x) {
    uint8_t v = static_cast<uint8_t>(x * 255 / 8);
    uint8_t* p = bmp.ScanLine(0) + 3 * x;
    p[0] = p[1] = p[2] = v;
  }
  // Levels 0, 31, 63, 95, 127, 159, 191, 223, 255 -> index L * 9 / 256.
  EXPECT_EQ(Art(bmp, "#NVo!r/. ", hamMono), "#NVo!r/.&nbsp;");
}

// Splits art into rows of (tag-free) cells, tracking the colour tag in force for each cell.
struct Cell {
  char c;
  std::string colour;
};
// rows starts with one empty row and each <BR> opens the next one; the colour is the six digits
// after the 13-character prefix and the #; &nbsp; counts as one space cell.
std::vector<std::vector<Cell>> Parse(const std::string& art, int* open_tags = nullptr, int* close_tags = nullptr) {
  std::vector<std::vector<Cell>> rows(1);
  std::string colour;
  int opens = 0, closes = 0;
  for (size_t i = 0; i < art.size();) {
    if (art.compare(i, 4, "<BR>") == 0) {
      rows.emplace_back();
      i += 4;
    } else if (art.compare(i, 13, "<FONT COLOR=\"") == 0) {
      colour = art.substr(i + 14, 6);
      ++opens;
      i = art.find('>', i) + 1;
    } else if (art.compare(i, 7, "</FONT>") == 0) {
      colour.clear();
      ++closes;
      i += 7;
    } else if (art.compare(i, 6, "&nbsp;") == 0) {
      rows.back().push_back({' ', colour});
      i += 6;
    } else {
      EXPECT_NE(art[i], '<') << "unexpected tag at " << i;
      rows.back().push_back({art[i], colour});
      ++i;
    }
  }
  if (open_tags) *open_tags = opens;
  if (close_tags) *close_tags = closes;
  return rows;
}

TEST(HtmlArt, OneToOneGridMatchesEveryPixel) {
  // The seed is printed on failure so the run can be repeated.
  const unsigned seed = vexlo::test::TestSeed();
  std::mt19937 rng(seed);
  const int w = 23, h = 17;
  Bitmap bmp(w, h, PixelFormat::pf24bit);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w * 3; ++x)
      bmp.ScanLine(y)[x] = static_cast<uint8_t>(rng() % 4 * 85);  // few values: runs occur
  Bitmap before(bmp);
  const std::string chars = "abc";
  for (HtmlArtMode mode : {hamColour, hamGrayscale, hamMono}) {
    auto rows = Parse(Art(bmp, chars, mode));
    ASSERT_EQ(rows.size(), size_t(h)) << "seed " << seed;
    size_t n = 0;
    for (int y = 0; y < h; ++y) {
      ASSERT_EQ(rows[size_t(y)].size(), size_t(w)) << "seed " << seed;
      for (int x = 0; x < w; ++x, ++n) {
        const uint8_t* p = bmp.ScanLine(y) + 3 * x;
        // Pixel bytes are blue, green, red, so p[2] is the red term in the level formula.
        const int level = (30 * p[2] + 59 * p[1] + 11 * p[0]) / 100;
        char expected_rgb[8];
        const Cell& cell = rows[size_t(y)][size_t(x)];
        // Colour and grey modes cycle the characters by the cell number n over the whole picture;
        // mono picks chars[level * 3 / 256].
        if (mode == hamColour) {
          std::snprintf(expected_rgb, sizeof expected_rgb, "%02x%02x%02x", p[2], p[1], p[0]);
          EXPECT_EQ(cell.colour, expected_rgb) << x << "," << y << " seed " << seed;
          EXPECT_EQ(cell.c, chars[n % 3]);
        } else if (mode == hamGrayscale) {
          std::snprintf(expected_rgb, sizeof expected_rgb, "%02x%02x%02x", level, level, level);
          EXPECT_EQ(cell.colour, expected_rgb) << x << "," << y << " seed " << seed;
          EXPECT_EQ(cell.c, chars[n % 3]);
        } else {
          EXPECT_EQ(cell.colour, "");
          EXPECT_EQ(cell.c, chars[size_t(level) * 3 / 256]) << x << "," << y << " seed " << seed;
        }
      }
    }
  }
  // The export must leave the source pixels untouched.
  for (int y = 0; y < h; ++y)
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bmp.ScanLine(y)), size_t(w) * 3),
              std::string(reinterpret_cast<const char*>(before.ScanLine(y)), size_t(w) * 3));
}

TEST(HtmlArt, RealFrameShape) {
  // A 720 x 576 frame with gradients, as the program exports it: a quarter of the width.
  Bitmap frame(720, 576, PixelFormat::pf24bit);
  for (int y = 0; y < 576; ++y)
    for (int x = 0; x < 720; ++x) {
      uint8_t* p = frame.ScanLine(y) + 3 * x;
      p[0] = static_cast<uint8_t>(x / 3), p[1] = static_cast<uint8_t>(y / 3), p[2] = static_cast<uint8_t>((x + y) / 6);
    }
  const struct {
    HtmlArtMode mode;
    const char* chars;
  } cases[] = {{hamColour, "01"}, {hamGrayscale, "01"}, {hamMono, "#NVo!r/. "}};
  for (const auto& c : cases) {
    std::string html;
    ExportHTML(frame, html, c.chars, c.mode, 180, nullptr, "<HTML><BODY>", "</BODY></HTML>", kTall);
    EXPECT_EQ(html.find_first_of("\r\n"), std::string::npos);
    // Offsets: the 12-character header and <TT> put the art at 16; </TT> (5 characters) and the
    // 14-character footer close it.
    const std::string art = html.substr(16, html.size() - 16 - 5 - 14);
    ASSERT_EQ(html.substr(12, 4), "<TT>");
    int opens = 0, closes = 0;
    auto rows = Parse(art, &opens, &closes);
    // 180 columns; MulDiv(576, 180, 1440) = 72 rows, so 71 "<BR>".
    EXPECT_EQ(rows.size(), 72u) << c.mode;
    for (const auto& row : rows) EXPECT_EQ(row.size(), 180u) << c.mode;
    EXPECT_EQ(opens, closes) << c.mode;
    if (c.mode == hamMono) {
      EXPECT_EQ(opens, 0);
    }
    // EstimateHtmlSize, given the header and footer lengths 12 and 14, must not be smaller than
    // the real size.
    EXPECT_LE(int64_t(html.size()), EstimateHtmlSize(180, 72, c.mode, nullptr, 12, 14));
  }
}

TEST(HtmlArt, FontTagsAndStyles) {
  HtmlFont font;
  font.Name = "Courier New";
  font.Size = 7;
  font.Bold = font.Underline = true;
  font.Red = 0x12, font.Green = 0xab, font.Blue = 0x05;
  font.Metrics = kSquare;
  Bitmap bmp = Solid(1, 1, 0, 0, 0);
  // The style tags nest B, I, U, S inside the FONT NAME tag. Colour mode tags the pixel colour,
  // while mono with a font writes the font's own colour.
  EXPECT_EQ(Art(bmp, "x", hamColour, 0, {}, &font),
            "<FONT NAME=\"Courier New\" STYLE=\"font-size: 7pt\"><B><U><FONT COLOR=\"#000000\">x</FONT></U></B></FONT>");
  font.Italic = font.StrikeOut = true;
  EXPECT_EQ(Art(bmp, "x", hamMono, 0, {}, &font),
            "<FONT NAME=\"Courier New\" STYLE=\"font-size: 7pt\"><B><I><U><S><FONT COLOR=\"#12ab05\">x</FONT>"
            "</S></U></I></B></FONT>");
  // The font's metrics size the grid, not the default ones.
  EXPECT_NE(Art(Solid(4, 2, 1, 1, 1), "x", hamMono, 0, {0, 0, 0}, &font).find("\">xxxx<BR>xxxx</FONT>"),
            std::string::npos);
}

TEST(HtmlArt, EmptyGridGivesAnEmptyBlock) {
  Bitmap empty;
  std::string html;
  ExportHTML(empty, html, "01", hamColour, 0, nullptr, "<H>", "<F>", kSquare);
  EXPECT_EQ(html, "<H><TT></TT><F>");
  // Zero metrics give the empty block as well, and an empty character string throws.
  ExportHTML(Solid(4, 4, 1, 2, 3), html, "01", hamGrayscale, 0, nullptr, "<H>", "<F>", {0, 0, 0});
  EXPECT_EQ(html, "<H><TT></TT><F>");
  EXPECT_THROW(ExportHTML(Solid(1, 1, 0, 0, 0), html, "", hamColour, 0, nullptr, "", "", kSquare), Exception);
}

TEST(HtmlArt, PaletteAndThirtyTwoBitSources) {
  Bitmap indexed(2, 1, PixelFormat::pf8bit);
  indexed.SetPalette({MakeQuad(0, 0, 0), MakeQuad(0x10, 0x20, 0x30)});
  indexed.ScanLine(0)[0] = 1;
  indexed.ScanLine(0)[1] = 0;
  // Palette index 1 gives #102030 for the first pixel, and each change of colour opens a new tag.
  EXPECT_EQ(Art(indexed, "01", hamColour), "<FONT COLOR=\"#102030\">0</FONT><FONT COLOR=\"#000000\">1</FONT>");
  Bitmap stretched = Solid(2, 1, 9, 9, 9);
  // kTall doubles the columns, so two pixels become four cells under one tag.
  EXPECT_EQ(Art(stretched, "ab", hamColour, 0, kTall), "<FONT COLOR=\"#090909\">abab</FONT>");
  // A 32-bit first pixel of 0xFFFFFFFF is a colour like any other: it gets its tag.
  Bitmap wide(3, 1, PixelFormat::pf32bit);
  const uint8_t pixels[] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x30, 0x20, 0x10, 0x00};
  std::memcpy(wide.ScanLine(0), pixels, sizeof pixels);
  EXPECT_EQ(Art(wide, "01", hamColour),
            "<FONT COLOR=\"#ffffff\">01</FONT><FONT COLOR=\"#102030\">0</FONT>");
  // Grey level of the third pixel: (30*16 + 59*32 + 11*48) / 100 = 2896 / 100 = 28, which is 0x1c.
  EXPECT_EQ(Art(wide, "01", hamGrayscale),
            "<FONT COLOR=\"#ffffff\">01</FONT><FONT COLOR=\"#1c1c1c\">0</FONT>");  // level 28
}

}  // namespace
}  // namespace vexlo
