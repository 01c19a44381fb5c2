#pragma once
// A plain modal window that shows one Images Library frame scaled to fit, with the
// entry's index and Previous and Next buttons that ask the main window to step.
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <string>

#include "app/library/library_windows.h"
#include "app/mainwindow/window_messages.h"
#include "platform/bitmap.h"

namespace vexlo {

class PlainFrameViewer : public QDialog, public LibraryViewer {
 public:
  explicit PlainFrameViewer(WindowMessageHandler sendMessage, QWidget* parent = nullptr);

  // LibraryViewer: the frame is shown as it is (no aspect items here).
  void LoadFrame(const Bitmap& frame) override;
  void SetIndexText(const std::string& text) override;
  void PreviousClick() override;
  void NextClick() override;
  const Bitmap& ShownPicture() const override { return picture_; }

  QLabel* Picture;
  QLabel* Label_Index;
  QPushButton* Button_Previous;
  QPushButton* Button_Next;
  QPushButton* Button_Close;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ShowPicture();

  WindowMessageHandler sendMessage_;
  Bitmap picture_;
};

// Library command 0 through the plain window: opens it on the frame of framePath ("" or
// a file that cannot be read shows none) with indexText, makes it the active window and
// runs it modally. running points at it while it is open.
void RunPlainFrameViewer(const std::string& framePath, const std::string& indexText,
                         const WindowMessageHandler& sendMessage, LibraryViewer*& running);

}  // namespace vexlo
