#pragma once
// Printable picture items of the report layer: a bitmap item and a JPEG item, each drawn as an
// image XObject that fills the item's rectangle (Stretch) or shows at its natural size,
// clipped to it.
#include <string>

#include "formats/pdf/pr_controls.h"
#include "platform/graphic.h"

namespace vexlo {

class TPRImage : public TPRItem {
 public:
  // Reseeds the item layer's random generator from the clock.
  explicit TPRImage(TPRControl* owner = nullptr);
  const char* ClassName() const override { return "TPRImage"; }

  const Picture& GetPicture() const { return picture_; }
  // Copies graphic into the item's own picture (null empties it). A graphic of the wrong
  // class throws Exception "only bitmap image is allowed." (or "only jpeg image is allowed.").
  virtual void SetPicture(const Graphic* graphic);

  // Registers the picture with the canvas's document (under the item's name when SharedImage,
  // else under a free random name) and draws it.
  void Print(TPRCanvas& canvas, const Rect& rect) override;

  bool SharedImage = true;
  bool Stretch = true;

 protected:
  virtual bool Accepts(const Graphic& graphic) const;
  virtual const char* CreatorName() const { return "Pdf-Bitmap"; }
  virtual const char* WrongClassMessage() const { return "only bitmap image is allowed."; }
  // The XObject name under which to register a non-shared picture in doc.
  virtual std::string UniqueName(TPdfDoc& doc) const;
  Picture picture_;
};

class TPRJpegImage : public TPRImage {
 public:
  using TPRImage::TPRImage;
  const char* ClassName() const override { return "TPRJpegImage"; }

 protected:
  bool Accepts(const Graphic& graphic) const override;
  const char* CreatorName() const override { return "Pdf-Jpeg"; }
  const char* WrongClassMessage() const override { return "only jpeg image is allowed."; }
  std::string UniqueName(TPdfDoc& doc) const override;
};

}  // namespace vexlo
