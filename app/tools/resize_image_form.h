#pragma once
// TResizeImageForm: the resize tool. A picture is opened, a new width and height typed
// (in proportion with "Constrain"), the picture as opened resampled to that size, undone
// back to it, and saved as BMP, JPEG, PNG or GIF.
#include <QCheckBox>
#include <QLabel>
#include <QSpinBox>

#include "app/tools/picture_tool_form.h"
#include "app/tools/resize_tool_state.h"

namespace vexlo {

class TResizeImageForm : public TPictureToolForm {
 public:
  explicit TResizeImageForm(ToolServices services, QWidget* parent = nullptr);

  void SizeClick();
  void UndoClick();

  const ResizeToolState& State() const { return state_; }
  bool Updating() const { return rule_.Updating(); }

  QSpinBox* FlatSpinEditInteger_Width;
  QSpinBox* FlatSpinEditInteger_Height;
  QCheckBox* TBXCheckBox_Constrain;

 protected:
  const TBitmap32& Picture() const override { return state_.Picture(); }
  bool Modified() const override { return state_.Modified(); }
  void PictureOpened(TBitmap32 picture) override;
  void PictureSaved() override { state_.Saved(); }

 private:
  void ShowPicture();
  void SetFields(int width, int height);

  ResizeToolState state_;
  ConstrainRule rule_;
};

}  // namespace vexlo
