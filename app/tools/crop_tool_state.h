#pragma once
// What the crop tool does to its picture, without its window: the picture shown, the
// picture as opened (UndoBitmap), the selection and Modified.
#include "app/tools/crop_selection.h"
#include "formats/loaders/bitmap32.h"

namespace vexlo {

// The pixels of picture inside rect (clipped to the picture): a new picture of that size.
TBitmap32 CopyPictureRect(const TBitmap32& picture, const Rect& rect);

class CropToolState {
 public:
  // A picture was opened (empty when the file could not be read): it is shown and kept
  // for Undo, the selection goes, and there is nothing left to save.
  void Opened(TBitmap32 picture);
  // The picture becomes the selection's pixels and the selection goes; Modified. False
  // (nothing done) without a picture or a selection.
  bool Crop();
  // Back to the picture as opened; not Modified. False (nothing done) without a picture
  // or with an empty UndoBitmap.
  bool Undo();
  // The picture was written to a file.
  void Saved() { modified_ = false; }

  const TBitmap32& Picture() const { return picture_; }
  const TBitmap32& UndoBitmap() const { return undo_; }
  bool Modified() const { return modified_; }
  CropSelection& Selection() { return selection_; }
  const CropSelection& Selection() const { return selection_; }

 private:
  TBitmap32 picture_;
  TBitmap32 undo_;
  CropSelection selection_;
  bool modified_ = false;
};

}  // namespace vexlo
