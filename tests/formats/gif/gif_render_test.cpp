// Rendering frames into bitmaps with their transparency mask, drawing them
// scaled, masked and tiled, and the picture's palette and ImageBitmap caches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animation_builder.h"
#include "formats/gif/gif_exception.h"
#include "formats/gif/gif_picture.h"
#include "platform/exceptions.h"
#include "platform/stream.h"
#include "test_util.h"

namespace vexlo {
namespace {

using test::TestFrame;
using test::SolidFrame;

// A colour outside red, green and blue, so pixels a frame leaves untouched can be told apart.
constexpr Color kBackdrop = MakeColor(0x30, 0x50, 0x90);
constexpr Color kRed = MakeColor(255, 0, 0), kGreen = MakeColor(0, 255, 0), kBlue = MakeColor(0, 0, 255);

// A frame of Width x Height whose pixel (x, y) has index (x + y) % 3 in the
// table red, green, blue; index 2 (blue) transparent when Transparent.
TestFrame Pattern(int left, int top, int width, int height, bool transparent) {
  TestFrame f = SolidFrame(left, top, width, height, kRed);
  f.Colours = {kRed, kGreen, kBlue};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) f.Pixels.push_back(static_cast<uint8_t>((x + y) % 3));
  if (transparent) f.Transparent = 2;
  return f;
}

// The expected colour of pattern pixel (x, y), by the same (x + y) % 3 rule as Pattern.
Color PatternColour(int x, int y) {
  const Color colours[] = {kRed, kGreen, kBlue};
  return colours[(x + y) % 3];
}

// The screen size, the frame's bounds, the rectangle to draw into and the frame rectangle expected
// there.
struct RectCase {
  const char* name;
  int screenW, screenH, left, top, width, height;
  Rect into, expected;
};

TEST(GIFRender, FrameRectInScalesFromTheLogicalScreen) {
  // Scaling is into / screen per axis. Twice the size maps 10, 5, 30, 15 to 20, 10, 60, 30. In the
  // rounded row the scale is 4 / 3: 1 becomes 1.33, rounded to 1, and 2 becomes 2.67, rounded to
  // 3.
  const RectCase cases[] = {
      {"twice the size", 100, 50, 10, 5, 20, 10, MakeRect(0, 0, 200, 100), MakeRect(20, 10, 60, 30)},
      {"moved", 100, 50, 10, 5, 20, 10, MakeRect(5, 7, 105, 57), MakeRect(15, 12, 35, 22)},
      {"rounded to the nearest", 3, 3, 1, 1, 1, 1, MakeRect(0, 0, 4, 4), MakeRect(1, 1, 3, 3)},
  };
  for (const RectCase& c : cases) {
    SCOPED_TRACE(c.name);
    TGIFPicture gif;
    test::BuildAnimation(gif, c.screenW, c.screenH, {SolidFrame(c.left, c.top, c.width, c.height, kRed)});
    EXPECT_EQ(gif.Frames()[0]->FrameRectIn(c.into), c.expected);
  }
}

TEST(GIFRender, AFrameLandsAtItsScaledPlace) {
  TGIFPicture gif;
  test::BuildAnimation(gif, 100, 50, {SolidFrame(10, 5, 20, 10, kRed)});
  Bitmap target = test::FilledBitmap(200, 100, kBackdrop);
  gif.Draw(target, Bounds(0, 0, 200, 100));
  // The frame covers 20..59 by 10..29 with right and bottom excluded; each edge pixel is checked
  // on both sides.
  EXPECT_EQ(target.GetPixel(19, 10), kBackdrop);
  EXPECT_EQ(target.GetPixel(20, 10), kRed);
  EXPECT_EQ(target.GetPixel(59, 29), kRed);
  EXPECT_EQ(target.GetPixel(60, 29), kBackdrop);
  EXPECT_EQ(target.GetPixel(59, 30), kBackdrop);
}

TEST(GIFRender, TransparentPixelsKeepTheDestinationAtAnySize) {
  for (int scale : {1, 2, 3}) {
    SCOPED_TRACE(scale);
    TGIFPicture gif;
    test::BuildAnimation(gif, 5, 4, {Pattern(0, 0, 5, 4, true)});
    Bitmap target = test::FilledBitmap(5 * scale, 4 * scale, kBackdrop);
    gif.Draw(target, Bounds(0, 0, 5 * scale, 4 * scale));
    for (int y = 0; y < target.Height(); ++y)
      for (int x = 0; x < target.Width(); ++x) {
        // Each target pixel comes from frame pixel (x / scale, y / scale). For scale 3, target (7,
        // 5) is frame (2, 1), index 0, so red.
        const int fx = x / scale, fy = y / scale;
        const Color want = (fx + fy) % 3 == 2 ? kBackdrop : PatternColour(fx, fy);
        ASSERT_EQ(target.GetPixel(x, y), want) << x << ", " << y;
      }
  }
}

TEST(GIFRender, WithoutTheTransparentFlagEveryPixelIsDrawn) {
  TGIFPicture gif;
  test::BuildAnimation(gif, 5, 4, {Pattern(0, 0, 5, 4, true)});
  // With Transparent cleared, index 2 at (2, 0) is drawn in its table colour.
  gif.PaintFlags &= ~PaintFlag::Transparent;
  Bitmap target = test::FilledBitmap(5, 4, kBackdrop);
  gif.Draw(target, Bounds(0, 0, 5, 4));
  EXPECT_EQ(target.GetPixel(2, 0), kBlue);
}

TEST(GIFRender, TheMaskMarksThePixelsOfTheTransparentIndex) {
  TGIFPicture gif;
  test::BuildAnimation(gif, 5, 4, {Pattern(0, 0, 5, 4, true)});
  TGIFSubImage* frame = gif.Frames()[0];
  ASSERT_TRUE(frame->MaskAvailable());
  const Bitmap* mask = frame->MaskHandle();
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(mask->GetPixelFormat(), PixelFormat::pf1bit);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(mask->GetPixel(x, y), (x + y) % 3 == 2 ? kColorWhite : kColorBlack);
}

TEST(GIFRender, ATransparentFrameWithoutTransparentPixelsHasNoMask) {
  TGIFPicture gif;
  // Index 1 is transparent, yet the solid red frame draws every pixel red, so no mask is made.
  TestFrame f = SolidFrame(0, 0, 3, 3, kRed);
  f.Colours = {kRed, kGreen};
  f.Transparent = 1;
  test::BuildAnimation(gif, 3, 3, {f});
  TGIFSubImage* frame = gif.Frames()[0];
  ASSERT_TRUE(frame->FrameTransparent());
  EXPECT_FALSE(frame->MaskAvailable());
  Bitmap target = test::FilledBitmap(3, 3, kBackdrop);
  gif.Draw(target, Bounds(0, 0, 3, 3));
  EXPECT_EQ(target.GetPixel(1, 1), kRed);
}

TEST(GIFRender, IndicesBeyondThePaletteDrawBlack) {
  TGIFPicture gif;
  TestFrame f = SolidFrame(0, 0, 3, 1, kRed);
  f.Colours = {kRed, kGreen};
  // 5 and 255 lie past the two-entry table.
  f.Pixels = {1, 5, 255};
  test::BuildAnimation(gif, 3, 1, {f});
  Bitmap target = test::FilledBitmap(3, 1, kBackdrop);
  gif.Draw(target, Bounds(0, 0, 3, 1));
  EXPECT_EQ(target.GetPixel(0, 0), kGreen);
  EXPECT_EQ(target.GetPixel(1, 0), kColorBlack);
  EXPECT_EQ(target.GetPixel(2, 0), kColorBlack);
}

TEST(GIFRender, RenderingReportsProgressEvery32Rows) {
  TGIFPicture gif;
  test::BuildAnimation(gif, 2, 70, {SolidFrame(0, 0, 2, 70, kRed)});
  std::vector<std::string> reports;
  gif.OnProgress = [&](const void*, ProgressStage stage, int percent, bool, const Rect& r, const std::string& m) {
    EXPECT_EQ(r, Rect{});
    reports.push_back(std::to_string(static_cast<int>(stage)) + " " + std::to_string(percent) + " " + m);
  };
  // The first call renders and reports; stages print as 0, 1 and 2 for Starting, Running and
  // Ending.
  ASSERT_NE(gif.Frames()[0]->RenderedFrameBitmap(), nullptr);
  // Rows 0, 32 and 64 of 70: 0 %, 46 %, 91 %.
  EXPECT_EQ(reports, (std::vector<std::string>{"0 0 Rendering...", "1 0 Rendering...", "1 46 Rendering...",
                                               "1 91 Rendering...", "2 100 Rendering..."}));
  reports.clear();
  // The rendered bitmap is kept, so asking again sends no reports.
  gif.Frames()[0]->RenderedFrameBitmap();  // already rendered
  EXPECT_TRUE(reports.empty());
}

// EAbort from the handler makes rendering give nullptr with an Ending of 0. Any other exception
// goes out to the caller. Neither leaves a rendered bitmap behind, so the third call, with no
// handler, renders.
TEST(GIFRender, AnAbortFromProgressLeavesTheFrameUnrendered) {
  TGIFPicture gif;
  test::BuildAnimation(gif, 2, 40, {SolidFrame(0, 0, 2, 40, kRed)});
  int ending = -1;
  gif.OnProgress = [&](const void*, ProgressStage stage, int percent, bool, const Rect&, const std::string&) {
    if (stage == ProgressStage::Ending) ending = percent;
    if (stage == ProgressStage::Running && percent > 0) throw EAbort("stop");
  };
  EXPECT_EQ(gif.Frames()[0]->RenderedFrameBitmap(), nullptr);
  EXPECT_EQ(ending, 0);
  gif.OnProgress = [](const void*, ProgressStage stage, int, bool, const Rect&, const std::string&) {
    if (stage == ProgressStage::Running) throw EReadError("other error");
  };
  EXPECT_THROW(gif.Frames()[0]->RenderedFrameBitmap(), EReadError);
  gif.OnProgress = nullptr;
  EXPECT_NE(gif.Frames()[0]->RenderedFrameBitmap(), nullptr);
}

TEST(GIFRender, TilesRepeatTheLogicalScreen) {
  TGIFPicture gif;
  test::BuildAnimation(gif, 3, 2, {Pattern(1, 0, 2, 2, false)});
  gif.PaintFlags |= PaintFlag::Tile;
  Bitmap target = test::FilledBitmap(8, 5, kBackdrop);
  gif.Draw(target, Bounds(0, 0, 8, 5));
  // Cells of 3 x 2 from (0, 0); the frame unscaled at (1, 0) in each.
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 8; ++x) {
      const int cx = x % 3, cy = y % 2;
      // The cell column 0 is outside the frame and keeps the backdrop. For example, (4, 1) is cell
      // (1, 1), pattern (0, 1), which is green.
      const Color want = cx == 0 ? kBackdrop : PatternColour(cx - 1, cy);
      EXPECT_EQ(target.GetPixel(x, y), want) << x << ", " << y;
    }
}

// The 2 x 2 ImageBitmap, drawn with Tile, repeats from (0, 0) across a 5 x 3 target.
TEST(GIFRender, ImageBitmapTiles) {
  TGIFPicture gif;
  test::BuildAnimation(gif, 2, 2, {Pattern(0, 0, 2, 2, false)});
  gif.PaintFlags |= PaintFlag::Tile;
  Bitmap* image = gif.RenderImageBitmap();
  ASSERT_NE(image, nullptr);
  Bitmap target = test::FilledBitmap(5, 3, kBackdrop);
  gif.DrawImageBitmap(target, Bounds(0, 0, 5, 3), *image);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(target.GetPixel(x, y), PatternColour(x % 2, y % 2));
}

// A GIF whose logical screen is 0 x 0 but whose frame is not.
std::vector<uint8_t> ZeroScreenGif() {
  return {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0,
          0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0x80, 255, 0, 0, 0, 255, 0,
          0x02, 0x00, 0x3B};
}

TEST(GIFRender, AZeroScreenDrawsNothingAndNeverLoops) {
  TGIFPicture gif;
  MemoryStream ms(ZeroScreenGif());
  gif.LoadFromStream(ms);
  ASSERT_EQ(gif.Frames().Count(), 1);
  ASSERT_EQ(gif.Width(), 0);
  // With a 0 x 0 screen the frame has no place in any rectangle.
  EXPECT_TRUE(gif.Frames()[0]->FrameRectIn(MakeRect(0, 0, 10, 10)).IsEmpty());
  // Neither plain drawing nor tiling may touch the target.
  for (uint16_t tile : {uint16_t{0}, PaintFlag::Tile}) {
    gif.PaintFlags = kGIFDefaultPaintFlags | tile;
    Bitmap target = test::FilledBitmap(10, 10, kBackdrop);
    gif.Draw(target, Bounds(0, 0, 10, 10));
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) ASSERT_EQ(target.GetPixel(x, y), kBackdrop);
  }
}

// A file's frame of 6 x 5 on a screen of 4 x 3: it keeps its bounds and indices, and what is
// rendered and drawn of it is its part on the screen, until the screen grows to hold it all.
TEST(GIFRender, AFramePastItsScreenShowsItsPartOnTheScreen) {
  TGIFPicture source;
  test::BuildAnimation(source, 6, 5, {Pattern(0, 0, 6, 5, false)});
  MemoryStream written;
  source.SaveToStream(written);
  std::vector<uint8_t> file = written.Data();
  // These are the low bytes of the little-endian width and height, turning the 6 x 5 screen into 4
  // x 3.
  file[6] = 4;  // the screen descriptor's width and height
  file[8] = 3;
  TGIFPicture gif;
  MemoryStream ms(file);
  gif.LoadFromStream(ms);
  ASSERT_EQ(gif.Frames().Count(), 1);
  TGIFSubImage* frame = gif.Frames()[0];
  EXPECT_EQ(frame->Width(), 6);
  EXPECT_EQ(frame->Height(), 5);
  // Only the frame's part inside the screen is rendered, but its own bounds stay 6 x 5.
  EXPECT_EQ(frame->ScreenPart(), MakeRect(0, 0, 4, 3));
  const Bitmap* rendered = frame->RenderedFrameBitmap();
  ASSERT_NE(rendered, nullptr);
  EXPECT_EQ(rendered->Width(), 4);
  EXPECT_EQ(rendered->Height(), 3);
  MemoryStream again;
  gif.SaveToStream(again);
  // Saving again gives the loaded file byte for byte, so the frame's bounds and indices survived.
  EXPECT_EQ(again.Data(), file);

  // Drawn at twice the screen's size into a larger canvas: nothing lands outside the screen's place.
  Bitmap target = test::FilledBitmap(12, 10, kBackdrop);
  // Bounds of 8 x 6 draw the 4 x 3 screen at scale 2, so target pixel (x, y) shows pattern pixel
  // (x / 2, y / 2).
  gif.Draw(target, Bounds(0, 0, 8, 6));
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 12; ++x)
      ASSERT_EQ(target.GetPixel(x, y), x < 8 && y < 6 ? PatternColour(x / 2, y / 2) : kBackdrop) << x << ", " << y;

  // Growing the screen to the frame's size makes all of the frame show.
  gif.SetWidth(6);
  gif.SetHeight(5);
  EXPECT_EQ(frame->ScreenPart(), MakeRect(0, 0, 6, 5));
  target = test::FilledBitmap(6, 5, kBackdrop);
  gif.Draw(target, Bounds(0, 0, 6, 5));
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) ASSERT_EQ(target.GetPixel(x, y), PatternColour(x, y)) << x << ", " << y;
}

// 65535 x 65535 pixels are refused, so AssignTo raises and no ImageBitmap is left.
TEST(GIFRender, AScreenBeyondThePixelCapIsRefusedBeforeAllocating) {
  TGIFPicture gif;
  test::BuildAnimation(gif, 65535, 65535, {SolidFrame(0, 0, 2, 2, kRed)});
  Bitmap out;
  try {
    gif.AssignTo(out);
    FAIL() << "no error";
  } catch (const GIFException& e) {
    EXPECT_STREQ(e.what(), "Invalid image dimensions");
  }
  EXPECT_EQ(gif.ImageBitmap(), nullptr);
}

// --- palettes and caches

TEST(GIFPalette, ThePaletteComesFromTheTables) {
  TGIFPicture gif;
  // An empty picture has an empty palette. Without a global table, frame 0's local table gives the
  // palette.
  EXPECT_TRUE(gif.GetPalette().empty());
  test::BuildAnimation(gif, 2, 2, {SolidFrame(0, 0, 2, 2, kGreen)});
  EXPECT_EQ(gif.GetPalette(), (std::vector<RGBQuad>{MakeQuad(0, 255, 0)}));
  // Frame 0's palette is not kept: a change of its table shows at once.
  gif.Frames()[0]->LocalTable().AddColorChecked(kBlue);
  EXPECT_EQ(gif.GetPalette().size(), 2u);
  // Once the global table has a colour it gives the palette, in place of frame 0's table.
  gif.GlobalTable().AddColorChecked(kRed);
  EXPECT_EQ(gif.GetPalette(), (std::vector<RGBQuad>{MakeQuad(255, 0, 0)}));
  gif.GlobalTable().AddColorChecked(kBlue);
  EXPECT_EQ(gif.GetPalette().size(), 2u);
}

TEST(GIFPalette, APaletteQueryThatNeedsItselfRaises) {
  TGIFPicture gif;
  TestFrame tableless = SolidFrame(0, 0, 2, 2, kRed);
  tableless.Colours.clear();
  // The frame has neither a local nor a global table, so asking for the palette raises.
  test::BuildAnimation(gif, 2, 2, {tableless});
  for (int round = 0; round < 2; ++round) {  // the guard is cleared after the error
    try {
      gif.GetPalette();
      FAIL() << "no error";
    } catch (const GIFException& e) {
      EXPECT_STREQ(e.what(), "No global or local color table defined");
    }
  }
  // With a global table the same picture gives a palette and renders.
  gif.GlobalTable().AddColorChecked(kRed);
  EXPECT_EQ(gif.GetPalette().size(), 1u);
  EXPECT_NE(gif.Frames()[0]->RenderedFrameBitmap(), nullptr);
}

TEST(GIFPalette, SetPaletteOverridesAndDropsImageBitmap) {
  TGIFPicture gif;
  test::BuildAnimation(gif, 2, 2, {SolidFrame(0, 0, 2, 2, kGreen)});
  ASSERT_NE(gif.RenderImageBitmap(), nullptr);
  int changes = 0;
  gif.OnChange = [&](Graphic&) { ++changes; };
  const std::vector<RGBQuad> grey = {MakeQuad(9, 9, 9)};
  // SetPalette drops the cached ImageBitmap, marks the palette modified and fires OnChange once.
  gif.SetPalette(grey);
  EXPECT_EQ(gif.ImageBitmap(), nullptr);
  EXPECT_TRUE(gif.PaletteModified());
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(gif.GetPalette(), grey);
  gif.SetPalette(grey);  // the same palette: nothing
  EXPECT_EQ(changes, 1);
  // An empty palette removes the override.
  gif.SetPalette({});
  // Frame 0's palette again, now from its rendered bitmap's colour table.
  const std::vector<RGBQuad> own = gif.GetPalette();
  ASSERT_FALSE(own.empty());
  EXPECT_EQ(own[0], MakeQuad(0, 255, 0));
}

TEST(GIFPalette, ChangesOfThePictureDropImageBitmap) {
  struct Case {
    const char* name;
    void (*change)(TGIFPicture&);
  };
  const Case cases[] = {
      {"width", [](TGIFPicture& g) { g.SetWidth(5); }},
      {"height", [](TGIFPicture& g) { g.SetHeight(5); }},
      {"a frame added", [](TGIFPicture& g) { g.AddFrame(test::FewColourPicture(2, 2)); }},
      {"cleared", [](TGIFPicture& g) { g.ClearImage(); }},
      {"a palette set", [](TGIFPicture& g) { g.SetPalette({MakeQuad(1, 2, 3)}); }},
      {"the global table changed", [](TGIFPicture& g) { g.GlobalTable().AddColorChecked(kBlue); }},
      {"a local table changed", [](TGIFPicture& g) { g.Frames()[0]->LocalTable().AddColorChecked(kBlue); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TGIFPicture gif;
    test::BuildAnimation(gif, 2, 2, {SolidFrame(0, 0, 2, 2, kGreen)});
    ASSERT_NE(gif.RenderImageBitmap(), nullptr);
    // Each change must drop the ImageBitmap rendered just before it.
    c.change(gif);
    EXPECT_EQ(gif.ImageBitmap(), nullptr);
  }
}

TEST(GIFPalette, AFramesOwnPaletteRendersItsColours) {
  TGIFPicture gif;
  test::BuildAnimation(gif, 1, 1, {SolidFrame(0, 0, 1, 1, kGreen)});
  TGIFSubImage* frame = gif.Frames()[0];
  ASSERT_EQ(frame->RenderedFrameBitmap()->GetPixel(0, 0), kGreen);
  // A frame palette overrides the frame's table when rendering; the one-entry palette here renders
  // as kRed and marks the picture's palette modified.
  frame->SetFramePalette(ColorPalette{{255, 0, 0, 0}});
  EXPECT_EQ(frame->RenderedFrameBitmap()->GetPixel(0, 0), kRed);
  EXPECT_TRUE(gif.PaletteModified());
  // std::nullopt removes the override, so rendering uses the table's green again.
  frame->SetFramePalette(std::nullopt);
  EXPECT_EQ(frame->RenderedFrameBitmap()->GetPixel(0, 0), kGreen);
}

}  // namespace
}  // namespace vexlo
