/*
 * Maps the Scale menu's aspects to captions and target sizes. The loaded frame is kept apart from
 * its resampled copy, so each new aspect is made from the frame and never from an earlier
 * resample.
 */
#include "app/library/viewer_pictures.h"

#include "app/common/smooth_resize.h"

namespace vexlo {

const char* ViewerAspectCaption(ViewerAspect aspect) {
  switch (aspect) {
    case ViewerAspect::Original: return "Original";
    case ViewerAspect::A3x2: return "3:2";
    case ViewerAspect::A4x3: return "4:3";
    case ViewerAspect::A16x9: return "16:9";
    case ViewerAspect::A185x1: return "1.85:1";
    case ViewerAspect::A235x1: return "2.35:1";
  }
  // Reached only by a value outside the enum.
  return "";
}

std::optional<AspectSize> ViewerAspectSize(ViewerAspect aspect) {
  switch (aspect) {
    case ViewerAspect::Original: return std::nullopt;
    case ViewerAspect::A3x2: return AspectSize{720, 480};
    case ViewerAspect::A4x3: return AspectSize{720, 540};
    case ViewerAspect::A16x9: return AspectSize{720, 405};
    case ViewerAspect::A185x1: return AspectSize{720, 388};
    case ViewerAspect::A235x1: return AspectSize{720, 307};
  }
  return std::nullopt;
}

void ViewerPictures::LoadFrame(const Bitmap& frame) {
  loaded_ = frame;
  scaled_ = frame;
  // A new frame keeps the checked aspect: it is resampled at once unless Original is checked.
  if (checked_ != ViewerAspect::Original) ChooseAspect(checked_);
}

void ViewerPictures::ChooseAspect(ViewerAspect aspect) {
  // Set even when nothing is resampled below, so Shown follows the choice at once.
  checked_ = aspect;
  const std::optional<AspectSize> size = ViewerAspectSize(aspect);
  if (!size || loaded_.Empty()) return;
  scaled_ = Bitmap(size->width, size->height, PixelFormat::pf24bit);
  SmoothResize(loaded_, scaled_);
}

}  // namespace vexlo
