#pragma once
// The picture viewer and the slide show as the main window's library handling drives them
// (previous, next, slide show and the viewer's own stepping). No Qt here, so the library
// handling is tested with fakes; the windows implement these.
#include <string>

namespace vexlo {

class Bitmap;

// The viewer of one library frame.
class LibraryViewer {
 public:
  virtual ~LibraryViewer() = default;
  // LoadedBitmap := frame; ScaledBitmap := a copy; the handler of the checked aspect item
  // runs (tested in the order "16:9", "1.85:1", "2.35:1", "3:2", "4:3"; none for "Original");
  // ScaledBitmap is shown.
  virtual void LoadFrame(const Bitmap& frame) = 0;
  // Label_Index, "%d/%d".
  virtual void SetIndexText(const std::string& text) = 0;
  // The "&Previous" and "&Next" handlers: they send the main window navigate 0 and 1.
  virtual void PreviousClick() = 0;
  virtual void NextClick() = 0;
  // The picture as shown (after any aspect resampling, at its own size).
  virtual const Bitmap& ShownPicture() const = 0;
};

// The full-screen slide show started from the viewer.
class LibrarySlideShow {
 public:
  virtual ~LibrarySlideShow() = default;
  virtual void SetPicture(const Bitmap& picture) = 0;
  virtual void SetIndexText(const std::string& text) = 0;
};

}  // namespace vexlo
