/*
 * Reads the whole stream into memory, opens it with libtiff through the in-memory procedures below
 * (messages silenced, single allocations capped at kMaxSingleAllocation), and takes the upright
 * premultiplied bitmap and alpha flag from DecodeTiff. Draw copies an opaque picture stretched,
 * and otherwise blends the stretched premultiplied pixels over a 24- or 32-bit target. The
 * registration functions file the class under two extensions.
 */
#include "formats/tiff/tiff_image.h"

#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "formats/tiff/tiff_decoder.h"
#include "platform/canvas.h"
#include "platform/exceptions.h"
#include "platform/picture_registry.h"
#include "platform/pixel_cap.h"
#include "platform/stream.h"

namespace vexlo {

namespace {

// libtiff reads the file from memory through these.
struct MemoryFile {
  // Not owned: the vector must outlive the TIFF handle that reads through it.
  const std::vector<uint8_t>* data;
  toff_t position = 0;
};

tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t size) {
  auto* file = static_cast<MemoryFile*>(handle);
  const toff_t length = file->data->size();
  // A position past the end can come from a seek, so reads there return 0 rather than copying.
  if (size <= 0 || file->position >= length) return 0;
  // Copies what is asked or what is left, whichever is less: 100 bytes asked with 40 left gives
  // 40.
  const tmsize_t n = static_cast<tmsize_t>(std::min<toff_t>(static_cast<toff_t>(size), length - file->position));
  std::memcpy(buffer, file->data->data() + file->position, static_cast<size_t>(n));
  file->position += static_cast<toff_t>(n);
  return n;
}

// Writes nothing; the file is opened with "r" only.
tmsize_t WriteProc(thandle_t, void*, tmsize_t) { return 0; }

toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
  auto* file = static_cast<MemoryFile*>(handle);
  toff_t base = 0;
  if (whence == SEEK_CUR) base = file->position;
  else if (whence == SEEK_END) base = file->data->size();
  // Offsets are unsigned: a move before the start wraps around to a huge value and fails.
  const toff_t target = base + offset;
  // The position is left where it was when the seek fails.
  if (target > (toff_t{1} << 62)) return static_cast<toff_t>(-1);
  file->position = target;
  return target;
}

int CloseProc(thandle_t) { return 0; }
toff_t SizeProc(thandle_t handle) { return static_cast<MemoryFile*>(handle)->data->size(); }
// The data are in memory already: libtiff reads them in place, as it would a mapped file (in
// read-only mode it never writes there).
int MapProc(thandle_t handle, void** base, toff_t* size) {
  auto* file = static_cast<MemoryFile*>(handle);
  *base = const_cast<uint8_t*>(file->data->data());
  *size = file->data->size();
  return 1;
}
void UnmapProc(thandle_t, void*, toff_t) {}

// libtiff's messages go nowhere: a picture that cannot be read is an exception here.
int Silent(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// Every read failure goes through here, so callers see a single message.
[[noreturn]] void Invalid() { throw EInvalidGraphic("Invalid TIFF image"); }

struct OptionsDeleter {
  void operator()(TIFFOpenOptions* o) const { TIFFOpenOptionsFree(o); }
};
struct TiffDeleter {
  void operator()(TIFF* t) const { TIFFClose(t); }
};

}  // namespace

std::unique_ptr<Graphic> TTIFFImage::NewInstance() const { return std::make_unique<TTIFFImage>(); }

void TTIFFImage::LoadFromStream(Stream& stream) {
  const int64_t size = stream.Remaining();
  // An empty stream or one above kMaxFileBytes is refused before the buffer is allocated.
  if (size <= 0 || size > kMaxFileBytes) Invalid();
  std::vector<uint8_t> data(static_cast<size_t>(size));
  stream.ReadBuffer(data.data(), size);

  std::unique_ptr<TIFFOpenOptions, OptionsDeleter> options(TIFFOpenOptionsAlloc());
  if (!options) throw EOutOfMemory("Out of memory");
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), Silent, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), Silent, nullptr);
  TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), static_cast<tmsize_t>(kMaxSingleAllocation));
  // Declared before tif, so tif is destroyed first and TIFFClose runs while the file and its data
  // still exist; options, declared earlier still, also outlive tif.
  MemoryFile file{&data};
  std::unique_ptr<TIFF, TiffDeleter> tif(TIFFClientOpenExt("picture", "r", &file, ReadProc, WriteProc, SeekProc,
                                                           CloseProc, SizeProc, MapProc, UnmapProc, options.get()));
  if (!tif) Invalid();
  // pixels_ and has_alpha_ change only after DecodeTiff returns, so a throw leaves the picture as
  // it was.
  TiffPicture picture = DecodeTiff(tif.get(), data.size());
  pixels_ = std::move(picture.Pixels);
  has_alpha_ = picture.HasAlpha;
  Changed(this);
}

void TTIFFImage::SaveToStream(Stream&) { throw EInvalidGraphicOperation("TIFF pictures cannot be saved"); }

// A Bitmap gets a copy of the 32-bit pixels; anything else goes to the base class.
void TTIFFImage::AssignTo(Graphic& dest) const {
  if (auto* bitmap = dynamic_cast<Bitmap*>(&dest)) {
    bitmap->Assign(pixels_);
    return;
  }
  Graphic::AssignTo(dest);
}

void TTIFFImage::Draw(Bitmap& target, const Rect& dest) {
  if (Empty()) return;
  const Rect src = Bounds(0, 0, Width(), Height());
  // An opaque picture needs no blending and so no check of the target's format.
  if (!has_alpha_) {
    StretchCopy(target, dest, pixels_, src);
    return;
  }
  const PixelFormat pf = target.GetPixelFormat();
  if (pf != PixelFormat::pf24bit && pf != PixelFormat::pf32bit)
    throw EInvalidGraphicOperation("Drawing needs a 24- or 32-bit target bitmap");
  // The part of dest inside the target, stretched first, then blended: d = s + d x (255 - a) / 255.
  const Rect clip{std::max(dest.Left, 0), std::max(dest.Top, 0), std::min(dest.Right, target.Width()),
                  std::min(dest.Bottom, target.Height())};
  // Nothing is drawn when dest lies wholly outside the target.
  if (clip.IsEmpty()) return;
  Bitmap stretched(clip.Width(), clip.Height(), PixelFormat::pf32bit);
  // dest is shifted by the clip's corner so the visible part lands at (0, 0): with dest.Left -10
  // and clip.Left 0, the first 10 stretched columns fall outside the bitmap.
  StretchCopy(stretched, Rect{dest.Left - clip.Left, dest.Top - clip.Top, dest.Right - clip.Left, dest.Bottom - clip.Top},
              pixels_, src);
  // Only the three colour bytes are blended; a 32-bit target's fourth byte is left untouched.
  const int step = pf == PixelFormat::pf32bit ? 4 : 3;
  for (int y = 0; y < clip.Height(); ++y) {
    const uint8_t* s = stretched.ScanLine(y);
    uint8_t* d = target.ScanLine(clip.Top + y) + static_cast<int64_t>(clip.Left) * step;
    for (int x = 0; x < clip.Width(); ++x, s += 4, d += step) {
      // The colours are premultiplied, so only the destination is scaled; with a = 128, keep is
      // 127 and d = 200 becomes s + (200 x 127 + 127) / 255 = s + 100, the +127 rounding to
      // nearest.
      const unsigned keep = 255u - s[3];
      for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(std::min(255u, s[c] + (d[c] * keep + 127) / 255));
    }
  }
}

// Both extensions map to the same class.
void RegisterTIFFFormat() {
  PictureRegistry& registry = PictureRegistry::Instance();
  registry.Register<TTIFFImage>("tif", "TIFF Image");
  registry.Register<TTIFFImage>("tiff", "TIFF Image");
}

void UnregisterTIFFFormat() { PictureRegistry::Instance().UnregisterClass<TTIFFImage>(); }

}  // namespace vexlo
