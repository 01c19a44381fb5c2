#pragma once
// The GIF picture class: the frames and header of a GIF file, the options
// that decide how a true-colour bitmap becomes a frame, reading and writing
// of the GIF stream, registration for "GIF" and the clipboard format "GIF Image".
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formats/gif/gif_header.h"
#include "formats/gif/gif_sub_image.h"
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
  void Draw(Bitmap& target, const Rect& dest) override;
  std::vector<RGBQuad> GetPalette() const override;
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

  // The rendering of the picture (frame 0 composed on the logical screen).
  Bitmap* RenderImageBitmap();
  void DropImageBitmap() { ImageBitmap_.reset(); }

  // Calls OnGIFWarning when assigned.
  virtual void ReportWarning(const void* sender, int severity, const std::string& message);
  WarningHandler OnGIFWarning;

  // Options.
  uint16_t PaintFlags = kGIFDefaultPaintFlags;
  uint8_t PaletteMethod = 6;
  int32_t QuantizeBits = 8;
  uint8_t DitherMethod = 0;
  uint8_t FrameEncoding = 0;
  uint8_t PainterPriority = 3;
  int32_t AnimationPercent = 100;
  uint32_t BackgroundColor = kGIFBackgroundNotSet;

 private:
  bool DrawActive_ = false;
  TGIFPictureList Frames_;
  TGIFHeader FileHeader_;
  std::unique_ptr<Bitmap> ImageBitmap_;
};

// Registers "GIF" with the picture registry and the "GIF Image" clipboard
// format. Registering again changes nothing.
void RegisterGIFFormat();
// Removes the class from the picture registry.
void UnregisterGIFFormat();

}  // namespace vexlo
