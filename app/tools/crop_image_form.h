#pragma once
// TCropImageForm: the crop tool. A picture of any format the program reads is opened,
// a selection drawn over it with the left button (moved by dragging it or with the
// arrow keys, resized by the eight bands around it), the picture cut down to it, undone
// back to the picture as opened, and saved as BMP, JPEG, PNG or GIF.
#include "app/tools/crop_tool_state.h"
#include "app/tools/picture_tool_form.h"

namespace vexlo {

class TCropImageForm : public TPictureToolForm {
 public:
  explicit TCropImageForm(ToolServices services, QWidget* parent = nullptr);

  void CropClick();
  void UndoClick();

  const CropToolState& State() const { return state_; }

 protected:
  const TBitmap32& Picture() const override { return state_.Picture(); }
  bool Modified() const override { return state_.Modified(); }
  void PictureOpened(TBitmap32 picture) override;
  void PictureSaved() override { state_.Saved(); }
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  void MousePress(QMouseEvent* event, Point32 at);
  void MouseMove(QMouseEvent* event, Point32 at);
  void MouseRelease(QMouseEvent* event, Point32 at);
  // Shows the selection's frame and the pointer shape.
  void ShowSelection();
  void ShowPicture();

  CropToolState state_;
};

}  // namespace vexlo
