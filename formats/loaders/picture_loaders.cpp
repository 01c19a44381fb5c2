/*
 * Opens picture files into a TBitmap32, choosing the loader by extension. PNG, metafiles, GIF and
 * icons each get a loader that reads the whole file into its own object, draws it onto a 24- or
 * 32-bit surface and converts that into the target. Other extensions go to
 * TBitmap32::LoadFromFile. LoadPictureFile is the entry point and turns any std::exception into an
 * empty picture. The PNG and GIF loaders draw in bands of rows to bound the memory held.
 */
#include "formats/loaders/picture_loaders.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <exception>
#include <optional>
#include <vector>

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
  // The cast to unsigned char keeps std::tolower defined for bytes above 127.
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
    // Only std::exception and its subclasses are caught here; anything else passes through. A 0 x
    // 0 size always passes the pixel cap.
    target.SetSize(0, 0);
  }
}

int LoadPngInto32(const std::string& fileName, TBitmap32& target, bool useBackground, Color background) {
  TPNGObject png;
  png.LoadFromFile(fileName);
  const int width = png.Width(), height = png.Height();
  TBitmap32 result(width, height);
  if (!result.Empty()) {
    // Drawing over the key colour means partly transparent pixels blend toward it.
    const Color fill = useBackground ? background : png.KeyColor();
    // Blended pictures (alpha planes and palettes with partial transparency) take the picture's
    // own alpha; the others are drawn over an opaque fill whose fourth byte the drawing clears,
    // so that drawn pixels come out opaque and those a key colour left out transparent.
    const bool ownAlpha = png.AlphaKind() == 2;
    // Holds one row of the PNG's alpha, filled again for each output row.
    std::vector<uint8_t> alpha(ownAlpha ? static_cast<size_t>(width) : 0);
    const std::optional<PixelAlphaRows> alphaRows = ownAlpha ? std::optional<PixelAlphaRows>(png) : std::nullopt;
    // A band of rows at a time, the picture drawn moved up by the band's top: besides the
    // picture and the result only the band is held.
    const int rows =
        static_cast<int>(std::clamp<int64_t>(TBitmap32::kAssignBandBytes / (int64_t{width} * 4), 1, height));
    Bitmap band(width, rows, PixelFormat::pf32bit);
    for (int top = 0; top < height; top += rows) {
      for (int y = 0; y < rows; ++y) {
        uint8_t* p = band.ScanLine(y);
        for (int x = 0; x < width; ++x, p += 4) {
          p[0] = ColorBlue(fill);
          p[1] = ColorGreen(fill);
          p[2] = ColorRed(fill);
          // The fourth byte starts at 0xFF so the drawing's clearing can be seen: a cleared pixel
          // reads 0 and becomes alpha 0 ^ 0xFF = 255, while an untouched one reads 0xFF and
          // becomes alpha 0.
          p[3] = 0xFF;
        }
      }
      // The picture moves up by top, so its row top is drawn on band row 0.
      png.Draw(band, Bounds(0, -top, width, height));
      // Stops at the picture's last row, since the final band may be only partly used.
      for (int y = 0; y < rows && top + y < height; ++y) {
        const uint8_t* in = band.ScanLine(y);
        Color32* out = result.ScanLine(top + y);
        // The alpha row is fetched by its absolute row, top + y, not by the band row.
        if (ownAlpha) alphaRows->Row(top + y, alpha.data());
        for (int x = 0; x < width; ++x, in += 4) {
          const Color32 a = ownAlpha ? alpha[static_cast<size_t>(x)] : in[3] ^ 0xFFu;
          out[x] = a << 24 | Color32{in[2]} << 16 | Color32{in[1]} << 8 | in[0];
        }
      }
    }
  }
  // The target changes only after the whole picture was built. Every path that reaches this line
  // returns 0; errors arrive as exceptions.
  target = std::move(result);
  return 0;
}

int LoadMetafileInto32(const std::string& fileName, TBitmap32& target, Color background) {
  TMetafile metafile;
  metafile.LoadFromFile(fileName);
  // The surface is filled with the background first, so whatever the metafile leaves undrawn shows
  // the background.
  Bitmap surface = Backdrop(metafile.Width(), metafile.Height(), background);
  metafile.Draw(surface, Bounds(0, 0, surface.Width(), surface.Height()));
  // A 24-bit surface makes every pixel opaque, with alpha 0xFF.
  target.AssignBitmap(surface);
  return 0;
}

int LoadGifInto32(const std::string& fileName, TBitmap32& target, Color background) {
  TGIFPicture gif;
  gif.LoadFromFile(fileName);
  // A picture with zero or one frame counts as one frame and draws itself.
  const bool oneFrame = gif.Frames().Count() < 2;
  target.AssignDrawn(gif.Width(), gif.Height(), background, [&](Bitmap& band, const Rect& screen) {
    if (oneFrame)
      gif.Draw(band, screen);
    else
      gif.Frames()[0]->DrawFrame(band, screen, true, false);
  });
  return 0;
}

int LoadIconInto32(const std::string& fileName, TBitmap32& target, Color background) {
  TInternalIcon icon;
  icon.LoadFromFile(fileName);
  // BestIndex is 0 when no image qualifies, and IconImageAt returns null when the file holds no
  // images.
  const TIconImage* image = icon.IconImageAt(icon.BestIndex());
  if (image == nullptr) {
    target.SetSize(0, 0);
    return 0;
  }
  // The surface takes the image's display size (the directory's size for bitmap images) and starts
  // filled with the background, which shows through where the mask is set.
  Bitmap surface = Backdrop(image->Width, image->Height, background);
  image->Draw(surface, 0, 0);
  target.AssignBitmap(surface);
  return 0;
}

}  // namespace vexlo
