#pragma once
// TSlideShowForm: the Images Library frames one after another, full screen above
// all other windows, a step every 4 seconds. It never loads a picture itself:
// every step asks the main window (WM_VIEWER_NAVIGATE 3 previous, 4 next), which
// steps the viewer and gives the slide show the viewer's picture and index text
// through LibrarySlideShow.
#include <QDialog>
#include <QLabel>
#include <QTimer>
#include <string>

#include "app/common/centred_picture.h"
#include "app/library/library_windows.h"
#include "app/library/viewer_services.h"

class QScreen;

namespace vexlo {

class TSlideShowForm : public QDialog, public LibrarySlideShow {
 public:
  static constexpr int kTickMilliseconds = 4000;

  // The timer runs from here on.
  explicit TSlideShowForm(WindowMessageHandler sendMessage, QWidget* parent = nullptr);

  // LibrarySlideShow.
  void SetPicture(const Bitmap& picture) override;
  void SetIndexText(const std::string& text) override;

  // Covers screen (the primary one when null) from its top-left corner, full screen.
  void PlaceFullScreen(QScreen* screen = nullptr);
  // Shows the window modally; returns when it closes.
  int ShowModal();

  // Timer1's tick: a press of Right, then the pointer is hidden over the picture.
  // A tick while a step is still running is dropped.
  void Timer1Timer();
  // A key press: Escape closes; PageUp, Left, Up step back; PageDown, Right, Down on.
  void KeyDown(int qtKey);

  bool PointerHidden() const { return pointerHidden_; }

  QTimer* Timer1;
  CentredPicture* Image321;
  QLabel* Label_Index;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Asks the main window to step; its failures leave the picture as it is.
  void Step(intptr_t lParam);
  void ShowPointer();
  void HidePointer();

  WindowMessageHandler sendMessage_;
  bool stepping_ = false;
  bool pointerHidden_ = false;
};

// WM_VIEWER_NAVIGATE 2: a slide show of picture with indexText over the whole
// primary screen above all other windows, shown modally and freed afterwards.
// running points at it while it is open.
void RunSlideShow(const Bitmap& picture, const std::string& indexText, WindowMessageHandler sendMessage,
                  LibrarySlideShow*& running);

}  // namespace vexlo
