/*
 * TWBMPImage keeps a TWBMPFile and a 1-bit bitmap built from it only when first needed. Loading or
 * assigning another TWBMPImage replaces the file and drops the bitmap; assigning a Bitmap fills
 * the bitmap and leaves the file alone. Size and emptiness come from the bitmap when there is one,
 * else from the file header. Saving writes the file as held when there is no bitmap, and otherwise
 * converts the bitmap to black and white and rebuilds the file from it.
 */
#include "formats/wbmp/wbmp_image.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "formats/colour/color_lookup.h"
#include "platform/clipboard.h"
#include "platform/exceptions.h"
#include "platform/picture_registry.h"
#include "platform/pixel_cap.h"
#include "platform/stream.h"

namespace vexlo {

namespace {

// Index 0 black, index 1 white: a set bit in the rows is a white pixel.
const std::vector<RGBQuad> kBlackWhite = {MakeQuad(0, 0, 0), MakeQuad(255, 255, 255)};

// Header sizes above INT_MAX are reported as INT_MAX.
int ToInt(uint32_t v) { return int(std::min<uint32_t>(v, INT_MAX)); }

}  // namespace

int TWBMPImage::Width() const { return Bitmap_ ? Bitmap_->Width() : ToInt(File_.Width); }

int TWBMPImage::Height() const { return Bitmap_ ? Bitmap_->Height() : ToInt(File_.Height); }

void TWBMPImage::SetWidth(int) { throw EInvalidGraphicOperation("Invalid operation: Change size."); }

void TWBMPImage::SetHeight(int) { throw EInvalidGraphicOperation("Invalid operation: Change size."); }

bool TWBMPImage::Empty() const { return Bitmap_ ? Bitmap_->Empty() : File_.Width == 0 || File_.Height == 0; }

std::vector<RGBQuad> TWBMPImage::GetPalette() const { return Bitmap_ ? Bitmap_->Palette() : std::vector<RGBQuad>{}; }

void TWBMPImage::LoadFromStream(Stream& stream) {
  TWBMPFile file;
  file.ReadWBMPFile(stream);
  File_ = std::move(file);
  Bitmap_.reset();
  Changed(this);
}

void TWBMPImage::RebuildWBMPBitmap() const {
  // WBMPFile() gives write access, so the header may have changed since it was read and is checked
  // again here.
  CheckPixelCap(File_.Width, File_.Height);
  auto bitmap = std::make_unique<Bitmap>();
  bitmap->SetPixelFormat(PixelFormat::pf1bit);
  bitmap->SetPalette(kBlackWhite);
  if (File_.Width != 0 && File_.Height != 0) {
    bitmap->SetSize(int(File_.Width), int(File_.Height));
    const int64_t row_bytes = File_.RowBytes();
    const std::vector<uint8_t>& data = File_.Data();
    const int64_t size = int64_t(data.size());
    for (int y = 0; y < int(File_.Height); ++y) {
      const int64_t start = int64_t(y) * row_bytes;
      if (start >= size) break;
      // The last row present may be partial; only the bytes the data hold are copied.
      std::memcpy(bitmap->ScanLine(y), data.data() + start, size_t(std::min(row_bytes, size - start)));
    }
  }
  // Bitmap_ is set only once building is done, so a throw leaves it as it was.
  Bitmap_ = std::move(bitmap);
}

Bitmap& TWBMPImage::GetBitmap() const {
  if (!Bitmap_) RebuildWBMPBitmap();
  return *Bitmap_;
}

void TWBMPImage::ConvertBitmapToMono() {
  Bitmap& b = *Bitmap_;
  // Already 1 bit with this palette: left as it is.
  if (b.GetPixelFormat() == PixelFormat::pf1bit && b.Palette() == kBlackWhite) return;
  // The copy at 24 bits lets every source format be read as three bytes per pixel.
  Bitmap colour(b);
  colour.SetPixelFormat(PixelFormat::pf24bit);
  Bitmap mono(colour.Width(), colour.Height(), PixelFormat::pf1bit);
  mono.SetPalette(kBlackWhite);
  for (int y = 0; y < colour.Height(); ++y) {
    const uint8_t* in = colour.ScanLine(y);
    uint8_t* out = mono.ScanLine(y);
    for (int x = 0; x < colour.Width(); ++x, in += 3)
      if (MonoIndex(in[2], in[1], in[0])) out[x >> 3] |= uint8_t(0x80 >> (x & 7));
  }
  mono.SetTransparent(b.Transparent());
  // Assigned into the same Bitmap object, so references from GetBitmap stay valid.
  b.Assign(mono);
}

void TWBMPImage::SaveToStream(Stream& stream) {
  // Without a bitmap the file goes out unchanged, its trailing bytes included.
  if (!Bitmap_) {
    File_.WriteWBMPFile(stream);
    return;
  }
  ConvertBitmapToMono();
  const Bitmap& b = *Bitmap_;
  TWBMPFile file;
  file.Width = uint32_t(b.Width());
  file.Height = uint32_t(b.Height());
  const int64_t row_bytes = file.RowBytes();
  std::vector<uint8_t> data(size_t(row_bytes * b.Height()));
  const int tail = b.Width() & 7;
  // Width & 7 = 3 gives 0xE0, keeping the three pixels of the last byte.
  const uint8_t last_mask = tail ? uint8_t(0xFF00 >> tail) : 0xFF;
  for (int y = 0; y < b.Height(); ++y) {
    uint8_t* row = data.data() + int64_t(y) * row_bytes;
    // Only RowBytes are copied from each scan line, so any padding past them is not written.
    std::memcpy(row, b.ScanLine(y), size_t(row_bytes));
    row[row_bytes - 1] &= last_mask;
  }
  file.SetData(std::move(data));
  // The rebuilt file replaces File_, so its type and fixed header fields are back to 0.
  File_ = std::move(file);
  File_.WriteWBMPFile(stream);
}

void TWBMPImage::Assign(const Graphic& source) {
  // Assigning to itself changes nothing and signals no change.
  if (&source == this) return;
  if (auto* wbmp = dynamic_cast<const TWBMPImage*>(&source)) {
    File_.Assign(wbmp->File_);
    Bitmap_.reset();
    Changed(this);
    return;
  }
  if (auto* bitmap = dynamic_cast<const Bitmap*>(&source)) {
    // File_ is left alone; Width and Height now come from this bitmap.
    if (!Bitmap_) Bitmap_ = std::make_unique<Bitmap>();
    Bitmap_->Assign(*bitmap);
    Changed(this);
    return;
  }
  Graphic::Assign(source);
}

void TWBMPImage::AssignTo(Graphic& dest) const {
  if (auto* bitmap = dynamic_cast<Bitmap*>(&dest)) {
    bitmap->Assign(GetBitmap());
    return;
  }
  Graphic::AssignTo(dest);
}

void TWBMPImage::Draw(Bitmap& target, const Rect& dest) { GetBitmap().Draw(target, dest); }

void TWBMPImage::SaveToClipboard(Clipboard& clipboard) {
  if (Empty()) return;
  // The DIB is put before SaveToStream, which may convert the bitmap to black and white in place.
  GetBitmap().SaveToClipboard(clipboard);
  MemoryStream ms;
  SaveToStream(ms);
  const ClipboardFormat format = clipboard.RegisterFormat(kWBMPClipboardName);
  if (!clipboard.SetData(format, std::move(ms.Data())))
    throw EInvalidGraphicOperation("Could not save to the clipboard");
}

void TWBMPImage::LoadFromClipboard(Clipboard& clipboard) {
  if (!LoadPictureFromClipboard(*this, clipboard, kWBMPClipboardName))
    throw EInvalidGraphicOperation("Unknown clipboard format");
}

void RegisterWBMPFormat() {
  PictureRegistry::Instance().Register<TWBMPImage>("WBMP", "Wireless Bitmap");
  // The format name is registered with the default clipboard at registration so it exists before
  // any save or load.
  DefaultClipboard().RegisterFormat(kWBMPClipboardName);
}

void UnregisterWBMPFormat() { PictureRegistry::Instance().UnregisterClass<TWBMPImage>(); }

}  // namespace vexlo
