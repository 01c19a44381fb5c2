// TWBMPImage: size changes, assignment, the conversion to black and white when saving,
// saving a loaded picture, the clipboard and the registration.
#include "formats/wbmp/wbmp_image.h"

#include <gtest/gtest.h>

#include "platform/clipboard.h"
#include "platform/exceptions.h"
#include "platform/picture_registry.h"
#include "platform/stream.h"

namespace vexlo {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Save(TWBMPImage& image) {
  MemoryStream ms;
  image.SaveToStream(ms);
  return ms.Data();
}

std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.what();
  }
  return "";
}

// Each size setter throws the same message, and after both the picture is still empty with no
// bitmap built.
TEST(WBMPImage, SizeCannotBeSet) {
  TWBMPImage image;
  EXPECT_EQ(ErrorOf([&] { image.SetWidth(3); }), "Invalid operation: Change size.");
  EXPECT_EQ(ErrorOf([&] { image.SetHeight(3); }), "Invalid operation: Change size.");
  EXPECT_TRUE(image.Empty());
  EXPECT_FALSE(image.HasBitmap());
}

TEST(WBMPImage, BlackOrWhiteByWeightedLuminance) {
  // White when 29 blue + 150 green + 77 red > 32512.
  struct Case {
    Color colour;
    bool white;
  };
  // A worked check of the rule: grey 128 gives 256 × 128 = 32768 > 32512 and so white; grey 127
  // gives exactly 32512, which is not greater, so black. Pure red gives 77 × 255 = 19635 (black),
  // while pure green gives 150 × 255 = 38250 (white).
  const Case cases[] = {
      {MakeColor(128, 128, 128), true},  {MakeColor(127, 127, 127), false}, {MakeColor(255, 0, 0), false},
      {MakeColor(0, 255, 0), true},      {MakeColor(0, 0, 255), false},     {MakeColor(255, 255, 0), true},
      {MakeColor(0, 0, 0), false},       {MakeColor(255, 255, 255), true},  {MakeColor(100, 180, 90), true},
  };
  const int n = int(std::size(cases));
  // The cases lie as one row of nine pixels. Width 9 and height 1 each take one header byte, so
  // the file is 4 header bytes plus (9 + 7) / 8 = 2 row bytes.
  Bitmap colour(n, 1, PixelFormat::pf24bit);
  for (int x = 0; x < n; ++x) colour.SetPixel(x, 0, cases[x].colour);
  for (PixelFormat pf : {PixelFormat::pf24bit, PixelFormat::pf32bit, PixelFormat::pf8bit}) {
    Bitmap source(colour);
    // For the 8-bit run the source is given a palette of every case colour, so the conversion to 8
    // bits can keep each pixel's colour before saving.
    if (pf == PixelFormat::pf8bit) {
      std::vector<RGBQuad> palette;
      for (const Case& c : cases) palette.push_back(MakeQuad(ColorRed(c.colour), ColorGreen(c.colour), ColorBlue(c.colour)));
      source.SetPalette(palette);
    }
    source.SetPixelFormat(pf);
    TWBMPImage image;
    image.Assign(source);
    const Bytes bytes = Save(image);
    ASSERT_EQ(bytes.size(), 4u + 2u);
    for (int x = 0; x < n; ++x)
      EXPECT_EQ(bool(bytes[size_t(4 + x / 8)] & (0x80 >> (x % 8))), cases[x].white) << x << " at format " << int(pf);
    EXPECT_EQ(bytes[5] & 0x7F, 0) << "padding bits are 0";
    // Saving leaves the picture holding the assigned bitmap converted to 1 bit.
    EXPECT_EQ(image.GetBitmap().GetPixelFormat(), PixelFormat::pf1bit);
  }
}

// Entry 0 of this palette is white and entry 1 is black. So the bits 0x0F mean four white pixels
// then four black ones, and the file must hold 0xF0. This shows the writer picks each bit by
// colour, not by palette index.
TEST(WBMPImage, InvertedOneBitPaletteIsReadByColour) {
  Bitmap b(8, 1, PixelFormat::pf1bit);
  b.SetPalette({MakeQuad(255, 255, 255), MakeQuad(0, 0, 0)});
  b.ScanLine(0)[0] = 0x0F;  // four white, four black
  TWBMPImage image;
  image.Assign(b);
  EXPECT_EQ(Save(image), (Bytes{0, 0, 8, 1, 0xF0}));
}

TEST(WBMPImage, LoadedPictureSavesAsLoaded) {
  // Width 10 gives 2 bytes per row. The header is 4 bytes and the two rows are 4 bytes, which
  // makes 8; the final 0x77 is extra data. It is kept as long as only the loaded file is held.
  const Bytes file = {0x00, 0x00, 0x0A, 0x02, 0x55, 0x00, 0xFF, 0x80, 0x77};
  TWBMPImage image;
  MemoryStream ms(file);
  image.LoadFromStream(ms);
  EXPECT_EQ(Save(image), file);
  // Once the bitmap is built, saving writes it: rows only, padding bits 0.
  image.GetBitmap();
  EXPECT_EQ(Save(image), Bytes(file.begin(), file.end() - 1));
  // A new picture writes an empty header.
  TWBMPImage fresh;
  EXPECT_EQ(Save(fresh), (Bytes{0, 0, 0, 0}));
}

TEST(WBMPImage, AssignBetweenPicturesAndBitmaps) {
  TWBMPImage a;
  // A 3x2 picture whose rows are 0xA0 (bits 1,0,1) and 0x40 (bits 0,1,0), where a 1 bit is white.
  // The pixel checks below follow from these bits.
  MemoryStream ms(Bytes{0x00, 0x00, 0x03, 0x02, 0xA0, 0x40});
  a.LoadFromStream(ms);
  TWBMPImage b;
  Bitmap colour(2, 2, PixelFormat::pf24bit);
  b.Assign(colour);
  EXPECT_TRUE(b.HasBitmap());
  b.Assign(a);
  EXPECT_FALSE(b.HasBitmap()) << "a bitmap built before is dropped";
  EXPECT_EQ(b.Width(), 3);
  EXPECT_EQ(b.Height(), 2);

  Bitmap out;
  b.AssignTo(out);
  EXPECT_EQ(out.Width(), 3);
  EXPECT_EQ(out.GetPixel(0, 0), kColorWhite);
  EXPECT_EQ(out.GetPixel(1, 1), kColorWhite);
  EXPECT_EQ(out.GetPixel(0, 1), kColorBlack);
  Bitmap via_bitmap;
  // Assigning from the Bitmap side gives the same pixels as AssignTo.
  via_bitmap.Assign(b);
  EXPECT_EQ(via_bitmap.GetPixel(2, 0), kColorWhite);

  TWBMPImage other;
  // A TWBMPImage as the target is refused with EConvertError.
  EXPECT_THROW(b.AssignTo(other), EConvertError);
}

TEST(WBMPImage, DrawStretchesThePicture) {
  TWBMPImage image;
  // A 2x1 picture, 0x40: pixel 0 is black and pixel 1 is white. Stretched to 4x2, each source
  // pixel covers a 2x2 block of the target.
  MemoryStream ms(Bytes{0x00, 0x00, 0x02, 0x01, 0x40});
  image.LoadFromStream(ms);
  Bitmap target(4, 2, PixelFormat::pf24bit);
  image.Draw(target, Bounds(0, 0, 4, 2));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(target.GetPixel(x, y), x < 2 ? kColorBlack : kColorWhite);
}

// Reports failure only for the format registered under kWBMPClipboardName and passes every other
// format through, so only SaveToClipboard's WBMP step fails.
class RefusingClipboard : public MemoryClipboard {
 public:
  bool SetData(ClipboardFormat format, std::vector<uint8_t> data) override {
    if (format == RegisterFormat(kWBMPClipboardName)) return false;
    return MemoryClipboard::SetData(format, std::move(data));
  }
};

TEST(WBMPImage, ClipboardRoundTripsAndErrors) {
  const Bytes file = {0x00, 0x00, 0x03, 0x01, 0xA0};
  TWBMPImage image;
  MemoryStream ms(file);
  image.LoadFromStream(ms);
  MemoryClipboard clipboard;
  image.SaveToClipboard(clipboard);
  // The whole file, header included, goes out under "Wireless Bitmap", and a DIB goes beside it.
  EXPECT_EQ(clipboard.GetData(clipboard.RegisterFormat("Wireless Bitmap")), file);
  EXPECT_TRUE(clipboard.HasFormat(kClipboardFormatDib));
  TWBMPImage pasted;
  pasted.LoadFromClipboard(clipboard);
  // WBMPFile holds only the rows after the header: for 3x1 that is the single byte 0xA0.
  EXPECT_EQ(pasted.WBMPFile().Data(), (Bytes{0xA0}));

  // Only a DIB: read as a bitmap.
  MemoryClipboard dib_only;
  Bitmap b(5, 1, PixelFormat::pf24bit);
  // Only pixel 4 is white, which gives 0x80 >> 4 = 0x08. With no WBMP format on the clipboard, the
  // DIB is read instead.
  b.SetPixel(4, 0, kColorWhite);
  b.SaveToClipboard(dib_only);
  TWBMPImage from_dib;
  from_dib.LoadFromClipboard(dib_only);
  EXPECT_EQ(Save(from_dib), (Bytes{0, 0, 5, 1, 0x08}));

  MemoryClipboard empty;
  EXPECT_EQ(ErrorOf([&] { pasted.LoadFromClipboard(empty); }), "Unknown clipboard format");
  RefusingClipboard refusing;
  EXPECT_EQ(ErrorOf([&] { image.SaveToClipboard(refusing); }), "Could not save to the clipboard");
  TWBMPImage nothing;
  // An empty picture puts nothing on the clipboard and raises no error.
  nothing.SaveToClipboard(empty);
  EXPECT_FALSE(empty.HasFormat(empty.RegisterFormat("Wireless Bitmap")));
}

TEST(WBMPImage, RegisteredForTheExtensionInAnyCase) {
  // The lookups below use "wbmp", "Wbmp" and "WBMP", so extensions match whatever their case.
  RegisterWBMPFormat();
  PictureRegistry& r = PictureRegistry::Instance();
  EXPECT_EQ(r.Description("wbmp"), "Wireless Bitmap");
  auto g = r.Create("Wbmp");
  ASSERT_NE(g, nullptr);
  EXPECT_NE(dynamic_cast<TWBMPImage*>(g.get()), nullptr);
  UnregisterWBMPFormat();
  EXPECT_FALSE(r.Contains("WBMP"));
}

}  // namespace
}  // namespace vexlo
