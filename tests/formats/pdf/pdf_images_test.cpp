/*
 * Tests how CreatePdfImage turns JPEG images and bitmaps into PDF image XObjects, with the creator
 * chosen by name, and how JpegComponentCount picks the colour space. The JPEG path carries the
 * saved file bytes as a DCTDecode stream. The bitmap path unpacks the pixels into top-first RGB
 * rows or palette indices and writes them deflated. The last test saves a whole document and
 * checks it with qpdf, pdfimages and pdftoppm, so those tools must be on the path.
 */
#include "formats/pdf/pdf_images.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "formats/pdf/pdf_doc.h"
#include "formats/pdf/pdf_exceptions.h"
#include "formats/pdf/pdf_jpeg_image.h"
#include "pdf_test_util.h"
#include "platform/jpeg_image.h"
#include "platform/stream.h"

namespace vexlo {
namespace {

using namespace pdftest;

// These are the reference bytes: the file exactly as JpegImage saves it, for comparison with the
// stream held by the PDF image.
std::string Saved(JpegImage& jpeg) {
  MemoryStream s;
  jpeg.SaveToStream(s);
  return std::string(s.Data().begin(), s.Data().end());
}

// Writes only the attribute dictionary, without any stream data, so that it can be compared as
// text.
std::string Attributes(TPdfImage& image) {
  PdfBytes out;
  image.Attributes().WriteValueToStream(out);
  return out;
}

TEST(PdfJpegImage, CarriesTheSavedFileUnchanged) {
  JpegImage jpeg;
  jpeg.SetCompressionQuality(100);
  jpeg.Assign(Quadrants(720, 576));
  jpeg.Compress();
  auto image = CreatePdfImage(jpeg, "Pdf-Jpeg");
  // The stream must equal the saved file byte for byte, so the JPEG data is embedded without being
  // encoded again.
  EXPECT_TRUE(image->Stream() == Saved(jpeg));
  EXPECT_EQ(image->ObjectType(), PdfObjectType::Direct);
  // /Length is expected to be 0 here because the stream itself has not been written yet.
  EXPECT_EQ(Attributes(*image),
            "<<\r\n/Length 0\r\n/Filter [/DCTDecode ]\r\n/Type /XObject\r\n/Subtype /Image\r\n/ColorSpace /DeviceRGB\r\n"
            "/Width 720\r\n/Height 576\r\n/BitsPerComponent 8\r\n>>");
}

TEST(PdfJpegImage, OneComponentJpegIsDeviceGray) {
  JpegImage jpeg;
  jpeg.SetGrayscale(true);
  jpeg.Assign(Quadrants(16, 8));
  jpeg.Compress();
  const std::string data = Saved(jpeg);
  // A grayscale JPEG must report one component, and that maps the image to DeviceGray instead of
  // DeviceRGB.
  EXPECT_EQ(JpegComponentCount(reinterpret_cast<const uint8_t*>(data.data()), data.size()), 1);
  auto image = CreatePdfImage(jpeg, "Pdf-Jpeg");
  EXPECT_EQ(image->Attributes().PdfNameByName("ColorSpace")->Value, "DeviceGray");
}

// Empty, truncated or damaged input must give a count of 0 without reading past the given size.
// The explicit lengths keep the embedded zero bytes inside the strings.
TEST(PdfJpegImage, ComponentCountOfDamagedData) {
  const struct {
    std::string bytes;
    int count;
  } cases[] = {
      {"", 0},
      {"\xFF\xD8", 0},
      {std::string("\xFF\xD8\xFF\xC0\x00\x0B\x08\x00\x01\x00\x01\x03", 12), 3},
      {std::string("\xFF\xD8\xFF\xC4\x00\x02\xFF\xC2\x00\x0B\x08\x00\x01\x00\x01\x01", 16), 1},
      {std::string("\xFF\xD8\xFF\xC0\x00\x0B\x08", 7), 0},             // truncated header
      {std::string("\xFF\xD8\xFF\xE0\xFF\xFF", 6), 0},                 // segment past the end
      {std::string("\xFF\xD8\x12\x34\x56\x78", 6), 0},                 // not a marker
  };
  for (const auto& c : cases)
    EXPECT_EQ(JpegComponentCount(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()), c.count);
}

// The JPEG creator refuses a plain Bitmap with a typed error, an unknown creator name throws, and
// the base TPdfImageCreator makes nothing.
TEST(PdfImages, CreatorsRefuseWhatTheyCannotTake) {
  Bitmap bmp = Quadrants(4, 4);
  try {
    CreatePdfImage(bmp, "Pdf-Jpeg");
    FAIL();
  } catch (const EPdfInvalidValue& e) {
    EXPECT_STREQ(e.what(), "only jpeg image is allowed.");
  }
  EXPECT_THROW(CreatePdfImage(bmp, "Pdf-Png"), PdfException);
  TPdfImageCreator base;
  EXPECT_EQ(base.CreateImage(bmp), nullptr);
}

// Undoes the flate compression with zlib. The size argument is the most output allowed, and a
// failure returns a marker string that matches no expected data.
std::string Inflate(const std::string& data, size_t size) {
  std::string out(size, '\0');
  uLongf n = static_cast<uLongf>(size);
  if (uncompress(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(data.data()),
                 static_cast<uLong>(data.size())) != Z_OK)
    return "inflate failed";
  out.resize(n);
  return out;
}

TEST(PdfBitmapImage, TrueColourRowsAreRgbTopFirst) {
  Bitmap bmp(2, 2, PixelFormat::pf32bit);
  bmp.SetPixel(0, 0, 0x00030201);  // 0x00BBGGRR: red 1, green 2, blue 3
  bmp.SetPixel(1, 1, 0x00FFEEDD);
  auto image = CreatePdfImage(bmp, "Pdf-Bitmap");
  // Rows come out top row first as R, G, B bytes with no padding: pixel (0,0) gives 01 02 03, the
  // two pixels never set give zeros, and (1,1) gives DD EE FF.
  EXPECT_EQ(image->Stream(), std::string("\x01\x02\x03\0\0\0\0\0\0\xDD\xEE\xFF", 12));
  EXPECT_EQ(Attributes(*image),
            "<<\r\n/Length 0\r\n/Filter [/FlateDecode ]\r\n/Type /XObject\r\n/Subtype /Image\r\n"
            "/ColorSpace /DeviceRGB\r\n/Width 2\r\n/Height 2\r\n/BitsPerComponent 8\r\n>>");
  // Written compressed: the data inflates back.
  PdfBytes out;
  image->WriteValueToStream(out);
  // The deflated data sits between "stream\r\n" (8 bytes) and the last "\nendstream", and 64
  // leaves ample room for the 12 bytes it inflates to.
  const size_t begin = out.find("stream\r\n") + 8, end = out.rfind("\nendstream");
  EXPECT_EQ(Inflate(out.substr(begin, end - begin), 64), image->Stream());
}

TEST(PdfBitmapImage, IndexedBitmapsBecomeIndexedEightBitImages) {
  Bitmap mono(3, 1, PixelFormat::pf1bit);
  mono.SetPalette({MakeQuad(0, 0, 0), MakeQuad(0xAB, 0xCD, 0xEF)});
  // The highest bit is the leftmost pixel, so 0x40 sets only the second of the three.
  mono.ScanLine(0)[0] = 0x40;  // pixels 0 1 0
  auto image = CreatePdfImage(mono, "Pdf-Bitmap");
  // Each pixel becomes one index byte, so the 1-bit samples are widened to 8 bits.
  EXPECT_EQ(image->Stream(), std::string("\0\x01\0", 3));
  TPdfArray* cs = image->Attributes().PdfArrayByName("ColorSpace");
  ASSERT_NE(cs, nullptr);
  PdfBytes out;
  cs->WriteValueToStream(out);
  // The lookup table is padded to 256 RGB entries: the two palette colours first, then zeros, each
  // byte written as hex followed by a blank.
  std::string lookup = "<00 00 00 AB CD EF ";
  for (int i = 2; i < 256; ++i) lookup += "00 00 00 ";
  EXPECT_EQ(out, "[/Indexed /DeviceRGB 255 " + lookup + "> ]");
  // A palette-less 4-bit bitmap uses the format's default colours.
  Bitmap vga(1, 1, PixelFormat::pf4bit);
  auto image4 = CreatePdfImage(vga, "Pdf-Bitmap");
  EXPECT_NE(image4->Attributes().PdfArrayByName("ColorSpace"), nullptr);
}

// Draws the two images in opposite halves of a 64 x 48 page and renders it at 72 dpi, so that one
// pixel is one PDF unit, then samples colours from the PPM output.
TEST(PdfBitmapImage, DocumentWithBitmapsRendersInPlace) {
  TPdfDoc doc;
  doc.NewDoc();
  doc.AddPage();
  doc.Canvas().SetPageWidth(64);
  doc.Canvas().SetPageHeight(48);
  doc.AddImage("rgb", CreatePdfImage(Quadrants(32, 24), "Pdf-Bitmap").release());
  Bitmap indexed = Quadrants(32, 24);
  indexed.SetPixelFormat(PixelFormat::pf8bit);
  doc.AddImage("idx", CreatePdfImage(indexed, "Pdf-Bitmap").release());
  // DrawXObject takes PDF coordinates with y growing upward, so y 24 on a 48-high page is the top
  // half.
  doc.Canvas().DrawXObject(0, 24, 32, 24, "rgb");  // top half of the page, left
  doc.Canvas().DrawXObject(32, 0, 32, 24, "idx");  // bottom half, right
  PdfBytes pdf;
  doc.SaveToStream(pdf);
  const std::string path = test::ProcessTempFile("bitmaps.pdf"), out = test::ProcessTempFile("bitmaps");
  test::WriteText(path, pdf);
  ASSERT_EQ(test::RunTool("qpdf --check " + path).status, 0);
  EXPECT_TRUE(StreamLengthsMatch(pdf));
  const test::ToolResult list_run = test::RunTool("pdfimages -list " + path);
  ASSERT_EQ(list_run.status, 0);
  const std::string& list = list_run.output;
  EXPECT_NE(Squeeze(list).find("image 32 24 rgb 3 8 image"), std::string::npos) << list;
  EXPECT_NE(Squeeze(list).find("image 32 24 index 1 8 image"), std::string::npos) << list;
  ASSERT_EQ(test::RunTool("pdftoppm -r 72 -singlefile " + path + " " + out).status, 0);
  const std::string ppm = test::ReadText(out + ".ppm");
  int w = 0, h = 0, maxval = 0, n = 0;
  // %n records where the header ends, and the single whitespace byte after maxval is skipped to
  // reach the pixel data.
  ASSERT_EQ(std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &w, &h, &maxval, &n), 3);
  const auto* rgb = reinterpret_cast<const uint8_t*>(ppm.data()) + n + 1;
  const auto pixel = [&](int x, int y) { return rgb + (size_t(y) * size_t(w) + size_t(x)) * 3; };
  // Left image: its red quadrant at the page's top left, blue below it.
  EXPECT_EQ(pixel(8, 6)[0], 255);
  EXPECT_EQ(pixel(8, 6)[2], 0);
  EXPECT_EQ(pixel(8, 18)[2], 255);
  // Right image (bottom half): its green quadrant at the top right of that half.
  EXPECT_EQ(pixel(56, 30)[1], 255);
  EXPECT_EQ(pixel(56, 30)[0], 0);
  // Nothing drawn at the top right of the page.
  EXPECT_EQ(pixel(56, 6)[0], 255);
  EXPECT_EQ(pixel(56, 6)[1], 255);
  EXPECT_EQ(pixel(56, 6)[2], 255);
}

}  // namespace
}  // namespace vexlo
