#pragma once
// TImageForm: the Images Library window (its list and commands come with the library).
#include <QWidget>

namespace vexlo {

class TImageForm : public QWidget {
 public:
  explicit TImageForm(QWidget* parent = nullptr);
};

}  // namespace vexlo
