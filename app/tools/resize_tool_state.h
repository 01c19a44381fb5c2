#pragma once
// What the resize tool does to its picture, without its window: LoadedBitmap (the
// picture as opened, the source of every resize), the picture shown, Modified, and the
// rule that keeps the two size fields in proportion.
#include <cstdint>
#include <functional>
#include <optional>

#include "formats/loaders/bitmap32.h"

namespace vexlo {

inline constexpr int kMinToolSize = 1;
inline constexpr int kMaxToolSize = 5000;

// The other field's value when one field becomes newValue with Constrain on:
// loadedOther x newValue div loadedThis (truncating), at least 1; nullopt when the
// loaded picture has no width or height.
std::optional<int> ConstrainedValue(int loadedOther, int loadedThis, int newValue);

// The two size fields' change rule, with the Updating guard: while one field sets the
// other, the other's change does nothing.
class ConstrainRule {
 public:
  // The width field became newWidth: with the window showing, not Updating and
  // Constrain checked, setHeight receives the constrained height (and may report a
  // change of the height field back).
  void WidthChanged(int newWidth, bool showing, bool constrain, const TBitmap32& loaded,
                    const std::function<void(int)>& setHeight);
  // The mirror: the height field became newHeight.
  void HeightChanged(int newHeight, bool showing, bool constrain, const TBitmap32& loaded,
                     const std::function<void(int)>& setWidth);
  bool Updating() const { return updating_; }

 private:
  void Update(std::optional<int> value, const std::function<void(int)>& set);
  bool updating_ = false;
};

class ResizeToolState {
 public:
  // LoadedBitmap starts as a 16 x 9 picture, the picture shown empty.
  ResizeToolState();

  // A picture was opened (empty when the file could not be read): it is shown and
  // becomes LoadedBitmap; there is nothing left to save.
  void Opened(TBitmap32 picture);
  // The picture becomes LoadedBitmap resampled (SmoothResize) to width x height;
  // Modified. False (nothing done) without a picture or when it has that size already.
  bool Size(int width, int height);
  // Back to LoadedBitmap; not Modified. False (nothing done) without a picture or with
  // an empty LoadedBitmap.
  bool Undo();
  void Saved() { modified_ = false; }

  const TBitmap32& Picture() const { return picture_; }
  const TBitmap32& LoadedBitmap() const { return loaded_; }
  bool Modified() const { return modified_; }

 private:
  TBitmap32 loaded_;
  TBitmap32 picture_;
  bool modified_ = false;
};

}  // namespace vexlo
