#include "formats/loaders/picture_loaders.h"

#include <cctype>
#include <exception>

#include "formats/gif/gif_picture.h"
#include "formats/icon/internal_icon.h"
#include "formats/loaders/bitmap32.h"
#include "formats/metafile/metafile.h"
#include "formats/png/png_alpha_plane.h"
#include "formats/png/png_object.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/graphic.h"

namespace vexlo {

namespace {

std::string LowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A 24-bit surface of the given size filled with the background.
Bitmap Backdrop(int width, int height, Color background) {
  Bitmap surface(width, height, PixelFormat::pf24bit);
  FillRect(surface, Bounds(0, 0, width, height), background);
  return surface;
}

}  // namespace

void LoadPictureFile(TBitmap32& target, const std::string& fileName) {
  const std::string extension = LowerCase(FileExtension(fileName));
  try {
    if (extension == "png")
      LoadPngInto32(fileName, target, false, kColorWhite);
    else if (extension == "wmf" || extension == "emf")
      LoadMetafileInto32(fileName, target, kColorWhite);
    else if (extension == "gif")
      LoadGifInto32(fileName, target, kColorWhite);
    else if (extension == "ico" || extension == "icon")
      LoadIconInto32(fileName, target, kColorWhite);
    else
      target.LoadFromFile(fileName);
  } catch (const std::exception&) {
    target.SetSize(0, 0);
  }
}

int LoadPngInto32(const std::string& fileName, TBitmap32& target, bool useBackground, Color background) {
  TPNGObject png;
  png.LoadFromFile(fileName);
  const int width = png.Width(), height = png.Height();
  // Filled opaque; what the picture draws gets a fourth byte of 0, so after inverting that
  // byte drawn pixels are opaque and the pixels a key colour left out are transparent.
  Bitmap surface(width, height, PixelFormat::pf32bit);
  const Color fill = useBackground ? background : png.KeyColor();
  for (int y = 0; y < height; ++y) {
    uint8_t* p = surface.ScanLine(y);
    for (int x = 0; x < width; ++x, p += 4) {
      p[0] = ColorBlue(fill);
      p[1] = ColorGreen(fill);
      p[2] = ColorRed(fill);
      p[3] = 0xFF;
    }
  }
  png.Draw(surface, Bounds(0, 0, width, height));
  for (int y = 0; y < height; ++y) {
    uint8_t* p = surface.ScanLine(y);
    for (int x = 0; x < width; ++x) p[4 * x + 3] ^= 0xFF;
  }
  // Blended pictures (alpha planes and palettes with partial transparency) keep the target's
  // fourth byte when drawn: their alpha is the picture's own.
  if (png.AlphaKind() == 2) {
    const std::vector<uint8_t> alpha = PixelAlphaPlane(png);
    for (int y = 0; y < height; ++y) {
      uint8_t* p = surface.ScanLine(y);
      const uint8_t* a = alpha.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
      for (int x = 0; x < width; ++x) p[4 * x + 3] = a[x];
    }
  }
  target.AssignBitmap(surface);
  return 0;
}

int LoadMetafileInto32(const std::string& fileName, TBitmap32& target, Color background) {
  TMetafile metafile;
  metafile.LoadFromFile(fileName);
  Bitmap surface = Backdrop(metafile.Width(), metafile.Height(), background);
  metafile.Draw(surface, Bounds(0, 0, surface.Width(), surface.Height()));
  target.AssignBitmap(surface);
  return 0;
}

int LoadGifInto32(const std::string& fileName, TBitmap32& target, Color background) {
  TGIFPicture gif;
  gif.LoadFromFile(fileName);
  Bitmap surface = Backdrop(gif.Width(), gif.Height(), background);
  const Rect screen = Bounds(0, 0, surface.Width(), surface.Height());
  if (gif.Frames().Count() < 2)
    gif.Draw(surface, screen);
  else
    gif.Frames()[0]->DrawFrame(surface, screen, true, false);
  target.AssignBitmap(surface);
  return 0;
}

int LoadIconInto32(const std::string& fileName, TBitmap32& target, Color background) {
  TInternalIcon icon;
  icon.LoadFromFile(fileName);
  const TIconImage* image = icon.IconImageAt(icon.BestIndex());
  if (image == nullptr) {
    target.SetSize(0, 0);
    return 0;
  }
  Bitmap surface = Backdrop(image->Width, image->Height, background);
  image->Draw(surface, 0, 0);
  target.AssignBitmap(surface);
  return 0;
}

}  // namespace vexlo
