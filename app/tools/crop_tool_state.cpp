/*
 * Keeps the crop tool's pictures and selection. Opened keeps a copy of the picture for Undo, Crop
 * replaces the shown picture with the selection's pixels through CopyPictureRect, and Undo brings
 * the copy back; each of the three clears the selection.
 */
#include "app/tools/crop_tool_state.h"

#include <algorithm>
#include <cstring>

namespace vexlo {

TBitmap32 CopyPictureRect(const TBitmap32& picture, const Rect& rect) {
  // The rect is clipped to the picture first: the rect (-5, 2, 300, 80) on a 200 x 100 picture
  // copies (0, 2, 200, 80), which is 200 x 78 pixels.
  const Rect r = MakeRect(std::max(rect.Left, 0), std::max(rect.Top, 0), std::min(rect.Right, picture.Width()),
                          std::min(rect.Bottom, picture.Height()));
  if (r.IsEmpty()) return TBitmap32();
  TBitmap32 result(r.Width(), r.Height());
  for (int y = 0; y < r.Height(); ++y)
    std::memcpy(result.ScanLine(y), picture.ScanLine(r.Top + y) + r.Left, sizeof(Color32) * size_t(r.Width()));
  return result;
}

void CropToolState::Opened(TBitmap32 picture) {
  selection_.Clear();
  undo_ = picture;
  picture_ = std::move(picture);
  modified_ = false;
}

bool CropToolState::Crop() {
  const Rect& s = selection_.Selection();
  if (s.IsEmpty() || picture_.Empty()) return false;
  TBitmap32 cropped = CopyPictureRect(picture_, s);
  if (cropped.Empty()) return false;
  picture_ = std::move(cropped);
  selection_.Clear();
  modified_ = true;
  return true;
}

bool CropToolState::Undo() {
  if (undo_.Empty() || picture_.Empty()) return false;
  selection_.Clear();
  picture_ = undo_;
  modified_ = false;
  return true;
}

}  // namespace vexlo
