#pragma once
// TImageForm: the Images Library window, a borderless 250 x 571 window that the main
// window docks at its right edge and shows or hides. It has no list or commands of
// its own.
#include <QWidget>

namespace vexlo {

class TImageForm : public QWidget {
 public:
  explicit TImageForm(QWidget* parent = nullptr);
};

}  // namespace vexlo
