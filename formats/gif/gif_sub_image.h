#pragma once
// One frame of a GIF picture: position and size on the logical screen, the
// palette indices, the local colour table, the extension blocks and the
// bitmap it is rendered into. Assign turns another frame or a bitmap into
// GIF indices (reducing true colour to a palette first).
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "formats/gif/gif_color_map.h"
#include "formats/gif/gif_extensions.h"
#include "formats/gif/gif_item.h"
#include "formats/gif/icon_file.h"
#include "platform/bitmap.h"
#include "platform/pixel_buffer.h"
#include "platform/pixel_cap.h"
#include "platform/rect.h"

namespace vexlo {

class TGIFSubImage;
class TMetafile;

class TGIFLocalColorMap : public TGIFColorMap {
 public:
  explicit TGIFLocalColorMap(TGIFSubImage* frame) : Frame_(frame) {}

 protected:
  void Warn(int severity, const std::string& message) override;
  void CountIndexUse(ColorUses& uses) override;
  void RemapIndices(const IndexMap& map) override;
  void TableChanged() override;

 private:
  TGIFSubImage* Frame_;
};

#pragma pack(push, 1)
struct TImageDescriptor {
  uint8_t Separator = 0x2C;
  uint16_t Left = 0, Top = 0, Width = 0, Height = 0;
  uint8_t Packed = 0;
};
#pragma pack(pop)
static_assert(sizeof(TImageDescriptor) == 10);

// The pixels all frames of one picture may hold together.
inline constexpr int64_t kMaxPicturePixels = 2 * kMaxImagePixels;

class TGIFSubImage : public TGIFItem {
 public:
  explicit TGIFSubImage(TGIFPicture* owner);
  ~TGIFSubImage() override;

  GIFVersion ItemVersion() const override;
  void SaveToStream(Stream& stream) override;
  void LoadFromStream(Stream& stream) override;
  // As LoadFromStream; a frame of more than pixelBudget pixels is refused ("Invalid
  // image dimensions") as soon as its descriptor is read, before anything is allocated.
  void LoadFromStream(Stream& stream, int64_t pixelBudget);

  // Bounds; setting them grows the logical screen when the frame reaches past it.
  int Left() const { return DescriptorRecord_.Left; }
  int Top() const { return DescriptorRecord_.Top; }
  int Width() const { return DescriptorRecord_.Width; }
  int Height() const { return DescriptorRecord_.Height; }
  void SetLeft(int v) { SetFrameBounds(v, Top(), Width(), Height()); }
  void SetTop(int v) { SetFrameBounds(Left(), v, Width(), Height()); }
  void SetWidth(int v) { SetFrameBounds(Left(), Top(), v, Height()); }
  void SetHeight(int v) { SetFrameBounds(Left(), Top(), Width(), v); }
  // Values outside 0..65535 raise "Invalid image dimensions".
  void SetFrameBounds(int left, int top, int width, int height);
  // The part of the frame on its picture's logical screen, in screen coordinates: the frame's
  // top-left corner, cut at the screen's right and bottom edges (empty for a frame off the
  // screen; the frame's bounds for a frame without a picture). A file's frame may reach past
  // its screen: it keeps its bounds and indices as read, and what is rendered and drawn of it
  // is this part.
  Rect ScreenPart() const;
  // The logical screen changed size, or the frame came from another picture's: a rendering
  // of another part of the frame is dropped.
  void ScreenChanged();
  bool Interlaced() const { return DescriptorRecord_.Packed & 0x40; }
  void SetInterlaced(bool v) {
    DescriptorRecord_.Packed = static_cast<uint8_t>(v ? DescriptorRecord_.Packed | 0x40 : DescriptorRecord_.Packed & ~0x40);
  }
  const TImageDescriptor& DescriptorRecord() const { return DescriptorRecord_; }

  bool HasFrameData() const { return IndexBuffer_.size() != 0 && Width() > 0 && Height() > 0; }
  bool Empty() const { return !HasFrameData(); }
  const uint8_t* IndexBuffer() const { return IndexBuffer_.data(); }
  uint8_t* IndexBuffer() { return IndexBuffer_.data(); }
  int64_t IndexSize() const { return static_cast<int64_t>(IndexBuffer_.size()); }
  // A zero-filled buffer of Width x Height (pixel cap checked).
  void AllocateIndexBuffer();
  uint8_t* FrameScanline(int y);
  uint8_t& FramePixel(int x, int y);

  TGIFLocalColorMap& LocalTable() { return LocalTable_; }
  const TGIFLocalColorMap& LocalTable() const { return LocalTable_; }
  TGIFExtensionList& ExtensionBlocks() { return ExtensionBlocks_; }
  // The global table when the local one is empty and the global one is not.
  TGIFColorMap* ActiveColorMap();
  int ColorResolution() const { return LocalTable_.TableBits() - 1; }
  int BitsPerPixel() const { return LocalTable_.TableBits(); }

  bool FrameTransparent() const { return FrameTransparent_; }
  void SetFrameTransparent(bool v) { FrameTransparent_ = v; }
  TGIFGraphicControlExtension* ControlExtension() const { return ControlExtension_; }
  void SetControlExtension(TGIFGraphicControlExtension* e) { ControlExtension_ = e; }

  // The frame's colours: FrameBitmap's palette; else the frame's own palette
  // (SetFramePalette); else, without a local table, the picture's palette
  // (not kept); else the local table's, kept as the frame's own.
  ColorPalette FramePalette();
  // Sets the frame's own palette (nullopt drops it). A rendered bitmap of
  // other colours is dropped, the picture's palette-modified flag set and its
  // Changed fired.
  void SetFramePalette(std::optional<ColorPalette> value);
  // The local table changed: the own palette and every rendering are out of date.
  void LocalTableChanged();

  // The rendered frame, rendered first when missing ("Rendering..." progress;
  // an EAbort from a progress handler leaves it missing); nullptr for a frame
  // without data. Safe to call from a painter thread.
  Bitmap* RenderedFrameBitmap();
  // A new 8-bit bitmap of the frame's ScreenPart with FramePalette (indices
  // beyond it draw black); builds MaskHandle as a side effect when the mask is
  // pending. Nothing of the frame beyond ScreenPart is read or allocated.
  std::unique_ptr<Bitmap> RenderFrame();
  // True when the frame is transparent and at least one pixel uses its
  // transparent index (a pending mask is rendered first). The mask is then
  // MaskHandle(): 1 bit per pixel, 1 = transparent, aligned with the rendering.
  bool MaskAvailable();
  const Bitmap* MaskHandle() const { return MaskHandle_.get(); }
  void FreeMask() {
    MaskHandle_.reset();
    MaskPending_ = true;
  }
  void FreeBitmap() { FrameBitmap_.reset(); }

  // Where ScreenPart lands when the logical screen is drawn into Rect.
  Rect FrameRectIn(const Rect& rect) const;
  // Draws ScreenPart as part of the logical screen drawn into Rect of Canvas:
  // scaled to its place, or with DoTile unscaled at its offset in every cell
  // of the screen's size. DoTransparent keeps the canvas under transparent pixels.
  void DrawFrame(Bitmap& canvas, const Rect& rect, bool doTransparent, bool doTile);
  // Draws the rendering of ScreenPart into Rect (stretched), or with DoTile into every cell.
  void StretchDrawFrame(Bitmap& canvas, const Rect& rect, bool doTile, bool doTransparent);

  void ClearFrame();
  void Assign(const TGIFSubImage& source);
  // A bitmap; indexed bitmaps are taken as they are, others reduced by the
  // picture's options. A transparent bitmap gets its transparent colour masked.
  void AssignBitmap(const Bitmap& source);
  // An icon: its image, then the pixels of its AND mask made transparent.
  void AssignIcon(const IconImage& icon);
  // A metafile: played onto black at its size, transparent where its records draw nothing
  // (where playing it onto white gives another colour).
  void AssignMetafile(const TMetafile& metafile);
  // Any graphic: bitmaps and metafiles as above, other graphics drawn into a 24-bit bitmap.
  void Assign(const Graphic& source);
  // Marks the pixels whose mask value (Width x Height bytes, rows top to bottom)
  // is not 0 as transparent: the table is sorted by use and black appended as
  // the transparent colour, unless it is then empty or full.
  void ApplyMask(const uint8_t* mask, int maskWidth, int maskHeight);

 private:
  void ImportIndexed(Bitmap& bitmap);
  void ImportTrueColor(Bitmap& bitmap);
  void Progress(int stage, int percent, bool redraw, const char* message = "Converting...");

  std::unique_ptr<Bitmap> FrameBitmap_;
  std::unique_ptr<Bitmap> MaskHandle_;
  bool MaskPending_ = true;
  std::optional<ColorPalette> PaletteHandle_;
  PixelBuffer IndexBuffer_;
  TGIFLocalColorMap LocalTable_;
  TImageDescriptor DescriptorRecord_;
  TGIFExtensionList ExtensionBlocks_;
  bool FrameTransparent_ = false;
  TGIFGraphicControlExtension* ControlExtension_ = nullptr;
};

}  // namespace vexlo
