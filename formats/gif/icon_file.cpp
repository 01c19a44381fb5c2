/*
 * Opens an ICO file for the GIF frame import. It checks the six-byte header itself, rewinds, and
 * lets TInternalIcon parse the directory and images, turning any platform exception into the GIF
 * error. It then returns the image with the most pixels, drawn onto a black 24-bit bitmap,
 * together with its per-pixel transparency mask.
 */
#include "formats/gif/icon_file.h"

#include "formats/gif/gif_exception.h"
#include "formats/icon/internal_icon.h"
#include "platform/exceptions.h"
#include "platform/stream.h"

namespace vexlo {

namespace {
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
[[noreturn]] void Bad() { RaiseGIFError("Invalid icon"); }
}  // namespace

IconImage ReadIconFile(Stream& stream) {
  const int64_t start = stream.Position();
  uint8_t header[6];
  if (stream.Read(header, 6) != 6 || U16(header) != 0 || U16(header + 2) != 1 || U16(header + 4) == 0) Bad();
  stream.SetPosition(start);
  TInternalIcon icon;
  try {
    icon.LoadFromStream(stream);
  } catch (const Exception&) {
    Bad();
  }
  const TIconImage* largest = nullptr;
  for (int i = 0; i < icon.Count(); ++i) {
    const TIconImage* image = icon.IconImageAt(i);
    // Strictly greater, so among images of equal area the earliest wins.
    if (largest == nullptr || int64_t{image->Width} * image->Height > int64_t{largest->Width} * largest->Height)
      largest = image;
  }
  if (largest == nullptr) Bad();
  IconImage result;
  // Drawn on black: the colour image where the mask is clear.
  result.Image = Bitmap(largest->Width, largest->Height, PixelFormat::pf24bit);
  largest->Draw(result.Image, 0, 0);
  result.Mask = largest->TransparencyMask();
  return result;
}

}  // namespace vexlo
