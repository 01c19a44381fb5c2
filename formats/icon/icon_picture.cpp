/*
 * Wraps TInternalIcon as a read-only Graphic. A load replaces the held icon only after parsing
 * succeeds. Drawing uses the image the icon names as best, scaled to the destination.
 */
#include "formats/icon/icon_picture.h"

#include "platform/exceptions.h"
#include "platform/picture_registry.h"

namespace vexlo {

std::unique_ptr<Graphic> IconPicture::NewInstance() const { return std::make_unique<IconPicture>(); }

void IconPicture::LoadFromStream(Stream& stream) {
  auto icon = std::make_unique<TInternalIcon>();
  icon->LoadFromStream(stream);
  icon_ = std::move(icon);
  Changed(this);
}

void IconPicture::SaveToStream(Stream&) { throw EInvalidGraphicOperation("Icons cannot be saved"); }

void IconPicture::Draw(Bitmap& target, const Rect& dest) {
  const TIconImage* image = Image();
  if (image == nullptr || dest.Width() <= 0 || dest.Height() <= 0) return;
  if (dest.Width() == image->Width && dest.Height() == image->Height) {
    image->Draw(target, dest.Left, dest.Top);
    return;
  }
  // The image draws itself stretched to its Width x Height: a copy sized to dest.
  TIconImage sized = *image;
  // Draw stretches Colors and Mask to Width x Height, so a 32 x 32 image drawn into a 64 x 48 rect
  // comes out at 64 x 48.
  sized.Width = dest.Width();
  sized.Height = dest.Height();
  sized.Draw(target, dest.Left, dest.Top);
}

void RegisterIconFormat() { PictureRegistry::Instance().Register<IconPicture>("ico", "Icons"); }

void UnregisterIconFormat() { PictureRegistry::Instance().UnregisterClass<IconPicture>(); }

}  // namespace vexlo
