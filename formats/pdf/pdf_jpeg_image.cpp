/*
 * Makes image XObjects from JPEG pictures. CreateImage saves the picture's JPEG bytes unchanged
 * into the image's data. JpegComponentCount scans those bytes for the frame header, and its count
 * chooses between a gray and an RGB colour space.
 */
#include "formats/pdf/pdf_jpeg_image.h"

#include "formats/pdf/pdf_exceptions.h"
#include "platform/jpeg_image.h"
#include "platform/stream.h"

namespace vexlo {

int JpegComponentCount(const uint8_t* data, size_t size) {
  size_t i = 2;  // after SOI
  while (i + 4 <= size) {
    if (data[i] != 0xFF) return 0;
    const uint8_t marker = data[i + 1];
    if (marker == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    // The segment length is big-endian and counts its own two bytes, so the next marker is at i +
    // 2 + length.
    const size_t length = (size_t(data[i + 2]) << 8) | data[i + 3];
    // Start-of-frame markers C0..CF, except DHT (C4), JPG (C8) and DAC (CC).
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
      return i + 9 < size ? data[i + 9] : 0;
    // Reaching end of image or start of scan means no frame header came first.
    if (marker == 0xD9 || marker == 0xDA) return 0;
    i += 2 + length;
  }
  return 0;
}

std::unique_ptr<TPdfImage> TPdfJpegImage::CreateImage(const Graphic& graphic) {
  auto* jpeg = dynamic_cast<const JpegImage*>(&graphic);
  if (!jpeg) throw EPdfInvalidValue("only jpeg image is allowed.");
  auto image = std::make_unique<TPdfImage>();
  MemoryStream data;
  const_cast<JpegImage*>(jpeg)->SaveToStream(data);
  image->Stream().assign(reinterpret_cast<const char*>(data.Data().data()), data.Data().size());
  const int components = JpegComponentCount(data.Data().data(), data.Data().size());
  TPdfDictionary& attr = image->Attributes();
  attr.AddItem("Type", new TPdfName("XObject"));
  attr.AddItem("Subtype", new TPdfName("Image"));
  // A missing frame header (count 0) falls back to DeviceRGB, as do counts 3 and 4.
  attr.AddItem("ColorSpace", new TPdfName(components == 1 ? "DeviceGray" : "DeviceRGB"));
  attr.AddItem("Width", new TPdfNumber(jpeg->Width()));
  attr.AddItem("Height", new TPdfNumber(jpeg->Height()));
  attr.AddItem("BitsPerComponent", new TPdfNumber(8));
  attr.PdfArrayByName("Filter")->AddItem(new TPdfName("DCTDecode"));
  return image;
}

}  // namespace vexlo
