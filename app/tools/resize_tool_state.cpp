/*
 * Keeps the resize tool's picture state. Opened stores the picture twice: once as loaded_, the
 * source of every resize, and once as picture_, the one shown. Size always resamples from loaded_,
 * so repeated resizes never build on each other's losses, and Undo copies loaded_ back.
 * ConstrainRule links the two size fields through ConstrainedValue; its updating_ flag stops the
 * field it sets from setting the first one in turn.
 */
#include "app/tools/resize_tool_state.h"

#include "app/common/smooth_resize.h"
#include "platform/bitmap.h"

namespace vexlo {

std::optional<int> ConstrainedValue(int loadedOther, int loadedThis, int newValue) {
  if (loadedOther <= 0 || loadedThis <= 0) return std::nullopt;
  // The product in 64 bits: a wide picture times a field value passes 2^31.
  const int64_t value = int64_t{loadedOther} * newValue / loadedThis;
  // Example: a loaded 1920 x 1080 picture with the width set to 800 gives 1080 x 800 / 1920 = 450;
  // a width of 1 gives 0, which is raised to kMinToolSize.
  if (value < kMinToolSize) return kMinToolSize;
  return value > INT32_MAX ? INT32_MAX : int(value);
}

void ConstrainRule::Update(std::optional<int> value, const std::function<void(int)>& set) {
  if (!value) return;
  updating_ = true;
  // The guard clears updating_ when set returns or throws, so a throwing setter cannot leave both
  // fields ignoring changes.
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{updating_};
  set(*value);
}

void ConstrainRule::WidthChanged(int newWidth, bool showing, bool constrain, const TBitmap32& loaded,
                                 const std::function<void(int)>& setHeight) {
  if (!showing || updating_ || !constrain) return;
  Update(ConstrainedValue(loaded.Height(), loaded.Width(), newWidth), setHeight);
}

void ConstrainRule::HeightChanged(int newHeight, bool showing, bool constrain, const TBitmap32& loaded,
                                  const std::function<void(int)>& setWidth) {
  if (!showing || updating_ || !constrain) return;
  Update(ConstrainedValue(loaded.Width(), loaded.Height(), newHeight), setWidth);
}

ResizeToolState::ResizeToolState() : loaded_(16, 9) {}

void ResizeToolState::Opened(TBitmap32 picture) {
  loaded_ = picture;
  picture_ = std::move(picture);
  modified_ = false;
}

bool ResizeToolState::Size(int width, int height) {
  if (picture_.Empty() || loaded_.Empty() || width < kMinToolSize || height < kMinToolSize) return false;
  if (width == picture_.Width() && height == picture_.Height()) return false;
  Bitmap resized(width, height, PixelFormat::pf24bit);
  // Resampling loaded_ rather than picture_ keeps every size one step from the opened picture.
  SmoothResize(loaded_.ToBitmap(), resized);
  picture_.AssignBitmap(resized);
  modified_ = true;
  return true;
}

bool ResizeToolState::Undo() {
  if (loaded_.Empty() || picture_.Empty()) return false;
  picture_ = loaded_;
  modified_ = false;
  return true;
}

}  // namespace vexlo
