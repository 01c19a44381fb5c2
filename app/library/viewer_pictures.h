#pragma once
// The pictures of the viewer: LoadedBitmap, the frame as loaded and never resampled,
// and ScaledBitmap, LoadedBitmap resampled (SmoothResize) to the chosen aspect size.
// Every aspect resamples LoadedBitmap, so switching aspects never compounds.
#include <optional>

#include "platform/bitmap.h"

namespace vexlo {

// The items of the viewer's "S&cale" drop-down, in menu order.
enum class ViewerAspect { Original, A3x2, A4x3, A16x9, A185x1, A235x1 };

struct AspectSize {
  int width, height;
};

// "Original", "3:2", "4:3", "16:9", "1.85:1", "2.35:1".
const char* ViewerAspectCaption(ViewerAspect aspect);
// 720 x 480, 720 x 540, 720 x 405, 720 x 388, 720 x 307, whatever the frame's size;
// nullopt for Original.
std::optional<AspectSize> ViewerAspectSize(ViewerAspect aspect);

class ViewerPictures {
 public:
  // LoadedBitmap := frame, ScaledBitmap := a copy, then the checked aspect item
  // resamples it (none for Original).
  void LoadFrame(const Bitmap& frame);
  // Checks the item. Original shows LoadedBitmap; another item resamples
  // LoadedBitmap into ScaledBitmap at its size and shows that. Without a loaded
  // picture nothing is resampled and the shown picture stays.
  void ChooseAspect(ViewerAspect aspect);

  ViewerAspect Checked() const { return checked_; }
  const Bitmap& LoadedBitmap() const { return loaded_; }
  const Bitmap& ScaledBitmap() const { return scaled_; }
  // The picture on show: what a save writes and the slide show shows.
  const Bitmap& Shown() const { return checked_ == ViewerAspect::Original ? loaded_ : scaled_; }

 private:
  Bitmap loaded_;
  Bitmap scaled_;
  ViewerAspect checked_ = ViewerAspect::Original;
};

}  // namespace vexlo
