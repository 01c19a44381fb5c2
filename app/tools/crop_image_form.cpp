/*
 * Wires the crop tool's buttons and picture-view mouse callbacks to a CropToolState. Each mouse or
 * key event updates the state's selection, then ShowSelection pushes its frame and pointer shape
 * to the view. Opening, cropping and undoing replace the picture and redraw both through
 * ShowPicture.
 */
#include "app/tools/crop_image_form.h"

#include <QKeyEvent>

#include "app/tools/crop_cursors.h"

namespace vexlo {

TCropImageForm::TCropImageForm(ToolServices services, QWidget* parent)
    : TPictureToolForm(std::move(services), QStringLiteral("Crop Tool"), parent) {
  setObjectName("CropImageForm");
  AddButton(QStringLiteral("&Open"), "XiButton_Open", [this] { OpenClick(); });
  AddButton(QStringLiteral("&Undo"), "XiButton_Undo", [this] { UndoClick(); });
  AddButton(QStringLiteral("&Crop"), "XiButton_Crop", [this] { CropClick(); });
  AddButton(QStringLiteral("&Save"), "XiButton_Save", [this] { SaveClick(); });
  AddButton(QStringLiteral("&Exit"), "XiButton_Exit", [this] { ExitClick(); });
  ImgView321->onPress = [this](QMouseEvent* e, Point32 at) { MousePress(e, at); };
  ImgView321->onMove = [this](QMouseEvent* e, Point32 at) { MouseMove(e, at); };
  ImgView321->onRelease = [this](QMouseEvent* e, Point32 at) { MouseRelease(e, at); };
  // Shows the selection's initial frame and pointer before any picture is opened.
  ShowSelection();
}

void TCropImageForm::ShowSelection() {
  const CropSelection& s = state_.Selection();
  ImgView321->SetFrame(s.Shown());
  ImgView321->viewport()->setCursor(CropCursorShape(s.Cursor()));
}

void TCropImageForm::ShowPicture() {
  ImgView321->SetPicture(state_.Picture());
  ShowSelection();
}

void TCropImageForm::PictureOpened(TBitmap32 picture) {
  state_.Opened(std::move(picture));
  ShowPicture();
}

void TCropImageForm::MousePress(QMouseEvent* event, Point32 at) {
  if (event->button() != Qt::LeftButton || state_.Picture().Empty()) return;
  // The picture's size is passed on each press, so the selection is bounded by the picture shown
  // at that moment.
  state_.Selection().Press(state_.Picture().Width(), state_.Picture().Height(), at);
  ShowSelection();
}

// Moves are not filtered by button or picture, so hovering still updates the pointer shape.
void TCropImageForm::MouseMove(QMouseEvent*, Point32 at) {
  state_.Selection().Move(at);
  ShowSelection();
}

void TCropImageForm::MouseRelease(QMouseEvent* event, Point32 at) {
  if (event->button() != Qt::LeftButton || state_.Picture().Empty()) return;
  state_.Selection().Release(at);
  ShowSelection();
}

void TCropImageForm::keyReleaseEvent(QKeyEvent* event) {
  int dx = 0, dy = 0;
  switch (event->key()) {
    case Qt::Key_Left: dx = -1; break;
    case Qt::Key_Up: dy = -1; break;
    case Qt::Key_Right: dx = 1; break;
    case Qt::Key_Down: dy = 1; break;
    default: TPictureToolForm::keyReleaseEvent(event); return;
  }
  // A held key moves once, when it is let go.
  if (!event->isAutoRepeat()) state_.Selection().ArrowKey(dx, dy);
  ShowSelection();
  event->accept();
}

void TCropImageForm::CropClick() {
  // Crop and Undo report whether the picture changed, and the view reloads it only then.
  if (state_.Crop()) ShowPicture();
}

void TCropImageForm::UndoClick() {
  if (state_.Undo()) ShowPicture();
}

}  // namespace vexlo
