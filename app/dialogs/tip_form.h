#pragma once
// TTipForm: the tip of the day window, modeless; its "Don't display" check tells the
// main window whether to show it at the next start.
#include <QWidget>

class QCheckBox;

namespace vexlo {

class TTipForm : public QWidget {
 public:
  explicit TTipForm(QWidget* parent = nullptr);
  bool DontDisplay() const;
  void SetDontDisplay(bool value);

 private:
  QCheckBox* dontDisplay_;
};

}  // namespace vexlo
