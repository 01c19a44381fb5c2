#pragma once
// TViewForm: the modal viewer of one Images Library frame. A borderless, skinned
// window of 720 x 576 centred on the desktop: caption band, toolbar, the zoomable
// picture view on black and a status bar with the index label. It only shows and
// saves pictures: stepping and the slide show are asked of the main window with
// WM_VIEWER_NAVIGATE (0 previous, 1 next, 2 slide show), and the main window loads
// the pictures back through LibraryViewer.
#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QToolButton>
#include <array>
#include <string>

#include "app/common/image_view32.h"
#include "app/common/skin_caption.h"
#include "app/library/library_windows.h"
#include "app/library/viewer_pictures.h"
#include "app/library/viewer_services.h"

namespace vexlo {

class TViewForm : public QDialog, public LibraryViewer {
 public:
  static constexpr int kWidth = 720;
  static constexpr int kHeight = 576;
  static constexpr int kMinZoom = 1;
  static constexpr int kMaxZoom = 10;

  explicit TViewForm(ViewerServices services, QWidget* parent = nullptr);

  // LibraryViewer.
  void LoadFrame(const Bitmap& frame) override;
  void SetIndexText(const std::string& text) override;
  void PreviousClick() override;
  void NextClick() override;
  const Bitmap& ShownPicture() const override { return pictures_.Shown(); }

  // Centres the window on the desktop and shows it modally; returns when it closes.
  int ShowModal();

  // The toolbar's handlers.
  void SlideShowClick();
  void SaveClick();
  void OneToOneClick();
  void ZoomInClick();
  void ZoomOutClick();
  void AntialiasClick(bool checked);
  // Checks the item and shows LoadedBitmap (Original) or LoadedBitmap resampled.
  void AspectClick(ViewerAspect aspect);
  void ExitClick();

  const ViewerPictures& Pictures() const { return pictures_; }
  SkinCaption* Caption() const { return caption_; }
  QToolButton* Button(const char* objectName) const;
  QAction* AspectItem(ViewerAspect aspect) const { return aspectItems_[size_t(aspect)]; }

  ImageView32* ImgView321;
  QLabel* Label_Index;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void BuildToolbar();
  void Navigate(intptr_t lParam);
  void ShowPicture();

  ViewerServices services_;
  ViewerPictures pictures_;
  SkinCaption* caption_;
  QWidget* toolbar_;
  QWidget* statusBar_;
  std::array<QAction*, 6> aspectItems_{};
};

// The viewer of library command 0: a viewer on frame (empty when null) with indexText,
// made the active window and shown modally. running points at the viewer while it is
// open.
void RunLibraryViewer(const Bitmap* frame, const std::string& indexText, ViewerServices services,
                      LibraryViewer*& running);

}  // namespace vexlo
