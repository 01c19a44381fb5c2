#pragma once
// The GIF picture class: the frames and header of a GIF file, the options
// that decide how a true-colour bitmap becomes a frame, reading and writing
// of the GIF stream, drawing and animating (through painters), registration
// for "GIF" and the clipboard format "GIF Image".
//
// The picture is used from the main thread. Painter threads read its frames
// and render them ahead (under RenderLock); while they do, OnProgress
// ("Rendering...") may be called from a painter thread. Everything that
// removes frames stops the painters first.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "formats/gif/gif_header.h"
#include "formats/gif/gif_painter_list.h"
#include "formats/gif/gif_sub_image.h"
#include "formats/gif/painter_clock.h"
#include "platform/bitmap.h"
#include "platform/graphic.h"

namespace vexlo {

// The frames of a picture in file order.
class TGIFPictureList {
 public:
  explicit TGIFPictureList(TGIFPicture* owner) : OwnerImage_(owner) {}
  ~TGIFPictureList() { Clear(); }
  TGIFPictureList(const TGIFPictureList&) = delete;
  TGIFPictureList& operator=(const TGIFPictureList&) = delete;

  int Count() const { return static_cast<int>(Items_.size()); }
  TGIFSubImage* Item(int i) const { return Items_[i].get(); }
  TGIFSubImage* operator[](int i) const { return Items_[i].get(); }
  int Add(std::unique_ptr<TGIFSubImage> frame);
  void Delete(int i);
  void Clear();
  void SaveToStream(Stream& stream);
  // The block loop: frames (with their extensions) up to the trailer.
  void LoadFromStream(Stream& stream);

 private:
  TGIFPicture* OwnerImage_;
  std::vector<std::unique_ptr<TGIFSubImage>> Items_;
};

// Option defaults.
inline constexpr uint16_t kGIFDefaultPaintFlags = 0x060F;
inline constexpr uint32_t kGIFBackgroundNotSet = 0x1FFFFFFF;

class TGIFPicture : public Graphic {
 public:
  TGIFPicture();
  ~TGIFPicture() override;

  const char* ClassName() const override { return "GIFImage"; }
  std::unique_ptr<Graphic> NewInstance() const override;

  int Width() const override { return FileHeader_.ScreenDescriptor().Width; }
  int Height() const override { return FileHeader_.ScreenDescriptor().Height; }
  // Every frame must fit ("Image width too small for contained frames",
  // "Image height too small for contained frames"); at most 65535.
  void SetWidth(int width) override;
  void SetHeight(int height) override;
  bool Empty() const override { return Frames_.Count() == 0; }

  void LoadFromStream(Stream& stream) override;
  void SaveToStream(Stream& stream) override;
  // Another GIF picture is copied frame by frame; any other graphic becomes
  // one frame; nothing else: the platform's conversion error.
  void Assign(const Graphic& source) override;
  // A Bitmap receives the rendering of the picture.
  void AssignTo(Graphic& dest) const override;
  // One frame (or PaintFlags without Animate): frame 0 drawn at once.
  // Several frames: a painter plays them into ImageBitmap (asynchronous by
  // default: Draw waits for the first frame, then draws ImageBitmap; each
  // later frame makes the picture announce a change, and a Draw then shows
  // ImageBitmap). Main thread. A Draw inside a Draw draws nothing.
  void Draw(Bitmap& target, const Rect& dest) override;
  // ImageBitmap's palette when it has one; the palette set by SetPalette;
  // without a global table frame 0's palette (not kept), or none without
  // frames; else the global table's (kept). A palette query that needs
  // itself raises "No global or local color table defined".
  std::vector<RGBQuad> GetPalette() const override;
  // Sets the picture's own palette (empty: none); an ImageBitmap of other
  // colours is dropped, the palette-modified flag set and Changed fired.
  void SetPalette(const std::vector<RGBQuad>& palette) override;
  void SaveToClipboard(Clipboard& clipboard) override;
  void LoadFromClipboard(Clipboard& clipboard) override;

  // True only for this very object.
  bool Equals(const Graphic& other) const { return &other == this; }

  // One frame made from an icon, transparent where its AND mask is set.
  void AssignIcon(const IconImage& icon);
  void ClearImage();
  // Adds a frame made from any graphic; returns its index.
  int AddFrame(const Graphic& source);
  int AddFrame(std::unique_ptr<TGIFSubImage> frame);

  TGIFPictureList& Frames() { return Frames_; }
  const TGIFPictureList& Frames() const { return Frames_; }
  TGIFHeader& FileHeader() { return FileHeader_; }
  TGIFGlobalColorMap& GlobalTable() { return FileHeader_.GlobalTable(); }

  GIFVersion ImageVersion() const;
  int ImageColorResolution() const;
  int ImageBitsPerPixel() const;
  Color ImageBackgroundColor();

  // ImageBitmap: the picture as painters compose it, 24 bits of the logical
  // screen's size; a Draw into a smaller destination (not tiled) gives it the
  // destination's size, no larger than the screen's, and a later Draw into a
  // larger one starts the painter again at that size. RenderImageBitmap makes
  // it from frame 0 at the screen's size when missing (nullptr for an empty
  // picture); NewImageBitmap makes it blank at the given size, with its
  // changes making the picture announce a change; DropImageBitmap stops the
  // current painter and frees it. AssignTo and the clipboard take it when it
  // has the screen's size, else frame 0 rendered at that size.
  Bitmap* ImageBitmap() const { return ImageBitmap_.get(); }
  Bitmap* RenderImageBitmap();
  Bitmap* NewImageBitmap(int width, int height);
  void DropImageBitmap();
  // Draws Bitmap (the picture as ImageBitmap holds it) into Rect of Canvas:
  // stretched, or with PaintFlag::Tile repeated in cells of the logical
  // screen's size.
  void DrawImageBitmap(Bitmap& canvas, const Rect& rect, const Bitmap& bitmap);

  // Stop the current painter (HaltDrawing) or all painters and wait for the
  // asynchronous ones to detach; then ImageBitmap is dropped.
  void HaltDrawing();
  void HaltAllPainters();
  TGIFPainterList& PainterList() { return PainterList_; }
  // The painter of the latest Draw (guarded by PainterList().Lock).
  TGIFPainter*& CurrentPainterSlot() { return CurrentPainter_; }
  // Held while frames render and while palettes are queried.
  std::recursive_mutex& RenderLock() const { return RenderLock_; }

  // Calls OnGIFWarning when assigned.
  virtual void ReportWarning(const void* sender, int severity, const std::string& message);
  WarningHandler OnGIFWarning;

  // Options.
  uint16_t PaintFlags = kGIFDefaultPaintFlags;
  uint8_t PaletteMethod = 6;
  int32_t QuantizeBits = 8;
  uint8_t DitherMethod = 0;
  uint8_t FrameEncoding = 0;
  // Kept and copied only: painter threads run at the normal priority, since raising a
  // thread's priority on Linux needs privileges.
  uint8_t PainterPriority = 3;
  int32_t AnimationPercent = 100;
  uint32_t BackgroundColor = kGIFBackgroundNotSet;
  // The painters' time; nullptr: the system's monotonic clock.
  PainterClock* AnimationClock = nullptr;
  // Paint events; each painter takes copies when it is created.
  PaintEvent OnAnimationStart, OnBeforeFramePaint, OnAfterFramePaint, OnAnimationLoop, OnAnimationEnd;

 private:
  // Frame 0 drawn on a new bitmap of the logical screen's size.
  std::unique_ptr<Bitmap> RenderedScreen();
  // The picture at the logical screen's size: a copy of ImageBitmap when it has that size.
  std::unique_ptr<Bitmap> ScreenImage();

  mutable std::recursive_mutex RenderLock_;
  TGIFPainterList PainterList_;
  TGIFPainter* CurrentPainter_ = nullptr;
  bool DrawActive_ = false;
  mutable bool PaletteQueryActive_ = false;
  TGIFPictureList Frames_;
  TGIFHeader FileHeader_;
  mutable std::optional<std::vector<RGBQuad>> PaletteHandle_;
  std::unique_ptr<Bitmap> ImageBitmap_;
};

// Holds the render lock of Picture for its scope (nothing without a picture).
class RenderGuard {
 public:
  explicit RenderGuard(const TGIFPicture* picture) {
    if (picture) lock_ = std::unique_lock<std::recursive_mutex>(picture->RenderLock());
  }

 private:
  std::unique_lock<std::recursive_mutex> lock_;
};

// Registers "GIF" with the picture registry and the "GIF Image" clipboard
// format. Registering again changes nothing.
void RegisterGIFFormat();
// Removes the class from the picture registry.
void UnregisterGIFFormat();

}  // namespace vexlo
