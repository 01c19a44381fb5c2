#include "app/library/image_form.h"

namespace vexlo {

TImageForm::TImageForm(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
  setObjectName("ImageForm");
  setWindowTitle(QStringLiteral("Images Library"));
  resize(250, 571);
  setStyleSheet(QStringLiteral("background-color: #e8e8e8;"));
}

}  // namespace vexlo
