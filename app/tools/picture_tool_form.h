#pragma once
// The window the crop and resize tools share: borderless and skinned, 600 x 450 client
// pixels centred on the desktop, the caption band with minimise, maximise/restore and
// close, the picture view on the checkerboard at the left and a 118-pixel panel of
// buttons at the right with the caption "Vexlo Pro" at its foot. It opens pictures
// through the open dialog and LoadPictureFile, saves through the viewer's save dialog,
// and asks before a change that was not saved is lost.
#include <QDialog>
#include <QPushButton>
#include <functional>
#include <memory>
#include <string>

#include "app/common/skin_caption.h"
#include "app/tools/tool_picture_view.h"
#include "app/tools/tool_services.h"
#include "formats/loaders/bitmap32.h"

namespace vexlo {

class TPictureToolForm : public QDialog {
 public:
  static constexpr int kWidth = 600;
  static constexpr int kHeight = 450;
  static constexpr int kPanelWidth = 118;

  // "&Open": asks about an unsaved change first; then the open dialog in the photos
  // folder; the chosen file is read with LoadPictureFile (a file that cannot be read
  // gives an empty picture, without a message). A cancel changes nothing.
  void OpenClick();
  // "&Save": the viewer's save dialog on the picture shown; true when a file was written.
  bool SaveClick();
  void ExitClick() { close(); }

  SkinCaption* Caption() const { return caption_; }
  QWidget* Panel() const { return panel_; }
  QPushButton* Button(const char* objectName) const;
  // The folder the open dialog starts in.
  std::string PhotosFolder() const;

  ToolPictureView* ImgView321;

 protected:
  TPictureToolForm(ToolServices services, const QString& title, QWidget* parent);

  // A button of the panel, below the controls added before it.
  QPushButton* AddButton(const QString& text, const char* objectName, std::function<void()> click);
  // A control of the panel, height pixels high, below the controls added before it.
  void AddControl(QWidget* control, int height, int gapAbove = 0);

  virtual const TBitmap32& Picture() const = 0;
  virtual bool Modified() const = 0;
  // The file was read (picture empty when it could not be).
  virtual void PictureOpened(TBitmap32 picture) = 0;
  // The picture was written to a file.
  virtual void PictureSaved() = 0;

  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

  ToolServices services_;

 private:
  bool MayLetPictureGo();

  SkinCaption* caption_;
  QWidget* panel_;
  QWidget* footCaption_;
  int nextTop_;
};

// Tools > Crop Tool and Tools > Resize Tool: minimises the application, makes the tool
// (make), which comes to the foreground when shown, and runs it modally through exec
// (not shown when exec is empty), then restores the application whatever happens.
// Playback goes on.
void RunPictureTool(const std::function<std::unique_ptr<TPictureToolForm>()>& make,
                    const std::function<int(QDialog&)>& exec);

}  // namespace vexlo
