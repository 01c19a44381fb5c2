#pragma once
// Icon files as a registered picture class: the image TInternalIcon chooses (BestIndex),
// drawn over its target by its mask or alpha. Read only.
#include <memory>

#include "formats/icon/internal_icon.h"
#include "platform/graphic.h"

namespace vexlo {

class IconPicture : public Graphic {
 public:
  const char* ClassName() const override { return "Icon"; }
  std::unique_ptr<Graphic> NewInstance() const override;

  int Width() const override { return Image() ? Image()->Width : 0; }
  int Height() const override { return Image() ? Image()->Height : 0; }
  bool Empty() const override { return Image() == nullptr; }

  // Reads an icon (or cursor) file from the stream's position; the errors are
  // TInternalIcon's, and on one the picture stays as it was.
  void LoadFromStream(Stream& stream) override;
  // EInvalidGraphicOperation: icons are not written.
  void SaveToStream(Stream& stream) override;
  // The image stretched to dest over a 24- or 32-bit target: where it is transparent the
  // target shows through.
  void Draw(Bitmap& target, const Rect& dest) override;

 private:
  // The image shown, or nullptr before a load and for a file without images.
  const TIconImage* Image() const { return icon_ ? icon_->IconImageAt(icon_->BestIndex()) : nullptr; }

  std::unique_ptr<TInternalIcon> icon_;
};

// Registers "ico" ("Icons") with the picture registry.
void RegisterIconFormat();
void UnregisterIconFormat();

}  // namespace vexlo
