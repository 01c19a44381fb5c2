// Transparency, drawing and pixel access of PNG pictures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/png/chunk_ihdr.h"
#include "formats/png/chunk_trns.h"
#include "formats/png/png_errors.h"
#include "formats/png/png_object.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/clipboard.h"
#include "platform/exceptions.h"
#include "platform/stream.h"
#include "png_test_util.h"
#include "support/file_io.h"

namespace vexlo {
namespace {

using pngtest::ReaderFile;

// A reader file with extra chunks inserted after the chunk named after.
std::vector<uint8_t> WithChunks(const std::string& file, const std::string& after,
                                const std::vector<pngtest::RawChunk>& extra) {
  // The 8-byte signature is copied as it is; every chunk is then written again through
  // AppendChunk.
  const std::vector<uint8_t> in = test::ReadBytes(ReaderFile(file));
  std::vector<uint8_t> out(in.begin(), in.begin() + 8);
  for (const auto& c : pngtest::SplitChunks(in)) {
    pngtest::AppendChunk(out, c.Type, c.Data);
    // Extras follow each chunk of that type, so a type that appears several times gets them after
    // every one.
    if (c.Type == after)
      for (const auto& e : extra) pngtest::AppendChunk(out, e.Type, e.Data);
  }
  return out;
}

// Loads from bytes in memory rather than from a file.
void Load(TPNGObject& png, const std::vector<uint8_t>& bytes) {
  MemoryStream ms(bytes);
  png.LoadFromStream(ms);
}

// The colour of PLTE entry i of a file, read from its bytes.
Color PlteEntry(const std::string& file, size_t i) {
  for (const auto& c : pngtest::SplitChunks(test::ReadBytes(ReaderFile(file))))
    if (c.Type == "PLTE") return MakeColor(c.Data[i * 3], c.Data[i * 3 + 1], c.Data[i * 3 + 2]);
  // All ones marks a file without a PLTE chunk.
  return 0xFFFFFFFF;
}

// Opaque files give AlphaKind 0 and Transparent false. Single-key files give 1 along with the
// colour the key pixels show. Partial palette transparency and alpha channels give 2, with
// KeyColor 0.
TEST(PngTransparency, KeyColorIsTheColourTheKeyPixelsShow) {
  struct Case {
    const char* file;
    int alphaKind;
    Color key;
  };
  const Case cases[] = {
      {"trns_rgb8.png", 1, MakeColor(255, 0, 255)},
      {"trns_grey8.png", 1, MakeColor(128, 128, 128)},
      {"trns_grey16.png", 1, MakeColor(0x34, 0x34, 0x34)},  // sample 0x3456 shows its high byte
      {"trns_grey2.png", 1, MakeColor(85, 85, 85)},         // 2-bit 1 shows as 85
      {"trns_grey1.png", 1, MakeColor(255, 255, 255)},
      {"trns_rgb16.png", 1, MakeColor(0x12, 0xAB, 0x00)},
      {"trns_palette_single_key.png", 1, PlteEntry("trns_palette_single_key.png", 2)},
      {"trns_palette_partial.png", 2, PlteEntry("trns_palette_partial.png", 2)},
      {"trns_palette_one_partial.png", 2, 0},  // 255 128: no fully transparent entry
      {"t2_d8_7x9_plain.png", 0, 0},
      {"t4_d8_7x9_plain.png", 2, 0},
      {"t6_d16_7x9_adam7.png", 2, 0},
  };
  for (const Case& c : cases) {
    TPNGObject png;
    png.LoadFromFile(ReaderFile(c.file));
    EXPECT_EQ(png.AlphaKind(), c.alphaKind) << c.file;
    EXPECT_EQ(png.Transparent(), c.alphaKind != 0) << c.file;
    EXPECT_EQ(png.KeyColor(), c.key) << c.file;
  }
}

// The key goes through the load curve like the pixels do, so the key pixels still match it.
TEST(PngTransparency, KeyColorFollowsGamma) {
  TPNGObject png;
  Load(png, WithChunks("trns_grey8.png", "IHDR", {{"gAMA", {0x00, 0x01, 0x86, 0xA0}}}));
  // With the gAMA chunk added, the key is no longer the raw grey level but the level after the
  // load curve.
  EXPECT_EQ(png.KeyColor(), MakeColor(186, 186, 186));
  Bitmap target(png.Width(), png.Height());
  FillRect(target, Bounds(0, 0, png.Width(), png.Height()), MakeColor(1, 2, 3));
  png.Draw(target, Bounds(0, 0, png.Width(), png.Height()));
  // In this fixture the pixels with (x + y) % 3 == 0 carry the key, so drawing leaves the fill
  // there; every other pixel shows the picture's value.
  for (int y = 0; y < png.Height(); ++y)
    for (int x = 0; x < png.Width(); ++x)
      EXPECT_EQ(target.GetPixel(x, y), (x + y) % 3 == 0 ? MakeColor(1, 2, 3) : png.ReadPixel(x, y)) << x << "," << y;
}

// A key no pixel can hold (a sample beyond the depth, too short a chunk) marks nothing.
TEST(PngTransparency, UnmatchableKeysAreOpaque) {
  TPNGObject png;
  Load(png, WithChunks("t0_d1_7x9_plain.png", "IHDR", {{"tRNS", {0x00, 0x05}}}));
  EXPECT_EQ(png.AlphaKind(), 0);
  // A 2-byte grey-sized key is too short for an RGB picture.
  Load(png, WithChunks("t2_d8_7x9_plain.png", "IHDR", {{"tRNS", {0x00, 0x05}}}));
  EXPECT_EQ(png.AlphaKind(), 0);
  // An RGB key with red 0x0100 only fits 16-bit samples: it matches nothing at depth 8 and is a
  // key at depth 16.
  Load(png, WithChunks("t2_d8_7x9_plain.png", "IHDR", {{"tRNS", {0x01, 0x00, 0, 0, 0, 0}}}));
  EXPECT_EQ(png.AlphaKind(), 0);
  Load(png, WithChunks("t2_d16_7x9_plain.png", "IHDR", {{"tRNS", {0x01, 0x00, 0, 0, 0, 0}}}));
  EXPECT_EQ(png.AlphaKind(), 1);
}

// Pictures with per-pixel alpha draw at their own size from the rectangle's corner, while opaque
// and keyed pictures stretch over it; no pixel outside the rectangle changes.
TEST(PngDrawing, AlphaPicturesKeepTheirSizeOthersStretch) {
  for (const char* file : {"t6_d8_7x9_plain.png", "t2_d8_7x9_plain.png", "trns_rgb8.png"}) {
    TPNGObject png;
    png.LoadFromFile(ReaderFile(file));
    const int w = png.Width(), h = png.Height();
    Bitmap target(2 * w + 4, 2 * h + 4);
    const Color d = MakeColor(7, 8, 9);
    FillRect(target, Bounds(0, 0, target.Width(), target.Height()), d);
    png.Draw(target, Bounds(2, 2, 2 * w, 2 * h));
    Bitmap plain;
    plain.Assign(png);
    for (int y = 0; y < target.Height(); ++y) {
      for (int x = 0; x < target.Width(); ++x) {
        const bool inside = x >= 2 && y >= 2 && x < 2 + 2 * w && y < 2 + 2 * h;
        if (!inside) {
          ASSERT_EQ(target.GetPixel(x, y), d) << file << " drew outside at " << x << "," << y;
          continue;
        }
        if (png.AlphaKind() == 2) {
          // Own size at the rectangle's top-left corner.
          const int sx = x - 2, sy = y - 2;
          if (sx >= w || sy >= h) {
            ASSERT_EQ(target.GetPixel(x, y), d) << file << " at " << x << "," << y;
          }
        } else {
          // Stretched: each picture pixel covers a 2 x 2 block.
          const Color s = png.ReadPixel((x - 2) / 2, (y - 2) / 2);
          // Key pixels of a keyed picture leave the background showing.
          const Color want = png.AlphaKind() == 1 && s == png.KeyColor() ? d : s;
          ASSERT_EQ(target.GetPixel(x, y), want) << file << " at " << x << "," << y;
        }
      }
    }
  }
}

// Alpha 0 leaves every target value as it was (the + 255 makes (255 d + 255) shr 8 = d), alpha
// 255 gives the picture's value.
TEST(PngDrawing, BlendEnds) {
  TPNGObject png;
  pngtest::FillRandomHeader(png, 4, 8, 256, 2, 5);
  TChunkIHDR& h = png.HeaderChunk();
  for (int x = 0; x < 256; ++x) {
    // Row 0 is fully transparent and row 1 fully opaque.
    h.AlphaRow(0)[x] = 0;
    h.AlphaRow(1)[x] = 255;
  }
  // Grey levels are ramp indices: give the ramp its identity levels as a read would.
  for (int i = 0; i < 256; ++i) h.Dib.Colors[static_cast<size_t>(i)] = MakeQuad(uint8_t(i), uint8_t(i), uint8_t(i));
  Bitmap target(256, 2);
  for (int x = 0; x < 256; ++x) {
    target.SetPixel(x, 0, MakeColor(uint8_t(x), uint8_t(255 - x), uint8_t(x / 2)));
    target.SetPixel(x, 1, MakeColor(uint8_t(x), uint8_t(255 - x), uint8_t(x / 2)));
  }
  // A one-pixel rectangle does not limit an alpha picture, which draws at its own size over all
  // 256 x 2 target pixels.
  png.Draw(target, Bounds(0, 0, 1, 1));
  for (int x = 0; x < 256; ++x) {
    EXPECT_EQ(target.GetPixel(x, 0), MakeColor(uint8_t(x), uint8_t(255 - x), uint8_t(x / 2))) << x;
    const uint8_t s = h.PixelRow(1)[x];
    // Opaque pixels show the grey level of their sample through the identity ramp.
    EXPECT_EQ(target.GetPixel(x, 1), MakeColor(s, s, s)) << x;
  }
}

// Rectangles to the left of the target, over its right and bottom edges, and wholly outside it
// must draw without faults through both drawing paths.
TEST(PngDrawing, ClippedAtTheTargetsEdges) {
  TPNGObject png;
  png.LoadFromFile(ReaderFile("t6_d8_33x5_adam7.png"));
  Bitmap target(10, 3, PixelFormat::pf32bit);
  for (const Rect r : {Bounds(-20, -2, 33, 5), Bounds(8, 1, 33, 5), Bounds(50, 50, 33, 5), Bounds(-40, 0, 33, 5)}) {
    png.Draw(target, r);
    png.DrawKeyed(target, r, 0);
  }
  // Picture pixel (20 + x, 2 + y) lands on target pixel (x, y), blended over black.
  FillRect(target, Bounds(0, 0, 10, 3), kColorBlack);
  png.Draw(target, Bounds(-20, -2, 33, 5));
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 10; ++x) {
      // With d = 0 the blend becomes (a v + 255) shr 8; for example a = 128, v = 200 gives (25600
      // + 255) >> 8 = 100.
      const unsigned a = png.AlphaRow(2 + y)[20 + x];
      const Color s = png.ReadPixel(20 + x, 2 + y);
      auto over = [a](unsigned v) { return static_cast<uint8_t>((a * v + 255) >> 8); };
      EXPECT_EQ(target.GetPixel(x, y), MakeColor(over(ColorRed(s)), over(ColorGreen(s)), over(ColorBlue(s))));
    }
  }
  Bitmap indexed(4, 4, PixelFormat::pf8bit);
  // An indexed 8-bit target is refused.
  EXPECT_THROW(png.Draw(indexed, Bounds(0, 0, 4, 4)), EInvalidGraphicOperation);
}

// The draw throws before writing any pixel, so row 0 matches its copy taken beforehand.
TEST(PngDrawing, PaletteIndexBeyondTheEntriesRaisesAndLeavesTheTarget) {
  TPNGObject png;
  png.LoadFromFile(ReaderFile("palette_index_beyond_plte.png"));
  ASSERT_EQ(png.AlphaKind(), 2);
  Bitmap target(8, 2);
  FillRect(target, Bounds(0, 0, 8, 2), MakeColor(10, 20, 30));
  const Bitmap before = target;
  try {
    png.Draw(target, Bounds(0, 0, 8, 2));
    ADD_FAILURE() << "no exception";
  } catch (const EPngError& e) {
    // The message is the library's text for that error id.
    EXPECT_EQ(e.what(), PngText(kPngNoSuchPaletteEntry));
  }
  for (int x = 0; x < 8; ++x) EXPECT_EQ(target.GetPixel(x, 0), before.GetPixel(x, 0));
}

TEST(PngPixels, Rows) {
  TPNGObject rgb, rgba;
  rgb.LoadFromFile(ReaderFile("t2_d8_7x9_plain.png"));
  rgba.LoadFromFile(ReaderFile("t6_d8_7x9_plain.png"));
  // AlphaRow is null for a picture without an alpha plane.
  EXPECT_EQ(rgb.AlphaRow(0), nullptr);
  ASSERT_NE(rgba.AlphaRow(0), nullptr);
  TChunkIHDR& h = rgba.HeaderChunk();
  for (int y = 0; y < 9; ++y) {
    // Rows point into the header's own planes, not into copies.
    EXPECT_EQ(rgba.AlphaRow(y), h.AlphaPlane.Row(static_cast<uint32_t>(y)));
    EXPECT_EQ(rgba.PixelRow(y), h.PixelBits.Row(static_cast<uint32_t>(y)));
  }
  // Rows outside 0 to height - 1 give null rather than failing.
  for (int y : {-1, 9, 1000000}) {
    EXPECT_EQ(rgba.AlphaRow(y), nullptr) << y;
    EXPECT_EQ(rgba.PixelRow(y), nullptr) << y;
  }
  TPNGObject empty;
  EXPECT_EQ(empty.PixelRow(0), nullptr);
  EXPECT_EQ(empty.AlphaRow(0), nullptr);
}

TEST(PngPixels, ReadAndWrite) {
  const Bitmap b = pngtest::RandomBitmap(400, 20, 8);
  TPNGObject png;
  png.Assign(b);
  EXPECT_EQ(png.ReadPixel(300, 10), b.GetPixel(300, 10));
  // Reads outside the picture give 0.
  for (auto [x, y] : {std::pair{400, 10}, {-1, 0}, {0, 20}, {0, -1}}) EXPECT_EQ(png.ReadPixel(x, y), 0u);
  const std::vector<uint8_t> saved = pngtest::SaveToBytes(png);
  // Writes outside the picture are ignored, so the saved bytes stay identical.
  for (auto [x, y] : {std::pair{400, 10}, {-1, 0}, {0, 20}}) png.WritePixel(x, y, 0x123456);
  EXPECT_EQ(pngtest::SaveToBytes(png), saved);
  png.WritePixel(5, 6, 0x123456);
  EXPECT_EQ(png.ReadPixel(5, 6), 0x123456u);

  // Palette pictures store the nearest entry the depth can index.
  Bitmap mono(9, 3, PixelFormat::pf1bit);
  static_cast<Graphic&>(mono).SetPalette({MakeQuad(0, 0, 0), MakeQuad(250, 250, 250)});
  TPNGObject pal;
  pal.Assign(mono);
  // Entry 5 is set even though a 1-bit picture can index only entries 0 and 1, so a write must not
  // choose it.
  pal.HeaderChunk().Dib.Colors[5] = MakeQuad(200, 0, 0);  // beyond what 1 bit can index
  pal.WritePixel(4, 1, MakeColor(200, 0, 0));
  // Of the two reachable entries, black is nearer to red 200.
  EXPECT_EQ(pal.ReadPixel(4, 1), MakeColor(0, 0, 0));
  pal.WritePixel(8, 2, MakeColor(240, 255, 255));
  EXPECT_EQ(pal.ReadPixel(8, 2), MakeColor(250, 250, 250));
  EXPECT_EQ(pal.ReadPixel(7, 2), MakeColor(0, 0, 0));

  // Grey with alpha: the nearest ramp level; the alpha plane stays.
  TPNGObject ga;
  ga.LoadFromFile(ReaderFile("t4_d8_7x9_plain.png"));
  // Copy of the alpha plane, compared after the write.
  const LazyRows alpha = ga.HeaderChunk().AlphaPlane;
  ga.WritePixel(3, 3, MakeColor(100, 102, 104));
  // The grey written is the ramp level nearest the colour, 102 here.
  EXPECT_EQ(ga.ReadPixel(3, 3), MakeColor(102, 102, 102));
  EXPECT_EQ(ga.HeaderChunk().AlphaPlane, alpha);

  // Two-bit grey: the 4-bit DIB's ramp.
  TPNGObject grey2;
  grey2.LoadFromFile(ReaderFile("t0_d2_7x9_plain.png"));
  // Two-bit grey is stored in a 4-bit DIB; the write picks the nearest level of its ramp, 85.
  grey2.WritePixel(0, 0, MakeColor(80, 90, 85));
  EXPECT_EQ(grey2.ReadPixel(0, 0), MakeColor(85, 85, 85));
}

TEST(PngPixels, Palette) {
  struct Case {
    const char* file;
    size_t entries;
  };
  // Palette-based storage answers a 256-entry palette matching the header's colours, even for
  // two-bit grey; direct-colour pictures answer an empty one.
  for (const Case c : {Case{"t0_d2_7x9_plain.png", 256}, Case{"t3_d4_7x9_plain.png", 256},
                       Case{"t2_d8_7x9_plain.png", 0}, Case{"t4_d8_7x9_plain.png", 0},
                       Case{"t6_d8_7x9_plain.png", 0}}) {
    TPNGObject png;
    png.LoadFromFile(ReaderFile(c.file));
    const std::vector<RGBQuad> palette = png.GetPalette();
    ASSERT_EQ(palette.size(), c.entries) << c.file;
    if (c.entries != 0) {
      EXPECT_EQ(palette[3], png.HeaderChunk().Dib.Colors[3]) << c.file;
    }
  }
  TPNGObject grey2;
  grey2.LoadFromFile(ReaderFile("t0_d2_7x9_plain.png"));
  // In the two-bit grey ramp, entry 15 is white and entry 5 is grey 85.
  EXPECT_EQ(grey2.GetPalette()[15], MakeQuad(255, 255, 255));
  EXPECT_EQ(grey2.GetPalette()[5], MakeQuad(85, 85, 85));
}

// The bitmap's format follows the stored depth. Only single-key pictures make a transparent
// bitmap, with the key as its colour, and every pixel must equal ReadPixel.
TEST(PngPixels, AssignToBitmap) {
  struct Case {
    const char* file;
    PixelFormat pf;
    bool transparent;
  };
  for (const Case c : {Case{"t0_d1_7x9_plain.png", PixelFormat::pf1bit, false},
                       Case{"t0_d2_7x9_plain.png", PixelFormat::pf4bit, false},
                       Case{"t0_d16_7x9_plain.png", PixelFormat::pf8bit, false},
                       Case{"t6_d16_7x9_plain.png", PixelFormat::pf24bit, false},
                       Case{"trns_rgb8.png", PixelFormat::pf24bit, true},
                       Case{"trns_palette_single_key.png", PixelFormat::pf4bit, true},
                       Case{"trns_palette_partial.png", PixelFormat::pf4bit, false}}) {
    TPNGObject png;
    png.LoadFromFile(ReaderFile(c.file));
    Bitmap b;
    b.Assign(png);
    EXPECT_EQ(b.GetPixelFormat(), c.pf) << c.file;
    EXPECT_EQ(b.Transparent(), c.transparent) << c.file;
    if (c.transparent) {
      EXPECT_EQ(b.TransparentColor(), png.KeyColor()) << c.file;
    }
    for (int y = 0; y < png.Height(); ++y)
      for (int x = 0; x < png.Width(); ++x) ASSERT_EQ(b.GetPixel(x, y), png.ReadPixel(x, y)) << c.file;
  }
}

// The clipboard carries a DIB; an opaque picture comes back pixel for pixel with no alpha.
TEST(PngClipboard, ThroughTheClipboardService) {
  MemoryClipboard clipboard;
  TPNGObject rgb;
  rgb.LoadFromFile(ReaderFile("t2_d16_33x5_adam7.png"));
  rgb.SaveToClipboard(clipboard);
  ASSERT_TRUE(clipboard.HasFormat(kClipboardFormatDib));
  TPNGObject back;
  back.LoadFromClipboard(clipboard);
  ASSERT_EQ(back.Width(), 33);
  EXPECT_EQ(back.AlphaKind(), 0);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 33; ++x) ASSERT_EQ(back.ReadPixel(x, y), rgb.ReadPixel(x, y));

  // A picture with alpha goes as drawn on black.
  TPNGObject rgba;
  rgba.LoadFromFile(ReaderFile("t6_d8_7x9_plain.png"));
  rgba.SaveToClipboard(clipboard);
  Bitmap onBlack(7, 9);
  rgba.Draw(onBlack, Bounds(0, 0, 7, 9));
  back.LoadFromClipboard(clipboard);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 7; ++x) ASSERT_EQ(back.ReadPixel(x, y), onBlack.GetPixel(x, y));

  MemoryClipboard empty;
  TPNGObject none;
  // An empty picture puts nothing on the clipboard, and loading from an empty clipboard throws.
  none.SaveToClipboard(empty);
  EXPECT_FALSE(empty.HasFormat(kClipboardFormatDib));
  EXPECT_THROW(none.LoadFromClipboard(empty), EInvalidGraphic);
}

}  // namespace
}  // namespace vexlo
