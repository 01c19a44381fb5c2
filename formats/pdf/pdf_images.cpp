/*
 * Image creators that turn a Graphic into an image XObject. The bitmap creator converts the
 * picture to 8-bit indexed or 24-bit pixels, copies them row by row into the image's data and
 * describes them in its attributes. CreatePdfImageCreator maps a creator name to a new creator,
 * and CreatePdfImage uses one for a single image.
 */
#include "formats/pdf/pdf_images.h"

#include <cstdio>

#include "formats/pdf/pdf_exceptions.h"
#include "formats/pdf/pdf_jpeg_image.h"
#include "platform/bitmap.h"

namespace vexlo {

std::unique_ptr<TPdfImage> TPdfImageCreator::CreateImage(const Graphic&) { return nullptr; }

namespace {

// [/Indexed /DeviceRGB 255 <RR GG BB ...>] from the palette of an 8-bit bitmap.
TPdfArray* IndexedColorSpace(const Bitmap& bmp, const std::vector<RGBQuad>& palette) {
  if (bmp.GetPixelFormat() != PixelFormat::pf8bit) throw EPdfInvalidImageFormat("only 8 bit color image is allowed.");
  if (palette.empty()) throw EPdfInvalidImageFormat("failed to get Palette..");
  auto* lookup = new TPdfBinary;
  std::string& s = lookup->Stream();
  s += "<";
  // Always 256 entries, so every 8-bit index has a colour; positions past the palette's end get a
  // value-initialised RGBQuad. At nine characters an entry, the string is 2 + 256 × 9 bytes.
  for (size_t i = 0; i < 256; ++i) {
    RGBQuad q = i < palette.size() ? palette[i] : RGBQuad{};
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02X %02X %02X ", q.Red, q.Green, q.Blue);
    s += buf;
  }
  s += ">";
  auto* array = new TPdfArray;
  array->AddItem(new TPdfName("Indexed"));
  array->AddItem(new TPdfName("DeviceRGB"));
  // 255 is the highest index, matching the 256-entry lookup.
  array->AddItem(new TPdfNumber(255));
  array->AddItem(lookup);
  return array;
}

}  // namespace

std::unique_ptr<TPdfImage> TPdfBitmapImage::CreateImage(const Graphic& graphic) {
  auto image = std::make_unique<TPdfImage>();
  TPdfDictionary& attr = image->Attributes();
  attr.AddItem("Type", new TPdfName("XObject"));
  attr.AddItem("Subtype", new TPdfName("Image"));
  Bitmap bmp;
  bmp.Assign(graphic);
  const PixelFormat source_format = bmp.GetPixelFormat();
  std::string& data = image->Stream();
  const int w = bmp.Width(), h = bmp.Height();
  if (IsIndexed(source_format)) {
    // Indices refer to the format's default palette when the bitmap carries none.
    std::vector<RGBQuad> palette = bmp.Palette().empty() ? Bitmap::DefaultPalette(source_format) : bmp.Palette();
    // The palette was taken from the source format on the line above, before this conversion.
    bmp.SetPixelFormat(PixelFormat::pf8bit);
    data.reserve(size_t(w) * size_t(h));
    // Copies exactly w bytes per row, one index per pixel, so any row padding is left out; a 10 ×
    // 2 image gives 20 bytes.
    for (int y = 0; y < h; ++y) data.append(reinterpret_cast<const char*>(bmp.ScanLine(y)), size_t(w));
    attr.AddItem("ColorSpace", IndexedColorSpace(bmp, palette));
  } else {
    bmp.SetPixelFormat(PixelFormat::pf24bit);
    data.reserve(size_t(w) * size_t(h) * 3);
    for (int y = 0; y < h; ++y) {
      const uint8_t* row = bmp.ScanLine(y);
      for (int x = 0; x < w; ++x) {
        // Emits byte 2, then 1, then 0 of each three-byte pixel, reversing the order in the row; a
        // 10 × 2 image gives 60 bytes.
        data += static_cast<char>(row[3 * x + 2]);
        data += static_cast<char>(row[3 * x + 1]);
        data += static_cast<char>(row[3 * x]);
      }
    }
    attr.AddItem("ColorSpace", new TPdfName("DeviceRGB"));
  }
  attr.AddItem("Width", new TPdfNumber(w));
  attr.AddItem("Height", new TPdfNumber(h));
  attr.AddItem("BitsPerComponent", new TPdfNumber(8));
  attr.PdfArrayByName("Filter")->AddItem(new TPdfName("FlateDecode"));
  return image;
}

std::unique_ptr<TPdfImageCreator> CreatePdfImageCreator(const std::string& name) {
  if (name == "Pdf-Jpeg") return std::make_unique<TPdfJpegImage>();
  if (name == "Pdf-Bitmap") return std::make_unique<TPdfBitmapImage>();
  throw PdfException("Class " + name + " not found.");
}

std::unique_ptr<TPdfImage> CreatePdfImage(const Graphic& graphic, const std::string& creator_name) {
  // The creator is a temporary destroyed after the call; only the image is returned to the caller.
  return CreatePdfImageCreator(creator_name)->CreateImage(graphic);
}

}  // namespace vexlo
